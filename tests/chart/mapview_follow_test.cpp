// The chart keeps up with what changed: the route's day labels count from the start's midnight,
// an edited route is drawn again at once, the information box and the position read-out follow
// every move of the view, and the vessel mark greys when its position is stale.
#include "chart/GpsReader.h"
#include "chart/MapView.h"
#include "model/TidalStream.h"
#include "tests/chart/MapFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace chart_test;

namespace {

// A view of the Solent at full resolution: W -1.8, E -0.8.
void Solent(CMapView& map) {
  map.SetExtents(-1.8, -0.8, 51.0, 50.0);
  map.ZoomIn();
  map.ZoomOut();
}

CQsDateTime At(int y, int mo, int d, int h, int mi) { return CQsDateTime(y, mo, d, h, mi, 0); }

TEST(RouteDays, CountFromTheStartsMidnight) {
  struct Case {
    CQsDateTime start, time;
    int days;
  } const cases[] = {
      {At(2025, 6, 1, 12, 0), At(2025, 6, 1, 23, 59), 0},  {At(2025, 6, 1, 12, 0), At(2025, 6, 2, 0, 0), 1},
      {At(2025, 6, 1, 12, 0), At(2025, 6, 2, 11, 59), 1},  // under a day after the start, on its next day
      {At(2025, 6, 1, 12, 0), At(2025, 6, 8, 5, 42), 7},   {At(2025, 6, 1, 23, 59), At(2025, 6, 2, 0, 1), 1},
      {At(2025, 6, 1, 0, 0), At(2025, 6, 3, 0, 0), 2},     {At(2025, 12, 31, 12, 0), At(2026, 1, 1, 1, 0), 1},
      {At(2024, 2, 28, 18, 0), At(2024, 3, 1, 6, 0), 2},  // through a leap day
      {At(2025, 6, 1, 12, 0), At(2025, 5, 31, 23, 0), -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.days, RouteDayNumber(c.start, c.time))
        << c.start.Format("%Y-%m-%d %H:%M").GetString() << " -> " << c.time.Format("%Y-%m-%d %H:%M").GetString();
}

class Follow : public MapTest {
 protected:
  void TearDown() override {
    if (route) {
      map.GetChartRoutes().ForgetRoute(route.get());
      map.GetChartRoutes().Stop();
    }
    MapTest::TearDown();
  }
  // Four waypoints off the US East Coast, 5 knots from 12:00: three legs over a week.
  void MakeWeekRoute() {
    route = std::make_unique<CMapRoute>();
    route->SetSpeed(5.0);
    route->SetStart(At(2025, 6, 1, 12, 0));
    for (auto [lat, lon] : {std::pair{32.0, -79.0}, {35.0, -75.0}, {40.0, -72.0}, {42.0, -68.0}})
      route->AddPoint(lat, lon);
    map.SetExtents(-84.0, -62.0, 45.0, 28.0);
    map.ZoomIn();
    map.ZoomOut();
    map.GetChartRoutes().SetRoute(route.get());
  }
  // What each waypoint's label must say: its time, and its day by the calendar.
  std::vector<CString> ExpectedLabels() {
    std::vector<CString> out;
    const CQsDateTime start = route->GetFirstPoint()->GetTime();
    for (const CRoutePoint* p = route->GetFirstPoint(); p; p = p->GetNext()) {
      const CQsDateTime& t = p->GetTime();
      const int days = start.DaysBetween(t);
      CString s;
      if (days > 0)
        s.Format("%02d:%02d +%dd", t.GetHour(), t.GetMinute(), days);
      else
        s.Format("%02d:%02d", t.GetHour(), t.GetMinute());
      if (p == route->GetFirstPoint()) s += " 5.0kts";
      out.push_back(s);
    }
    return out;
  }
  std::vector<CString> ChartLabels() {
    std::vector<CString> out;
    for (const auto& l : map.GetDrawnRouteLabels()) out.push_back(l.text);
    return out;
  }
  // The chart as the window holds it, without drawing it again.
  COLORREF ShownPixel(CPoint at) {
    CBitmap pic;
    EXPECT_TRUE(AfxCaptureWindow(map.GetSafeHwnd(), &pic));
    const CPoint o = AfxClientOriginInCapture(map.GetSafeHwnd());
    return pic.GetPixel(o.x + at.x, o.y + at.y);
  }
  // Hovers a port with room round it until its box shows; the box's middle.
  CPoint OpenInfoBox(CPoint& rPort) {
    Solent(map);
    CBitmap pic;
    Capture(pic);
    const CMapView::DRAWN_PORT* target = nullptr;
    for (const auto& d : map.GetDrawnPorts())
      if (d.pt.x + 160 < 700 && d.pt.y > 130 && d.pt.x > 100) target = &d;
    EXPECT_NE(nullptr, target);
    if (!target) return CPoint();
    rPort = target->pt;
    AfxTestMoveTo(map.GetSafeHwnd(), rPort.x, rPort.y);
    const CPoint box(rPort.x + 80, rPort.y - 60);
    AfxTestWait(5000, [&] { return ShownPixel(box) == kInfoFill; });
    EXPECT_EQ(kInfoFill, ShownPixel(box));
    return box;
  }
  CPoint Screen(CPoint p) {
    map.ClientToScreen(&p);
    return p;
  }
  static constexpr COLORREF kInfoFill = RGB(252, 239, 209);
  std::unique_ptr<CMapRoute> route;
  std::unique_ptr<CWnd> cover;
};

TEST_F(Follow, TheChartCountsARoutesDaysAsTheCalendarDoes) {
  Make(800, 600);
  map.SetRegion(CMapView::kRegionUSEast);
  MakeWeekRoute();
  const std::vector<CString> expected = ExpectedLabels();
  ASSERT_EQ(4u, expected.size());
  // The last waypoint is reached early on the seventh day on: under seven whole days after the
  // start, which is at noon.
  EXPECT_EQ(CString(" +7d"), expected[3].Right(4)) << expected[3].GetString();
  EXPECT_LT(route->GetLastPoint()->GetTime().GetHour(), 12);
  EXPECT_EQ(expected, ChartLabels());
  // The printed table's time column says the same, without the speed.
  std::vector<CString> printed;
  AfxSetTestTextHook([&](const CString& text) { printed.push_back(text); });
  CClientDC screen(&map);
  CDC page;
  page.CreateCompatibleDC(&screen);
  CBitmap paper;
  paper.CreateCompatibleBitmap(&screen, 2000, 3000);
  CBitmap* old = page.SelectObject(&paper);
  map.PrintRouteTable(&page, CRect(0, 0, 2000, 3000));
  page.SelectObject(old);
  AfxSetTestTextHook({});
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const CString want = i == 0 ? CString("12:00") : expected[i];
    EXPECT_NE(printed.end(), std::find(printed.begin(), printed.end(), want)) << want.GetString();
  }
}

// Whether a pixel of a white page has ink on it.
bool Ink(COLORREF c) { return GetRValue(c) < 200 || GetGValue(c) < 200 || GetBValue(c) < 200; }

TEST_F(Follow, ThePrintedRouteTableKeepsEachTextInItsColumn) {
  Make(800, 600);
  map.SetRegion(CMapView::kRegionUSEast);
  MakeWeekRoute();
  CClientDC screen(&map);
  // A wide page, and narrow ones where a share of the width is narrower than its texts
  // ("Distance to Next" ran into "Bearing to Next").
  for (const int w : {1600, 600, 540}) {
    CDC page;
    page.CreateCompatibleDC(&screen);
    CBitmap paper;
    paper.CreateCompatibleBitmap(&screen, w + 60, 400);
    CBitmap* old = page.SelectObject(&paper);
    page.FillSolidRect(0, 0, w + 60, 400, RGB(255, 255, 255));
    const CRect rc(20, 20, 20 + w, 380);
    map.PrintRouteTable(&page, rc);
    const std::vector<int> x = map.RouteTableColumns(&page, rc);
    ASSERT_EQ(6u, x.size());
    // Under the title, which runs across the columns: before each column a gutter without ink
    // (except the rule under the heads), and nothing past the page's right edge.
    int y = rc.top;
    while (y < rc.bottom && [&] {
      for (int i = rc.left; i < rc.right; ++i)
        if (Ink(page.GetPixel(i, y))) return false;
      return true;
    }())
      ++y;
    while (y < rc.bottom && [&] {
      for (int i = rc.left; i < rc.right; ++i)
        if (Ink(page.GetPixel(i, y))) return true;
      return false;
    }())
      ++y;
    int rows = 0;
    for (; y < rc.bottom; ++y) {
      if (Ink(page.GetPixel(rc.left + 1, y)) && Ink(page.GetPixel(rc.right - 2, y))) continue;  // the rule
      for (int c = 1; c < 6; ++c)
        for (int i = x[c] - 4; i < x[c]; ++i)
          EXPECT_FALSE(Ink(page.GetPixel(i, y)))
              << "page " << w << ": ink before column " << c << " at " << i << "," << y;
      for (int i = rc.right + 1; i < w + 60; ++i) EXPECT_FALSE(Ink(page.GetPixel(i, y))) << "page " << w;
      rows += Ink(page.GetPixel(x[1] + 2, y)) ? 1 : 0;
    }
    EXPECT_GT(rows, 0) << "page " << w;
    page.SelectObject(old);
    if (w == 1600) {
      // Where the shares are wide enough they stay as they were.
      EXPECT_EQ(rc.left + (int)(0.3 * w), x[1]);
      EXPECT_EQ(x[1] + (int)(0.1 * w), x[2]);
    } else {
      EXPECT_GT(x[2] - x[1], (int)(0.1 * w)) << "page " << w;
    }
  }
}

TEST_F(Follow, APortsNameStaysInsideThePageOrTheWindow) {
  struct Case {
    CPoint mark;
    CPoint expected;
  } const cases[] = {
      // A 60 x 12 name with a mark of half-size 5 in (0, 0, 400, 300).
      {{200, 100}, {170, 111}},  // centred 6 pixels below the mark
      {{390, 100}, {340, 111}},  // moved in from the right edge
      {{10, 100}, {0, 111}},     // and from the left
      {{200, 290}, {170, 267}},  // over the mark at the bottom
      {{398, 295}, {340, 272}},  // both in a corner
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, CMapView::PortNamePlace(CSize(60, 12), c.mark, 5, CRect(0, 0, 400, 300)))
        << c.mark.x << "," << c.mark.y;

  // On paper: a port by the page's right edge has its whole name on the page.
  Make(800, 600);
  const int dunkerque = host.PortIndex("Dunkerque");
  ASSERT_GE(dunkerque, 0);
  const CPortData* port = host.ports.GetPort(dunkerque);
  map.SetExtents(port->GetLongitude() - 3.0, port->GetLongitude() + 0.02, 52.0, 49.6);
  CClientDC screen(&map);
  CDC page;
  page.CreateCompatibleDC(&screen);
  CBitmap paper;
  paper.CreateCompatibleBitmap(&screen, 1000, 800);
  CBitmap* old = page.SelectObject(&paper);
  page.FillSolidRect(0, 0, 1000, 800, RGB(255, 255, 255));
  const CRect rc(50, 50, 900, 750);
  map.DrawView(&page, FALSE, &rc);
  CPoint mark;
  ASSERT_TRUE(map.LatLonToPoint(port->GetLatitude(), port->GetLongitude(), rc, mark));
  ASSERT_GT(mark.x, rc.right - 30);
  int inside = 0, outside = 0;
  for (int y = 0; y < 800; ++y)
    for (int x = 0; x < 1000; ++x) {
      const COLORREF c = page.GetPixel(x, y);
      // The names are the only black on a printed chart.
      if (GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100)
        (rc.PtInRect(CPoint(x, y)) ? inside : outside)++;
    }
  page.SelectObject(old);
  EXPECT_GT(inside, 0);
  EXPECT_EQ(0, outside);
}

TEST_F(Follow, AReversedRouteIsDrawnReversedAtOnceWithoutItsOldTrack) {
  Make(800, 600);
  map.SetRegion(CMapView::kRegionUSEast);
  MakeWeekRoute();
  const CPoint oldFirst = Pixel(32.0, -79.0), oldLast = Pixel(42.0, -68.0);
  ASSERT_EQ(4u, map.GetDrawnRouteLabels().size());
  EXPECT_EQ(oldFirst.x, map.GetDrawnRouteLabels().front().pt.x);
  // The start's box has a frame round it.
  EXPECT_EQ(RGB(0, 0, 0), ShownPixel(CPoint(oldFirst.x - 6, oldFirst.y)));
  EXPECT_NE(RGB(0, 0, 0), ShownPixel(CPoint(oldLast.x - 6, oldLast.y)));
  {
    CDMLockHold write(map.GetChartRoutes().GetWriteLock());
    route->Reverse();
  }
  map.GetChartRoutes().OnRouteEdited(route.get());
  const std::vector<CString> labels = ChartLabels();
  EXPECT_EQ(ExpectedLabels(), labels);
  ASSERT_EQ(4u, map.GetDrawnRouteLabels().size());
  EXPECT_EQ(oldLast.x, map.GetDrawnRouteLabels().front().pt.x);
  EXPECT_EQ(RGB(0, 0, 0), ShownPixel(CPoint(oldLast.x - 6, oldLast.y)));
  EXPECT_NE(RGB(0, 0, 0), ShownPixel(CPoint(oldFirst.x - 6, oldFirst.y)));
}

TEST_F(Follow, TheVesselMarkGreysWhenNoFixCameForTheReadersTimeOutAndOnStop) {
  Make(800, 600);
  const CPoint at = Pixel(53.5, -4.5);
  map.SetVesselPosition(53.5, -4.5, 90, 6);
  EXPECT_EQ(RGB(0, 0, 0), ShownPixel(at));
  // No newer fix: once the reader's time-out has passed the position is stale.
  AfxTestWait((int)CGpsReader::kFixTimeout / 2);
  EXPECT_TRUE(map.IsVesselFresh());
  AfxTestWait((int)CGpsReader::kFixTimeout * 4, [&] { return !map.IsVesselFresh(); });
  EXPECT_FALSE(map.IsVesselFresh());
  EXPECT_EQ(RGB(128, 128, 128), ShownPixel(at));
  // A fix brings it back at once, though it has not moved.
  map.SetVesselPosition(53.5, -4.5, 90, 6);
  EXPECT_EQ(RGB(0, 0, 0), ShownPixel(at));
  // Tracking stops: grey, and it stays grey through a repaint.
  map.MarkVesselStale();
  EXPECT_EQ(RGB(128, 128, 128), ShownPixel(at));
  map.InvalidateRect(nullptr, FALSE);
  map.UpdateWindow();
  EXPECT_EQ(RGB(128, 128, 128), ShownPixel(at));
}

class FollowView;
struct ViewChange {
  const char* name;
  std::function<void(FollowView&, CPoint)> act;
};

class FollowView : public Follow, public ::testing::WithParamInterface<int> {
 public:
  static const std::vector<ViewChange>& BoxCases();
  static const std::vector<ViewChange>& ReadOutCases();
  using Follow::cover;
  using Follow::map;
  using Follow::owner;
  using Follow::Screen;
};

const std::vector<ViewChange>& FollowView::BoxCases() {
  static const std::vector<ViewChange> cases = {
      {"WheelStep", [](FollowView& t, CPoint port) { AfxTestWheel(t.Screen(port), -120); }},
      {"Zoom", [](FollowView& t, CPoint) { t.map.ZoomIn(); }},
      {"ScrollArrow", [](FollowView& t, CPoint) { t.map.SendMessage(WM_HSCROLL, SB_LINERIGHT, 0); }},
      {"PaneResize", [](FollowView& t, CPoint) { t.map.MoveWindow(0, 0, 700, 560); }},
      {"PointerLeaves", [](FollowView&, CPoint) { AfxTestMoveAway(); }},
      {"WindowOverIt",
       [](FollowView& t, CPoint port) {
         const CPoint s = t.Screen(port);
         t.cover = std::make_unique<CWnd>();
         t.cover->CreateEx(0, nullptr, "Route", WS_POPUP | WS_VISIBLE, s.x - 100, s.y - 150, 300, 250, nullptr,
                           nullptr);
       }},
      {"ModalDialog", [](FollowView& t, CPoint) { t.owner.EnableWindow(FALSE); }},
  };
  return cases;
}

const std::vector<ViewChange>& FollowView::ReadOutCases() {
  static const std::vector<ViewChange> cases = {
      {"WheelStep", [](FollowView& t, CPoint pt) { AfxTestWheel(t.Screen(pt), -120); }},
      {"Zoom", [](FollowView& t, CPoint) { t.map.ZoomIn(); }},
      {"MagnifyingBox",
       [](FollowView& t, CPoint) {
         t.map.SetMouseMode(2);
         AfxTestMouse(WM_LBUTTONDOWN, t.Screen(CPoint(100, 100)), MK_LBUTTON);
         AfxTestMouse(WM_MOUSEMOVE, t.Screen(CPoint(300, 250)), MK_LBUTTON);
         AfxTestMouse(WM_LBUTTONUP, t.Screen(CPoint(300, 250)));
       }},
      {"RegionChange", [](FollowView& t, CPoint) { t.map.SetRegion(CMapView::kRegionEurope); }},
  };
  return cases;
}

using InfoBoxGoes = FollowView;
using ReadOutFollows = FollowView;

TEST_P(InfoBoxGoes, WithTheChange) {
  const ViewChange& c = BoxCases()[(size_t)GetParam()];
  Make(800, 600);
  CPoint port;
  const CPoint box = OpenInfoBox(port);
  ASSERT_GE(map.GetHoveredPort(), 0);
  c.act(*this, port);
  AfxTestWait(3000, [&] { return map.GetHoveredPort() < 0; });
  EXPECT_EQ(-1, map.GetHoveredPort());
  CBitmap pic;
  ASSERT_TRUE(AfxCaptureWindow(map.GetSafeHwnd(), &pic));
  BITMAP bm{};
  pic.GetBitmap(&bm);
  int boxPixels = 0;
  for (int y = 0; y < bm.bmHeight; y += 3)
    for (int x = 0; x < bm.bmWidth; x += 3) boxPixels += pic.GetPixel(x, y) == kInfoFill;
  EXPECT_EQ(0, boxPixels) << "the box still shows (it was round " << box.x << "," << box.y << ")";
  cover.reset();
  owner.EnableWindow(TRUE);
}

INSTANTIATE_TEST_SUITE_P(Chart, InfoBoxGoes, ::testing::Range(0, (int)FollowView::BoxCases().size()),
                         [](const ::testing::TestParamInfo<int>& i) {
                           return FollowView::BoxCases()[(size_t)i.param].name;
                         });

TEST_P(ReadOutFollows, TheChange) {
  const ViewChange& c = ReadOutCases()[(size_t)GetParam()];
  Make(800, 600);
  map.SetStreamTime(CQsDateTime(2005, 1, 1, 9, 0, 0));
  // Off Dover, where the stream runs at most hours.
  map.SetExtents(0.2, 2.2, 51.6, 50.0);
  map.ZoomIn();
  map.ZoomOut();
  // Away from the middle, which a zoom keeps in place.
  AfxTestMoveTo(map.GetSafeHwnd(), 250, 200);
  AfxTestWait(5000, [&] { return host.streamRate >= 0; });
  const CString before = host.status;
  ASSERT_FALSE(before.IsEmpty());
  ASSERT_GE(host.streamRate, 0);
  c.act(*this, CPoint(250, 200));
  // Wherever the pointer now is over the chart, the read-out is for there.
  CPoint now;
  ::GetCursorPos(&now);
  map.ScreenToClient(&now);
  double lat, lon;
  map.ClientToLatLon(now, lat, lon);
  const CPosition where(lat, lon);
  EXPECT_EQ(where.FormatLatitude() + "  " + where.FormatLongitude(), host.status);
  EXPECT_NE(before, host.status);
  // The stream there follows, for the stream time (09:00 summer time is 08:00 GMT).
  AfxTestWait(5000, [&] { return host.streamRate >= 0; });
  const TIDAL_STREAM s = CalcStreamAt(where, CQsDateTime(2025, 6, 1, 8, 0, 0));
  EXPECT_NEAR(MetresPerSecondToKnots(s.rate), host.streamRate, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Chart, ReadOutFollows, ::testing::Range(0, (int)FollowView::ReadOutCases().size()),
                         [](const ::testing::TestParamInfo<int>& i) {
                           return FollowView::ReadOutCases()[(size_t)i.param].name;
                         });

TEST_F(Follow, ThePositionReadOutGoesWhenThePointerLeavesTheChart) {
  Make(800, 600);
  map.SetExtents(0.2, 2.2, 51.6, 50.0);
  map.ZoomIn();
  map.ZoomOut();
  AfxTestMoveTo(map.GetSafeHwnd(), 250, 200);
  AfxTestWait(5000, [&] { return host.streamRate >= 0; });
  ASSERT_FALSE(host.status.IsEmpty());
  AfxTestMoveTo(map.GetSafeHwnd(), 260, 210);
  AfxTestWait(10);
  ASSERT_FALSE(host.status.IsEmpty());
  AfxTestMoveAway();
  AfxTestWait(3000, [&] { return host.status.IsEmpty(); });
  EXPECT_TRUE(host.status.IsEmpty());
  // Nor does the stream there come back once the pointer has rested off the chart.
  AfxTestWait(2 * CMapView::kStreamDelay);
  EXPECT_TRUE(host.status.IsEmpty());
  EXPECT_LT(host.streamRate, 0);
}

TEST_F(Follow, AChangeOfTheViewWithThePointerElsewhereClearsTheReadOut) {
  Make(800, 600);
  AfxTestMoveTo(map.GetSafeHwnd(), 400, 300);
  AfxTestWait(10);
  ASSERT_FALSE(host.status.IsEmpty());
  AfxTestMoveAway();
  map.ZoomIn();
  EXPECT_TRUE(host.status.IsEmpty());
}

}  // namespace

namespace {

// Where two pictures of the chart differ, and how often.
int DifferentPixels(CBitmap& a, CBitmap& b, CPoint aOrigin, int w, int h, CPoint* pFirst) {
  int n = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (a.GetPixel(aOrigin.x + x, aOrigin.y + y) != b.GetPixel(x, y)) {
        if (n++ == 0 && pFirst) *pFirst = CPoint(x, y);
      }
  return n;
}

// The 800 x 600 window against a whole drawing of the chart as it now stands.
class WholeDrawing : public Follow {
 protected:
  int DifferingPixels(CPoint* pFirst) {
    CBitmap shown, whole;
    if (!AfxCaptureWindow(map.GetSafeHwnd(), &shown)) return -1;
    map.MarkLayersDirty();
    Capture(whole);
    return DifferentPixels(shown, whole, AfxClientOriginInCapture(map.GetSafeHwnd()), 800, 600, pFirst);
  }
};

TEST_F(WholeDrawing, APartPaintedAgainAfterAPanShowsAsOneWould) {
  Make(800, 600);
  map.SetExtents(-2.2, -0.6, 51.0, 50.0);
  map.ZoomIn();
  map.ZoomOut();
  map.WaitForStreams();
  // With the diamonds and without them (the ports then lie on the land picture): a pan draws
  // the window whole, then parts of it are painted again from the pictures behind it, as when
  // a window that covered them goes.
  for (BOOL diamonds : {TRUE, FALSE}) {
    map.SetShowDiamonds(diamonds);
    map.WaitForStreams();
    map.SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
    AfxTestWait(20);
    for (const CRect& part : {CRect(0, 0, 800, 40), CRect(300, 200, 520, 380), CRect(700, 500, 800, 600)}) {
      map.InvalidateRect(&part, FALSE);
      map.UpdateWindow();
    }
    map.WaitForStreams();
    AfxTestWait(100);
    CPoint first;
    EXPECT_EQ(0, DifferingPixels(&first)) << "diamonds " << diamonds << ", first at " << first.x << "," << first.y;
  }
}

TEST_F(WholeDrawing, NewDiamondsAfterAPanShowAsOneWould) {
  Make(800, 600);
  // The Solent and the Channel coast, where diamonds are thick on the water.
  map.SetExtents(-2.2, -0.6, 51.0, 50.0);
  map.ZoomIn();
  map.ZoomOut();
  map.WaitForStreams();
  AfxTestWait(50);
  ASSERT_FALSE(map.GetDiamondList().empty());
  // Without anything over the chart (new streams for the same view too), then with the boat
  // coming over streams drawn without it, and panning under it.
  const UINT kBoat = 99, kTime = 98;
  for (UINT step :
       std::initializer_list<UINT>{SB_LINERIGHT, SB_LINEDOWN, kTime, SB_LINELEFT, kBoat, SB_LINERIGHT, SB_LINEUP}) {
    if (step == kBoat)
      map.SetVesselPosition(50.7, -1.3, 90, 6);
    else if (step == kTime)
      map.SetStreamTime(CQsDateTime(2005, 1, 1, 17, 0, 0));
    else
      map.SendMessage(step == SB_LINEDOWN || step == SB_LINEUP ? WM_VSCROLL : WM_HSCROLL, step, 0);
    // The streams for the new view come in and are painted; the boat needs none.
    if (step != kBoat) map.WaitForStreams();
    AfxTestWait(100);
    CPoint first;
    EXPECT_EQ(0, DifferingPixels(&first)) << "after step " << step << ", first at " << first.x << "," << first.y;
  }
  // Other arrows in the same places with the boat over the chart, diamonds off and on again,
  // the grid on and off: each shows as a whole drawing would.
  const std::function<void()> changes[] = {[&] {
                                             map.SetStreamTime(CQsDateTime(2005, 1, 1, 15, 0, 0));
                                             map.RecalculateStreams();
                                           },
                                           [&] { map.SetShowDiamonds(FALSE); },
                                           [&] { map.SetShowDiamonds(TRUE); },
                                           [&] { map.SetShowStreamGrid(TRUE); },
                                           [&] { map.SetShowStreamGrid(FALSE); },
                                           [&] { map.SendMessage(WM_HSCROLL, SB_LINERIGHT, 0); }};
  int i = 0;
  for (const auto& change : changes) {
    change();
    map.WaitForStreams();
    AfxTestWait(100);
    CPoint first;
    EXPECT_EQ(0, DifferingPixels(&first)) << "change " << i << ", first at " << first.x << "," << first.y;
    ++i;
  }
}

}  // namespace

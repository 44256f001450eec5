// What users saw drawn wrong in the program as it ships: a stale drop-down triangle in the page
// title, context menus with magenta behind their pictures or a plain item among owner-drawn
// ones, the table's focus away from the selected day, the running-aground time box, the year
// list and the disabled toolbar pictures.
#include "tests/app/FrameFixture.h"

#include "platform/core/AfxLocale.h"

#include <algorithm>
#include <cstdlib>
#include <string>

using namespace app_test;

namespace {

int Luma(COLORREF c) { return (299 * GetRValue(c) + 587 * GetGValue(c) + 114 * GetBValue(c)) / 1000; }

bool IsWhite(COLORREF c) { return GetRValue(c) > 230 && GetGValue(c) > 230 && GetBValue(c) > 230; }

// White pixels in a band of columns of a picture.
int WhiteIn(CBitmap& pic, int left, int right, int height) {
  int n = 0;
  for (int y = 0; y < height; ++y)
    for (int x = std::max(0, left); x < right; ++x) n += IsWhite(pic.GetPixel(x, y));
  return n;
}

TEST_F(Program, ThePageTitleShowsItsTriangleOnlyAtItsRightEndAfterEveryResize) {
  ASSERT_NE(nullptr, Start());
  CWnd* title = Right().GetDlgItem(IDC_PAGE_TITLE);
  ASSERT_NE(nullptr, title);
  // Larger, as when maximised, then smaller again.
  const struct { int w, h; } sizes[] = {{1600, 1000}, {1100, 760}, {900, 650}};
  for (const auto& s : sizes) {
    CRect before;
    title->GetClientRect(&before);
    m_frame->MoveWindow(0, 0, s.w, s.h);
    Settle(60);
    CRect after;
    title->GetClientRect(&after);
    ASSERT_NE(before.Width(), after.Width()) << s.w;
    CBitmap pic;
    ASSERT_TRUE(AfxCaptureWindow(title->GetSafeHwnd(), &pic));
    const CPoint o = AfxClientOriginInCapture(title->GetSafeHwnd());
    ASSERT_EQ(0, o.x);
    // The white triangle sits in the last 18 pixels; the title text ends far left of both.
    EXPECT_GT(WhiteIn(pic, after.right - 18, after.right, after.bottom), 10) << s.w;
    if (before.right < after.right) {
      EXPECT_EQ(0, WhiteIn(pic, before.right - 18, before.right, after.bottom)) << "stale triangle at " << s.w;
    }
    if (s.w == 1600) pic.SavePng("program_page_title_wide.png");
  }
}

// The context menu a right click opens on a page, as it shows: its picture, and each item's
// rectangle in it.
struct MenuShot {
  CBitmap pic;
  std::vector<CRect> items;
  std::vector<UINT> ids;
  std::vector<UINT> states;
  std::vector<std::string> texts;
  std::vector<bool> pictured;  // the item has a picture
};

bool ShootContextMenu(CWnd& page, CPoint at, MenuShot& shot) {
  bool taken = false;
  CTestCallLater later(40, [&] {
    HMENU menus[2];
    HWND wnds[2];
    if (AfxGetTrackingMenus(menus, wnds, 2) < 1) return;
    AfxTestWait(50);
    const int n = GetMenuItemCount(menus[0]);
    CRect popup;
    ::GetWindowRect(wnds[0], &popup);
    const CPoint origin = AfxClientOriginInCapture(wnds[0]);
    CPoint client(0, 0);
    ::ClientToScreen(wnds[0], &client);
    auto* vx = dynamic_cast<VxMenu*>(CMenu::FromHandlePermanent(menus[0]));
    for (int i = 0; i < n; ++i) {
      RECT r{};
      GetMenuItemRect(nullptr, menus[0], (UINT)i, &r);
      CRect rc(r);
      rc.OffsetRect(origin.x - client.x, origin.y - client.y);  // into the picture
      shot.items.push_back(rc);
      shot.ids.push_back(GetMenuItemID(menus[0], i));
      shot.states.push_back(GetMenuState(menus[0], (UINT)i, MF_BYPOSITION));
      const VxMenuData* d = vx ? vx->GetItemData((UINT)i) : nullptr;
      shot.texts.push_back(d ? d->text.GetString() : "");
      shot.pictured.push_back(d && d->nImageIndex >= 0 && d->pictures);
    }
    taken = AfxCaptureWindow(wnds[0], &shot.pic) != FALSE;
    EndMenu();
  });
  CPoint p = at;
  page.ClientToScreen(&p);
  AfxTestMouse(WM_MOUSEMOVE, p);
  AfxTestMouse(WM_RBUTTONDOWN, p);
  AfxTestMouse(WM_RBUTTONUP, p);
  later.Wait();
  AfxTestWait(3000, [] { return AfxGetTrackingMenus(nullptr, nullptr, 2) == 0; });
  return taken;
}

// The left-most dark (text) pixel of an item's row right of its picture column, or -1.
int TextStart(CBitmap& pic, const CRect& item) {
  for (int x = item.left + 20; x < item.right; ++x)
    for (int y = item.top + 2; y < item.bottom - 2; ++y)
      if (Luma(pic.GetPixel(x, y)) < 100) return x - item.left;
  return -1;
}

TEST_F(Program, TheGraphTableAndLogMenusDrawTheirPicturesAndItemsAlike) {
  ASSERT_NE(nullptr, Start());
  Command(ID_CALCULATE_GRAPH);
  struct Page {
    const char* name;
    std::function<CWnd&()> open;
    CPoint at;
    UINT saveText;  // the Save As item's text shown, or 0
  };
  const Page pages[] = {
      {"graph",
       [&]() -> CWnd& {
         Command(ID_VIEW_GRAPH);
         return Right().Graph();
       },
       CPoint(300, 200), IDS_SAVE_GRAPH},
      {"table",
       [&]() -> CWnd& {
         Command(ID_VIEW_TABLE);
         Command(ID_CALCULATE_TABLE);
         return Right().Table();
       },
       CPoint(300, 200), IDS_SAVE_TABLE},
      {"tidal log",
       [&]() -> CWnd& {
         Command(ID_VIEW_TIDELOG);
         if (Right().TideLog().GetRowCount() == 0) Right().TideLog().AddRow(PortIndex("Dover"), 9, 10, 2025);
         Right().TideLog().Invalidate();
         return Right().TideLog();
       },
       CPoint(60, CTideLogWnd::kHeaderHeight + CTideLogWnd::kLineHeight / 2), 0},
  };
  for (const Page& page : pages) {
    SCOPED_TRACE(page.name);
    CWnd& wnd = page.open();
    Settle();
    MenuShot shot;
    ASSERT_TRUE(ShootContextMenu(wnd, page.at, shot));
    const std::string file = std::string("program_context_menu_") +
                             (page.name[0] == 't' && page.name[1] == 'i' ? "log" : page.name) + ".png";
    shot.pic.SavePng(file.c_str());
    // No picture keeps its magenta background.
    int magenta = 0;
    BITMAP bm{};
    shot.pic.GetBitmap(&bm);
    for (int y = 0; y < bm.bmHeight; ++y)
      for (int x = 0; x < bm.bmWidth; ++x) magenta += shot.pic.GetPixel(x, y) == RGB(255, 0, 255);
    EXPECT_EQ(0, magenta);
    // Every item is owner-drawn and its text starts where its neighbours' do.
    int start = -1, pictures = 0;
    for (size_t i = 0; i < shot.items.size(); ++i) {
      if (shot.ids[i] == 0) continue;
      EXPECT_NE(0u, shot.states[i] & MF_OWNERDRAW) << shot.texts[i];
      if (shot.states[i] & (MF_GRAYED | MF_DISABLED)) continue;
      const int s = TextStart(shot.pic, shot.items[i]);
      if (start < 0) start = s;
      EXPECT_NEAR(start, s, 2) << shot.texts[i];  // the first letter's own side bearing
      // A white face right of the grey picture column, as on every item.
      EXPECT_EQ(RGB(255, 255, 255), shot.pic.GetPixel(shot.items[i].left + 22, shot.items[i].CenterPoint().y))
          << shot.texts[i];
      if (shot.ids[i] == ID_SAVE_AS && page.saveText) {
        CString want;
        AfxLoadString(page.saveText, want);
        EXPECT_EQ(0u, shot.texts[i].find(std::string(want.Left(want.Find('\t'))))) << shot.texts[i];
      }
      pictures += shot.pictured[i];
      // The commands with pictures of their own show them too.
      if (shot.ids[i] == ID_GRAPH_COPY || shot.ids[i] == ID_TABLE_COPY || shot.ids[i] == CTideLogWnd::ID_LOG_DELETE) {
        EXPECT_TRUE(shot.pictured[i]) << shot.texts[i];
      }
    }
    EXPECT_GT(pictures, 0);
  }
}

TEST_F(Program, TheMonthlyTableFocusesTheSelectedDay) {
  ASSERT_NE(nullptr, Start());
  PickDate(9, 10, 2025);
  Command(ID_VIEW_TABLE);
  Command(ID_CALCULATE_TABLE);
  CTableWnd& table = Right().Table();
  ASSERT_TRUE(table.IsCalculated());
  CBitmap unfocused, focused;
  // The switch gave the table the focus: drawn first without it.
  Left().PortsTree().SetFocus();
  Settle();
  ASSERT_TRUE(AfxCaptureWindow(table.GetSafeHwnd(), &unfocused));
  table.SetFocus();
  Settle();
  ASSERT_TRUE(AfxCaptureWindow(table.GetSafeHwnd(), &focused));
  focused.SavePng("program_table_focus.png");
  EXPECT_EQ(9, table.GetSelectedDay());
  // The focus rectangle: pixels on a day cell's border that the focus changed.
  auto marked = [&](int day) {
    for (const auto& d : table.GetDayRects())
      if (d.day == day) {
        const CRect r(d.rect);
        int n = 0;
        for (int x = r.left; x < r.right; ++x) n += unfocused.GetPixel(x, r.top) != focused.GetPixel(x, r.top);
        for (int y = r.top; y < r.bottom; ++y) n += unfocused.GetPixel(r.left, y) != focused.GetPixel(r.left, y);
        return n;
      }
    return -1;
  };
  EXPECT_GT(marked(9), 20);
  EXPECT_EQ(0, marked(1));
  // Another day picked on the toolbar takes the focus with it.
  PickCombo(m_frame->GetDayCombo(), 2);
  EXPECT_EQ(3, table.GetSelectedDay());
  ASSERT_TRUE(table.IsCalculated());
  table.SetFocus();
  Settle();
  ASSERT_TRUE(AfxCaptureWindow(table.GetSafeHwnd(), &focused));
  EXPECT_GT(marked(3), 20);
  EXPECT_EQ(0, marked(9));
}

TEST_F(Program, WithTheCurrentTimeTheAgroundTimeBoxShowsTheTimeInUse) {
  ASSERT_NE(nullptr, Start());
  CAgroundWnd& aground = Right().Aground();
  const CString sep = AfxGetLocaleValues().timeSeparator;
  EXPECT_EQ(CString("12") + sep + "00", aground.GetTimeText());
  auto clock = [&](const CQsDateTime& t) {
    CString s;
    s.Format("%02d%s%02d", t.GetHour(), sep.GetString(), t.GetMinute());
    return s;
  };
  const CQsDateTime before = CQsDateTime::GetCurrent();
  Command(ID_USE_CURRENT_TIME);
  const CQsDateTime after = CQsDateTime::GetCurrent();
  ASSERT_TRUE(aground.IsUseCurrentTime());
  const CString shown = aground.GetTimeText();
  EXPECT_TRUE(shown == clock(before) || shown == clock(after)) << shown.GetString();
  EXPECT_FALSE(aground.GetTimeCombo()->IsWindowEnabled());
  // Off again: the time the user chose comes back.
  Command(ID_USE_CURRENT_TIME);
  EXPECT_EQ(CString("12") + sep + "00", aground.GetTimeText());
  EXPECT_TRUE(aground.GetTimeCombo()->IsWindowEnabled());
  EXPECT_EQ(12 * 60, aground.GetTimeMinutes());
}

TEST_F(Program, EveryDateListLeavesRoomBetweenItsTextAndItsScrollBar) {
  ASSERT_NE(nullptr, Start());
  const struct {
    const char* name;
    IBarCombo* combo;
  } lists[] = {{"day", m_frame->GetDayCombo()}, {"month", m_frame->GetMonthCombo()}, {"year", m_frame->GetYearCombo()}};
  for (const auto& l : lists) {
    SCOPED_TRACE(l.name);
    auto* combo = dynamic_cast<CCbControlComboBox*>(l.combo);
    ASSERT_TRUE(OpenCombo(combo));
    HWND list = combo->GetListHwnd();
    CBitmap pic;
    ASSERT_TRUE(AfxCaptureWindow(list, &pic));
    if (l.name[0] == 'y') SaveFrameWithList(m_frame, combo, "program_year_list.png");
    const CPoint o = AfxClientOriginInCapture(list);
    CRect client;
    ::GetClientRect(list, &client);
    // The client area holds the rows; a scroll bar, when there is one, is outside it.
    int rightmost = -1;
    const int ih = (int)::SendMessage(list, LB_GETITEMHEIGHT, 0, 0), sel = combo->GetCurSel(),
              top = (int)::SendMessage(list, LB_GETTOPINDEX, 0, 0);
    for (int y = 0; y < client.bottom; ++y) {
      if (top + y / std::max(1, ih) == sel) continue;  // the highlighted row
      for (int x = 0; x < client.right; ++x)
        if (Luma(pic.GetPixel(o.x + x, o.y + y)) < 100) rightmost = std::max(rightmost, x);
    }
    ASSERT_GE(rightmost, 0);
    EXPECT_GE(client.right - 1 - rightmost, 3) << "text against the edge: " << rightmost << " of " << client.right;
    AfxTestKeyStroke(VK_ESCAPE);
    Settle();
  }
}

TEST_F(Program, ADisabledToolbarPictureKeepsItsSymbolLighter) {
  ASSERT_NE(nullptr, Start());
  CCbToolBar* standard = m_frame->GetStandardToolBar();
  ASSERT_NE(nullptr, standard);
  CCbControl* print = nullptr;
  for (int i = 0; i < standard->GetControlCount() && !print; ++i)
    if (standard->GetControl(i)->GetID() == ID_FILE_PRINT) print = standard->GetControl(i);
  ASSERT_NE(nullptr, print);
  print->SetFlags(print->GetFlags() | cbFlagManualUpdate);
  auto shoot = [&](BOOL enabled, std::vector<COLORREF>& out) {
    print->SetEnabled(enabled);
    standard->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    CBitmap pic;
    ASSERT_TRUE(AfxCaptureWindow(standard->GetSafeHwnd(), &pic));
    const CPoint o = AfxClientOriginInCapture(standard->GetSafeHwnd());
    const CRect rc = print->GetRect();
    out.clear();
    for (int y = rc.top; y < rc.bottom; ++y)
      for (int x = rc.left; x < rc.right; ++x) out.push_back(pic.GetPixel(o.x + x, o.y + y));
    if (!enabled) pic.SavePng("program_toolbar_disabled_print.png");
  };
  std::vector<COLORREF> on, off;
  shoot(TRUE, on);
  // Disabled a second time, as it is drawn again and again: no picture made the first time
  // changes how it is drawn.
  shoot(FALSE, off);
  shoot(TRUE, on);
  shoot(FALSE, off);
  ASSERT_EQ(on.size(), off.size());
  // The picture's dark outline and its light paper stay apart: the symbol reads.
  long darkSum = 0, lightSum = 0;
  int dark = 0, light = 0, darkest = 255;
  for (size_t i = 0; i < on.size(); ++i) {
    if (on[i] == off[i]) continue;  // the bar around the picture
    const int l = Luma(on[i]);
    if (l < 80) darkSum += Luma(off[i]), ++dark;
    if (l > 200) lightSum += Luma(off[i]), ++light;
    darkest = std::min(darkest, Luma(off[i]));
  }
  ASSERT_GT(dark, 5);
  ASSERT_GT(light, 5);
  EXPECT_GT(lightSum / light - darkSum / dark, 40);
  // Lighter than the enabled picture: nothing is left black.
  EXPECT_GT(darkest, 80);
  print->SetFlags(print->GetFlags() & ~cbFlagManualUpdate);
}

}  // namespace

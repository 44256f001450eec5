// The chart view: its window, regions and their saved extents, options, projection, and what
// the stream and route sides ask of it. Drawing, the pointer, the port information box, routes
// and the vessel, and printing are in the other MapView*.cpp files.
#include "chart/MapView.h"

#include "chart/MapViewShared.h"
#include "chart/StreamWorker.h"
#include "model/AngleFactorDB.h"
#include "model/DiamondDB.h"
#include "model/PortDB.h"
#include "model/SummerTime.h"
#include "platform/ui/Accessible.h"
#include "platform/ui/CallLater.h"

#include <algorithm>
#include <cmath>
#include <functional>

IMPLEMENT_DYNAMIC(CMapView, CWnd)

BEGIN_MESSAGE_MAP(CMapView, CWnd)
  ON_MESSAGE(WM_GETOBJECT, OnGetObject)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_SIZE()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_WM_MOUSEWHEEL()
  ON_WM_SETCURSOR()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_TIMER()
  ON_MESSAGE(WM_STREAMS_READY, OnStreamsReadyMessage)
  ON_MESSAGE(WM_ROUTETRACK_READY, OnRouteTrackReady)
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

using namespace chartview;

namespace {
const char kMapSection[] = "Map";
}  // namespace

struct CMapView::RegionInfo {
  int bit;
  const char* file;
  const char* keys[4];  // west, east, north, south
  int defaults[4];      // thousandths of a degree
  double limW, limE, limN, limS;
  double fallback[4];  // west, east, north, south
};

const CMapView::RegionInfo* CMapView::FindRegion(int nRegion) {
  static const RegionInfo kRegions[] = {
      {kRegionUK,
       "mapuk.data",
       {"ukl", "ukr", "ukt", "ukb"},
       {-7000, -1883, 55993, 52066},
       -13,
       5,
       60,
       46,
       {-7, -1.883, 54, 52}},
      {kRegionEurope,
       "mapeur.data",
       {"eul", "eur", "eut", "eub"},
       {-13000, 19000, 72000, 36000},
       -13,
       19,
       72,
       36,
       {-13, 19, 72, 36}},
      {kRegionAustralia,
       "mapaus.data",
       {"aul", "aur", "aut", "aub"},
       {107000, 179000, 4000, -50000},
       107,
       179,
       4,
       -50,
       {107, 179, 4, -50}},
      {kRegionUSEast,
       "mapuse.data",
       {"usel", "user", "uset", "useb"},
       {-86000, -55000, 63000, 17000},
       -86,
       -55,
       63,
       17,
       {-86, -55, 63, 17}},
  };
  for (const RegionInfo& r : kRegions)
    if (r.bit == nRegion) return &r;
  return nullptr;
}

const char* const* CMapView::ExtentKeys(int nRegion) {
  const RegionInfo* r = FindRegion(nRegion);
  return r ? r->keys : nullptr;
}

CString CMapView::RegionFile(int nRegion) {
  const RegionInfo* r = FindRegion(nRegion);
  return r ? AfxAppendPath(AfxGetDataFolder(), r->file) : CString();
}

CMapView::CMapView() {
  m_routes.SetHost(this);
  m_streams.SetHost(this);
}

CMapView::~CMapView() {
  // The window goes while the workers and routes it stops are still here.
  if (m_hWnd) DestroyWindow();
  m_streams.Stop();
  m_routes.Stop();
}

BOOL CMapView::Create(CWnd* pParent, const RECT& rect, UINT nID) {
  LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW),
                                    (HBRUSH)(UINT_PTR)(COLOR_WINDOW + 1));
  return CreateEx(0, cls, "", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, rect, pParent, nID);
}

int CMapView::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  // The coastline is read when the chart is first drawn: most starts show the graph.
  TakeRegion(kRegionUK);
  CRect rc;
  GetClientRect(&rc);
  DeriveSouth(rc.Width(), rc.Height());
  FitToRegion(rc.Width(), rc.Height());
  UpdateScrollBars();
  if (m_toolTip.Create(this, WS_POPUP | WS_VISIBLE)) {
    m_toolTip.Activate(TRUE);
    m_toolTip.SetMaxTipWidth(400);
    CRect all(0, 0, 1000, 1000);
    m_toolTip.AddTool(this, "Tooltip for height and Time", &all, kTooltipId);
  }
  return 0;
}

void CMapView::OnDestroy() {
  // A chart never shown has nothing of the user's to keep (and a start that failed half-way
  // leaves the settings as they were).
  SaveViewExtentsIfShown();
  m_routes.Stop();
  m_streams.Stop();
  KillTimer(kInfoTimer);
  KillTimer(kStreamTimer);
  KillTimer(kVesselTimer);
  KillTimer(kInfoCheckTimer);
  m_nInfoTimer = m_nStreamTimer = 0;
  if (m_toolTip.GetSafeHwnd()) m_toolTip.DestroyWindow();
  m_coast.Empty();
  m_streams.GetWorker().ClearGrid();
  m_land.DeleteObject();
  m_background.DeleteObject();
  m_composition.DeleteObject();
  m_bitmapSize = CSize();
  CWnd::OnDestroy();
}

// ---------------------------------------------------------------------------------------------
// Regions and extents

BOOL CMapView::LoadRegion(int nRegion) {
  if (!TakeRegion(nRegion)) return FALSE;
  return ReadCoastline(FALSE);
}

BOOL CMapView::TakeRegion(int nRegion) {
  const RegionInfo* info = FindRegion(nRegion);
  if (!info) return FALSE;
  // The view now shows this region within its own limits and extents, whatever its file gives,
  // so the extents saved later under its keys are its own.
  m_coast.Empty();
  m_nRegion = nRegion;
  m_nLoadedRegion = 0;
  m_bCoastPending = TRUE;
  m_bLayersDirty = 1;
  m_dLimW = info->limW;
  m_dLimE = info->limE;
  m_dLimN = info->limN;
  m_dLimS = info->limS;
  ApplyRegionExtents(*info);
  return TRUE;
}

BOOL CMapView::ReadCoastline(BOOL bTellLater) {
  if (!m_bCoastPending) return m_nLoadedRegion == m_nRegion;
  m_bCoastPending = FALSE;
  CString error;
  const CCoastline::Result r = m_coast.ReadFile(RegionFile(m_nRegion), error);
  m_nLoadedRegion = r == CCoastline::readOk || r == CCoastline::readTruncated ? m_nRegion : 0;
  m_bLayersDirty = 1;
  // Every failure is told, once a run: a missing or unusable file as much as a damaged one.
  if (r != CCoastline::readOk && AfxFirstTimeTold(error)) {
    const CString text = error + "\n\nPlease install Neapwise again to repair its chart files.";
    // Read while drawing: the message waits until the drawing is done.
    if (bTellLater)
      AfxCallLater(0, [text] { AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION); });
    else
      AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
  }
  return r == CCoastline::readOk;
}

int CMapView::GetLoadedRegion() {
  ReadCoastline(FALSE);
  return m_nLoadedRegion;
}

const CCoastline& CMapView::GetCoastline() {
  ReadCoastline(FALSE);
  return m_coast;
}

void CMapView::ApplyRegionExtents(const RegionInfo& info) {
  CWinAppBase* app = AfxGetApp();
  double v[4];
  for (int i = 0; i < 4; ++i) v[i] = (int)app->GetProfileInt(kMapSection, info.keys[i], info.defaults[i]) / 1000.0;
  m_dWest = std::max(v[0], m_dLimW);
  m_dEast = std::min(v[1], m_dLimE);
  m_dNorth = std::min(v[2], m_dLimN);
  m_dSouth = std::max(v[3], m_dLimS);
  // Crossed extents fall back; so do empty ones, which no projection can divide by.
  if (m_dEast <= m_dWest || m_dSouth >= m_dNorth) {
    m_dWest = info.fallback[0];
    m_dEast = info.fallback[1];
    m_dNorth = info.fallback[2];
    m_dSouth = info.fallback[3];
  }
}

void CMapView::SaveViewExtents() {
  const RegionInfo* info = FindRegion(m_nRegion);
  if (!info) return;
  const double v[4] = {m_dWest, m_dEast, m_dNorth, m_dSouth};
  // Extents that are not numbers (a view never sized) are not worth keeping.
  for (double d : v)
    if (!std::isfinite(d) || std::fabs(d) > 1.0e6) return;
  CWinAppBase* app = AfxGetApp();
  for (int i = 0; i < 4; ++i) app->WriteProfileInt(kMapSection, info->keys[i], (int)std::trunc(v[i] * 1000.0));
}

void CMapView::SetRegion(int nRegion) {
  if (nRegion == m_nRegion || !FindRegion(nRegion)) return;
  SaveViewExtents();
  CWaitCursor wait;
  m_routes.AbortDrift();
  m_streams.Cancel();
  // The old region's picture goes; a region without streams gets none.
  m_streams.GetWorker().ClearGrid();
  LoadRegion(nRegion);
  m_nHoveredPort = -1;
  AfterViewChange(TRUE);
}

void CMapView::SetExtents(double w, double e, double n, double s) {
  m_dWest = w;
  m_dEast = e;
  m_dNorth = n;
  m_dSouth = s;
  m_bLayersDirty = 1;
}

void CMapView::AfterViewChange(BOOL bStreams) {
  CRect rc;
  if (m_hWnd) GetClientRect(&rc);
  DeriveSouth(rc.Width(), rc.Height());
  FitToRegion(rc.Width(), rc.Height());
  m_bLayersDirty = 1;
  if (!m_hWnd) return;
  UpdateScrollBars();
  if (bStreams) RecalculateStreams();
  OnViewMoved();
  RedrawNow();
}

// ---------------------------------------------------------------------------------------------
// Options

void CMapView::SetShowDiamonds(BOOL bShow) {
  m_bShowDiamonds = bShow ? TRUE : FALSE;
  m_bStreamLayersDirty = 1;
  if (m_bShowDiamonds) RecalculateStreams();
  if (m_hWnd) RedrawNow();
}

void CMapView::SetShowStreamGrid(BOOL bShow) {
  m_bShowStreams = bShow ? TRUE : FALSE;
  m_bStreamLayersDirty = 1;
  if (m_hWnd) RedrawNow();
}

// ---------------------------------------------------------------------------------------------
// Projection

BOOL CMapView::LatLonToPoint(double lat, double lon, const CRect& rc, CPoint& pt) const {
  pt.x = rc.right - Pixel((m_dEast - lon) / (m_dEast - m_dWest) * rc.Width());
  pt.y = rc.top + Pixel((m_dNorth - lat) / (m_dNorth - m_dSouth) * rc.Height());
  return lon >= m_dWest && lon <= m_dEast && lat >= m_dSouth && lat <= m_dNorth;
}

BOOL CMapView::LatLonToClient(double lat, double lon, CPoint& pt) const {
  CRect rc;
  GetClientRect(&rc);
  return LatLonToPoint(lat, lon, rc, pt);
}

void CMapView::ClientToLatLon(CPoint pt, double& lat, double& lon) const {
  CRect rc;
  GetClientRect(&rc);
  const double w = std::max(1, (int)rc.Width()), h = std::max(1, (int)rc.Height());
  lon = m_dWest + (pt.x - rc.left) / w * (m_dEast - m_dWest);
  lat = m_dNorth - (1.0 - (rc.bottom - pt.y) / h) * (m_dNorth - m_dSouth);
}

BOOL CMapView::IsInsideViewAndLimits(double lat, double lon) const {
  return lon >= m_dWest && lon <= m_dEast && lat >= m_dSouth && lat <= m_dNorth && lon >= m_dLimW && lon <= m_dLimE &&
         lat >= m_dLimS && lat <= m_dLimN;
}

void CMapView::DeriveSouth(int nWidth, int nHeight) {
  // A window of no size has no aspect: the extents stay as they are.
  if (nWidth <= 0 || nHeight <= 0) return;
  m_dSouth = m_dNorth - (m_dEast - m_dWest) * 0.8 * nHeight / nWidth;
}

void CMapView::FitToRegion(int nWidth, int nHeight) {
  if (nWidth <= 0 || nHeight <= 0) return;
  const double w = nWidth, h = nHeight;
  const double a = m_dLimE - m_dLimW, b = m_dLimN - m_dLimS;
  double s = m_dEast - m_dWest, v = m_dNorth - m_dSouth;
  if (m_dLimW > m_dWest && a > s) {
    m_dWest = m_dLimW;
    m_dEast = m_dLimW + s;
  }
  if (m_dLimE < m_dEast && a > m_dEast - m_dWest) {
    const double span = m_dEast - m_dWest;
    m_dEast = m_dLimE;
    m_dWest = m_dLimE - span;
  }
  if (m_dLimN < m_dNorth && b > v) {
    m_dNorth = m_dLimN;
    m_dSouth = m_dLimN - v;
  }
  if (m_dLimS > m_dSouth && b > v) {
    m_dSouth = m_dLimS;
    m_dNorth = m_dLimS + v;
  }
  if (b / a > h / w) {
    if (b < v) {
      m_dNorth = m_dLimN;
      m_dSouth = m_dLimS;
      const double d = (b * (w * 1.25) / h - a) * 0.5;
      m_dWest = m_dLimW - d;
      m_dEast = m_dLimE + d;
    }
  } else if (a < s) {
    m_dWest = m_dLimW;
    m_dEast = m_dLimE;
    const double d = (a * (h * 0.8) / w - b) * 0.5;
    m_dNorth = m_dLimN + d;
    m_dSouth = m_dLimS - d;
  }
  s = m_dEast - m_dWest;
  v = m_dNorth - m_dSouth;
  if (b < v) {
    m_dWest = m_dLimW - (s - a) * 0.5;
    m_dEast = m_dLimE + (s - a) * 0.5;
  }
  if (a < s) {
    m_dNorth = m_dLimN + (v - b) * 0.5;
    m_dSouth = m_dLimS - (v - b) * 0.5;
  }
}

int CMapView::GetDetailLevel() const {
  const double s = m_dEast - m_dWest;
  return s > 10 ? 1 : s > 7 ? 2 : s > 6 ? 3 : s > 3 ? 4 : 5;
}

// ---------------------------------------------------------------------------------------------
// Streams and diamonds

int CMapView::GetZoneOffsetMinutes() const {
  if (!m_pHost) return 0;
  const BOOL automatic = m_pHost->IsAutoTimeZone();
  return ZoneOffsetMinutes(automatic, automatic && IsSummerTimeAt(m_pHost->GetSelectedDate(), 0),
                           m_pHost->GetChosenTimeZone());
}

int CMapView::GetZoneOffsetMinutesAt(const CQsDateTime& universal) const {
  // The current time is given in the zone of the date lists, so that the day shown beside the
  // stream time is that time's own day.
  return m_pHost ? m_pHost->GetZoneOffsetMinutesAt(universal) : 0;
}

void CMapView::SetDate(const CQsDateTime& date) {
  m_date = date;
  if (!m_hWnd) return;
  m_streams.SetDate(date);
}

LRESULT CMapView::OnStreamsReadyMessage(WPARAM, LPARAM) {
  OnStreamsReady();
  return 0;
}

void CMapView::OnStreamsReady() { m_streams.OnStreamsReady(); }

void CMapView::WaitForStreams() {
  m_streams.GetWorker().Wait();
  // The posted notice may follow; taking the picture in twice costs only a redraw.
  OnStreamsReady();
}

BOOL CMapView::HasGrid() {
  BOOL has = FALSE;
  m_streams.GetWorker().ReadGrid([&](const CTidalStreamGrid* grid) { has = grid != nullptr; });
  return has;
}

std::vector<DIAMOND_ON_MAP> CMapView::GetDiamondList() {
  std::vector<DIAMOND_ON_MAP> list;
  if (!HasStreams(m_nRegion)) return list;
  m_streams.GetWorker().ReadDiamonds([&](const std::vector<DIAMOND_ON_MAP>& diamonds) { list = diamonds; });
  return list;
}

BOOL CMapView::IsVisible() const { return m_hWnd && IsWindowVisible(); }

void CMapView::GetClientSize(int& width, int& height) const {
  CRect rc;
  if (m_hWnd) GetClientRect(&rc);
  width = rc.Width();
  height = rc.Height();
}

void CMapView::GetExtents(double& west, double& east, double& north, double& south) const {
  west = m_dWest, east = m_dEast, north = m_dNorth, south = m_dSouth;
}

std::function<bool(double, double)> CMapView::MakeVisibleTest() const {
  const double w = m_dWest, e = m_dEast, n = m_dNorth, s = m_dSouth;
  const double lw = m_dLimW, le = m_dLimE, ln = m_dLimN, ls = m_dLimS;
  return [=](double lat, double lon) {
    return lon >= w && lon <= e && lat >= s && lat <= n && lon >= lw && lon <= le && lat >= ls && lat <= ln;
  };
}

CQsDateTime CMapView::GetSelectedDate() const { return m_pHost ? m_pHost->GetSelectedDate() : m_date; }

const CDiamondDB* CMapView::GetDiamondDB() const {
  const CDiamondDB* db = m_pHost ? m_pHost->GetMapDiamondDB() : nullptr;
  return db && db->IsLoaded() ? db : nullptr;
}

CPortDB* CMapView::GetPortDB() const { return m_pHost ? m_pHost->GetPortDB() : nullptr; }

const CAngleFactorDB* CMapView::GetAngleFactorDB() const { return m_pHost ? m_pHost->GetAngleFactorDB() : nullptr; }

void CMapView::InvalidateLayers() {
  m_bStreamLayersDirty = 1;
  // A drag draws over the window (the zoom box in XOR): the new picture waits for the next
  // move or the release, which redraw anyway.
  if (!m_hWnd || !IsWindowVisible() || m_nDragState != 0) return;
  // New diamonds after a pan change a few small parts of the window: only those are drawn.
  if (!RedrawDiamondsOnly()) RedrawNow();
}

void CMapView::ReportProblem(const CString& strText) { AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION); }

// ---------------------------------------------------------------------------------------------
// Screen readers

// A screen reader reads the chart by what it shows.
LRESULT CMapView::OnGetObject(WPARAM wParam, LPARAM lParam) {
  if ((LONG)lParam != OBJID_AFXQUERY || !wParam) return Default();
  auto* q = (AFXACCQUERY*)wParam;
  if (q->nAsk != AFXACC_DESCRIBE || q->nChild != CHILDID_SELF) return FALSE;
  static const struct {
    int region;
    const char* name;
  } kNames[] = {{kRegionUK, "Chart of the British Isles"},
                {kRegionUSEast, "Chart of the US east coast"},
                {kRegionEurope, "Chart of Europe"},
                {kRegionAustralia, "Chart of Australia"}};
  q->info.nRole = ROLE_SYSTEM_GRAPHIC;
  q->info.strName = "Chart";
  for (const auto& n : kNames)
    if (n.region == m_nRegion) q->info.strName = n.name;
  return TRUE;
}

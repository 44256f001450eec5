// The current route and the GPS vessel on the chart: drawing them, finding and moving waypoints,
// the route's tooltip and the vessel's position.
#include "chart/MapView.h"

#include "chart/GpsReader.h"

#include <cmath>
#include <cstring>

// ---------------------------------------------------------------------------------------------
// Routes

void CMapView::RedrawRoutes() {
  m_bOverlayDirty = 1;
  RedrawNow();
}

void CMapView::DrawRoutes(CDC* pDC, const CRect& rc, BOOL bTrack, BOOL bPrinting) {
  if (!bPrinting) m_drawnRouteLabels.clear();
  CMapRoute* route = m_routes.GetRoute();
  if (!route) return;
  const int width = bPrinting ? 16 : 3, half = bPrinting ? 30 : 4;
  if (bTrack && m_bShowStreams) {
    CDMLockHold drift(m_routes.GetDriftLock());
    CPen green(PS_SOLID, width, RGB(7, 120, 36));
    CPen* old = pDC->SelectObject(&green);
    for (const ROUTE_TRACK_NODE* n = route->GetTrack(); n; n = n->next) {
      CPoint pt;
      const BOOL visible = LatLonToPoint(n->latitude, n->longitude, rc, pt);
      if (n != route->GetTrack() && visible)
        pDC->LineTo(pt);
      else
        pDC->MoveTo(pt);
    }
    pDC->SelectObject(old);
  }
  if (!m_routeFont.GetSafeHandle()) {
    LOGFONT lf{};
    lf.lfHeight = 80;
    lf.lfWeight = 400;
    std::strcpy(lf.lfFaceName, "Tahoma");
    m_routeFont.CreatePointFontIndirect(&lf);
  }
  CPen black(PS_SOLID, width, RGB(0, 0, 0));
  CPen* oldPen = pDC->SelectObject(&black);
  CFont* oldFont = pDC->SelectObject(&m_routeFont);
  const int oldMode = pDC->SetBkMode(TRANSPARENT);
  const COLORREF oldColour = pDC->SetTextColor(RGB(0, 0, 0));
  const UINT oldAlign = pDC->SetTextAlign(TA_CENTER | TA_TOP);
  const CRoutePoint* first = route->GetFirstPoint();
  CPoint prev;
  for (const CRoutePoint* p = first; p; p = p->GetNext()) {
    CPoint pt;
    LatLonToPoint(p->GetLatitude(), p->GetLongitude(), rc, pt);
    if (p != first) {
      pDC->MoveTo(prev);
      pDC->LineTo(pt);
    }
    prev = pt;
  }
  for (const CRoutePoint* p = first; p; p = p->GetNext()) {
    CPoint pt;
    LatLonToPoint(p->GetLatitude(), p->GetLongitude(), rc, pt);
    const COLORREF c = p->IsSelected() && !bPrinting ? RGB(255, 0, 0) : RGB(0, 0, 0);
    CRect box(pt.x - half, pt.y - half, pt.x + half, pt.y + half);
    pDC->FillSolidRect(&box, c);
    if (p == first) {
      box.InflateRect(2, 2);
      CBrush frame(c);
      pDC->FrameRect(&box, &frame);
    }
    const CString label = RoutePointTimeText(*p, TRUE);
    pDC->TextOut(pt.x, pt.y + half + 6, label);
    if (!bPrinting) m_drawnRouteLabels.push_back({CPoint(pt.x, pt.y + half + 6), label});
  }
  pDC->SetTextAlign(oldAlign);
  pDC->SetTextColor(oldColour);
  pDC->SetBkMode(oldMode);
  pDC->SelectObject(oldFont);
  pDC->SelectObject(oldPen);
}

CRoutePoint* CMapView::RoutePointAt(CPoint pt, int nHalf, BOOL bLast) {
  CMapRoute* route = m_routes.GetRoute();
  CRoutePoint* hit = nullptr;
  for (CRoutePoint* p = route ? route->GetFirstPoint() : nullptr; p; p = p->GetNext()) {
    CPoint at;
    LatLonToClient(p->GetLatitude(), p->GetLongitude(), at);
    if (std::abs(pt.x - at.x) <= nHalf && std::abs(pt.y - at.y) <= nHalf) {
      hit = p;
      if (!bLast) break;
    }
  }
  return hit;
}

void CMapView::MoveSelectedPoints(CPoint to) {
  CRoutePoint* pressed = m_pPressedPoint;
  if (!pressed) return;
  CPoint from;
  LatLonToClient(pressed->GetLatitude(), pressed->GetLongitude(), from);
  const CSize offset(to.x - from.x, to.y - from.y);
  double lat, lon;
  ClientToLatLon(to, lat, lon);
  pressed->SetPosition(lat, lon);
  for (CRoutePoint* p = pressed->GetRoute()->GetFirstSelected(); p; p = p->GetNextSelected()) {
    if (p == pressed) continue;
    CPoint at;
    LatLonToClient(p->GetLatitude(), p->GetLongitude(), at);
    ClientToLatLon(at + offset, lat, lon);
    p->SetPosition(lat, lon);
  }
}

LRESULT CMapView::OnRouteTrackReady(WPARAM, LPARAM) {
  RedrawRoutes();
  return 0;
}

CString CMapView::RoutePointTipAt(CPoint pt, CRect& rTool) {
  CRoutePoint* p = RoutePointAt(pt, GetPortMarkerHalfSize(), FALSE);
  if (!p) return CString();
  CPoint at;
  LatLonToClient(p->GetLatitude(), p->GetLongitude(), at);
  rTool = CRect(at.x - 3, at.y - 3, at.x + 3, at.y + 3);
  const CPosition pos = p->GetPosition();
  return p->GetName() + " (" + pos.FormatLatitude() + ", " + pos.FormatLongitude() + ")";
}

// ---------------------------------------------------------------------------------------------
// Vessel

void CMapView::DrawVessel(CDC* pDC, const CRect& rc) {
  if (!m_bHasVessel) return;
  CPoint pt;
  LatLonToPoint(m_dVesselLat, m_dVesselLon, rc, pt);
  m_ptVessel = pt;
  const COLORREF c = m_bVesselFresh ? RGB(0, 0, 0) : RGB(128, 128, 128);
  CPen pen(PS_SOLID, 1, c);
  CBrush brush(c);
  CPen* oldPen = pDC->SelectObject(&pen);
  CBrush* oldBrush = pDC->SelectObject(&brush);
  const POINT inner[4] = {{pt.x, pt.y - 4}, {pt.x + 4, pt.y}, {pt.x, pt.y + 4}, {pt.x - 4, pt.y}};
  pDC->Polygon(inner, 4);
  pDC->SelectStockObject(NULL_BRUSH);
  const POINT outer[4] = {{pt.x, pt.y - 7}, {pt.x + 7, pt.y}, {pt.x, pt.y + 7}, {pt.x - 7, pt.y}};
  pDC->Polygon(outer, 4);
  pDC->SelectObject(oldBrush);
  pDC->SelectObject(oldPen);
}

void CMapView::SetVesselPosition(double dLatitude, double dLongitude, double dCourse, double dSpeed) {
  m_dVesselLat = dLatitude;
  m_dVesselLon = dLongitude;
  m_dVesselCourse = dCourse;
  m_dVesselSpeed = dSpeed;
  if (m_pHost) m_pHost->OnVesselPositionChanged(dLatitude, dLongitude, dCourse, dSpeed);
  // Each fix starts the time-out again; when it runs out with no newer fix the mark is stale.
  if (m_hWnd) SetTimer(kVesselTimer, CGpsReader::kFixTimeout);
  if (m_nDragState != 0) {
    m_bHasVessel = 1;
    if (!m_bVesselFresh) m_bOverlayDirty = 1;  // drawn black when the drag lets go
    m_bVesselFresh = 1;
    return;
  }
  const DWORD now = ::GetTickCount();
  CPoint pt;
  if (m_hWnd) LatLonToClient(dLatitude, dLongitude, pt);
  const BOOL moved =
      (pt.x != m_ptVessel.x || pt.y != m_ptVessel.y) && (now - m_dwVesselTick > 2000 || now < m_dwVesselTick);
  const BOOL first = !m_bHasVessel, revived = !m_bVesselFresh;
  m_bHasVessel = 1;
  m_bVesselFresh = 1;
  if (first || moved || revived) {
    m_dwVesselTick = now;
    m_bOverlayDirty = 1;
    RedrawNow();
  }
}

void CMapView::MarkPositionStale() {
  if (m_hWnd) KillTimer(kVesselTimer);
  if (!m_bVesselFresh) return;
  m_bVesselFresh = FALSE;
  if (!m_bHasVessel) return;
  m_bOverlayDirty = 1;
  if (m_hWnd && m_nDragState == 0) RedrawNow();
}

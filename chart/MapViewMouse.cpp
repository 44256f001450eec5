// The chart under the pointer: hover and the position and stream read-out, zoom and scrolling,
// the select, route and zoom-box tools, measuring, dragging waypoints, timers and tooltips.
#include "chart/MapView.h"

#include "chart/MapViewShared.h"
#include "model/PortDB.h"
#include "model/TidalStream.h"
#include "platform/core/AfxUserNumber.h"

#include <algorithm>
#include <cmath>

using namespace chartview;

// ---------------------------------------------------------------------------------------------
// Hover and the position read-out

BOOL CMapView::PointerOverChart(CPoint& rPoint) const {
  if (!m_hWnd) return FALSE;
  POINT screen;
  if (!::GetCursorPos(&screen)) return FALSE;
  // The chart's own tip, shown by the pointer, does not cover it.
  const HWND over = ::WindowFromPoint(screen);
  if (over != m_hWnd && (!over || over != m_toolTip.GetSafeHwnd())) return FALSE;
  rPoint = screen;
  ScreenToClient(&rPoint);
  CRect rc;
  GetClientRect(&rc);
  return rc.PtInRect(rPoint);
}

BOOL CMapView::CloseInfoBox() {
  if (m_hWnd) {
    KillTimer(kInfoCheckTimer);
    if (m_nInfoTimer) KillTimer(kInfoTimer);
  }
  m_nInfoTimer = 0;
  if (m_nHoveredPort < 0) return FALSE;
  m_nHoveredPort = -1;
  m_bInfoDirty = 1;
  return TRUE;
}

void CMapView::OnViewMoved() {
  CloseInfoBox();
  // The status bar is the chart's only while the chart is shown.
  if (!m_pHost || !m_hWnd || !IsWindowVisible()) return;
  CPoint pt;
  if (!PointerOverChart(pt)) {
    if (m_hWnd) KillTimer(kStreamTimer);
    m_nStreamTimer = 0;
    m_pHost->ShowMapStatus(nullptr, FALSE);
    return;
  }
  double lat, lon;
  ClientToLatLon(pt, lat, lon);
  m_cursorPosition.SetDecimal(lat, lon);
  m_pHost->ShowMapStatus(&m_cursorPosition, FALSE);
  // The stream there follows after the same rest as a move of the pointer.
  m_nStreamTimer = SetTimer(kStreamTimer, kStreamDelay);
}

// ---------------------------------------------------------------------------------------------
// Zoom and scrolling

void CMapView::ZoomIn() {
  const double s = m_dEast - m_dWest;
  if (s - 2 * s / 8 <= 0.3) return;
  const double v = m_dNorth - m_dSouth;
  m_dWest += s / 8;
  m_dEast -= s / 8;
  m_dNorth -= v / 8;
  m_dSouth += v / 8;
  AfterViewChange(TRUE);
}

void CMapView::ZoomOut() {
  const double s = m_dEast - m_dWest, v = m_dNorth - m_dSouth;
  m_dWest -= s / 8;
  m_dEast += s / 8;
  m_dNorth += v / 8;
  m_dSouth -= v / 8;
  AfterViewChange(TRUE);
}

void CMapView::UpdateScrollBars() {
  if (!m_hWnd) return;
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_RANGE | SIF_POS | SIF_DISABLENOSCROLL;
  if (m_dLimE - m_dLimW <= m_dEast - m_dWest) {
    si.nMin = si.nMax = si.nPos = 0;
  } else {
    si.nMin = 18000 + (int)(100 * m_dLimW);
    si.nMax = (int)(100 * m_dLimE) - (int)(100 * (m_dEast - m_dWest)) + 18000;
    si.nPos = 18000 + (int)(100 * m_dWest);
  }
  SetScrollInfo(SB_HORZ, &si, TRUE);
  if (m_dLimN - m_dLimS <= m_dNorth - m_dSouth) {
    si.nMin = si.nMax = si.nPos = 0;
  } else {
    si.nMin = (int)(100 * m_dLimS) + (int)(100 * (m_dNorth - m_dSouth)) + 9000;
    si.nMax = 9000 + (int)(100 * m_dLimN);
    si.nPos = si.nMin + si.nMax - ((int)(100 * m_dNorth) + 9000);
  }
  SetScrollInfo(SB_VERT, &si, TRUE);
}

void CMapView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
  const double span = m_dEast - m_dWest;
  if (m_dLimE - m_dLimW <= span) return;
  const int line = (int)(100 * span) / 14, page = (int)(100 * span) / 8;
  const int lo = 18000 + (int)(100 * m_dLimW), hi = (int)(100 * m_dLimE) - (int)(100 * span) + 18000;
  double p = 18000 + 100 * m_dWest;
  switch (nSBCode) {
    case SB_LINELEFT: p = std::max<double>(p - line, lo); break;
    case SB_PAGELEFT: p = std::max<double>(p - page, lo); break;
    case SB_LINERIGHT: p = std::min<double>(p + line, hi); break;
    case SB_PAGERIGHT: p = std::min<double>(p + page, hi); break;
    case SB_THUMBPOSITION: p = (int)nPos; break;
    default: return;
  }
  m_dWest = (p - 18000) / 100;
  m_dEast = m_dWest + span;
  SetScrollPos(SB_HORZ, (int)std::lround(p));  // rounded as the vertical thumb: no hundredth lost
  m_bLayersDirty = 1;
  RecalculateStreams();
  OnViewMoved();
  RedrawNow();
}

void CMapView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
  const double span = m_dNorth - m_dSouth;
  if (m_dLimN - m_dLimS <= span) return;
  const int line = (int)(100 * span) / 14, page = (int)(100 * span) / 8;
  const int lo = (int)(100 * m_dLimS) + (int)(100 * span) + 9000, hi = 9000 + (int)(100 * m_dLimN);
  double q = 100 * m_dNorth + 9000;
  switch (nSBCode) {
    case SB_LINEUP: q = std::min<double>(q + line, hi); break;
    case SB_PAGEUP: q = std::min<double>(q + page, hi); break;
    case SB_LINEDOWN: q = std::max<double>(q - line, lo); break;
    case SB_PAGEDOWN: q = std::max<double>(q - page, lo); break;
    case SB_THUMBPOSITION: q = lo + hi - (int)nPos; break;
    default: return;
  }
  m_dNorth = (q - 9000) / 100;
  m_dSouth = m_dNorth - span;
  SetScrollPos(SB_VERT, lo + hi - (int)std::lround(q));
  m_bLayersDirty = 1;
  RecalculateStreams();
  OnViewMoved();
  RedrawNow();
}

BOOL CMapView::OnMouseWheel(UINT, short zDelta, CPoint) {
  OnVScroll(zDelta > 0 ? SB_PAGEUP : SB_PAGEDOWN, 0, nullptr);
  return TRUE;
}

void CMapView::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  DeriveSouth(cx, cy);
  m_bLayersDirty = 1;
  FitToRegion(cx, cy);
  if (IsWindowVisible()) RecalculateStreams();
  UpdateScrollBars();
  OnViewMoved();
}

BOOL CMapView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (m_nMouseMode == 2 && nHitTest == HTCLIENT) {
    if (HCURSOR c = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(kZoomCursor))) {
      ::SetCursor(c);
      return TRUE;
    }
  }
  return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

// ---------------------------------------------------------------------------------------------
// Mouse

void CMapView::Capture() {
  SetCapture();
  m_bCaptured = 1;
}

void CMapView::ReleaseCapture() {
  if (m_bCaptured) ::ReleaseCapture();
  m_bCaptured = 0;
}

int CMapView::PortAt(CPoint pt, BOOL bDrawnOnly) {
  const int half = GetPortMarkerHalfSize();
  if (bDrawnOnly) {
    for (const DRAWN_PORT& p : m_drawnPorts)
      if (std::abs(pt.x - p.pt.x) <= half && std::abs(pt.y - p.pt.y) <= half) return p.index;
    return -1;
  }
  CPortDB* db = m_pHost ? m_pHost->GetPortDB() : nullptr;
  for (int i = 0; db && i < db->GetCount(); ++i) {
    const CPortData* port = db->GetPort(i);
    if (!IsInsideViewAndLimits(port->GetLatitude(), port->GetLongitude())) continue;
    CPoint at;
    LatLonToClient(port->GetLatitude(), port->GetLongitude(), at);
    if (std::abs(pt.x - at.x) <= half && std::abs(pt.y - at.y) <= half) return i;
  }
  return -1;
}

void CMapView::OnLButtonDown(UINT, CPoint point) {
  if (m_nMouseMode == 0 && m_routes.GetRoute()) {
    if (CRoutePoint* p = RoutePointAt(point, 4, TRUE)) {
      m_pPressedPoint = p;
      m_ptPressed = point;
      m_nDragState = 1;
      return;
    }
    BOOL cleared = FALSE;
    {
      CDMLockHold write(m_routes.GetWriteLock());
      cleared = m_routes.GetRoute()->ClearSelection();
    }
    if (cleared) RedrawRoutes();
  }
  if (m_nMouseMode == 0) {
    m_nDragState = 4;
    m_ptMeasureStart = point;
    m_bMeasureDrawn = 0;
    Capture();
  } else if (m_nMouseMode == 2) {
    m_ptAnchor = m_ptCorner = point;
    m_bBandDrawn = 0;
    m_nDragState = 3;
    Capture();
  }
}

void CMapView::OnMouseMove(UINT nFlags, CPoint point) {
  // Only the select tool hovers ports: a box left from before a tool change or a press goes.
  if ((m_nMouseMode != 0 || m_nDragState != 0) && CloseInfoBox()) RedrawNow();
  if (m_nMouseMode == 0 && (m_nDragState == 1 || m_nDragState == 2) && m_pPressedPoint) {
    m_routes.AbortDrift();
    CDMLockHold write(m_routes.GetWriteLock());
    if (m_nDragState == 1) {
      if (!(nFlags & MK_SHIFT)) m_pPressedPoint->GetRoute()->ClearSelection();
      m_pPressedPoint->SetFlag(1);
      m_nDragState = 2;
      Capture();
    }
    MoveSelectedPoints(point);
    m_bOverlayDirty = 1;
    // The old track no longer fits the moved waypoints: it is left out until recomputed.
    CClientDC dc(this);
    DrawView(&dc, FALSE);
  } else if (m_nMouseMode == 0 && m_nDragState == 0) {
    // The box and the read-out go when the pointer leaves the chart.
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&track);
    const int port = PortAt(point, TRUE);
    if (port >= 0) {
      if (port != m_nHoveredPort) {
        KillTimer(kInfoTimer);
        m_nInfoTimer = SetTimer(kInfoTimer, kInfoDelay);
        // ...or when anything comes over it.
        SetTimer(kInfoCheckTimer, kInfoCheckDelay);
        // A box already shown for another port goes until this one's is ready.
        if (m_nHoveredPort >= 0) m_bInfoDirty = 1;
        m_nHoveredPort = port;
        if (m_bInfoDirty) RedrawNow();
      }
    } else {
      KillTimer(kStreamTimer);
      m_nStreamTimer = SetTimer(kStreamTimer, kStreamDelay);
      if (CloseInfoBox()) RedrawNow();
    }
    double lat, lon;
    ClientToLatLon(point, lat, lon);
    m_cursorPosition.SetDecimal(lat, lon);
    if (m_pHost) m_pHost->ShowMapStatus(&m_cursorPosition, FALSE);
  } else if (m_nMouseMode == 0 && m_nDragState == 4) {
    DrawMeasure(point);
  } else if (m_nMouseMode == 2 && m_nDragState == 3) {
    DrawRubberBand(point);
  }
  m_ptLast = point;
}

void CMapView::OnMouseLeave() {
  if (CloseInfoBox()) RedrawNow();
  // The read-out is of the place under the pointer: there is none off the chart (its own tip
  // over the chart is not off it).
  CPoint pt;
  if (PointerOverChart(pt)) return;
  if (m_nStreamTimer) KillTimer(kStreamTimer);
  m_nStreamTimer = 0;
  if (m_pHost && IsWindowVisible() && m_nDragState == 0) m_pHost->ShowMapStatus(nullptr, FALSE);
}

void CMapView::DrawMeasure(CPoint to) {
  CClientDC dc(this);
  DrawView(&dc, TRUE);  // the composition, without the last line
  CPen pen(PS_SOLID, 3, RGB(128, 128, 128));
  CBrush brush(RGB(128, 128, 128));
  CPen* oldPen = dc.SelectObject(&pen);
  CBrush* oldBrush = dc.SelectObject(&brush);
  dc.MoveTo(m_ptMeasureStart);
  dc.LineTo(to);
  const double a = std::atan2((double)(to.y - m_ptMeasureStart.y), (double)(to.x - m_ptMeasureStart.x));
  const double side = 0.85 * M_PI;
  const POINT head[3] = {{to.x, to.y},
                         {to.x + (int)(8 * std::cos(a + side)), to.y + (int)(8 * std::sin(a + side))},
                         {to.x + (int)(8 * std::cos(a - side)), to.y + (int)(8 * std::sin(a - side))}};
  CPen thin(PS_SOLID, 1, RGB(128, 128, 128));
  dc.SelectObject(&thin);
  dc.Polygon(head, 3);
  double lat0, lon0, lat1, lon1;
  ClientToLatLon(m_ptMeasureStart, lat0, lon0);
  ClientToLatLon(to, lat1, lon1);
  const CPosition from(lat0, lon0), at(lat1, lon1);
  const double b = RhumbLineBearing(from, at);
  CString label;
  label = AfxFormatUserNumber(GreatCircleDistance(from, at), 2) + "Nm  " + AfxFormatUserNumber(b, 1) + kDegree;
  CFont* oldFont = dc.SelectObject(&Font(kFontMeasure));
  dc.SetBkMode(TRANSPARENT);
  const CSize sz = dc.GetTextExtent(label);
  const double w = sz.cx, h = sz.cy, c = std::cos(b * kDegToRad), s = std::sin(b * kDegToRad);
  CPoint p(to);
  if (b >= 0 && b < 90)
    p = CPoint(to.x - (int)(c * w / 2), to.y + (int)(-h / 2 - c * h / 2));
  else if (b >= 90 && b < 180)
    p = CPoint(to.x + (int)(c * w / 2), to.y + (int)(-s * h / 2));
  else if (b >= 180 && b < 270)
    p = CPoint(to.x + (int)(s * w / 2 - w / 2), to.y + (int)(s * h / 2));
  else if (b >= 270 && b < 360)
    p = CPoint(to.x + (int)(s * w / 2 - w / 2), to.y + (int)(-c * h / 2 - h / 2));
  dc.SetTextColor(RGB(255, 255, 255));
  dc.TextOut(p.x, p.y, label);
  dc.SetTextColor(RGB(0, 0, 0));
  dc.TextOut(p.x - 1, p.y - 1, label);
  dc.SelectObject(oldFont);
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
  m_bMeasureDrawn = 1;
}

void CMapView::DrawRubberBand(CPoint to) {
  // In XOR a box drawn twice is gone: the last one is drawn again, then the new one.
  CClientDC dc(this);
  CPen pen(PS_SOLID, 3, RGB(255, 255, 255));
  CPen* oldPen = dc.SelectObject(&pen);
  CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
  const int oldRop = dc.SetROP2(R2_XORPEN);
  if (m_bBandDrawn) dc.Rectangle(&m_rcBand);
  m_ptCorner = to;
  m_rcBand = CRect(m_ptAnchor, to);
  m_rcBand.NormalizeRect();
  dc.Rectangle(&m_rcBand);
  m_bBandDrawn = 1;
  dc.SetROP2(oldRop);
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
}

void CMapView::EraseRubberBand() {
  if (!m_bBandDrawn) return;
  CClientDC dc(this);
  CPen pen(PS_SOLID, 3, RGB(255, 255, 255));
  CPen* oldPen = dc.SelectObject(&pen);
  CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
  const int oldRop = dc.SetROP2(R2_XORPEN);
  dc.Rectangle(&m_rcBand);
  dc.SetROP2(oldRop);
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
  m_bBandDrawn = 0;
}

void CMapView::OnLButtonUp(UINT nFlags, CPoint point) {
  ReleaseCapture();
  if (m_nMouseMode == 0 && m_pPressedPoint && (m_nDragState == 1 || m_nDragState == 2)) {
    CRoutePoint* pressed = m_pPressedPoint;
    CMapRoute* route = pressed->GetRoute();
    if (m_nDragState == 2) {
      m_routes.AbortDrift();
      {
        CDMLockHold write(m_routes.GetWriteLock());
        MoveSelectedPoints(point);
        m_bOverlayDirty = 1;
      }
      ROUTE_TRACK_NODE* old = nullptr;
      {
        CDMLockHold drift(m_routes.GetDriftLock());
        old = route->SwapTrack(nullptr);
      }
      m_routes.RecomputeRoute();
      CMapRoute::FreeTrackNodes(old);
      if (IRouteList* list = m_routes.GetRouteList()) {
        list->RefreshRoute(route);
        list->RoutesChanged();
      }
    } else {
      CDMLockHold write(m_routes.GetWriteLock());
      if (!(nFlags & MK_SHIFT)) route->ClearSelection();
      pressed->ToggleFlag();
      m_bOverlayDirty = 1;
    }
    m_pPressedPoint = nullptr;
    m_nDragState = 0;
    RedrawNow();
    return;
  }
  m_pPressedPoint = nullptr;
  if (m_nMouseMode == 2 && m_nDragState == 3) {
    m_nDragState = 0;
    EraseRubberBand();
    CRect box(m_ptAnchor, point);
    box.NormalizeRect();
    ZoomToBox(box);
    m_nMouseMode = 0;
  } else if (m_nMouseMode == 0 && m_nDragState == 4) {
    if (m_bMeasureDrawn) {
      m_bMeasureDrawn = 0;
      m_bOverlayDirty = 1;
      RedrawNow();
    }
  }
  m_nDragState = 0;
}

void CMapView::ZoomToBox(CRect box) {
  double north, west, lat, east;
  ClientToLatLon(CPoint(box.left, box.top), north, west);
  ClientToLatLon(CPoint(box.right, box.top), lat, east);
  m_dWest = west;
  m_dEast = east;
  m_dNorth = north;
  if (m_dEast - m_dWest <= 0.3) {
    const double grow = (1 - (m_dEast - m_dWest)) / 2;
    m_dWest -= grow;
    m_dEast += grow;
  }
  CRect rc;
  GetClientRect(&rc);
  DeriveSouth(rc.Width(), rc.Height());
  FitToRegion(rc.Width(), rc.Height());
  // The worker is told to stop before its run lock is waited for (taking the lock first would
  // wait for a whole run); the start drops the old grid under "tdlock" then "tdstream".
  m_routes.AbortDrift();
  m_bLayersDirty = 1;
  UpdateScrollBars();
  m_streams.StartStreamWorker();
  OnViewMoved();
  RedrawNow();
}

void CMapView::OnLButtonDblClk(UINT, CPoint point) {
  if (m_nMouseMode == 0) {
    const int port = PortAt(point, FALSE);
    if (port < 0 || !m_pHost) return;
    m_pHost->SelectPort(port);
    m_pHost->ShowGraphPage();
    m_pHost->CalculateGraph();
  }
  if (m_nMouseMode == 1) {
    double lat, lon;
    ClientToLatLon(point, lat, lon);
    // A new route is made current (and given to the tree) when none is.
    m_routes.AddPointAt(lat, lon);
  }
}

void CMapView::OnContextMenu(CWnd*, CPoint pos) {
  if ((m_nMouseMode != 0 && m_nMouseMode != 1) || !m_routes.GetRoute()) return;
  CPoint pt = pos;
  ScreenToClient(&pt);
  CRoutePoint* p = RoutePointAt(pt, 4, FALSE);
  if (!p) return;
  m_routes.SetContextPoint(p);
  if (IRouteList* list = m_routes.GetRouteList()) {
    list->SelectPointItem(p);
    list->ShowPointMenu(p, pos);
  }
}

void CMapView::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kInfoTimer) {
    KillTimer(kInfoTimer);
    m_nInfoTimer = 0;
    if (!m_bMeasureDrawn && m_nHoveredPort >= 0) InfoPrediction();
    m_bInfoDirty = 1;
    RedrawNow();
  } else if (nIDEvent == kInfoCheckTimer) {
    // Another window over the pointer (a dialog, a menu) or a modal loop that disabled the
    // frame: the box is no longer the user's.
    CPoint pt;
    CWnd* top = GetTopLevelParent();
    if (!PointerOverChart(pt) || (top && !top->IsWindowEnabled()) || PortAt(pt, TRUE) != m_nHoveredPort) {
      if (CloseInfoBox()) RedrawNow();
    }
  } else if (nIDEvent == kVesselTimer) {
    MarkPositionStale();
  } else if (nIDEvent == kStreamTimer) {
    KillTimer(kStreamTimer);
    m_nStreamTimer = 0;
    if (!m_pHost) return;
    CQsDateTime t = m_streams.GetStreamTime();
    t.AddMinutes(-m_streams.GetStreamZoneOffsetMinutes());
    const TIDAL_STREAM s = CalcStreamAt(m_cursorPosition, t);
    m_pHost->ShowStreamInStatusBar(MetresPerSecondToKnots(s.rate), s.direction);
  } else {
    CWnd::OnTimer(nIDEvent);
  }
}

// ---------------------------------------------------------------------------------------------
// Tooltips

CString CMapView::DiamondTipAt(CPoint pt, CRect& rTool) {
  CRect rc;
  GetClientRect(&rc);
  CString tip;
  m_streams.GetWorker().ReadDiamonds(
      [&](const std::vector<DIAMOND_ON_MAP>& diamonds) { tip = DiamondTipIn(diamonds, pt, rc, rTool); });
  return tip;
}

CString CMapView::DiamondTipIn(const std::vector<DIAMOND_ON_MAP>& diamonds, CPoint pt, const CRect& rc, CRect& rTool) {
  for (const DIAMOND_ON_MAP& d : diamonds) {
    if (!IsInsideViewAndLimits(d.latitude, d.longitude)) continue;
    CPoint from, to;
    LatLonToPoint(d.latitude, d.longitude, rc, from);
    int w;
    ArrowFor(d.speed, d.speed, d.direction, 0.72, from, to, w);
    CRect span(from, to);
    span.NormalizeRect();
    if (span.Width() < 4) span.InflateRect(2, 0);
    if (span.Height() < 4) span.InflateRect(0, 2);
    if (!span.PtInRect(pt) && !(pt.x == span.right || pt.y == span.bottom)) continue;
    rTool = CRect(from.x - 4, from.y - 4, from.x + 4, from.y + 4);
    CString text;
    text = AfxFormatUserNumber(MetresPerSecondToKnots(d.speed), 2) + "Kts  " + AfxFormatUserNumber(d.direction, 1) +
           kDegree;
    return text;
  }
  return CString();
}

BOOL CMapView::PreTranslateMessage(MSG* pMsg) {
  if (pMsg && pMsg->hwnd == m_hWnd && m_toolTip.GetSafeHwnd() && pMsg->message >= WM_MOUSEFIRST &&
      pMsg->message <= WM_MOUSELAST && pMsg->message != WM_MOUSEWHEEL) {
    if (pMsg->message == WM_MOUSEMOVE) {
      const CPoint pt(GET_X_LPARAM(pMsg->lParam), GET_Y_LPARAM(pMsg->lParam));
      CString text;
      CRect tool;
      if (m_nMouseMode == 0 && m_nDragState == 0) {
        if (m_routes.GetRoute()) text = RoutePointTipAt(pt, tool);
        if (text.IsEmpty() && AreDiamondsShown()) text = DiamondTipAt(pt, tool);
      } else if (m_nMouseMode == 1) {
        tool = CRect(pt.x - 3, pt.y - 3, pt.x + 3, pt.y + 3);
        text = m_routes.GetRoute() ? "Double click to add a point\nto the end of the route"
                                   : "Double click to create a new route";
      }
      if (!text.IsEmpty()) {
        m_toolTip.SetToolRect(this, kTooltipId, &tool);
        if (text != m_strTip) m_toolTip.UpdateTipText(text, this, kTooltipId);
        m_strTip = text;
        m_toolTip.RelayEvent(pMsg);
      }
    } else {
      m_toolTip.RelayEvent(pMsg);
    }
  }
  return CWnd::PreTranslateMessage(pMsg);
}

CString CMapView::GetTooltipText() const {
  CString text;
  if (m_toolTip.GetSafeHwnd()) m_toolTip.GetText(text, const_cast<CMapView*>(this), kTooltipId);
  return text;
}

CRect CMapView::GetTooltipRect() const {
  CToolInfo info;
  if (!m_toolTip.GetSafeHwnd() || !m_toolTip.GetToolInfo(info, const_cast<CMapView*>(this), kTooltipId)) return CRect();
  return CRect(info.rect);
}

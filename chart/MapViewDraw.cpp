// The chart's drawing: its pictures and their layers, the sea and land, the ports, the diamonds
// and the stream grid.
#include "chart/MapView.h"

#include "chart/MapViewShared.h"
#include "model/PortDB.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

using namespace chartview;

namespace {
// A whole picture copied into the one selected in `into`.
void CopyWhole(CDC& into, CDC* pRef, CBitmap& from, const CSize& size) {
  CDC source;
  source.CreateCompatibleDC(pRef);
  CBitmap* old = source.SelectObject(&from);
  into.BitBlt(0, 0, size.cx, size.cy, &source, 0, 0, SRCCOPY);
  source.SelectObject(old);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Drawing

CFont& CMapView::Font(int nIndex) {
  CFont& f = m_fonts[nIndex];
  if (!f.GetSafeHandle()) {
    static const struct { int tenths, weight; } kFonts[kFontCount] = {{80, 400}, {100, 800}, {90, 400}, {110, 800}};
    LOGFONT lf{};
    lf.lfHeight = kFonts[nIndex].tenths;
    lf.lfWeight = kFonts[nIndex].weight;
    std::strcpy(lf.lfFaceName, "Arial");
    f.CreatePointFontIndirect(&lf);
  }
  return f;
}

void CMapView::DrawView(CDC* pDC, BOOL bTrack, const CRect* pPrintRect, const CRect* pUpdate) {
  if (pPrintRect) {
    DrawLand(pDC, *pPrintRect, TRUE);
    DrawOutsideLimits(pDC, *pPrintRect);
    DrawPorts(pDC, *pPrintRect, TRUE);
    DrawRoutes(pDC, *pPrintRect, bTrack, TRUE);
    return;
  }
  CRect rc;
  GetClientRect(&rc);
  if (rc.Width() <= 0 || rc.Height() <= 0) return;
  const CSize size(rc.Width(), rc.Height());
  if (size.cx != m_bitmapSize.cx || size.cy != m_bitmapSize.cy || !m_composition.GetSafeHandle()) {
    m_land.DeleteObject();
    m_background.DeleteObject();
    m_composition.DeleteObject();
    m_land.CreateCompatibleBitmap(pDC, size.cx, size.cy);
    m_background.CreateCompatibleBitmap(pDC, size.cx, size.cy);
    m_composition.CreateCompatibleBitmap(pDC, size.cx, size.cy);
    m_bitmapSize = size;
    m_bLayersDirty = 1;
  }
  CDC mem;
  mem.CreateCompatibleDC(pDC);
  // With nothing of the streams to show the ports go straight onto the land: one picture less
  // to copy at each step. Streams to show need the land without them again.
  const BOOL streams = AreDiamondsShown() || m_bShowStreams;
  if (streams && m_bPortsOnLand) m_bLayersDirty = 1;
  if (m_bLayersDirty) {
    if (size.cx != m_seaSize.cx || size.cy != m_seaSize.cy || !m_sea.GetSafeHandle()) {
      m_sea.DeleteObject();
      m_sea.CreateCompatibleBitmap(pDC, size.cx, size.cy);
      CBitmap* oldSea = mem.SelectObject(&m_sea);
      DrawSea(&mem, rc);
      mem.SelectObject(oldSea);
      m_seaSize = size;
    }
    CBitmap* old = mem.SelectObject(&m_land);
    CopyWhole(mem, pDC, m_sea, size);
    DrawLand(&mem, rc, FALSE);
    DrawOutsideLimits(&mem, rc);
    mem.SelectObject(old);
    m_bLayersDirty = 0;
    m_bPortsOnLand = 0;
    m_bStreamLayersDirty = 1;
    m_bBackgroundCurrent = FALSE;
  }
  if (m_bStreamLayersDirty && !streams) {
    if (!m_bPortsOnLand) {
      CBitmap* old = mem.SelectObject(&m_land);
      DrawPorts(&mem, rc, FALSE);
      mem.SelectObject(old);
      m_bPortsOnLand = 1;
    }
    m_diamondRects.clear();
    m_bGridDrawn = FALSE;
    m_bStreamLayersDirty = 0;
    m_bOverlayDirty = 1;
  }
  // The part of the window to copy: what the paint asks for, else all of it.
  CRect part(0, 0, size.cx, size.cy);
  if (pUpdate) part.IntersectRect(&part, pUpdate);
  const BOOL overlay = HasOverlay();
  if (streams && !overlay) {
    // Nothing over the streams: the land goes to the window and the streams and ports are drawn
    // over it there, one whole picture less to copy at each step of a pan. The background is
    // made when something comes over it.
    m_bBackgroundCurrent = FALSE;
    m_drawnRouteLabels.clear();
    m_bOverlayDirty = 1;
    if (part.IsRectEmpty()) return;
    CBitmap* old = mem.SelectObject(&m_land);
    pDC->BitBlt(part.left, part.top, part.Width(), part.Height(), &mem, part.left, part.top, SRCCOPY);
    mem.SelectObject(old);
    const int saved = pDC->SaveDC();
    pDC->IntersectClipRect(&part);
    DrawStreamLayers(pDC, rc);
    pDC->RestoreDC(saved);
    return;
  }
  if (m_bStreamLayersDirty || (streams && !m_bBackgroundCurrent)) {
    // The diamonds and the grid change with the streams, which come in after the view moved:
    // the land under them is kept and not drawn again.
    CBitmap* old = mem.SelectObject(&m_background);
    CopyWhole(mem, pDC, m_land, size);
    DrawStreamLayers(&mem, rc);
    mem.SelectObject(old);
    m_bBackgroundCurrent = TRUE;
    m_bOverlayDirty = 1;
  }
  if (part.IsRectEmpty()) return;
  CBitmap* background = m_bPortsOnLand ? &m_land : &m_background;
  CBitmap* shown = &m_composition;
  if (!overlay) {
    // Nothing over the background: it is copied to the window as it is.
    shown = background;
    m_drawnRouteLabels.clear();
    m_bOverlayDirty = 1;
  } else if (m_bOverlayDirty || m_bInfoDirty) {
    ComposeOverlay(pDC, *background, rc, bTrack);
  }
  if (shown == &m_composition) m_bOverlayDirty = m_bInfoDirty = 0;
  CBitmap* old = mem.SelectObject(shown);
  pDC->BitBlt(part.left, part.top, part.Width(), part.Height(), &mem, part.left, part.top, SRCCOPY);
  mem.SelectObject(old);
}

void CMapView::ComposeOverlay(CDC* pRef, CBitmap& background, const CRect& rc, BOOL bTrack) {
  CDC mem;
  mem.CreateCompatibleDC(pRef);
  CBitmap* old = mem.SelectObject(&m_composition);
  CopyWhole(mem, pRef, background, CSize(rc.Width(), rc.Height()));
  DrawRoutes(&mem, rc, bTrack, FALSE);
  DrawVessel(&mem, rc);
  DrawPortInfo(&mem, rc);
  mem.SelectObject(old);
}

// The diamonds or the grid, then the ports over them, on the land.
void CMapView::DrawStreamLayers(CDC* pDC, const CRect& rc) {
  if (AreDiamondsShown())
    DrawDiamonds(pDC, rc);
  else
    m_diamondRects.clear();
  if (m_bShowStreams) DrawStreamGrid(pDC, rc);
  m_bGridDrawn = m_bShowStreams;
  DrawPorts(pDC, rc, FALSE);
  m_bStreamLayersDirty = 0;
}

BOOL CMapView::HasOverlay() const {
  return m_routes.GetRoute() || m_bHasVessel || (m_nHoveredPort >= 0 && !m_nInfoTimer);
}

void CMapView::RedrawNow() {
  if (!m_hWnd) return;
  CClientDC dc(this);
  DrawView(&dc, TRUE);
}

void CMapView::OnPaint() {
  CPaintDC dc(this);
  if (m_bStreamsAtFirstPaint) {
    m_bStreamsAtFirstPaint = 0;
    RecalculateStreams();
  }
  const CRect update(dc.m_ps.rcPaint);
  DrawView(&dc, TRUE, nullptr, &update);
}

void CMapView::DrawSea(CDC* pDC, const CRect& rc) {
  const double k = std::tan(1.0367255745);
  const double d = rc.Height() / k;
  const double lo = rc.left - d, hi = rc.right + d, range = hi - lo;
  // At least a pixel a step, however narrow the window.
  const int step = std::max(1, (int)(range / 100));
  auto colour = [&](double c) {
    const int g = std::clamp(102 - (int)((int)((c - rc.left) / range * -255) * 0.6), 0, 255);
    return RGB(g, g, 255);
  };
  CGdiObject* oldPen = pDC->SelectStockObject(NULL_PEN);
  CBrush* oldBrush = pDC->GetCurrentBrush();
  // Each triangle (0,0), (c,0), (0,kc) is covered by the next, smaller one but for a band along
  // its long side: drawing the bands alone gives the same picture with every pixel filled once.
  for (double c = hi; c >= lo; c -= step) {
    const double next = c - step;
    CBrush brush(colour(c));
    pDC->SelectObject(&brush);
    if (next >= lo) {
      const POINT band[4] = {{Pixel(next), 0}, {Pixel(c), 0}, {0, Pixel(k * c)}, {0, Pixel(k * next)}};
      pDC->Polygon(band, 4);
    } else {
      const POINT tri[3] = {{0, 0}, {Pixel(c), 0}, {0, Pixel(k * c)}};
      pDC->Polygon(tri, 3);
    }
    pDC->SelectObject(oldBrush);
  }
  pDC->SelectObject(oldPen);
}

void CMapView::DrawLand(CDC* pDC, const CRect& rc, BOOL bPrinting) {
  ReadCoastline(TRUE);
  CBrush brush(bPrinting ? RGB(255, 255, 150) : RGB(255, 255, 100));
  CPen pen(PS_SOLID, 3, RGB(255, 255, 0));
  CBrush* oldBrush = pDC->SelectObject(&brush);
  CGdiObject* oldPen = nullptr;
  CPen* oldPrintPen = nullptr;
  if (bPrinting)
    oldPrintPen = pDC->SelectObject(&pen);
  else
    oldPen = pDC->SelectStockObject(NULL_PEN);
  const double span = std::fabs(m_dEast - m_dWest);
  const int step = span > 6 ? 10 : span > 4 ? 4 : 0;
  const double sx = rc.Width() / (m_dEast - m_dWest);
  auto project = [&](double lat, double lon) {
    return POINT{rc.left + Pixel((lon - m_dWest) * sx),
                 rc.top + Pixel((1.0 - (lat - m_dSouth) / (m_dNorth - m_dSouth)) * rc.Height())};
  };
  // The coastlines are cut at the region's box: the corners of a cut stand alone at the ends of
  // long straight edges, and dropping one would draw a chord across the chart.
  const double longEdge = std::max(0.05, span / 20);
  auto LongEdge = [longEdge](const COASTNODE* a, const COASTNODE* b) {
    return a && b &&
           (std::fabs(a->longitude - b->longitude) > longEdge || std::fabs(a->latitude - b->latitude) > longEdge);
  };
  // A polygon wholly beyond the view (a pixel's margin round it) can't colour any of it: on a
  // zoomed-in chart that is most of the region, whose nodes would all be walked at every step.
  const double marginX = 2 * span / std::max(1, rc.Width());
  const double marginY = 2 * std::fabs(m_dNorth - m_dSouth) / std::max(1, rc.Height());
  auto beyondView = [&](const COASTBOUNDS& b) {
    if (m_dEast <= m_dWest || m_dNorth <= m_dSouth) return false;
    return !b.crossesDateLine && (b.east < m_dWest - marginX || b.west > m_dEast + marginX ||
                                  b.north < m_dSouth - marginY || b.south > m_dNorth + marginY);
  };
  std::vector<const COASTNODE*> drawn;
  for (int i = 0; i < m_coast.GetPolygonCount(); ++i) {
    if (!bPrinting && beyondView(m_coast.GetBounds(i))) continue;
    m_points.clear();
    drawn.clear();
    bool east = false, westOrZero = false, farWest = false;
    int j = 0;
    const COASTNODE* prev = nullptr;
    for (const COASTNODE* p = m_coast.GetPolygon(i); p; prev = p, p = p->next, ++j) {
      const bool last = p->next == nullptr;
      bool draw;
      if (IsInsideViewAndLimits(p->latitude, p->longitude) || last || j == 0)
        draw = step == 0 || last || j == 0 || j % step == 0;
      else
        draw = j % 20 == 0 || LongEdge(prev, p) || LongEdge(p, p->next);
      if (!draw) continue;
      m_points.push_back(project(p->latitude, p->longitude));
      drawn.push_back(p);
      if (p->longitude > 0)
        east = true;
      else
        westOrZero = true;
      if (p->longitude < -160) farWest = true;
    }
    if (m_points.size() < 3) continue;
    // A polygon across the date line: its far-west points belong 360 degrees east.
    if (east && westOrZero && farWest)
      for (std::size_t q = 0; q < drawn.size(); ++q)
        if (drawn[q]->longitude < -160) m_points[q] = project(drawn[q]->latitude, drawn[q]->longitude + 360.0);
    pDC->Polygon(m_points.data(), (int)m_points.size());
  }
  pDC->SelectObject(oldBrush);
  if (oldPrintPen) pDC->SelectObject(oldPrintPen);
  if (oldPen) pDC->SelectObject(oldPen);
}

void CMapView::DrawOutsideLimits(CDC* pDC, const CRect& rc) {
  const COLORREF face = ::GetSysColor(COLOR_3DFACE);
  CPoint nw, se;
  LatLonToPoint(m_dLimN, m_dLimW, rc, nw);
  LatLonToPoint(m_dLimS, m_dLimE, rc, se);
  if (m_dLimE - m_dLimW < m_dEast - m_dWest) {
    if (nw.x > rc.left)
      pDC->FillSolidRect(rc.left, rc.top, std::min(nw.x, (LONG)rc.right) - rc.left, rc.Height(), face);
    if (se.x < rc.right) {
      const int x = std::max(se.x, (LONG)rc.left);
      pDC->FillSolidRect(x, rc.top, rc.right - x, rc.Height(), face);
    }
  }
  if (m_dLimN - m_dLimS < m_dNorth - m_dSouth) {
    if (nw.y > rc.top) pDC->FillSolidRect(rc.left, rc.top, rc.Width(), std::min(nw.y, (LONG)rc.bottom) - rc.top, face);
    if (se.y < rc.bottom) {
      const int y = std::max(se.y, (LONG)rc.top);
      pDC->FillSolidRect(rc.left, y, rc.Width(), rc.bottom - y, face);
    }
  }
}

void CMapView::DrawPorts(CDC* pDC, const CRect& rc, BOOL bPrinting) {
  // Only the screen's ports are the ones the mouse can find.
  if (!bPrinting) m_drawnPorts.clear();
  CPortDB* db = m_pHost ? m_pHost->GetPortDB() : nullptr;
  if (!db || db->GetCount() <= 0) return;
  const int half = bPrinting ? 25 : GetPortMarkerHalfSize();
  const BOOL names = m_dEast - m_dWest < (m_nRegion == kRegionUSEast ? 8 : 4);
  CBrush red(RGB(255, 0, 0));
  CBrush* oldBrush = pDC->SelectObject(&red);
  CGdiObject* oldPen = pDC->SelectStockObject(NULL_PEN);
  CFont printFont;
  CFont* oldFont = nullptr;
  if (names) {
    if (bPrinting) {
      printFont.CreatePointFont(80, "Arial", pDC);
      oldFont = pDC->SelectObject(&printFont);
    } else {
      oldFont = pDC->SelectObject(&Font(kFontPortName));
    }
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(0, 0, 0));
    pDC->SetTextAlign(TA_LEFT | TA_TOP);
  }
  for (int i = 0; i < db->GetCount(); ++i) {
    const CPortData* port = db->GetPort(i);
    const double lat = port->GetLatitude(), lon = port->GetLongitude();
    if (!IsInsideViewAndLimits(lat, lon)) continue;
    CPoint pt;
    LatLonToPoint(lat, lon, rc, pt);
    pDC->Ellipse(pt.x - half, pt.y - half, pt.x + half, pt.y + half);
    if (names) {
      const CString name = port->GetName();
      const CPoint at = PortNamePlace(pDC->GetTextExtent(name), pt, half, rc);
      pDC->TextOut(at.x, at.y, name);
    }
    if (!bPrinting) m_drawnPorts.push_back({i, pt});
  }
  if (names) pDC->SelectObject(oldFont);
  pDC->SelectObject(oldPen);
  pDC->SelectObject(oldBrush);
}

CPoint CMapView::PortNamePlace(CSize text, CPoint mark, int half, const CRect& rc) {
  // Centred under the mark; moved in from a side it would cross, as the paper has no scroll bar
  // to bring it in, and over the mark when it would cross the bottom.
  CPoint at(mark.x - text.cx / 2, mark.y + half + 6);
  if (at.x + text.cx > rc.right) at.x = rc.right - text.cx;
  if (at.x < rc.left) at.x = rc.left;
  if (at.y + text.cy > rc.bottom) at.y = mark.y - half - 6 - text.cy;
  return at;
}

BOOL CMapView::ArrowFor(double dRate, double dSpeedForWidth, double dDirection, double a, CPoint from, CPoint& to,
                        int& rWidth) {
  int w = std::clamp((int)(dSpeedForWidth * 6), 1, 16);
  double L = std::min(3.0, a * dRate - 0.039 * dRate * dRate);
  if (L < 0.2) {
    L = 0.2;
    w = 1;
  }
  const double d = dDirection * kDegToRad;
  const double dx = std::sin(d) * L * 40, dy = std::cos(d) * L * 40;
  rWidth = w;
  to = CPoint(from.x + (int)dx, from.y - (int)dy);
  return std::sqrt(dx * dx + dy * dy) > 2;
}

void CMapView::ForEachDiamondArrow(const CRect& rc, const std::function<void(CPoint from, CPoint to, int w)>& fn) {
  m_streams.GetWorker().ReadDiamonds([&](const std::vector<DIAMOND_ON_MAP>& diamonds) {
    for (const DIAMOND_ON_MAP& d : diamonds) {
      if (!IsInsideViewAndLimits(d.latitude, d.longitude)) continue;
      CPoint from, to;
      LatLonToPoint(d.latitude, d.longitude, rc, from);
      int w;
      // The record holds metres per second already: the length works on that rate as it is.
      if (ArrowFor(d.speed, d.speed, d.direction, 0.72, from, to, w)) fn(from, to, w);
    }
  });
}

CRect CMapView::DiamondArrowBounds(CPoint from, CPoint to, int w) {
  CRect r(from, to);
  r.NormalizeRect();
  // The shaft's pen and the head (w + 6 wide) reach past the two ends.
  r.InflateRect(2 * w + 8, 2 * w + 8);
  return r;
}

void CMapView::DrawDiamonds(CDC* pDC, const CRect& rc) {
  m_diamondRects.clear();
  ForEachDiamondArrow(rc, [&](CPoint from, CPoint to, int w) {
    DrawArrow(pDC, from, to, w, RGB(19, 9, 76), w + 6, TRUE);
    m_diamondRects.push_back(DiamondArrowBounds(from, to, w));
  });
}

BOOL CMapView::RedrawDiamondsOnly() {
  CRect rc;
  GetClientRect(&rc);
  // Only the background of the view as it stands, with no grid or overlay over it, is mended
  // in place; anything else is drawn again whole.
  const BOOL overlay = HasOverlay();
  if (m_bLayersDirty || m_bPortsOnLand || m_bGridDrawn || m_bShowStreams ||
      (overlay && (m_bOverlayDirty || m_bInfoDirty || !m_bBackgroundCurrent)) || !m_background.GetSafeHandle() ||
      rc.Width() != m_bitmapSize.cx || rc.Height() != m_bitmapSize.cy)
    return FALSE;
  std::vector<CRect> dirty = m_diamondRects;
  if (AreDiamondsShown())
    ForEachDiamondArrow(rc, [&](CPoint from, CPoint to, int w) { dirty.push_back(DiamondArrowBounds(from, to, w)); });
  for (CRect& r : dirty) r.IntersectRect(&r, &rc);
  dirty.erase(std::remove_if(dirty.begin(), dirty.end(), [](const CRect& r) { return r.IsRectEmpty(); }), dirty.end());
  if (dirty.size() > 2000) return FALSE;
  if (!overlay) {
    // The window's streams are drawn over the land at each paint: the parts are painted again.
    m_bBackgroundCurrent = FALSE;
    for (const CRect& r : dirty) InvalidateRect(&r, FALSE);
    return TRUE;
  }
  CDC land, mem;
  land.CreateCompatibleDC(nullptr);
  mem.CreateCompatibleDC(nullptr);
  CBitmap* oldLand = land.SelectObject(&m_land);
  CBitmap* old = mem.SelectObject(&m_background);
  CRgn area;
  area.CreateRectRgn(0, 0, 0, 0);
  for (const CRect& r : dirty) {
    mem.BitBlt(r.left, r.top, r.Width(), r.Height(), &land, r.left, r.top, SRCCOPY);
    CRgn one;
    one.CreateRectRgnIndirect(&r);
    area.CombineRgn(&area, &one, RGN_OR);
  }
  land.SelectObject(oldLand);
  // Every arrow and port is drawn again over the mended parts, in the order of a whole drawing,
  // and nowhere else.
  mem.SelectClipRgn(&area);
  DrawStreamLayers(&mem, rc);
  mem.SelectClipRgn(nullptr);
  mem.SelectObject(old);
  // The route, vessel and box are as they were: over the mended background they differ from the
  // window only where it was mended.
  ComposeOverlay(nullptr, m_background, rc, TRUE);
  // The paint copies just these parts to the window.
  for (const CRect& r : dirty) InvalidateRect(&r, FALSE);
  return TRUE;
}

void CMapView::DrawStreamGrid(CDC* pDC, const CRect&) {
  m_streams.GetWorker().ReadGrid([&](const CTidalStreamGrid* grid) {
    if (!grid) return;
    for (int c = 1; c <= grid->GetCols(); ++c)
      for (int r = 1; r <= grid->GetRows(); ++r) {
        const LATLON centre = grid->GetCellCentre(c, r);
        const double rate = grid->GetRate(c, r);
        if (!IsInsideViewAndLimits(centre.latitude, centre.longitude) || rate < 0.0001) continue;
        const GRID_PIXEL px = grid->GetCellPixel(c, r);
        const CPoint from(px.x, px.y);
        CPoint to;
        int w;
        if (ArrowFor(rate, rate, grid->GetDirection(c, r), 0.65, from, to, w))
          DrawArrow(pDC, from, to, w, RGB(255, 255, 255), w + 6, TRUE);
      }
  });
}

void CMapView::DrawArrow(CDC* pDC, CPoint from, CPoint to, int nWidth, COLORREF colour, int nHeadSize, BOOL bFill) {
  const double dx = to.x - from.x, dy = to.y - from.y, len = std::sqrt(dx * dx + dy * dy);
  if (len <= 0) return;
  const double ux = dx / len, uy = dy / len;
  const double back = nHeadSize / std::tan(1.0);
  const double bx = to.x - ux * back, by = to.y - uy * back;
  CPen shaft(PS_SOLID, nWidth, colour);
  CPen* oldPen = pDC->SelectObject(&shaft);
  pDC->MoveTo(from);
  pDC->LineTo((int)std::lround(bx), (int)std::lround(by));
  CPen thin(PS_SOLID, 1, colour);
  CBrush brush(colour);
  pDC->SelectObject(&thin);
  CBrush* oldBrush = nullptr;
  CGdiObject* oldNull = nullptr;
  if (bFill)
    oldBrush = pDC->SelectObject(&brush);
  else
    oldNull = pDC->SelectStockObject(NULL_BRUSH);
  const double hx = -uy * nHeadSize / 2.0, hy = ux * nHeadSize / 2.0;
  const POINT head[3] = {{to.x, to.y},
                         {(int)std::lround(bx + hx), (int)std::lround(by + hy)},
                         {(int)std::lround(bx - hx), (int)std::lround(by - hy)}};
  pDC->Polygon(head, 3);
  if (oldBrush) pDC->SelectObject(oldBrush);
  if (oldNull) pDC->SelectObject(oldNull);
  pDC->SelectObject(oldPen);
}

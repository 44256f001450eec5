// The chart on paper: the page, and the current route's table above the chart.
#include "chart/MapView.h"

#include "chart/MapViewShared.h"
#include "platform/core/AfxUserNumber.h"

#include <algorithm>
#include <array>
#include <cstring>

using namespace chartview;

// ---------------------------------------------------------------------------------------------
// Printing

void CMapView::PrintMap() {
  CPrintDialog dlg(FALSE, PD_NOPAGENUMS | PD_HIDEPRINTTOFILE, this);
  if (dlg.DoModal() != IDOK) return;
  HDC hdc = dlg.GetPrinterDC();
  if (!hdc) return;
  if (!PrintMapTo(CDC::FromHandle(hdc))) AfxMessageBox("The chart could not be printed.", MB_OK | MB_ICONEXCLAMATION);
  ::DeleteDC(hdc);
}

BOOL CMapView::PrintMapTo(CDC* pDC) {
  if (!pDC) return FALSE;
  const double saved[4] = {m_dWest, m_dEast, m_dNorth, m_dSouth};
  const int width = pDC->GetDeviceCaps(HORZRES), height = pDC->GetDeviceCaps(VERTRES);
  const int m = (int)(width * 0.05);
  CRect rc(m, m, width - m, height - m);
  if (pDC->StartDoc("Neapwise") <= 0) return FALSE;
  if (pDC->StartPage() <= 0) {
    pDC->AbortDoc();
    return FALSE;
  }
  if (m_routes.GetRoute()) {
    const int used = PrintRouteTable(pDC, rc);
    rc.top += used;
    if (rc.top > height / 2) {
      pDC->EndPage();
      pDC->StartPage();
      rc.top = m;
    }
  }
  pDC->IntersectClipRect(&rc);
  DeriveSouth(rc.Width(), rc.Height());
  FitToRegion(rc.Width(), rc.Height());
  DrawView(pDC, TRUE, &rc);
  pDC->EndPage();
  pDC->EndDoc();
  m_dWest = saved[0];
  m_dEast = saved[1];
  m_dNorth = saved[2];
  m_dSouth = saved[3];
  return TRUE;
}

namespace {

// The route table's fonts on a printer page: the title, the column heads and the rows.
struct RouteTableFonts {
  CFont title, head, row;
  explicit RouteTableFonts(CDC* pDC) {
    auto font = [&](CFont& f, int tenths, int weight) {
      LOGFONT lf{};
      lf.lfHeight = tenths;
      lf.lfWeight = weight;
      std::strcpy(lf.lfFaceName, "Arial");
      f.CreatePointFontIndirect(&lf, pDC);
    };
    font(title, 120, 800);
    font(head, 90, 800);
    font(row, 90, 400);
  }
};

constexpr int kTableColumns = 6;
const char* const kTableHeads[kTableColumns] = {"Name",           "Time", "Latitude", "Longitude", "Distance to Next",
                                                "Bearing to Next"};

// A waypoint's cells, left to right; the leg's are empty at the last waypoint.
std::array<CString, kTableColumns> RouteTableRow(const CRoutePoint& p) {
  const CPosition pos = p.GetPosition();
  std::array<CString, kTableColumns> cells{p.GetName(), RoutePointTimeText(p, FALSE), pos.FormatLatitude(),
                                           pos.FormatLongitude()};
  if (p.GetNext()) {
    cells[4] = AfxFormatUserNumber(p.GetLegDistance(), 2) + "Nm";
    cells[5] = AfxFormatUserNumber(p.GetLegBearing(), 1) + kDegree + "T";
  }
  return cells;
}

}  // namespace

std::vector<int> CMapView::RouteTableColumns(CDC* pDC, const CRect& rc) {
  const CMapRoute* route = m_routes.GetRoute();
  const double shares[kTableColumns] = {0.3, 0.1, 0.15, 0.15, 0.15, 0.15};
  const int w = rc.Width();
  RouteTableFonts fonts(pDC);
  // Each column's widest text, and a gap of two letters after it.
  int need[kTableColumns];
  CFont* oldFont = pDC->SelectObject(&fonts.head);
  for (int i = 0; i < kTableColumns; ++i) need[i] = pDC->GetTextExtent(kTableHeads[i]).cx;
  pDC->SelectObject(&fonts.row);
  const int gap = pDC->GetTextExtent("MM").cx;
  for (const CRoutePoint* p = route ? route->GetFirstPoint() : nullptr; p; p = p->GetNext()) {
    const auto cells = RouteTableRow(*p);
    for (int i = 0; i < kTableColumns; ++i) need[i] = std::max(need[i], (int)pDC->GetTextExtent(cells[i]).cx);
  }
  pDC->SelectObject(oldFont);
  for (int i = 0; i + 1 < kTableColumns; ++i) need[i] += gap;
  // A column keeps its share of the page unless its texts need more; what that takes beyond the
  // page comes out of the room the other columns have to spare.
  int width[kTableColumns], total = 0, spare = 0;
  for (int i = 0; i < kTableColumns; ++i) {
    const int share = (int)(shares[i] * w);
    width[i] = std::max(share, need[i]);
    total += width[i];
    spare += width[i] - need[i];
  }
  const int excess = std::min(total - w, spare);
  if (excess > 0) {
    int taken = 0;
    for (int i = 0; i < kTableColumns; ++i) {
      const int room = width[i] - need[i];
      const int cut = i + 1 < kTableColumns ? (int)((double)excess * room / spare) : 0;
      width[i] -= cut;
      taken += cut;
    }
    // What rounding left goes from the first columns with room.
    for (int i = 0; i < kTableColumns && taken < excess; ++i) {
      const int cut = std::min(width[i] - need[i], excess - taken);
      width[i] -= cut;
      taken += cut;
    }
  }
  std::vector<int> x(kTableColumns);
  x[0] = rc.left;
  for (int i = 1; i < kTableColumns; ++i) x[i] = x[i - 1] + width[i - 1];
  return x;
}

int CMapView::PrintRouteTable(CDC* pDC, const CRect& rc) {
  const CMapRoute* route = m_routes.GetRoute();
  if (!route || !pDC) return 0;
  const std::vector<int> x = RouteTableColumns(pDC, rc);
  RouteTableFonts fonts(pDC);
  CFont* oldFont = pDC->SelectObject(&fonts.title);
  const int oldMode = pDC->SetBkMode(TRANSPARENT);
  const UINT oldAlign = pDC->SetTextAlign(TA_LEFT | TA_TOP);
  const int line = (int)(1.4 * pDC->GetTextExtent("Ay").cy);
  const CQsDateTime date = GetSelectedDate();
  CString text;
  text = " - " + AfxFormatUserNumber(route->GetSpeed(), 2) + "kts";
  pDC->TextOut(rc.left, rc.top, "Route: " + route->GetName() + text + date.Format(" - %d %b %Y"));
  int y = rc.top + line;
  pDC->SelectObject(&fonts.head);
  for (int i = 0; i < kTableColumns; ++i) pDC->TextOut(x[i], y, kTableHeads[i]);
  CPen pen(PS_SOLID, 16, RGB(0, 0, 0));
  CPen* oldPen = pDC->SelectObject(&pen);
  const int rule = y + (int)(1.1 * line);
  pDC->MoveTo(rc.left, rule);
  pDC->LineTo(rc.right, rule);
  pDC->SelectObject(oldPen);
  y += (int)(1.4 * line);
  int used = y - rc.top;
  pDC->SelectObject(&fonts.row);
  for (const CRoutePoint* p = route->GetFirstPoint(); p; p = p->GetNext()) {
    if (y > rc.bottom) {
      pDC->EndPage();
      pDC->StartPage();
      y = rc.top;
      used = 0;
    }
    const auto cells = RouteTableRow(*p);
    for (int i = 0; i < kTableColumns; ++i)
      if (!cells[i].IsEmpty()) pDC->TextOut(x[i], y, cells[i]);
    const int step = (int)(1.4 * line);
    y += step;
    used += step;
  }
  pDC->SetTextAlign(oldAlign);
  pDC->SetBkMode(oldMode);
  pDC->SelectObject(oldFont);
  return used;
}

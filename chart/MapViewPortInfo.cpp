// The information box of the port under the pointer: its prediction, lines and drawing.
#include "chart/MapView.h"

#include "chart/MapViewShared.h"
#include "model/AngleFactorDB.h"
#include "model/PortDB.h"
#include "model/SummerTime.h"
#include "platform/core/AfxUserNumber.h"

#include <cmath>

using namespace chartview;

namespace {
bool SameDay(const CQsDateTime& a, const CQsDateTime& b) {
  return a.GetDay() == b.GetDay() && a.GetMonth() == b.GetMonth() && a.GetYear() == b.GetYear();
}

// The records of a day and the next; FALSE when the table lacks either.
bool FindDays(const CAngleFactorDB* days, const CQsDateTime& date, const CAngleFactorData*& today,
              const CAngleFactorData*& tomorrow) {
  if (!days || !days->IsLoaded()) return false;
  CQsDateTime next(date);
  next.NextDay();
  int hint = -1;
  today = &days->Find(date, hint);
  if (hint < 0 || !SameDay(today->GetDate(), date)) return false;
  tomorrow = &days->Find(next, hint);
  return hint >= 0 && SameDay(tomorrow->GetDate(), next);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// The port information box

CString CMapView::ZoneCaption(int nZone, int nSummer) const {
  int h, m = 0;
  if (nZone >= -100 && nZone <= 100) {
    h = nZone;
  } else {
    const double v = nZone / 100.0;
    h = (int)std::trunc(v);
    const double a = std::fabs(v);
    if (a - std::floor(a) > 0.01) m = 30;
  }
  h += nSummer;
  CString s;
  if (h >= 0)
    s.Format("GMT +%d:%02d", h, m);
  else
    s.Format("GMT -%d:%02d", -h, m);
  return s;
}

CPrediction* CMapView::InfoPrediction() {
  CPortDB* db = m_pHost ? m_pHost->GetPortDB() : nullptr;
  if (!db || m_nHoveredPort < 0 || m_nHoveredPort >= db->GetCount()) return nullptr;
  std::unique_ptr<CPrediction>& p = m_infoPredictions[m_nHoveredPort];
  const CQsDateTime date = m_pHost->GetSelectedDate();
  const CAngleFactorDB* days = m_pHost->GetAngleFactorDB();
  const bool fresh = !p;
  if (fresh) {
    p = std::make_unique<CPrediction>();
    p->SetPort(*db->GetPort(m_nHoveredPort));
  }
  const CAngleFactorData* today = nullptr;
  const CAngleFactorData* tomorrow = nullptr;
  if ((fresh || !SameDay(p->GetDate(), date)) && FindDays(days, date, today, tomorrow)) {
    p->SetAngleFactors(*today, *tomorrow);
    p->ClearCache();
  }
  return p.get();
}

std::vector<CString> CMapView::GetPortInfoLines() {
  std::vector<CString> lines;
  CPrediction* p = InfoPrediction();
  if (!p) return lines;
  const CPortData* port = p->GetPort();
  int zone, summer;
  if (m_pHost->IsAutoTimeZone()) {
    zone = port->GetTimeZone();
    summer = IsSummerTimeAt(m_pHost->GetSelectedDate(), port->GetArea() - 1) ? 1 : 0;
  } else {
    zone = m_pHost->GetChosenTimeZone();
    summer = 0;
  }
  lines.push_back(port->GetName());
  lines.push_back(p->GetDate().Format("%d %b %Y ") + ZoneCaption(zone, summer));
  TIMEHEIGHT events[4];
  const int n = p->FindHighLow(zone, summer, events);
  const BOOL feet = m_pHost->IsFeet();
  for (int i = 0; i < n && i < 4; ++i) {
    CString row;
    if (feet)
      row.Format("%02d:%02d\t%sft", events[i].minutes / 60, events[i].minutes % 60,
                 AfxFormatUserNumber(events[i].metres * 3.2808, 1).GetString());
    else
      row.Format("%02d:%02d\t%sm", events[i].minutes / 60, events[i].minutes % 60,
                 AfxFormatUserNumber(events[i].metres, 1).GetString());
    lines.push_back(row);
  }
  return lines;
}

void CMapView::DrawPortInfo(CDC* pDC, const CRect& rc) {
  CPortDB* db = m_pHost ? m_pHost->GetPortDB() : nullptr;
  if (!db || m_nHoveredPort < 0 || m_nHoveredPort >= db->GetCount() || m_nInfoTimer) return;
  const CPortData* port = db->GetPort(m_nHoveredPort);
  if (!IsInsideViewAndLimits(port->GetLatitude(), port->GetLongitude())) return;
  const std::vector<CString> lines = GetPortInfoLines();
  if (lines.size() < 2) return;
  CPoint pt;
  LatLonToPoint(port->GetLatitude(), port->GetLongitude(), rc, pt);
  CRect box;
  if (pt.x + 155 < rc.right)
    box.left = pt.x + 10, box.right = pt.x + 160;
  else
    box.left = pt.x - 150, box.right = pt.x;
  if (pt.y - 120 < 0)
    box.top = pt.y, box.bottom = pt.y + 114;
  else
    box.top = pt.y - 124, box.bottom = pt.y - 10;
  CBrush fill(RGB(252, 239, 209));
  CPen edge(PS_SOLID, 1, RGB(242, 200, 102));
  CBrush* oldBrush = pDC->SelectObject(&fill);
  CPen* oldPen = pDC->SelectObject(&edge);
  pDC->RoundRect(box.left, box.top, box.right, box.bottom, 10, 10);
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(RGB(0, 0, 0));
  CFont* oldFont = pDC->SelectObject(&Font(kFontInfoName));
  CRect text(box.left + 3, box.top + 3, box.right - 3, box.bottom);
  pDC->DrawText(lines[0], &text, DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_TOP);
  int y = box.top + 3 + pDC->GetTextExtent(CString("Ay")).cy + 2;
  pDC->SelectObject(&Font(kFontInfoRow));
  const int row = pDC->GetTextExtent(CString("Ay")).cy + 1;
  CRect date(box.left + 3, y, box.right - 3, y + row);
  pDC->DrawText(lines[1], &date, DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  y += row + 3;
  pDC->MoveTo(box.left + 4, y);
  pDC->LineTo(box.right - 4, y);
  y += 4;
  const int mid = (box.left + box.right) / 2;
  for (std::size_t i = 2; i < lines.size(); ++i) {
    const int tab = lines[i].Find('\t');
    CRect left(box.left + 4, y, mid, y + row), right(mid, y, box.right - 4, y + row);
    pDC->DrawText(lines[i].Left(tab), &left, DT_CENTER | DT_SINGLELINE);
    pDC->DrawText(lines[i].Mid(tab + 1), &right, DT_CENTER | DT_SINGLELINE);
    y += row;
  }
  pDC->SelectObject(oldFont);
  pDC->SelectObject(oldPen);
  pDC->SelectObject(oldBrush);
}

#include "views/DatePopup.h"

#include "model/AngleFactorDB.h"
#include "platform/ui/Accessible.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNCREATE(CDatePopup, CPickPopup)

BEGIN_MESSAGE_MAP(CDatePopup, CPickPopup)
  ON_MESSAGE(WM_GETOBJECT, OnGetObject)
END_MESSAGE_MAP()

namespace {
int MonthIndex(int month, int year) { return year * 12 + (month - 1); }

void PointFont(CFont& font, CDC* dc, int weight) {
  LOGFONT lf{};
  lf.lfHeight = 100;
  lf.lfWeight = weight;
  lf.lfCharSet = DEFAULT_CHARSET;
  std::strcpy(lf.lfFaceName, "Arial");
  font.CreatePointFontIndirect(&lf, dc);
}
}  // namespace

BOOL CDatePopup::Create(CWnd* pNotify, int x, int y) {
  FillCells();
  if (!CreatePopup(pNotify, x, y, kWidth, kHeight)) return FALSE;
  NoteChosenDay(FALSE);
  return TRUE;
}

namespace {
const int kArrowItems = 2;  // the previous and next arrows come before the days
}  // namespace

void CDatePopup::NoteChosenDay(BOOL bMonthChanged) {
  if (!m_hWnd) return;
  if (bMonthChanged) {
    NotifyWinEvent(EVENT_OBJECT_REORDER, m_hWnd, OBJID_CLIENT, CHILDID_SELF);
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, m_hWnd, OBJID_CLIENT, CHILDID_SELF);
  }
  if (m_nShownMonth != m_nMonth || m_nShownYear != m_nYear) return;
  // The popup takes no focus, but the keys are on the chosen day.
  NotifyWinEvent(EVENT_OBJECT_SELECTION, m_hWnd, OBJID_CLIENT, kArrowItems + m_nDay);
  NotifyWinEvent(EVENT_OBJECT_FOCUS, m_hWnd, OBJID_CLIENT, kArrowItems + m_nDay);
}

LRESULT CDatePopup::OnGetObject(WPARAM wParam, LPARAM lParam) {
  if ((LONG)lParam != OBJID_AFXQUERY) return Default();
  auto* q = (AFXACCQUERY*)wParam;
  const int days =
      m_nShownMonth >= 1 && m_nShownMonth <= 12 ? CQsDateTime::DaysInMonth(m_nShownMonth, m_nShownYear) : 0;
  if (q->nAsk == AFXACC_COUNT) {
    q->nCount = kArrowItems + days;
    return TRUE;
  }
  const int item = q->nChild;
  if (q->nAsk == AFXACC_ACTION && q->strAction == "Press" && item >= 1 && item <= kArrowItems) {
    OnPicked(item == 1 ? kPrevious : kNext);
    return TRUE;
  }
  if (q->nAsk != AFXACC_DESCRIBE || item > kArrowItems + days) return FALSE;
  AFXACCINFO& a = q->info;
  const CString month = days ? CQsDateTime(m_nShownYear, m_nShownMonth, 1, 0, 0, 0).Format("%B %Y") : CString();
  if (item == CHILDID_SELF) {
    a.nRole = ROLE_SYSTEM_WINDOW;
    a.strName = "Calendar, " + month;
    return TRUE;
  }
  if (item <= kArrowItems) {
    a.nRole = ROLE_SYSTEM_PUSHBUTTON;
    a.strName = item == 1 ? "Previous month" : "Next month";
    a.strActions = "Press";
    a.rect = ItemRect(item == 1 ? kPrevious : kNext);
    return TRUE;
  }
  const int day = item - kArrowItems;
  a.nRole = ROLE_SYSTEM_CELL;
  a.strName = CQsDateTime(m_nShownYear, m_nShownMonth, day, 0, 0, 0).Format("%A %d %B %Y");
  a.dwState |= STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_READONLY;
  if (m_nShownMonth == m_nMonth && m_nShownYear == m_nYear && day == m_nDay)
    a.dwState |= STATE_SYSTEM_SELECTED | (IsOpen() ? STATE_SYSTEM_FOCUSED : 0);
  for (int i = 0; i < 42; ++i)
    if (m_cellDays[i] == day) a.rect = ItemRect(i);
  return TRUE;
}

void CDatePopup::SetDate(int nDay, int nMonth, int nYear) {
  m_nDay = nDay;
  m_nMonth = m_nShownMonth = nMonth;
  m_nYear = m_nShownYear = nYear;
  FillCells();
  if (m_hWnd) Invalidate(FALSE);
}

void CDatePopup::SetRange(const CQsDateTime& first, const CQsDateTime& last) {
  m_nFirstMonth = first.GetMonth();
  m_nFirstYear = first.GetYear();
  m_nLastMonth = last.GetMonth();
  m_nLastYear = last.GetYear();
}

BOOL CDatePopup::SetRange(const CAngleFactorDB& table) {
  CQsDateTime first, last;
  if (!table.GetFirstDate(first) || !table.GetLastDate(last)) return FALSE;
  last.PrevDay();  // the table's last day only serves as the day after the last prediction
  SetRange(first, last);
  return TRUE;
}

void CDatePopup::FillCells() {
  std::memset(m_cellDays, 0, sizeof(m_cellDays));
  if (m_nShownMonth < 1 || m_nShownMonth > 12 || m_nShownYear < 1) return;
  int first = 0;
  try {
    first = CQsDateTime(m_nShownYear, m_nShownMonth, 1, 0, 0, 0).GetDayOfWeek() - 1;  // Sunday first
  } catch (...) {
    return;
  }
  int days = CQsDateTime::DaysInMonth(m_nShownMonth, m_nShownYear);
  for (int d = 1; d <= days && first + d - 1 < 42; ++d) m_cellDays[first + d - 1] = d;
}

int CDatePopup::ItemAt(CPoint pt) const {
  for (int i = 0; i < 44; ++i)
    if ((i >= 42 || m_cellDays[i]) && ItemRect(i).PtInRect(pt)) return i;
  return -1;
}

CRect CDatePopup::ItemRect(int i) const {
  if (i == kPrevious) return CRect(5, 5, 25, 21);
  if (i == kNext) return CRect(129, 5, 149, 21);
  int c = i % 7, r = i / 7;
  return CRect(5 + 20 * c, 50 + 20 * r, 25 + 20 * c, 70 + 20 * r);
}

void CDatePopup::DrawContent(CDC* dc) {
  CRect all(0, 0, kWidth, kHeight);
  dc->FillSolidRect(&all, ::GetSysColor(COLOR_BTNFACE));
  dc->DrawEdge(&all, EDGE_RAISED, BF_RECT);
  CRect top(5, 0, 149, 25), band(5, 0, 149, 50);
  dc->DrawEdge(&top, EDGE_ETCHED, BF_BOTTOM);
  dc->DrawEdge(&band, EDGE_ETCHED, BF_BOTTOM);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
  CFont bold, normal;
  PointFont(bold, dc, 700);
  PointFont(normal, dc, 400);
  CFont* old = dc->SelectObject(&bold);
  CString month = CQsDateTime(m_nShownYear, m_nShownMonth, 1, 0, 0, 0).Format("%b %y");
  CSize e = dc->GetTextExtent(month);
  dc->TextOut((kWidth - e.cx) / 2, 5, month);
  DrawItemEdge(dc, kPrevious);
  DrawItemEdge(dc, kNext);
  dc->TextOut(7, 5, "<<");
  dc->TextOut(131, 5, ">>");
  static const char* initials[7] = {"S", "M", "T", "W", "T", "F", "S"};
  for (int c = 0; c < 7; ++c) {
    CRect r(5 + 20 * c, 27, 25 + 20 * c, 48);
    dc->DrawText(initials[c], &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  dc->SelectObject(&normal);
  const bool pickedMonth = m_nShownMonth == m_nMonth && m_nShownYear == m_nYear;
  for (int i = 0; i < 42; ++i) {
    if (!m_cellDays[i]) continue;
    CRect r = ItemRect(i);
    DrawItemEdge(dc, i);
    CString s;
    s.Format("%d", m_cellDays[i]);
    if (pickedMonth && m_cellDays[i] == m_nDay) {
      CRect in(r);
      in.DeflateRect(2, 2);
      dc->FillSolidRect(&in, ::GetSysColor(COLOR_HIGHLIGHT));
      dc->SetTextColor(::GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
      dc->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
    }
    dc->DrawText(s, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  dc->SelectObject(old);
}

void CDatePopup::OnPicked(int i) {
  int shown = MonthIndex(m_nShownMonth, m_nShownYear);
  if (i == kNext || i == kPrevious) {
    int want = shown + (i == kNext ? 1 : -1);
    if (want < MonthIndex(m_nFirstMonth, m_nFirstYear) || want > MonthIndex(m_nLastMonth, m_nLastYear)) return;
    m_nShownYear = want / 12;
    m_nShownMonth = want % 12 + 1;
    FillCells();
    Invalidate(FALSE);
    NoteChosenDay(TRUE);
    return;
  }
  if (!m_cellDays[i]) return;
  m_nDay = m_cellDays[i];
  m_nMonth = m_nShownMonth;
  m_nYear = m_nShownYear;
  CWnd* notify = m_pNotify;
  CloseLater();  // before the notification, which may delete this popup's owner
  if (notify && ::IsWindow(notify->GetSafeHwnd())) notify->SendMessage(WM_DATEPOPUP_PICKED, 0, 0);
}

void CDatePopup::MoveTo(int nDay, int nMonth, int nYear) {
  const int want = MonthIndex(nMonth, nYear);
  if (want < MonthIndex(m_nFirstMonth, m_nFirstYear) || want > MonthIndex(m_nLastMonth, m_nLastYear)) return;
  const BOOL monthChanged = m_nShownMonth != nMonth || m_nShownYear != nYear;
  m_nDay = nDay;
  m_nMonth = m_nShownMonth = nMonth;
  m_nYear = m_nShownYear = nYear;
  FillCells();
  if (m_hWnd) Invalidate(FALSE);
  NoteChosenDay(monthChanged);
}

BOOL CDatePopup::OnKey(UINT nChar) {
  if (!IsOpen()) return FALSE;
  // From the month shown: a month turned with the mouse keeps its day where it can.
  const int day = std::min(m_nDay, CQsDateTime::DaysInMonth(m_nShownMonth, m_nShownYear));
  CQsDateTime date(m_nShownYear, m_nShownMonth, day, 0, 0, 0);
  auto byMonths = [&](int n) {
    const int want = MonthIndex(m_nShownMonth, m_nShownYear) + n;
    const int month = want % 12 + 1, year = want / 12;
    MoveTo(std::min(day, CQsDateTime::DaysInMonth(month, year)), month, year);
  };
  auto byDays = [&](int n) {
    for (; n > 0; --n) date.NextDay();
    for (; n < 0; ++n) date.PrevDay();
    MoveTo(date.GetDay(), date.GetMonth(), date.GetYear());
  };
  switch (nChar) {
    case VK_LEFT: byDays(-1); return TRUE;
    case VK_RIGHT: byDays(1); return TRUE;
    case VK_UP: byDays(-7); return TRUE;
    case VK_DOWN: byDays(7); return TRUE;
    case VK_PRIOR: byMonths(-1); return TRUE;
    case VK_NEXT: byMonths(1); return TRUE;
    case VK_ESCAPE: CloseLater(); return TRUE;
    case VK_RETURN:
    case VK_SPACE:
      MoveTo(day, m_nShownMonth, m_nShownYear);
      for (int i = 0; i < 42; ++i)
        if (m_cellDays[i] == m_nDay) {
          OnPicked(i);
          break;
        }
      return TRUE;
    default: return FALSE;
  }
}

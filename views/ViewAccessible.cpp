// What a screen reader reads of the pages: each names what it shows; the tide times, the
// month's table and the log give their rows as items.
#include "model/QsDateTime.h"
#include "platform/ui/Accessible.h"
#include "views/AgroundWnd.h"
#include "views/GraphWnd.h"
#include "views/HeightFindWnd.h"
#include "views/TableWnd.h"
#include "views/TideLogWnd.h"
#include "views/TideTimesWnd.h"

namespace {

// The question, when it is one; the window's default answer otherwise.
AFXACCQUERY* QueryOf(WPARAM wParam, LPARAM lParam) {
  return (LONG)lParam == OBJID_AFXQUERY ? (AFXACCQUERY*)wParam : nullptr;
}

// A page with rows: count, and each row a list item (or table row) named by its text.
template <class Rows>
LRESULT AnswerRows(AFXACCQUERY* q, int nRole, const CString& strName, int nRowRole, int nRows, Rows rowText) {
  if (q->nAsk == AFXACC_COUNT) {
    q->nCount = nRows;
    return TRUE;
  }
  if (q->nAsk != AFXACC_DESCRIBE) return FALSE;
  if (q->nChild == CHILDID_SELF) {
    q->info.nRole = nRole;
    q->info.strName = strName;
    return TRUE;
  }
  if (q->nChild < 1 || q->nChild > nRows) return FALSE;
  q->info.nRole = nRowRole;
  q->info.strName = rowText(q->nChild - 1);
  q->info.dwState |= STATE_SYSTEM_READONLY;
  return TRUE;
}

LRESULT AnswerName(AFXACCQUERY* q, int nRole, const CString& strName) {
  if (q->nAsk != AFXACC_DESCRIBE || q->nChild != CHILDID_SELF) return FALSE;
  q->info.nRole = nRole;
  q->info.strName = strName;
  return TRUE;
}

CString MonthTitle(int nMonth, int nYear) {
  static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
  CString s;
  if (nMonth >= 1 && nMonth <= 12) s.Format("%s %d", kMonths[nMonth - 1], nYear);
  return s;
}

}  // namespace

CString CGraphWnd::GetDescription() const {
  if (!m_bHasData) return m_strPlaceholder;
  CString s = m_strTitle;
  for (const CString& part : {m_strWaters, m_strVerdict, m_day.GetClockShift() ? GetTimeCaption() : CString()})
    if (!part.IsEmpty()) s += ". " + part;
  return s;
}

LRESULT CGraphWnd::OnGetObject(WPARAM wParam, LPARAM lParam) {
  AFXACCQUERY* q = QueryOf(wParam, lParam);
  if (!q) return Default();
  const LRESULT r = AnswerName(q, ROLE_SYSTEM_CHART, m_strTitle);
  if (r) q->info.strDescription = GetDescription();
  return r;
}

LRESULT CTideTimesWnd::OnGetObject(WPARAM wParam, LPARAM lParam) {
  AFXACCQUERY* q = QueryOf(wParam, lParam);
  if (!q) return Default();
  const LRESULT r = AnswerRows(q, ROLE_SYSTEM_LIST, "Tide times", ROLE_SYSTEM_LISTITEM, m_bHasData ? m_nCount : 0,
                               [this](int i) { return GetSpokenText(i); });
  if (r && q->nAsk == AFXACC_DESCRIBE && q->nChild != CHILDID_SELF) q->info.rect = GetRowRect(q->nChild - 1);
  return r;
}

LRESULT CTableWnd::OnGetObject(WPARAM wParam, LPARAM lParam) {
  AFXACCQUERY* q = QueryOf(wParam, lParam);
  if (!q) return Default();
  // One row a day as its cell shows it: "12 Sat: 00:44 4.9m, 06:43 1.4m, ..., Full moon".
  static const char* const kMoons[] = {"New moon", "First quarter", "Full moon", "Last quarter"};
  const int days = IsCalculated() ? GetDayCount() : 0;
  const LRESULT r =
      AnswerRows(q, ROLE_SYSTEM_TABLE, "Tide table " + m_strPortName + " " + MonthTitle(m_nMonth, m_nYear),
                 ROLE_SYSTEM_ROW, days, [this](int i) {
                   const int day = i + 1;
                   CString s;
                   s.Format("%d %s:", day, (LPCTSTR)CQsDateTime(m_nYear, m_nMonth, day, 0, 0, 0).Format("%a"));
                   CString events;
                   for (int slot = 1; IsDayPredicted(day) && slot <= kMaxSlots; ++slot)
                     if (IsEventPresent(slot, day))
                       events += CString(events.IsEmpty() ? " " : ", ") + GetEventTimeText(slot, day) + " " +
                                 GetEventHeightText(slot, day);
                   s += events.IsEmpty() ? CString(" No prediction") : events;
                   const int moon = GetMoonMark(day);
                   if (moon >= 0 && moon <= 3 && m_bShowMoons) s += CString(", ") + kMoons[moon];
                   return s;
                 });
  if (r && q->nAsk == AFXACC_DESCRIBE && q->nChild != CHILDID_SELF) {
    const int day = q->nChild;
    q->info.dwState |= STATE_SYSTEM_SELECTABLE;
    if (day == m_nSelectedDay) q->info.dwState |= STATE_SYSTEM_SELECTED;
    if (day == m_nSelectedDay && ::GetFocus() == m_hWnd) q->info.dwState |= STATE_SYSTEM_FOCUSED;
    bool shown = false;
    for (const DayRect& d : m_dayRects)
      if (d.day == day) {
        q->info.rect = d.rect;
        shown = true;
      }
    // Without a drawn cell, a day is on screen while it is in the rows scrolled to.
    const int first = m_nColumns * m_nScrollPos + 1, last = m_nColumns * (m_nScrollPos + m_nRows);
    if (!shown && (day < first || day > last)) q->info.dwState |= STATE_SYSTEM_OFFSCREEN;
  }
  return r;
}

LRESULT CHeightFindWnd::OnGetObject(WPARAM wParam, LPARAM lParam) {
  AFXACCQUERY* q = QueryOf(wParam, lParam);
  return q ? AnswerName(q, ROLE_SYSTEM_PANE, "Height finder " + m_strPortName + " " + MonthTitle(m_nMonth, m_nYear))
           : Default();
}

LRESULT CTideLogWnd::OnGetObject(WPARAM wParam, LPARAM lParam) {
  AFXACCQUERY* q = QueryOf(wParam, lParam);
  if (!q) return Default();
  // The column headers first, then a row per entry whose cells are read with their headers:
  // "Port Name: Dover, England; Date: ...".
  const int rows = GetRowCount();
  if (q->nAsk == AFXACC_DESCRIBE && q->nChild >= 1 && q->nChild <= kColumns) {
    q->info.nRole = ROLE_SYSTEM_COLUMNHEADER;
    q->info.strName = GetColumnLabel(q->nChild - 1);
    q->info.dwState |= STATE_SYSTEM_READONLY;
    return TRUE;
  }
  if (q->nAsk == AFXACC_DESCRIBE && q->nChild > kColumns) q->nChild -= kColumns;
  const LRESULT r = AnswerRows(q, ROLE_SYSTEM_TABLE, "Tide Log", ROLE_SYSTEM_ROW, rows, [this](int row) {
    CString s;
    for (int col = 0; col < kColumns; ++col) {
      CString cell = GetCellText(row, col);
      if (cell.IsEmpty()) continue;
      if (!s.IsEmpty()) s += "; ";
      s += GetColumnLabel(col) + ": " + cell;
    }
    return s;
  });
  if (q->nAsk == AFXACC_COUNT) q->nCount = kColumns + rows;
  if (q->nAsk == AFXACC_DESCRIBE && q->nChild != CHILDID_SELF) q->nChild += kColumns;
  return r;
}

LRESULT CAgroundWnd::OnGetObject(WPARAM wParam, LPARAM lParam) {
  AFXACCQUERY* q = QueryOf(wParam, lParam);
  return q ? AnswerName(q, ROLE_SYSTEM_PANE, "Running aground") : Default();
}

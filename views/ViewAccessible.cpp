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

#include <algorithm>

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
  // After a change of day, the new title as a notification item, spoken wherever the focus is.
  const int items = m_strAnnouncement.IsEmpty() ? 0 : 1;
  if (q->nAsk == AFXACC_COUNT) {
    q->nCount = items;
    return TRUE;
  }
  if (q->nAsk == AFXACC_DESCRIBE && q->nChild >= 1) {
    if (q->nChild > items) return FALSE;
    q->info.nRole = ROLE_SYSTEM_NOTIFICATION;
    q->info.strName = m_strAnnouncement;
    q->info.dwState |= STATE_SYSTEM_READONLY;
    return TRUE;
  }
  const LRESULT r = AnswerName(q, ROLE_SYSTEM_CHART, m_strTitle);
  if (r) q->info.strDescription = GetDescription();
  return r;
}

LRESULT CTideTimesWnd::OnGetObject(WPARAM wParam, LPARAM lParam) {
  AFXACCQUERY* q = QueryOf(wParam, lParam);
  if (!q) return Default();
  const LRESULT r = AnswerRows(q, ROLE_SYSTEM_LIST, "Tide times", ROLE_SYSTEM_LISTITEM, m_bHasData ? m_nCount : 0,
                               [this](int i) { return GetSpokenText(i); });
  if (r && q->nAsk == AFXACC_DESCRIBE && q->nChild != CHILDID_SELF) {
    q->info.rect = GetRowRect(q->nChild - 1);
    q->info.dwState |= STATE_SYSTEM_SELECTABLE;
    if (q->nChild - 1 == GetCurrent()) {
      q->info.dwState |= STATE_SYSTEM_SELECTED;
      if (::GetFocus() == m_hWnd) q->info.dwState |= STATE_SYSTEM_FOCUSED;
    }
  }
  if (r && q->nAsk == AFXACC_DESCRIBE && q->nChild == CHILDID_SELF) q->info.dwState |= STATE_SYSTEM_FOCUSABLE;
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
  if (!q) return Default();
  // The results as a text to read, and once searched, what the reader was told of them.
  const int items = m_strAnnouncement.IsEmpty() ? 1 : 2;
  if (q->nAsk == AFXACC_COUNT) {
    q->nCount = items;
    return TRUE;
  }
  if (q->nAsk != AFXACC_DESCRIBE || q->nChild > items) return FALSE;
  if (q->nChild == CHILDID_SELF)
    return AnswerName(q, ROLE_SYSTEM_PANE, "Height finder " + m_strPortName + " " + MonthTitle(m_nMonth, m_nYear));
  CRect rc;
  GetClientRect(&rc);
  rc.top = std::min<LONG>(rc.bottom, kBandHeight);
  if (q->nChild == 1) {
    q->info.nRole = ROLE_SYSTEM_TEXT;
    q->info.strName = "Results";
    q->info.strValue = GetSpokenResults();
    q->info.nValueKind = AFXACCVAL_TEXT;
    q->info.dwState |= STATE_SYSTEM_READONLY;
  } else {
    q->info.nRole = ROLE_SYSTEM_NOTIFICATION;
    q->info.strName = m_strAnnouncement;
    q->info.dwState |= STATE_SYSTEM_READONLY;
  }
  q->info.rect = rc;
  return TRUE;
}

LRESULT CTideLogWnd::OnGetObject(WPARAM wParam, LPARAM lParam) {
  AFXACCQUERY* q = QueryOf(wParam, lParam);
  if (!q) return Default();
  // The column headers first, then a row per entry read with its headers ("Port Name: Dover,
  // England; Date: ..."), then the cells of every line, the empty last line's too, each read
  // with its header: the keys move through the cells.
  const int rows = GetRowCount(), lines = GetLineCount();
  if (q->nAsk == AFXACC_COUNT) {
    q->nCount = kColumns + rows + lines * kColumns;
    return TRUE;
  }
  if (q->nAsk != AFXACC_DESCRIBE) return FALSE;
  if (q->nChild == CHILDID_SELF) return AnswerName(q, ROLE_SYSTEM_TABLE, "Tide Log");
  CRect client;
  GetClientRect(&client);
  const bool focused = ::GetFocus() == m_hWnd;
  AFXACCINFO& a = q->info;
  int i = q->nChild - 1;
  if (i < kColumns) {
    a.nRole = ROLE_SYSTEM_COLUMNHEADER;
    a.strName = GetColumnLabel(i);
    a.dwState |= STATE_SYSTEM_READONLY;
    a.rect = CRect(GetColumnLeft(i), 0, GetColumnRight(i), kHeaderHeight);
    return TRUE;
  }
  i -= kColumns;
  auto place = [&](CRect rc) {
    a.rect = rc;
    if (rc.bottom <= kHeaderHeight || rc.top >= client.bottom || rc.right <= 0 || rc.left >= client.right)
      a.dwState |= STATE_SYSTEM_OFFSCREEN;
  };
  if (i < rows) {
    const int line = i + 1;
    a.nRole = ROLE_SYSTEM_ROW;
    for (int col = 0; col < kColumns; ++col) {
      const CString cell = GetCellText(i, col);
      if (cell.IsEmpty()) continue;
      if (!a.strName.IsEmpty()) a.strName += "; ";
      a.strName += GetColumnLabel(col) + ": " + cell;
    }
    a.dwState |= STATE_SYSTEM_READONLY | STATE_SYSTEM_SELECTABLE;
    if (line == m_nSelectedLine) a.dwState |= STATE_SYSTEM_SELECTED;
    const CRect first = GetCellRect(line, 0);
    place(CRect(0, first.top, client.right, first.bottom));
    return TRUE;
  }
  i -= rows;
  if (i >= lines * kColumns) return FALSE;
  const int line = i / kColumns + 1, col = i % kColumns;
  a.nRole = ROLE_SYSTEM_CELL;
  const CString text = line <= rows ? GetCellText(line - 1, col) : CString("new entry");
  a.strName = GetColumnLabel(col) + ": " + (text.IsEmpty() ? CString("blank") : text);
  a.dwState |= STATE_SYSTEM_READONLY | STATE_SYSTEM_SELECTABLE;
  if (line == m_nSelectedLine && col == m_nFocusColumn) {
    a.dwState |= STATE_SYSTEM_SELECTED;
    if (focused) a.dwState |= STATE_SYSTEM_FOCUSED;
  }
  place(GetCellRect(line, col));
  return TRUE;
}

LRESULT CAgroundWnd::OnGetObject(WPARAM wParam, LPARAM lParam) {
  AFXACCQUERY* q = QueryOf(wParam, lParam);
  if (!q) return Default();
  // The verdict is the panel's description, and an item spoken as it changes.
  const int items = m_strVerdict.IsEmpty() ? 0 : 1;
  if (q->nAsk == AFXACC_COUNT) {
    q->nCount = items;
    return TRUE;
  }
  if (q->nAsk != AFXACC_DESCRIBE || q->nChild > items) return FALSE;
  if (q->nChild == CHILDID_SELF) {
    AnswerName(q, ROLE_SYSTEM_PANE, "Running aground");
    q->info.strDescription = m_strVerdict;
    return TRUE;
  }
  q->info.nRole = ROLE_SYSTEM_NOTIFICATION;
  q->info.strName = m_strVerdict;
  q->info.dwState |= STATE_SYSTEM_READONLY;
  return TRUE;
}

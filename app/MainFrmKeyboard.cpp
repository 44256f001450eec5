// The main window by keyboard: F6 and Shift+F6 go round the panes, Tab and Shift+Tab round the
// controls of every pane, as the framework's next-pane commands and dialog navigation do.
#include "app/MainFrm.h"
#include "app/Resource.h"

#include <algorithm>

namespace {

bool TakesKeys(HWND h) { return h && ::IsWindowVisible(h) && ::IsWindowEnabled(h); }
bool IsOrHolds(HWND h, HWND focus) { return focus && (focus == h || ::IsChild(h, focus)); }

// A pane's controls marked as tab stops, in the order they were made.
void CollectStops(HWND h, std::vector<HWND>& out) {
  std::vector<HWND> kids;
  for (HWND c = ::GetWindow(h, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) kids.insert(kids.begin(), c);
  for (HWND c : kids) {
    if (!TakesKeys(c)) continue;
    if (::GetWindowLong(c, GWL_STYLE) & WS_TABSTOP)
      out.push_back(c);
    else
      CollectStops(c, out);
  }
}

void FocusStop(HWND h) {
  ::SetFocus(h);
  TCHAR cls[16] = {};
  ::GetClassName(h, cls, 16);
  if (CString(cls).CompareNoCase("Edit") == 0) ::SendMessage(h, EM_SETSEL, 0, -1);
}

}  // namespace

std::vector<CWnd*> CMainFrame::GetKeyboardPanes() const {
  std::vector<CWnd*> panes;
  CLeftPane* left = GetLeftPane();
  CRightPane* right = GetRightPane();
  if (!left || !right) return panes;
  for (CWnd* w : {(CWnd*)&left->PortsTree(), (CWnd*)&left->RoutesTree(), (CWnd*)&left->TideTimes(),
                  (CWnd*)&right->Graph(), (CWnd*)&right->Table(), (CWnd*)&right->HeightFind(), (CWnd*)&right->TideLog(),
                  (CWnd*)&right->Map(), (CWnd*)&right->Aground()})
    if (TakesKeys(w->GetSafeHwnd()) && !GetKeyboardStops(w).empty()) panes.push_back(w);
  return panes;
}

std::vector<HWND> CMainFrame::GetKeyboardStops(CWnd* pPane) const {
  std::vector<HWND> stops;
  HWND h = pPane ? pPane->GetSafeHwnd() : nullptr;
  if (!TakesKeys(h)) return stops;
  if (!(::GetWindowLong(h, GWL_STYLE) & WS_TABSTOP)) CollectStops(h, stops);
  // A view without controls of its own is a stop itself; a panel of controls is not.
  if (stops.empty() && pPane != &GetRightPane()->Aground()) stops.push_back(h);
  return stops;
}

CCbControl* CMainFrame::GetDateBarStop() const {
  auto* day = dynamic_cast<CCbControl*>(m_pDayCombo);
  CCbCommandBar* bar = day ? day->GetParent() : nullptr;
  if (!bar || !bar->GetSafeHwnd() || !bar->IsWindowVisible() || !day->GetEnabled() || !day->IsVisible()) return nullptr;
  return day;
}

CCbControl* CMainFrame::GetMapBarStop() const {
  CCbCommandBar* bar = m_pMapToolBar;
  if (!bar || !bar->GetSafeHwnd() || !bar->IsVisible() || !bar->IsWindowVisible()) return nullptr;
  return bar->GetControl(bar->GetControls()->GetNext(-1, 1));
}

void CMainFrame::MovePaneFocus(int nStep) {
  const std::vector<CWnd*> panes = GetKeyboardPanes();
  if (panes.empty()) return;
  const HWND focus = ::GetFocus();
  // The panes, then the date lists and the chart's bar when they show.
  std::vector<CCbControl*> bars;
  for (CCbControl* c : {GetDateBarStop(), GetMapBarStop()})
    if (c) bars.push_back(c);
  const int n = (int)(panes.size() + bars.size());
  int at = -1;
  CCbCommandBar* tracking = nullptr;
  for (int i = 0; i < (int)bars.size(); ++i)
    if (bars[(size_t)i]->GetParent()->IsTrackingMode()) {
      at = (int)panes.size() + i;
      tracking = bars[(size_t)i]->GetParent();
    }
  if (!tracking)
    for (int i = 0; i < (int)panes.size(); ++i)
      if (IsOrHolds(panes[(size_t)i]->m_hWnd, focus)) at = i;
  const int next = at < 0 ? (nStep > 0 ? 0 : n - 1) : ((at + nStep) % n + n) % n;
  CCbRefHolder<CCbCommandBar> hold(tracking);
  if (next < (int)panes.size()) {
    // The pane takes the focus before the bar lets the keys go, so the bar gives back nothing.
    FocusStop(GetKeyboardStops(panes[(size_t)next]).front());
    if (tracking) tracking->SetTrackingMode(FALSE);
    return;
  }
  CCbControl* stop = bars[(size_t)next - panes.size()];
  CCbCommandBar* bar = stop->GetParent();
  if (tracking && tracking != bar) {
    tracking->PassKeysTo(bar, stop->GetIndex());
    return;
  }
  // The bar keeps the keys and holds the focus until they go back, as a menu bar does.
  bar->SetTrackingMode(TRUE, FALSE, TRUE);
  bar->SetSelected(stop->GetIndex(), TRUE);
}

BOOL CMainFrame::MoveTabFocus(BOOL bBackwards) {
  const HWND focus = ::GetFocus();
  if (focus != m_hWnd && !IsOrHolds(GetLeftPane()->m_hWnd, focus) && !IsOrHolds(GetRightPane()->m_hWnd, focus))
    return FALSE;  // a bar's edit, say: its own Tab
  if (focus && focus != m_hWnd && (::SendMessage(focus, WM_GETDLGCODE, VK_TAB, 0) & (DLGC_WANTTAB | DLGC_WANTALLKEYS)))
    return FALSE;
  std::vector<HWND> stops;
  for (CWnd* pane : GetKeyboardPanes())
    for (HWND h : GetKeyboardStops(pane)) stops.push_back(h);
  if (stops.empty()) return FALSE;
  const int n = (int)stops.size();
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (IsOrHolds(stops[(size_t)i], focus)) at = i;
  const int step = bBackwards ? -1 : 1;
  const int next = at < 0 ? (bBackwards ? n - 1 : 0) : ((at + step) % n + n) % n;
  FocusStop(stops[(size_t)next]);
  return TRUE;
}

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB && !(::GetKeyState(VK_CONTROL) & 0x8000) &&
      !(::GetKeyState(VK_MENU) & 0x8000) && (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd)) &&
      MoveTabFocus((::GetKeyState(VK_SHIFT) & 0x8000) != 0))
    return TRUE;
  return CCbFrameWnd::PreTranslateMessage(pMsg);
}

void CMainFrame::FocusShownPage() {
  CRightPane* right = GetRightPane();
  if (!right) return;
  CWnd* page = right->IsGraphVisible()        ? (CWnd*)&right->Graph()
               : right->IsTableVisible()      ? (CWnd*)&right->Table()
               : right->IsHeightFindVisible() ? (CWnd*)&right->HeightFind()
               : right->IsTideLogVisible()    ? (CWnd*)&right->TideLog()
               : right->IsMapVisible()        ? (CWnd*)&right->Map()
                                              : nullptr;
  const std::vector<HWND> stops = GetKeyboardStops(page);
  if (stops.empty()) return;
  // Taken from a bar that holds the keys, which then has nothing to give back.
  CCbCommandBars* commandBars = GetCommandBars();
  std::vector<CCbCommandBar*> tracking;
  for (int i = 0, n = commandBars ? commandBars->GetCount() : 0; i < n; ++i)
    if (CCbCommandBar* bar = commandBars->GetAt(i); bar && bar->GetType() == 1 && bar->IsTrackingMode())
      tracking.push_back(bar);
  FocusStop(stops.front());
  for (CCbCommandBar* bar : tracking) bar->SetTrackingMode(FALSE);
}

void CMainFrame::OnNextPane() { MovePaneFocus(+1); }
void CMainFrame::OnPrevPane() { MovePaneFocus(-1); }

LRESULT CMainFrame::OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu) {
  if (LRESULT r = pMenu ? m_contextMenu.FindMnemonic(nChar, pMenu->GetSafeHmenu()) : 0) return r;
  return CCbFrameWnd::OnMenuChar(nChar, nFlags, pMenu);
}

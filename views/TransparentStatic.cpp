#include "views/TransparentStatic.h"

#include "platform/ui/Accessible.h"

IMPLEMENT_DYNAMIC(CTransparentStatic, CStatic)

BEGIN_MESSAGE_MAP(CTransparentStatic, CStatic)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_MESSAGE(WM_GETOBJECT, OnGetObject)
END_MESSAGE_MAP()

BOOL CTransparentStatic::PreCreateWindow(CREATESTRUCT& cs) {
  // The parent's pixels are what this label draws on.
  cs.dwExStyle |= WS_EX_TRANSPARENT;
  return CStatic::PreCreateWindow(cs);
}

void CTransparentStatic::PreSubclassWindow() {
  ModifyStyleEx(0, WS_EX_TRANSPARENT);
  CStatic::PreSubclassWindow();
}

void CTransparentStatic::SetWindowText(LPCTSTR lpszString) {
  m_strText = lpszString ? lpszString : "";
  CStatic::SetWindowText(m_strText);
  Invalidate(TRUE);
}

void CTransparentStatic::SetAccessibleName(LPCTSTR lpszName) {
  const CString name = lpszName ? lpszName : "";
  if (name == m_strAccName) return;
  m_strAccName = name;
  if (m_hWnd) NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, m_hWnd, OBJID_CLIENT, CHILDID_SELF);
}

LRESULT CTransparentStatic::OnGetObject(WPARAM wParam, LPARAM lParam) {
  if ((LONG)lParam != OBJID_AFXQUERY) return Default();
  auto* q = (AFXACCQUERY*)wParam;
  if (q->nAsk != AFXACC_DESCRIBE || q->nChild != CHILDID_SELF || m_strAccName.IsEmpty()) return FALSE;
  q->info.strName = m_strAccName;
  return TRUE;
}

UINT CTransparentStatic::DrawTextFlags(DWORD style) {
  UINT flags = 0;
  switch (style & SS_TYPEMASK) {
    case SS_CENTER: flags |= DT_CENTER; break;
    case SS_RIGHT: flags |= DT_RIGHT; break;
    default: flags |= DT_LEFT; break;
  }
  if (style & SS_CENTERIMAGE) flags |= DT_VCENTER | DT_SINGLELINE;
  if (style & SS_NOPREFIX) flags |= DT_NOPREFIX;
  if (style & SS_ENDELLIPSIS) flags |= DT_END_ELLIPSIS;
  if (style & SS_PATHELLIPSIS) flags |= DT_PATH_ELLIPSIS;
  if (style & SS_ELLIPSISMASK) flags |= DT_WORD_ELLIPSIS;
  if (!(style & SS_CENTERIMAGE) && !(style & SS_ELLIPSISMASK) && !(style & 0xC)) flags |= DT_WORDBREAK;
  return flags;
}

BOOL CTransparentStatic::OnEraseBkgnd(CDC*) { return TRUE; }

void CTransparentStatic::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  CString text;
  GetWindowText(text);
  CFont* font = GetFont();
  if (!font || !font->m_hObject) font = CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT));
  CFont* old = dc.SelectObject(font);
  dc.SetBkMode(TRANSPARENT);
  dc.DrawText(text, &rc, DrawTextFlags(GetStyle()));
  dc.SelectObject(old);
}

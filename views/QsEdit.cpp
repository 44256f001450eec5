#include "views/QsEdit.h"

#include <string>

IMPLEMENT_DYNAMIC(CQsEdit, CEdit)

BEGIN_MESSAGE_MAP(CQsEdit, CEdit)
  ON_WM_KEYUP()
  ON_WM_CHAR()
  ON_MESSAGE(WM_PASTE, OnPaste)
END_MESSAGE_MAP()

namespace {

// Whether the text at i starts with a character a number of some locale may hold: a digit, a
// sign, a decimal or grouping mark of any locale, or the user's own separators (which may be
// longer than one byte). Its length when it does, else 0. Which marks mean what is left to the
// reading, so that "2.5" in a decimal-comma locale is told of instead of read as 25.
size_t NumberCharAt(const std::string& in, size_t i) {
  const char c = in[i];
  if ((c >= '0' && c <= '9') || c == '.' || c == ',' || c == '+' || c == '-' || c == ' ' || c == '\'') return 1;
  const AFX_LOCALE_VALUES loc = AfxGetLocaleValues();
  for (const CString& sep : {loc.decimalSeparator, loc.thousandSeparator}) {
    const std::string s = (LPCTSTR)sep;
    if (!s.empty() && in.compare(i, s.size(), s) == 0) return s.size();
  }
  return 0;
}

}  // namespace

BOOL CQsEdit::GetValue(double& value) const {
  CString text;
  GetWindowText(text);
  return AfxParseUserNumber(text, value);
}

void CQsEdit::SetValue(double value, int nDecimals) { SetWindowText(AfxFormatUserNumber(value, nDecimals)); }

CString CQsEdit::FilterText(LPCTSTR lpszText, int nDecimals) {
  const std::string in = lpszText ? lpszText : "";
  const CString decimal = AfxGetLocaleValues().decimalSeparator;
  const std::string dec = decimal.IsEmpty() ? std::string(".") : std::string((LPCTSTR)decimal);
  std::string out;
  bool seenSeparator = false;
  int after = 0;
  for (size_t i = 0; i < in.size();) {
    const size_t n = NumberCharAt(in, i);
    if (!n) {
      ++i;
      continue;
    }
    if (!seenSeparator && in.compare(i, dec.size(), dec) == 0) {
      seenSeparator = true;
    } else if (seenSeparator && n == 1 && in[i] >= '0' && in[i] <= '9' && after++ >= nDecimals) {
      ++i;
      continue;
    }
    out.append(in, i, n);
    i += n;
  }
  return CString(out.c_str());
}

void CQsEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Control characters (editing keys, clipboard shortcuts) and what a number may hold go through.
  const std::string ch(1, (char)(unsigned char)nChar);
  if (nChar < 0x20 || (nChar < 0x80 && NumberCharAt(ch, 0))) {
    CEdit::OnChar(nChar, nRepCnt, nFlags);
    return;
  }
  ::MessageBeep(MB_OK);
}

LRESULT CQsEdit::OnPaste(WPARAM, LPARAM) {
  CString clip;
  if (!AfxGetClipboardText(clip)) return 0;
  // A pasted number keeps what a number may hold; whether it is one is told when it is read.
  const CString kept = FilterText(clip);
  if (!kept.IsEmpty()) ReplaceSel(kept, TRUE);
  return 0;
}

void CQsEdit::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == 13 || nChar == 10) {
    if (auto* finder = dynamic_cast<IHeightFinder*>(GetParent())) finder->Find();
  }
  CEdit::OnKeyUp(nChar, nRepCnt, nFlags);
}

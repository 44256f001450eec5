#include "views/AgroundWnd.h"

#include "model/QsDateTime.h"
#include "platform/core/AfxLocale.h"
#include "platform/core/AfxUserNumber.h"
#include "platform/ui/Accessible.h"
#include "platform/ui/CallLater.h"
#include "toolkit/CbDrawHelpers.h"
#include "views/ThemeColours.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

IMPLEMENT_DYNAMIC(CAgroundWnd, CWnd)

BEGIN_MESSAGE_MAP(CAgroundWnd, CWnd)
  ON_MESSAGE(WM_GETOBJECT, OnGetObject)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_CONTROL(CBN_SELCHANGE, CAgroundWnd::kTimeComboId, OnTimeSelChange)
  ON_CONTROL(CBN_EDITUPDATE, CAgroundWnd::kTimeComboId, OnTimeEditUpdate)
  ON_CONTROL(CBN_KILLFOCUS, CAgroundWnd::kTimeComboId, OnTimeKillFocus)
  ON_CONTROL(CBN_DROPDOWN, CAgroundWnd::kTimeComboId, OnTimeDropDown)
  ON_CONTROL(CBN_SELENDOK, CAgroundWnd::kTimeComboId, OnTimeSelEndOk)
  ON_CONTROL(CBN_SELENDCANCEL, CAgroundWnd::kTimeComboId, OnTimeSelEndCancel)
  ON_CONTROL(EN_UPDATE, CAgroundWnd::kDepthEditId, OnDepthUpdate)
  ON_CONTROL(EN_KILLFOCUS, CAgroundWnd::kDepthEditId, OnDepthKillFocus)
  ON_NOTIFY(UDN_DELTAPOS, CAgroundWnd::kDepthSpinId, OnSpinDelta)
END_MESSAGE_MAP()

namespace {

std::string Separator(const CString& s, const char* fallback) {
  return s.IsEmpty() ? std::string(fallback) : s.GetStdString();
}

// Keeps digits, the first decimal separator with at most two digits after it, and thousands
// separators before it; drops everything else.
std::string FilterDepth(const std::string& text, const std::string& dec, const std::string& thou, size_t caret,
                        size_t& newCaret, bool& keptAny) {
  std::string out;
  bool seenDecimal = false;
  int decimals = 0;
  keptAny = false;
  newCaret = 0;
  for (size_t i = 0; i < text.size();) {
    if (i < caret) newCaret = out.size();
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      if (!seenDecimal || decimals < 2) {
        out += c;
        keptAny = true;
        if (seenDecimal) ++decimals;
      }
      ++i;
    } else if (!seenDecimal && text.compare(i, dec.size(), dec) == 0) {
      out += dec;
      seenDecimal = true;
      keptAny = true;
      i += dec.size();
    } else if (!seenDecimal && !thou.empty() && thou != dec && text.compare(i, thou.size(), thou) == 0) {
      out += thou;
      keptAny = true;
      i += thou.size();
    } else {
      ++i;
    }
  }
  if (caret >= text.size()) newCaret = out.size();
  return out;
}

CString Metres(double metres, BOOL feet) {
  return feet ? AfxFormatUserNumber(metres * CAgroundWnd::kFeetPerMetre, 2) + "ft"
              : AfxFormatUserNumber(metres, 2) + "m";
}

}  // namespace

AGROUND_VERDICT ComputeAgroundVerdict(double D, double d, double X, double H, BOOL bFeet) {
  AGROUND_VERDICT v;
  v.dAgroundLevel = H - D + d;
  if (X == CAgroundWnd::kDropUnknown) {
    v.nStringId = 61235;
  } else if (X + d >= D) {
    v.nStringId = 61233;
  } else {
    v.nStringId = 61234;
    v.dClearance = D - X - d;
  }
  AfxLoadString(v.nStringId, v.strText);
  if (v.nStringId == 61234) {
    const CString amount = bFeet ? AfxFormatUserNumber(v.dClearance * CAgroundWnd::kFeetPerMetre, 1) + "ft"
                                 : AfxFormatUserNumber(v.dClearance, 1) + "m";
    v.strText.Replace("%1", amount);
  }
  return v;
}

CAgroundWnd::CAgroundWnd() = default;
CAgroundWnd::~CAgroundWnd() = default;

BOOL CAgroundWnd::Create(CWnd* pParent, const RECT& rect, UINT nID) {
  LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), ::GetSysColorBrush(COLOR_BTNFACE));
  return CreateEx(WS_EX_NOPARENTNOTIFY, cls, "", WS_CHILD | WS_VISIBLE, rect, pParent, nID);
}

void CAgroundWnd::MakeFonts(CDC* pDC) {
  if (m_normalFont.GetSafeHandle()) return;
  LOGFONT lf{};
  lf.lfHeight = 90;
  lf.lfWeight = 400;
  lf.lfCharSet = DEFAULT_CHARSET;
  std::strcpy(lf.lfFaceName, "MS Sans Serif");
  // The labels have fixed boxes and wrap inside them: with a font wider than the one they were
  // measured for, the end of a label would be cut off. Such a font is made smaller until the
  // longest label of each box fits on one line.
  // The values are bold in their own boxes: "Unknown" is the widest word they show.
  struct Fit {
    const char* text;
    int width;
    bool bold;
  } const fits[] = {{"Height Above Chart Datum:", 150, false},
                    {"Drop to Low Water", 150, false},
                    {"Draught of Boat", 150, false},
                    {"Depth of Water(ft):", 100, false},
                    {"Depth of Water(m):", 100, false},
                    {"Unknown", kValueWidth, true},
                    {"-99.99ft", kValueWidth, true}};
  CClientDC screen(nullptr);
  CDC* measure = pDC ? pDC : &screen;
  for (; lf.lfHeight > 60; lf.lfHeight -= 5) {
    CFont trial, trialBold;
    trial.CreatePointFontIndirect(&lf, pDC);
    LOGFONT bold = lf;
    bold.lfWeight = 700;
    trialBold.CreatePointFontIndirect(&bold, pDC);
    CFont* old = measure->SelectObject(&trial);
    bool fitsAll = true;
    for (const Fit& f : fits) {
      measure->SelectObject(f.bold ? &trialBold : &trial);
      fitsAll = fitsAll && measure->GetTextExtent(f.text).cx <= f.width;
    }
    measure->SelectObject(old);
    if (fitsAll) break;
  }
  m_normalFont.CreatePointFontIndirect(&lf, pDC);
  lf.lfWeight = 700;
  m_boldFont.CreatePointFontIndirect(&lf, pDC);
}

int CAgroundWnd::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  MakeFonts(nullptr);
  const DWORD style = WS_CHILD | WS_VISIBLE;
  struct Label {
    CTransparentStatic* label;
    const char* text;
    CRect rect;
    bool bold;
  } labels[] = {
      {&m_heightLabel, "Height Above Chart Datum:", CRect(12, 6, 162, 21), false},
      {&m_heightValue, "00.00m", CRect(170, 6, 170 + kValueWidth, 21), true},
      {&m_dropLabel, "Drop to Low Water", CRect(12, 25, 162, 40), false},
      {&m_dropValue, "00.00m", CRect(170, 25, 170 + kValueWidth, 40), true},
      {&m_draughtLabel, "Draught of Boat", CRect(12, 44, 162, 59), false},
      {&m_draughtValue, "00.00m", CRect(170, 44, 170 + kValueWidth, 59), true},
  };
  for (Label& l : labels) {
    if (!l.label->Create(l.text, style, l.rect, this)) return -1;
    l.label->SetFont(l.bold ? &m_boldFont : &m_normalFont);
  }
  // Each field follows its label, so the label names it to a screen reader.
  if (!m_timeLabel.Create("Time:", style, CRect(230, 15, 330, 30), this)) return -1;
  m_timeLabel.SetFont(&m_normalFont);
  const CString sep = AfxGetLocaleValues().timeSeparator;
  if (!m_timeCombo.Create(style | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN, CRect(335, 10, 415, 135), this, kTimeComboId))
    return -1;
  m_timeCombo.SetFont(&m_normalFont);
  for (int h = 0; h < 24; h += 2) {
    CString item;
    item.Format("%02d%s00", h, sep.GetString());
    m_timeCombo.AddString(item);
  }
  m_strLastValidTime = "12" + sep + "00";
  m_timeCombo.SetWindowText(m_strLastValidTime);
  if (!m_depthLabel.Create(m_bFeet ? "Depth of Water(ft):" : "Depth of Water(m):", style, CRect(230, 40, 330, 55),
                           this))
    return -1;
  m_depthLabel.SetFont(&m_normalFont);
  const int v = ::GetSystemMetrics(SM_CXVSCROLL);
  if (!m_depthEdit.Create(style | WS_TABSTOP | ES_AUTOHSCROLL, CRect(339, 39, 413 - v, 54), this, kDepthEditId))
    return -1;
  m_depthEdit.SetFont(&m_normalFont);
  if (!m_depthSpin.Create(style, CRect(413 - v, 37, 415, 56), this, kDepthSpinId)) return -1;
  UpdateResults();
  return 0;
}

void CAgroundWnd::OnDestroy() { CWnd::OnDestroy(); }

void CAgroundWnd::Draw(CDC* dc, const CRect& rc) {
  const COLORREF back = ThemeBackColour();
  dc->FillSolidRect(&rc, back);
  CCbDrawHelpers helpers;
  helpers.GradientFill(dc, &rc, ThemeGradientLight(), ThemeGradientMid(), FALSE);
  CBrush border(ThemeBorderColour());
  dc->FrameRect(&rc, &border);
  CRect box(335, 35, 415, 58);
  dc->DrawEdge(&box, EDGE_SUNKEN, BF_RECT);
  box.DeflateRect(2, 2);
  dc->FillSolidRect(&box, back);
}

void CAgroundWnd::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  Draw(&dc, rc);
  const int v = ::GetSystemMetrics(SM_CXVSCROLL);
  m_depthSpin.SetWindowPos(nullptr, 413 - v, 37, v, 19, SWP_NOZORDER | SWP_NOACTIVATE);
  m_depthEdit.SetWindowPos(nullptr, 339, 39, 74 - v, 17, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CAgroundWnd::SetDropToLowWater(double dMetres) {
  m_dDropToLowWater = dMetres;
  m_bDropUnknown = dMetres == kDropUnknown ? 1 : 0;
}

void CAgroundWnd::SetLabel(CTransparentStatic& label, CString& text, const CString& value) {
  text = value;
  if (label.GetSafeHwnd()) label.SetWindowText(value);
}

void CAgroundWnd::UpdateResults() {
  SetLabel(m_draughtValue, m_strDraught, Metres(m_dDraught, m_bFeet));
  SetLabel(m_dropValue, m_strDrop, m_bDropUnknown ? CString("Unknown") : Metres(m_dDropToLowWater, m_bFeet));
  SetLabel(m_heightValue, m_strHeight, Metres(m_dHeightAboveDatum, m_bFeet));
  // A reader reads each label with its value.
  if (m_heightLabel.GetSafeHwnd()) {
    m_heightLabel.SetAccessibleName("Height Above Chart Datum: " + m_strHeight);
    m_dropLabel.SetAccessibleName("Drop to Low Water: " + m_strDrop);
    m_draughtLabel.SetAccessibleName("Draught of Boat: " + m_strDraught);
  }
  if (m_hWnd) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CAgroundWnd::SetVerdictText(LPCTSTR lpszText) {
  const CString text = lpszText ? lpszText : "";
  if (text == m_strVerdict) return;
  m_strVerdict = text;
  if (!m_hWnd) return;
  NotifyWinEvent(EVENT_OBJECT_REORDER, m_hWnd, OBJID_CLIENT, CHILDID_SELF);
  if (!text.IsEmpty()) NotifyWinEvent(EVENT_OBJECT_SHOW, m_hWnd, OBJID_CLIENT, 1);
}

namespace {
CString ClockText(int nMinutes) {
  CString text;
  text.Format("%02d%s%02d", nMinutes / 60, AfxGetLocaleValues().timeSeparator.GetString(), nMinutes % 60);
  return text;
}
}  // namespace

void CAgroundWnd::SetUseCurrentTime(int bUse) {
  const BOOL was = m_bUseCurrentTime;
  m_bUseCurrentTime = bUse ? 1 : 0;
  if (!m_timeCombo.GetSafeHwnd()) return;
  m_timeCombo.EnableWindow(!bUse);
  if (was && !bUse) m_timeCombo.SetWindowText(m_strLastValidTime);
}

void CAgroundWnd::SetTimeMinutes(int nMinutes) {
  if (nMinutes < 0 || nMinutes >= 24 * 60) return;
  const CString text = ClockText(nMinutes);
  m_strLastValidTime = text;
  if (m_timeCombo.GetSafeHwnd() && !m_bUseCurrentTime) m_timeCombo.SetWindowText(text);
}

void CAgroundWnd::ShowTimeInUse(int nMinutes) {
  if (!m_bUseCurrentTime || nMinutes < 0 || nMinutes >= 24 * 60 || !m_timeCombo.GetSafeHwnd()) return;
  const CString text = ClockText(nMinutes);
  CString shown;
  m_timeCombo.GetWindowText(shown);
  if (shown != text) m_timeCombo.SetWindowText(text);
}

CString CAgroundWnd::GetTimeText() const {
  CString text;
  if (m_timeCombo.GetSafeHwnd())
    m_timeCombo.GetWindowText(text);
  else
    text = m_strLastValidTime;
  return text;
}

int CAgroundWnd::GetTimeMinutes() const {
  CQsDateTime t;
  // The user's choice, also while the box shows the current time or the one the open list's
  // arrows reach, not yet taken.
  if (!t.ParseTime(m_bUseCurrentTime || m_bListOpen ? m_strLastValidTime : GetTimeText())) return 0;
  return t.GetHour() * 60 + t.GetMinute();
}

CString CAgroundWnd::GetDepthText() const {
  CString text;
  if (m_depthEdit.GetSafeHwnd()) m_depthEdit.GetWindowText(text);
  return text;
}

void CAgroundWnd::SetDepthOfWater(double dValue) {
  const CString text = AfxFormatUserNumber(dValue, 2);
  double value = 0;
  CString unused;
  if (ReadDepth(text, value, unused)) m_dLastDepth = value;
  if (m_depthEdit.GetSafeHwnd()) m_depthEdit.SetWindowText(text);
}

double CAgroundWnd::MaxShownDepth() const { return m_bFeet ? kMaxDepthMetres * kFeetPerMetre : kMaxDepthMetres; }

BOOL CAgroundWnd::ReadDepth(const CString& text, double& value, CString& rMessage) const {
  return AfxReadUserNumber(text, 0.0, MaxShownDepth(), "the depth of water", m_bFeet ? "ft" : "m", value, rMessage);
}

double CAgroundWnd::ShownDepth() const {
  if (!m_depthEdit.GetSafeHwnd()) return m_dLastDepth;
  double value = 0.0;
  CString unused;
  return ReadDepth(GetDepthText(), value, unused) ? value : m_dLastDepth;
}

double CAgroundWnd::GetDepthOfWater() const {
  const double value = ShownDepth();
  return m_bFeet ? value / kFeetPerMetre : value;
}

void CAgroundWnd::SetFeet(int bFeet) {
  bFeet = bFeet ? 1 : 0;
  if (bFeet == m_bFeet) return;
  const double shown = ShownDepth();
  m_bFeet = bFeet;
  m_strDepthLabel = bFeet ? "Depth of Water(ft):" : "Depth of Water(m):";
  if (m_depthLabel.GetSafeHwnd()) m_depthLabel.SetWindowText(m_strDepthLabel);
  SetDepthOfWater(bFeet ? shown * kFeetPerMetre : shown / kFeetPerMetre);
  UpdateResults();
}

void CAgroundWnd::CheckTime() {
  if (m_bUseCurrentTime) return;  // the box shows the current time, not a choice
  const CString text = GetTimeText();
  CQsDateTime t;
  if (!t.ParseTime(text)) return;
  m_strLastValidTime = text;
  if (m_pHost) m_pHost->UpdateTimeMark();
}

void CAgroundWnd::OnTimeSelChange() {
  const int sel = m_timeCombo.GetCurSel();
  if (sel >= 0) {
    CString item;
    m_timeCombo.GetLBText(sel, item);
    m_timeCombo.SetWindowText(item);
  }
  if (!m_bListOpen) CheckTime();
}

void CAgroundWnd::OnTimeEditUpdate() {
  if (!m_bListOpen) CheckTime();
}

void CAgroundWnd::OnTimeDropDown() {
  m_bListOpen = TRUE;
  m_strTimeAtDrop = GetTimeText();
}

void CAgroundWnd::OnTimeSelEndOk() {
  m_bListOpen = FALSE;
  CheckTime();
}

void CAgroundWnd::OnTimeSelEndCancel() {
  if (!m_bListOpen) return;
  m_bListOpen = FALSE;
  if (m_timeCombo.GetSafeHwnd()) m_timeCombo.SetWindowText(m_strTimeAtDrop);
}

void CAgroundWnd::OnTimeKillFocus() {
  if (m_bUseCurrentTime) return;
  if (m_timeCombo.GetSafeHwnd()) m_timeCombo.SetWindowText(m_strLastValidTime);
  CheckTime();
}

void CAgroundWnd::OnDepthUpdate() {
  if (m_bFiltering) return;
  const CString text = GetDepthText();
  if (text == m_strLastFiltered) return;
  const AFX_LOCALE_VALUES loc = AfxGetLocaleValues();
  int start = 0, end = 0;
  m_depthEdit.GetSel(start, end);
  size_t caret = 0;
  bool kept = false;
  const std::string filtered =
      FilterDepth(text.GetStdString(), Separator(loc.decimalSeparator, "."), loc.thousandSeparator.GetStdString(),
                  static_cast<size_t>(std::max(start, 0)), caret, kept);
  m_strLastFiltered = CString(filtered.c_str());
  if (m_strLastFiltered != text) {
    m_bFiltering = TRUE;
    m_depthEdit.SetWindowText(m_strLastFiltered);
    m_depthEdit.SetSel(static_cast<int>(caret), static_cast<int>(caret));
    m_bFiltering = FALSE;
  }
  // Text that is no depth (yet) gives the verdict of the depth before it (ShownDepth).
  if (kept && m_pHost) m_pHost->RefreshAgroundStatus();
}

void CAgroundWnd::OnDepthKillFocus() {
  double value = 0;
  CString message;
  const CString text = GetDepthText();
  if (ReadDepth(text, value, message)) {
    m_dLastDepth = value;
    return;
  }
  // A field left empty gets its depth back without a word; anything else typed is told of.
  CString trimmed = text;
  trimmed.Trim();
  // The old depth comes back, and the user hears why the typed one was not taken.
  SetDepthOfWater(m_dLastDepth);
  if (m_pHost) m_pHost->RefreshAgroundStatus();
  if (!trimmed.IsEmpty()) AfxCallLater(0, [message] { AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION); });
}

void CAgroundWnd::OnSpinDelta(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;  // the change is always allowed
  const NMUPDOWN* ud = reinterpret_cast<const NMUPDOWN*>(pNMHDR);
  const double value = ShownDepth();
  const double top = MaxShownDepth();
  if (ud->iDelta < 0 && value < top)
    SetDepthOfWater(std::min(value + 0.5, top));
  else if (ud->iDelta > 0 && value >= 0.5)
    SetDepthOfWater(value - 0.5);
}

// The running-aground panel under the graph: the user's time of day and depth of water at the
// boat, and the tide height then, the drop to the next low water and the boat's draught. The
// frame pushes the heights in, reads the time and depth back and gives the verdict
// (ComputeAgroundVerdict below).
#pragma once

#include "platform/ui/AfxWin.h"
#include "views/TransparentStatic.h"
#include "views/ViewHost.h"

// What the frame shows in the status bar and as the graph's aground level. All heights in
// metres; the drop -100 means it is unknown.
struct AGROUND_VERDICT {
  UINT nStringId = 0;  // 61233 aground, 61234 clear, 61235 unknown
  CString strText;
  double dClearance = 0;     // water under the boat at the next low water
  double dAgroundLevel = 0;  // height above datum at which the boat touches
};
AGROUND_VERDICT ComputeAgroundVerdict(double dDepth, double dDraught, double dDrop, double dHeightAboveDatum,
                                      BOOL bFeet);

class CAgroundWnd : public CWnd {
  DECLARE_DYNAMIC(CAgroundWnd)
  DECLARE_MESSAGE_MAP()
 public:
  static constexpr UINT kDefaultId = 118;
  static constexpr UINT kTimeComboId = 120, kDepthEditId = 121, kDepthSpinId = 122;
  // No sounding is deeper: a depth beyond it is a slip of the keyboard.
  static constexpr double kMaxDepthMetres = 10000.0;
  static constexpr double kDropUnknown = -100.0;
  static constexpr double kFeetPerMetre = 3.2808;
  // The width of a value's box, up to the time label.
  static constexpr int kValueWidth = 56;

  CAgroundWnd();
  ~CAgroundWnd() override;

  void SetHost(IViewHost* pHost) { m_pHost = pHost; }
  using CWnd::Create;
  BOOL Create(CWnd* pParent, const RECT& rect, UINT nID = kDefaultId);

  void SetDraught(double dMetres) { m_dDraught = dMetres; }
  double GetDraught() const { return m_dDraught; }
  void SetHeightAboveDatum(double dMetres) { m_dHeightAboveDatum = dMetres; }
  double GetHeightAboveDatum() const { return m_dHeightAboveDatum; }
  void SetDropToLowWater(double dMetres);
  double GetDropToLowWater() const { return m_dDropToLowWater; }
  int IsDropUnknown() const { return m_bDropUnknown; }
  void UpdateResults();
  // The frame's verdict ("You will run aground at the next low water."): a screen reader is
  // told of it when it changes.
  void SetVerdictText(LPCTSTR lpszText);
  CString GetVerdictText() const { return m_strVerdict; }
  void SetUseCurrentTime(int bUse);
  BOOL IsUseCurrentTime() const { return m_bUseCurrentTime; }
  int GetTimeMinutes() const;
  // Puts a time of day (minutes after midnight) in the time combo, as the user would type it.
  void SetTimeMinutes(int nMinutes);
  // While the current time is used: the greyed box shows that time (minutes of the day); the
  // time the user chose comes back when it is no longer used.
  void ShowTimeInUse(int nMinutes);
  void SetDepthOfWater(double dValue);  // in the units shown
  double GetDepthOfWater() const;       // metres
  void SetFeet(int bFeet);
  int IsFeet() const { return m_bFeet; }

  // The texts shown, for the frame's tests and tools.
  CString GetHeightText() const { return m_strHeight; }
  CString GetDropText() const { return m_strDrop; }
  CString GetDraughtText() const { return m_strDraught; }
  CString GetDepthText() const;
  CString GetDepthLabel() const { return m_strDepthLabel; }
  CString GetTimeText() const;
  CComboBox* GetTimeCombo() { return &m_timeCombo; }
  CEdit& GetDepthEdit() { return m_depthEdit; }
  CWnd& GetDropValueLabel() { return m_dropValue; }
  CFont& GetValueFont() { return m_boldFont; }

  void Draw(CDC* pDC, const CRect& rc);

  int OnCreate(LPCREATESTRUCT lpcs);
  void OnDestroy();
  void OnPaint();
  // What a screen reader reads of the page (ViewAccessible.cpp).
  LRESULT OnGetObject(WPARAM wParam, LPARAM lParam);
  void OnTimeSelChange();
  void OnTimeEditUpdate();
  void OnTimeKillFocus();
  // While the time list is open the arrows only show a time; Enter takes it, Esc puts the
  // time before back.
  void OnTimeDropDown();
  void OnTimeSelEndOk();
  void OnTimeSelEndCancel();
  void OnDepthUpdate();
  void OnDepthKillFocus();
  void OnSpinDelta(NMHDR* pNMHDR, LRESULT* pResult);

 private:
  void CheckTime();
  // The depth in the units shown: the edit's number, or while its text is no number or out of
  // range, the depth it had before.
  double ShownDepth() const;
  // The largest depth in the units shown.
  double MaxShownDepth() const;
  // Whether the text is a depth; the message for the user when it is not.
  BOOL ReadDepth(const CString& text, double& value, CString& rMessage) const;
  void SetLabel(CTransparentStatic& label, CString& text, const CString& value);
  void MakeFonts(CDC* pDC);

  IViewHost* m_pHost = nullptr;
  CString m_strLastFiltered;
  int m_bDropUnknown = 0;
  CString m_strLastValidTime;
  BOOL m_bListOpen = FALSE;
  CString m_strTimeAtDrop;
  CString m_strVerdict;
  double m_dLastDepth = 0;  // units shown: the depth set, or left in the field, last
  CTransparentStatic m_depthLabel;
  CTransparentStatic m_timeLabel;
  CEdit m_depthEdit;
  CSpinButtonCtrl m_depthSpin;
  CComboBox m_timeCombo;
  int m_bFeet = 0;
  CTransparentStatic m_draughtValue;
  CFont m_boldFont;
  CFont m_normalFont;
  CTransparentStatic m_dropLabel, m_dropValue, m_heightLabel, m_heightValue, m_draughtLabel;
  double m_dDraught = 1.0;
  double m_dDropToLowWater = 0;
  double m_dHeightAboveDatum = 0;
  CString m_strHeight, m_strDrop, m_strDraught;
  CString m_strDepthLabel = "Depth of Water(m):";
  BOOL m_bFiltering = FALSE;
  BOOL m_bUseCurrentTime = FALSE;
};

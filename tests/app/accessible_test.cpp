// The main window as a screen reader reads it: the frame by its title, the menu bar and its
// menus, the toolbars' buttons and combos, the ports tree, the tide times, the status bar and
// the pages, read and driven through the accessibility objects.
#include "tests/app/FrameFixture.h"

#include "app/DialogsResource.h"
#include "app/LeftPane.h"
#include "app/RightPane.h"
#include "platform/core/AfxUserNumber.h"

#include <cstdlib>
#include <map>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace app_test;

bool has(const CString& words, const char* word) {
  std::string s = std::string(" ") + (LPCTSTR)words + " ";
  return s.find(std::string(" ") + word + " ") != std::string::npos;
}

std::vector<std::string> names(const std::vector<AFXTESTACCNODE>& nodes) {
  std::vector<std::string> out;
  for (const AFXTESTACCNODE& n : nodes) out.push_back((LPCTSTR)n.strName);
  return out;
}

class Reader : public Program {
 protected:
  void SetUp() override {
    Program::SetUp();
    AfxTestAccessibilityOn();
  }
  HWND Frame() const { return m_frame->GetSafeHwnd(); }
};

TEST_F(Reader, TheMainWindowReadsAsTheUserSeesIt) {
  ASSERT_NE(nullptr, Start());
  CString title;
  m_frame->GetWindowText(title);
  AFXTESTACCNODE n;
  ASSERT_TRUE(AfxTestAccFind(Frame(), "Window", title, &n)) << (LPCTSTR)AfxTestAccTree(Frame(), 2);

  // The menu bar and its menus.
  std::vector<AFXTESTACCNODE> menus;
  ASSERT_TRUE(AfxTestAccChildren(Frame(), "MenuBar", nullptr, &menus)) << (LPCTSTR)AfxTestAccTree(Frame(), 3);
  std::vector<std::string> shown;
  for (const AFXTESTACCNODE& m : menus)
    if (!has(m.strStates, "invisible")) shown.push_back((LPCTSTR)m.strName);
  EXPECT_EQ(shown, (std::vector<std::string>{"File", "View", "Tides", "Ports", "Map", "Help"}));
  for (const AFXTESTACCNODE& m : menus) {
    EXPECT_STREQ(m.strRole, "MenuItem");
    EXPECT_TRUE(has(m.strStates, "haspopup") && has(m.strStates, "collapsed")) << (LPCTSTR)m.strName;
  }

  // A toolbar's buttons are named by their tooltips; the date combos are combo boxes.
  ASSERT_TRUE(AfxTestAccFind(Frame(), "ToolBar", "Standard", &n)) << (LPCTSTR)AfxTestAccTree(Frame(), 2);
  EXPECT_GT(n.nChildren, 3);
  std::vector<AFXTESTACCNODE> tools;
  ASSERT_TRUE(AfxTestAccChildren(Frame(), "ToolBar", "Standard", &tools));
  int combos = 0, buttons = 0;
  for (const AFXTESTACCNODE& t : tools) {
    if (t.strRole == CString("ComboBox")) ++combos;
    if (t.strRole == CString("Button")) {
      ++buttons;
      EXPECT_FALSE(t.strName.IsEmpty()) << "an unnamed toolbar button";
    }
  }
  EXPECT_GE(combos, 3);
  EXPECT_GE(buttons, 3);

  // The graph by its title, the tide times as rows of time and height.
  ASSERT_TRUE(AfxTestAccFind(Frame(), "Chart", Right().Graph().GetTitle(), &n)) << (LPCTSTR)AfxTestAccTree(Frame(), 6);
  EXPECT_NE(-1, Right().Graph().GetTitle().Find(" - "));
  std::vector<AFXTESTACCNODE> rows;
  ASSERT_TRUE(AfxTestAccChildren(Frame(), "List", "Tide times", &rows));
  ASSERT_EQ((int)rows.size(), Left().TideTimes().GetCount());
  ASSERT_FALSE(rows.empty());
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_STREQ(rows[i].strRole, "ListItem");
    EXPECT_EQ(rows[i].strName, Left().TideTimes().GetSpokenText((int)i));
  }

  // The status bar's panes as labels with their text.
  std::vector<AFXTESTACCNODE> panes;
  ASSERT_TRUE(AfxTestAccChildren(Frame(), "StatusBar", nullptr, &panes));
  std::vector<std::string> texts = names(panes);
  EXPECT_NE(std::find(texts.begin(), texts.end(), std::string((LPCTSTR)Pane(ID_INDICATOR_SUNRISE))), texts.end());
  EXPECT_FALSE(Pane(ID_INDICATOR_SUNRISE).IsEmpty());

  // The ports tree with its countries; the port's caption; the aground panel's fields named
  // by their labels.
  ASSERT_TRUE(AfxTestAccFind(Frame(), "Tree", "Ports", &n));
  EXPECT_GT(n.nChildren, 5);
  EXPECT_TRUE(AfxTestAccFind(Frame(), "StaticText", Left().PortName().GetText(), &n));
  ASSERT_TRUE(AfxTestAccFind(Frame(), "Pane", "Running aground", &n));
  EXPECT_TRUE(AfxTestAccFind(Frame(), "ComboBox", "Time:", &n));
  EXPECT_TRUE(AfxTestAccFind(Frame(), "EditableText", "Depth of Water(m):", &n));
  EXPECT_TRUE(AfxTestAccFind(Frame(), "SpinBox", "Depth of Water(m):", &n));
  ASSERT_TRUE(AfxTestAccFind(Frame(), "TreeItem", "England", &n));
  EXPECT_TRUE(has(n.strStates, "collapsed") || has(n.strStates, "expanded")) << (LPCTSTR)n.strStates;
}

TEST_F(Reader, MenusOpenAndTellTheirItemsAndTheFocus) {
  ASSERT_NE(nullptr, Start());
  // Opened by the mouse, the menu tells the reader it opened and when it closes.
  std::vector<CString> events;
  AfxTestAccRecordEvents(&events);
  ClickMenuTitle(m_frame, 2);
  Settle();
  ASSERT_EQ(OpenPopupBars().size(), 1u);
  AfxTestKeyStroke(VK_ESCAPE);
  AfxTestKeyStroke(VK_ESCAPE);
  Settle();
  AfxTestAccRecordEvents(nullptr);
  EXPECT_NE(std::find(events.begin(), events.end(), CString("PopupMenuStart PopupMenu 'Tides'")), events.end());
  EXPECT_NE(std::find(events.begin(), events.end(), CString("PopupMenuEnd PopupMenu 'Tides'")), events.end());
  ASSERT_TRUE(OpenPopupBars().empty());

  ASSERT_TRUE(AfxTestAccDo(Frame(), "MenuItem", "Tides", "ShowMenu"));
  Settle();
  std::vector<CCbPopupBar*> open = OpenPopupBars();
  ASSERT_EQ(open.size(), 1u);
  // The open menu is the item's child, its items with their keys and states.
  AFXTESTACCNODE tides;
  ASSERT_TRUE(AfxTestAccFind(Frame(), "MenuItem", "Tides", &tides));
  EXPECT_TRUE(has(tides.strStates, "expanded")) << (LPCTSTR)tides.strStates;
  EXPECT_EQ(tides.nChildren, 1);
  std::vector<AFXTESTACCNODE> items;
  ASSERT_TRUE(AfxTestAccChildren(open[0]->GetSafeHwnd(), "PopupMenu", "Tides", &items))
      << (LPCTSTR)AfxTestAccTree(open[0]->GetSafeHwnd(), 1);
  ASSERT_GT(items.size(), 3u);
  bool shortcut = false;
  for (const AFXTESTACCNODE& i : items) {
    EXPECT_STREQ(i.strRole, "MenuItem");
    if (!i.strShortcut.IsEmpty()) shortcut = true;
  }
  EXPECT_TRUE(shortcut) << "no item tells its keys";
  // Moving by key focuses the items in turn, and the reader is told.
  events.clear();
  AfxTestAccRecordEvents(&events);
  AfxTestKeyStroke(VK_DOWN);
  Settle();
  AfxTestAccRecordEvents(nullptr);
  bool told = false;
  for (const CString& e : events) told |= e.Find("Focus MenuItem '") == 0;
  EXPECT_TRUE(told) << events.size();
  AFXTESTACCNODE focused;
  EXPECT_TRUE(AfxTestAccFind(open[0]->GetSafeHwnd(), "MenuItem", nullptr, &focused));
  std::vector<AFXTESTACCNODE> now;
  ASSERT_TRUE(AfxTestAccChildren(open[0]->GetSafeHwnd(), "PopupMenu", "Tides", &now));
  int nFocused = 0;
  for (const AFXTESTACCNODE& i : now) nFocused += has(i.strStates, "focused");
  EXPECT_EQ(nFocused, 1);
  AfxTestKeyStroke(VK_ESCAPE);
  AfxTestKeyStroke(VK_ESCAPE);
  Settle();
}

TEST_F(Reader, TheTreeExpandsAndTheMonthComboChangesTheGraph) {
  ASSERT_NE(nullptr, Start());
  std::vector<AFXTESTACCNODE> before;
  ASSERT_TRUE(AfxTestAccChildren(Frame(), "Tree", nullptr, &before));
  AFXTESTACCNODE england;
  ASSERT_TRUE(AfxTestAccFind(Frame(), "TreeItem", "England", &england));
  const char* act = has(england.strStates, "collapsed") ? "Expand" : "Collapse";
  ASSERT_TRUE(AfxTestAccDo(Frame(), "TreeItem", "England", act));
  Settle();
  std::vector<AFXTESTACCNODE> after;
  ASSERT_TRUE(AfxTestAccChildren(Frame(), "Tree", nullptr, &after));
  if (std::string(act) == "Expand")
    EXPECT_GT(after.size(), before.size());
  else
    EXPECT_LT(after.size(), before.size());

  const CString graph = Right().Graph().GetTitle();
  AFXTESTACCNODE month;
  ASSERT_TRUE(AfxTestAccFind(Frame(), "ComboBox", nullptr, &month));
  // The month combo: the one whose value is a month's name.
  std::vector<AFXTESTACCNODE> tools;
  ASSERT_TRUE(AfxTestAccChildren(Frame(), "ToolBar", "Standard", &tools));
  const CString monthText = m_frame->GetMonthCombo()->GetItemText(m_frame->GetMonthCombo()->GetCurSel());
  const AFXTESTACCNODE* found = nullptr;
  for (const AFXTESTACCNODE& t : tools)
    if (t.strRole == CString("ComboBox") && t.strValue == monthText) found = &t;
  ASSERT_TRUE(found) << (LPCTSTR)monthText;
  const int to = ((int)found->dNumber + 1) % 12;
  std::vector<CString> events;
  AfxTestAccRecordEvents(&events);
  ASSERT_TRUE(AfxTestAccSetText(Frame(), "ComboBox", found->strName, m_frame->GetMonthCombo()->GetItemText(to)));
  Settle();
  AfxTestAccRecordEvents(nullptr);
  EXPECT_NE(std::find(events.begin(), events.end(), "NameChanged Chart '" + Right().Graph().GetTitle() + "'"),
            events.end());
  EXPECT_EQ(m_frame->GetSelectedDate().GetMonth(), to + 1);
  EXPECT_NE(Right().Graph().GetTitle(), graph);
  AFXTESTACCNODE n;
  EXPECT_TRUE(AfxTestAccFind(Frame(), "Chart", Right().Graph().GetTitle(), &n));
}

}  // namespace

namespace {

// A dialog of the program's templates that notes OK and Cancel instead of ending.
class CNotingDlg : public CDialog {
 public:
  explicit CNotingDlg(UINT id) : CDialog(id) {}
  std::vector<std::string> ends;
  void OnOK() override { ends.push_back("ok"); }
  void OnCancel() override { ends.push_back("cancel"); }
};

// Each of the program's dialogs: Tab reaches every control that takes the focus, once a round,
// in the template's order; each such control has a name a reader says; Enter is OK, Esc is Cancel.
TEST_F(Reader, EveryDialogIsKeyboardReachableAndNamed) {
  AfxWinInit(0, nullptr);
  // The port picker's OK waits for a port: Enter there presses the focused Cancel.
  const struct {
    UINT id;
    const char* enter;
  } dialogs[] = {{IDD_DATA_EXPORT, "ok"}, {IDD_WARNING, "ok"},    {IDD_TIP, "ok"}, {IDD_ABOUTBOX, "ok"},
                 {291, "ok"} /* GPS */,   {176, "ok"} /* JPEG */, {188, "cancel"} /* port */};
  for (const auto& d : dialogs) {
    SCOPED_TRACE(d.id);
    CNotingDlg dlg(d.id);
    ASSERT_TRUE(dlg.Create(d.id));
    dlg.ShowWindow(SW_SHOW);
    // The template's order (the layer lists children from the top of the z-order, the last
    // made first): every visible, enabled tab stop.
    std::vector<HWND> kids;
    for (HWND c = ::GetWindow(dlg.m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) kids.insert(kids.begin(), c);
    std::vector<std::string> expected, seen;
    CWnd* first = nullptr;
    for (HWND c : kids)
      if ((::GetWindowLong(c, GWL_STYLE) & WS_TABSTOP) && ::IsWindowVisible(c) && ::IsWindowEnabled(c)) {
        if (!first) first = CWnd::FromHandle(c);
        expected.push_back(std::to_string(::GetDlgCtrlID(c)));
      }
    if (!first) {
      ADD_FAILURE() << "nothing takes the focus";
      continue;
    }
    first->SetFocus();
    for (size_t k = 0; k < expected.size(); ++k) {
      HWND f = ::GetFocus();
      seen.push_back(f ? std::to_string(::GetDlgCtrlID(f)) : "none");
      // Every control the keys reach has a name.
      std::vector<AFXTESTACCNODE> nodes;
      ASSERT_TRUE(AfxTestAccChildren(dlg.m_hWnd, "Dialog", nullptr, &nodes));
      AFXTESTACCNODE n;
      for (const AFXTESTACCNODE& c : nodes)
        if (has(c.strStates, "focused")) n = c;
      EXPECT_FALSE(n.strName.IsEmpty() && n.strRole != CString("EditableText"))
          << "control " << seen.back() << " " << (LPCTSTR)n.strRole;
      AfxTestKeyStroke(VK_TAB);
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(::GetFocus(), first->GetSafeHwnd()) << "Tab did not come round";
    // Enter from a control that is not a button is the default button; Esc is Cancel.
    dlg.GotoDlgCtrl(first);
    AfxTestKeyStroke(VK_RETURN);
    AfxTestKeyStroke(VK_ESCAPE);
    EXPECT_EQ(dlg.ends, (std::vector<std::string>{d.enter, "cancel"}));
    dlg.DestroyWindow();
  }
}

}  // namespace

// The tide as text: each water says what it is and where it is drawn; the graph's description
// holds the day's waters, the verdict and a change of the clocks.
TEST_F(Reader, TheTideIsReadAsText) {
  ASSERT_NE(nullptr, Start());
  CTideTimesWnd& times = Left().TideTimes();
  ASSERT_GE(times.GetCount(), 2);
  std::vector<AFXTESTACCNODE> rows;
  ASSERT_TRUE(AfxTestAccChildren(Frame(), "List", "Tide times", &rows));
  ASSERT_EQ((int)rows.size(), times.GetCount());
  int highs = 0, lows = 0;
  for (const AFXTESTACCNODE& r : rows) {
    const std::string name = (LPCTSTR)r.strName;
    highs += name.rfind("High water ", 0) == 0;
    lows += name.rfind("Low water ", 0) == 0;
    EXPECT_TRUE(name.size() > 4 && name.compare(name.size() - 2, 2, " m") == 0) << name;
  }
  EXPECT_EQ(highs + lows, (int)rows.size());
  EXPECT_LE(std::abs(highs - lows), 1);
  // Real extents: one row each, below the header, inside the list.
  AFXTESTACCNODE list;
  ASSERT_TRUE(AfxTestAccFind(Frame(), "List", "Tide times", &list));
  const CRect box(list.rcScreen);
  for (size_t c = 0; c < rows.size(); ++c) {
    const CRect r(rows[c].rcScreen);
    EXPECT_TRUE(r.top >= box.top + 15 && r.bottom <= box.bottom && r.left >= box.left && r.right <= box.right) << c;
    EXPECT_GT(r.Height(), 10);
    EXPECT_GT(r.Width(), 100);
    if (c) {
      EXPECT_GE(r.top, CRect(rows[c - 1].rcScreen).bottom);
    }
  }
  // The graph's description.
  AFXTESTACCNODE graph;
  ASSERT_TRUE(AfxTestAccFind(Frame(), "Chart", Right().Graph().GetTitle(), &graph));
  const std::string d = (LPCTSTR)graph.strDescription;
  EXPECT_EQ(d.rfind((LPCTSTR)Right().Graph().GetTitle(), 0), 0u) << d;
  for (int i = 0; i < times.GetCount(); ++i) EXPECT_NE(d.find((LPCTSTR)times.GetSpokenText(i)), std::string::npos) << d;
  EXPECT_NE(d.find((LPCTSTR)Pane(ID_INDICATOR_AGROUND)), std::string::npos) << d;
  // A day the clocks go forward says so (the graph's own caption).
  PickDate(28, 3, 2027);
  Settle();
  const CString caption = Right().Graph().GetTimeCaption();
  ASSERT_NE(-1, caption.Find("clocks go")) << (LPCTSTR)caption << " (a port without summer time?)";
  ASSERT_TRUE(AfxTestAccFind(Frame(), "Chart", Right().Graph().GetTitle(), &graph));
  EXPECT_NE(std::string((LPCTSTR)graph.strDescription).find((LPCTSTR)caption), std::string::npos)
      << (LPCTSTR)graph.strDescription;
}

// Ctrl+F and Ctrl+M: the graph's description says the waters in the new unit at once, and a
// reader is told that it changed.
TEST_F(Reader, TheGraphsDescriptionFollowsTheUnits) {
  ASSERT_NE(nullptr, Start());
  CTideTimesWnd& times = Left().TideTimes();
  ASSERT_GE(times.GetCount(), 2);
  for (const char* unit : {" ft", " m"}) {
    SCOPED_TRACE(unit);
    std::vector<CString> events;
    AfxTestAccRecordEvents(&events);
    AfxTestKeyStroke(unit[1] == 'f' ? 'F' : 'M', AFX_TEST_CTRL, unit[1] == 'f' ? "\x06" : "\x0d");
    Settle();
    AfxTestAccRecordEvents(nullptr);
    ASSERT_EQ(m_frame->IsFeet(), unit[1] == 'f');
    AFXTESTACCNODE graph;
    ASSERT_TRUE(AfxTestAccFind(Frame(), "Chart", Right().Graph().GetTitle(), &graph));
    const std::string d = (LPCTSTR)graph.strDescription;
    for (int i = 0; i < times.GetCount(); ++i) {
      const std::string water = (LPCTSTR)times.GetSpokenText(i);
      EXPECT_EQ(water.compare(water.size() - strlen(unit), strlen(unit), unit), 0) << water;
      EXPECT_NE(d.find(water), std::string::npos) << d;
    }
    EXPECT_NE(std::find(events.begin(), events.end(), "DescriptionChanged Chart '" + Right().Graph().GetTitle() + "'"),
              events.end());
  }
}

// A new day on the graph is told as a notification of its title wherever the focus is, but not
// again with the focus on the graph, which reads its own name, nor for the table's months.
TEST_F(Reader, ANewDayOnTheGraphIsToldWhereverTheFocusIs) {
  ASSERT_NE(nullptr, Start());
  CGraphWnd& graph = Right().Graph();
  std::vector<CString> events;
  auto step = [&](UINT id) {
    events.clear();
    AfxTestAccRecordEvents(&events);
    Command(id);
    AfxTestAccRecordEvents(nullptr);
  };
  // The running-aground verdict is a notification of its own; the graph's begin with its port.
  const CString port = graph.GetTitle().Left(graph.GetTitle().Find(" - "));
  ASSERT_FALSE(port.IsEmpty());
  auto notified = [&] {
    return std::count_if(events.begin(), events.end(),
                         [&](const CString& e) { return e.Find("ObjectShow Notification '" + port) == 0; });
  };
  EXPECT_TRUE(graph.GetAnnouncement().IsEmpty()) << "told at start-up";
  Left().TideTimes().SetFocus();
  Settle();
  for (UINT id : {ID_NEXT, ID_PREVIOUS}) {
    SCOPED_TRACE(id);
    const CQsDateTime before = Selected();
    step(id);
    ASSERT_FALSE(Selected() == before);
    const CString title = graph.GetTitle();
    EXPECT_NE(-1, title.Find(Selected().Format("%a %#d %b %Y"))) << (LPCTSTR)title;
    EXPECT_NE(std::find(events.begin(), events.end(), "ObjectShow Notification '" + title + "'"), events.end());
    EXPECT_EQ(1, notified());
    AFXTESTACCNODE n;
    EXPECT_TRUE(AfxTestAccFind(Frame(), "Notification", title, &n)) << (LPCTSTR)AfxTestAccTree(graph.GetSafeHwnd());
  }
  // A date picked in the toolbar's lists.
  events.clear();
  AfxTestAccRecordEvents(&events);
  PickDate(28, 3, 2027);
  Settle();
  AfxTestAccRecordEvents(nullptr);
  EXPECT_NE(std::find(events.begin(), events.end(), "ObjectShow Notification '" + graph.GetTitle() + "'"),
            events.end());
  // With the focus on the graph its name change is what is read.
  graph.SetFocus();
  Settle();
  step(ID_NEXT);
  EXPECT_NE(std::find(events.begin(), events.end(), "NameChanged Chart '" + graph.GetTitle() + "'"), events.end());
  EXPECT_EQ(0, notified());
  EXPECT_FALSE(AfxTestAccFind(Frame(), "Notification", graph.GetTitle()));
  // The table steps by month and reads its own rows.
  Command(ID_VIEW_TABLE);
  Left().TideTimes().SetFocus();
  Settle();
  step(ID_NEXT);
  EXPECT_EQ(0, notified());
}

// The date lists, the time combo and the depth read as the texts shown; the open list gives its
// items; the toolbar's toggles and the menus' check items say they can be checked.
TEST_F(Reader, ValuesAreTheTextsShownAndTogglesTheirStates) {
  ASSERT_NE(nullptr, Start());
  std::vector<AFXTESTACCNODE> tools;
  ASSERT_TRUE(AfxTestAccChildren(Frame(), "ToolBar", "Standard", &tools));
  std::map<std::string, AFXTESTACCNODE> byName;
  for (const AFXTESTACCNODE& t : tools) byName[(LPCTSTR)t.strName] = t;
  struct {
    const char* name;
    IBarCombo* combo;
  } const lists[] = {
      {"Day", m_frame->GetDayCombo()}, {"Month", m_frame->GetMonthCombo()}, {"Year", m_frame->GetYearCombo()}};
  for (const auto& l : lists) {
    ASSERT_TRUE(byName.count(l.name)) << l.name;
    const AFXTESTACCNODE& n = byName[l.name];
    EXPECT_EQ(n.strValue, l.combo->GetItemText(l.combo->GetCurSel())) << l.name;
    EXPECT_FALSE(n.bHasNumber) << l.name << " reads as an index";
  }
  // The day combo opened: its list is its child, with the month's days.
  ASSERT_TRUE(AfxTestAccDo(Frame(), "ComboBox", "Day", "ShowMenu"));
  Settle();
  std::vector<AFXTESTACCNODE> open;
  ASSERT_TRUE(AfxTestAccChildren(Frame(), "ComboBox", "Day", &open));
  ASSERT_EQ(open.size(), 1u);
  EXPECT_STREQ(open[0].strRole, "List");
  EXPECT_EQ(open[0].nChildren, m_frame->GetDayCombo()->GetCount());
  AfxTestKeyStroke(VK_ESCAPE);
  Settle();
  ASSERT_TRUE(AfxTestAccChildren(Frame(), "ComboBox", "Day", &open));
  EXPECT_TRUE(open.empty());
  // A pick from the list is told as the combo's new value.
  std::vector<CString> events;
  AfxTestAccRecordEvents(&events);
  PickCombo(m_frame->GetMonthCombo(), (m_frame->GetMonthCombo()->GetCurSel() + 1) % 12);
  Settle();
  AfxTestAccRecordEvents(nullptr);
  EXPECT_NE(std::find(events.begin(), events.end(), CString("ValueChanged ComboBox 'Month'")), events.end());

  // The aground panel: the time as typed, the depth's spin as the number the edit shows.
  AFXTESTACCNODE n;
  ASSERT_TRUE(AfxTestAccFind(Frame(), "ComboBox", "Time:", &n));
  EXPECT_EQ(n.strValue, Right().Aground().GetTimeText());
  EXPECT_FALSE(n.bHasNumber);
  Right().Aground().SetDepthOfWater(5.0);
  ASSERT_TRUE(AfxTestAccFind(Frame(), "SpinBox", "Depth of Water(m):", &n));
  EXPECT_EQ(n.strValue, Right().Aground().GetDepthText());
  ASSERT_TRUE(n.bHasNumber);
  EXPECT_DOUBLE_EQ(n.dNumber, 5.0);
  // Set as a reader sets it: the edit shows it, to its two places.
  ASSERT_TRUE(AfxTestAccSetValue(Frame(), "SpinBox", "Depth of Water(m):", 3.5));
  EXPECT_EQ(Right().Aground().GetDepthText(), AfxFormatUserNumber(3.5, 2));

  // The unit buttons as drawn, from the start.
  ASSERT_TRUE(AfxTestAccFind(Frame(), "Button", "Metres", &n));
  EXPECT_TRUE(has(n.strStates, "checked") && has(n.strStates, "pressed") && has(n.strStates, "checkable"))
      << (LPCTSTR)n.strStates;
  ASSERT_TRUE(AfxTestAccFind(Frame(), "Button", "Feet", &n));
  EXPECT_TRUE(has(n.strStates, "checkable") && !has(n.strStates, "checked")) << (LPCTSTR)n.strStates;
  // An unchecked radio item of a menu can be checked.
  ASSERT_TRUE(AfxTestAccDo(Frame(), "MenuItem", "Tides", "ShowMenu"));
  Settle();
  std::vector<CCbPopupBar*> bars = OpenPopupBars();
  ASSERT_EQ(bars.size(), 1u);
  ASSERT_TRUE(AfxTestAccFind(bars[0]->GetSafeHwnd(), "MenuItem", "Display in Feet", &n));
  EXPECT_TRUE(has(n.strStates, "checkable") && !has(n.strStates, "checked")) << (LPCTSTR)n.strStates;
  ASSERT_TRUE(AfxTestAccFind(bars[0]->GetSafeHwnd(), "MenuItem", "Calculate Graph", &n));
  EXPECT_FALSE(has(n.strStates, "checkable")) << (LPCTSTR)n.strStates;
  AfxTestKeyStroke(VK_ESCAPE);
  AfxTestKeyStroke(VK_ESCAPE);
  Settle();

  // The tree's items scrolled out of view are not on screen.
  std::vector<AFXTESTACCNODE> items;
  ASSERT_TRUE(AfxTestAccChildren(Frame(), "Tree", "Ports", &items));
  ASSERT_FALSE(items.empty());
  EXPECT_FALSE(has(items.front().strStates, "offscreen"));
  EXPECT_STREQ(items.front().strDescription, "level 1");
}

// The main window by keyboard alone: the keys always reach the program, the focus goes round the
// panes and their controls, comes back after menus and dialogs, and reaches what a mouse reaches.
#include "tests/app/FrameFixture.h"

#include "platform/ui/Clipboard.h"

#include <memory>

using namespace app_test;

namespace {

// The keys still work once the window that had the focus has gone from the screen: the left
// column hides for the tidal log, the focus was in its ports tree.
TEST_F(Program, TheKeysStillWorkWhenTheFocusedWindowHides) {
  ASSERT_NE(nullptr, Start());
  struct Case {
    const char* name;
    std::function<void()> away;
  } const cases[] = {
      {"hidden", [this] { Command(ID_VIEW_TIDELOG); }},
      {"disabled", [this] { Left().PortsTree().EnableWindow(FALSE); }},
  };
  for (const Case& c : cases) {
    Command(ID_VIEW_GRAPH);
    Left().PortsTree().EnableWindow(TRUE);
    ClickPort(PortIndex("Aberdeen"));
    ASSERT_EQ(::GetFocus(), Left().PortsTree().GetSafeHwnd()) << c.name;
    c.away();
    Settle();
    // The focus is on a window of the frame that is on screen.
    HWND focus = ::GetFocus();
    ASSERT_TRUE(focus && ::IsWindowVisible(focus) && ::IsWindowEnabled(focus)) << c.name;
    EXPECT_TRUE(focus == m_frame->GetSafeHwnd() || ::IsChild(m_frame->GetSafeHwnd(), focus)) << c.name;
    // An accelerator works: Ctrl+F shows feet, Ctrl+M metres again.
    AfxTestKeyStroke('F', AFX_TEST_CTRL, "\x06");
    Settle();
    EXPECT_TRUE(m_frame->IsFeet()) << c.name;
    AfxTestKeyStroke('M', AFX_TEST_CTRL, "\x0d");
    Settle();
    EXPECT_FALSE(m_frame->IsFeet()) << c.name;
  }
  Left().PortsTree().EnableWindow(TRUE);
}

// A focused child that is destroyed leaves the focus with its parent.
TEST_F(Program, AFocusedWindowThatGoesLeavesTheFocusWithItsParent) {
  ASSERT_NE(nullptr, Start());
  CWnd child;
  ASSERT_TRUE(
      child.Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 20, 20), &Right().Graph(), 999));
  child.SetFocus();
  ASSERT_EQ(::GetFocus(), child.GetSafeHwnd());
  child.DestroyWindow();
  EXPECT_EQ(::GetFocus(), Right().Graph().GetSafeHwnd());
  AfxTestKeyStroke('F', AFX_TEST_CTRL, "\x06");
  Settle();
  EXPECT_TRUE(m_frame->IsFeet());
}

// Which pane or control holds the focus, by the names a user would give them.
std::string Where(Program* p, CMainFrame* frame) {
  (void)p;
  const HWND f = ::GetFocus();
  CLeftPane& left = *frame->GetLeftPane();
  CRightPane& right = *frame->GetRightPane();
  auto in = [f](CWnd& w) { return f && (f == w.GetSafeHwnd() || ::IsChild(w.GetSafeHwnd(), f)); };
  // The bar has the keys while the focus stays where it was.
  if (CCbControl* date = frame->GetDateBarStop(); date && date->GetParent()->IsTrackingMode()) return "date";
  if (in(left.PortsTree())) return "tree";
  if (in(left.TideTimes())) return "times";
  if (in(right.Graph())) return "graph";
  if (in(right.Table())) return "table";
  if (in(*right.Aground().GetTimeCombo())) return "time";
  if (in(right.Aground().GetDepthEdit())) return "depth";
  if (f == frame->GetSafeHwnd()) return "frame";
  return "other";
}

class Keyboard : public Program {
 protected:
  std::vector<std::string> Walk(UINT vk, UINT mods, int n) {
    std::vector<std::string> seen;
    for (int i = 0; i < n; ++i) {
      AfxTestKeyStroke(vk, mods);
      Settle();
      seen.push_back(Where(this, m_frame));
    }
    return seen;
  }
};

using Path = std::vector<std::string>;

// F6 and Shift+F6 go round the panes that show, Tab and Shift+Tab round their controls.
TEST_F(Keyboard, F6GoesRoundThePanesAndTabRoundTheirControls) {
  ASSERT_NE(nullptr, Start());
  m_frame->SetFocus();
  EXPECT_EQ(Walk(VK_F6, 0, 6), (Path{"tree", "times", "graph", "time", "date", "tree"}));
  EXPECT_EQ(Walk(VK_F6, AFX_TEST_SHIFT, 5), (Path{"date", "time", "graph", "times", "tree"}));
  EXPECT_EQ(Walk(VK_TAB, 0, 6), (Path{"times", "graph", "time", "depth", "tree", "times"}));
  EXPECT_EQ(Walk(VK_TAB, AFX_TEST_SHIFT, 3), (Path{"tree", "depth", "time"}));
  // The monthly table's page: the panel has gone with the graph.
  Command(ID_VIEW_TABLE);
  Left().PortsTree().SetFocus();
  EXPECT_EQ(Walk(VK_F6, 0, 4), (Path{"times", "table", "date", "tree"}));
  EXPECT_EQ(Walk(VK_TAB, AFX_TEST_SHIFT, 2), (Path{"table", "times"}));
}

// F6 reaches the date lists of the Standard bar: the arrows, a letter and Home/End pick at once,
// Tab goes on to the next list, a reader is told which list has the keys, Esc gives them back.
TEST_F(Keyboard, TheDateListsTakeTheKeys) {
  ASSERT_NE(nullptr, Start());
  Command(ID_VIEW_TABLE);
  Left().PortsTree().SetFocus();
  AfxTestAccessibilityOn();
  EXPECT_EQ(Walk(VK_F6, AFX_TEST_SHIFT, 1), Path{"date"});
  AFXTESTACCNODE day;
  ASSERT_TRUE(AfxTestAccFind(m_frame->GetSafeHwnd(), "ComboBox", "Day", &day));
  EXPECT_GE(day.strStates.Find("focused"), 0) << day.strStates;
  IBarCombo* days = m_frame->GetDayCombo();
  IBarCombo* months = m_frame->GetMonthCombo();
  AfxTestKeyStroke(VK_HOME);
  Settle();
  EXPECT_EQ(days->GetCurSel(), 0);
  AfxTestKeyStroke(VK_DOWN);
  AfxTestKeyStroke(VK_DOWN);
  Settle();
  EXPECT_EQ(days->GetEditText(), "3");
  AfxTestKeyStroke(VK_UP);
  Settle();
  EXPECT_EQ(days->GetEditText(), "2");
  // Tab: the month list, where M picks March, then May.
  AfxTestKeyStroke(VK_TAB);
  Settle();
  EXPECT_EQ(Where(this, m_frame), "date");
  AFXTESTACCNODE month;
  ASSERT_TRUE(AfxTestAccFind(m_frame->GetSafeHwnd(), "ComboBox", "Month", &month));
  EXPECT_GE(month.strStates.Find("focused"), 0) << month.strStates;
  AfxTestKeyStroke(VK_HOME);
  AfxTestKeyStroke('M', 0, "m");
  Settle();
  EXPECT_EQ(months->GetCurSel(), 2);
  AfxTestKeyStroke(VK_ESCAPE);
  Settle();
  EXPECT_EQ(Where(this, m_frame), "tree");
  EXPECT_EQ(months->GetCurSel(), 2);
  EXPECT_EQ(days->GetEditText(), "2");
  // F6 from the lists goes on to the first pane, Shift+F6 to the last.
  EXPECT_EQ(Walk(VK_F6, AFX_TEST_SHIFT, 2), (Path{"date", "table"}));
  EXPECT_EQ(Walk(VK_F6, 0, 3), (Path{"date", "tree", "times"}));
}

// The objects below the window that say they are focused, as "Role 'name'".
std::vector<std::string> FocusedObjects(HWND hWnd) {
  std::vector<std::string> out;
  const std::string tree = (LPCTSTR)AfxTestAccTree(hWnd, 16);
  for (size_t at = 0; at < tree.size();) {
    size_t end = tree.find('\n', at);
    if (end == std::string::npos) end = tree.size();
    const std::string line = tree.substr(at, end - at);
    at = end + 1;
    const size_t states = line.rfind(" [");
    if (states == std::string::npos) continue;
    // The words between the brackets.
    const std::string words = " " + line.substr(states + 2, line.size() - states - 3) + " ";
    if (words.find(" focused ") == std::string::npos) continue;
    const size_t start = line.find_first_not_of(' ');
    const size_t quote = line.find('\'', line.find('\'', start) + 1);
    out.push_back(line.substr(start, quote + 1 - start));
  }
  return out;
}

bool Told(const std::vector<CString>& events, const char* line) {
  return std::find(events.begin(), events.end(), CString(line)) != events.end();
}

// Chosen by keys, the date lists hold the focus, the one focused object a reader finds; each
// pick is told as the list's new text, the open list's rows as the keys reach them. Alt+Down
// opens the list as F4 does; Return picks and Esc closes only the list, the keys stay on it.
TEST_F(Keyboard, TheDateListsAreTheFocusedObjectAndTellEachPick) {
  ASSERT_NE(nullptr, Start());
  const HWND frame = m_frame->GetSafeHwnd();
  Left().PortsTree().SetFocus();
  Settle();
  AfxTestAccessibilityOn();
  EXPECT_EQ(Walk(VK_F6, AFX_TEST_SHIFT, 1), Path{"date"});
  CCbCommandBar* bar = m_frame->GetDateBarStop()->GetParent();
  auto* day = dynamic_cast<CCbControlComboBox*>(m_frame->GetDayCombo());
  ASSERT_TRUE(day);
  EXPECT_EQ(::GetFocus(), bar->GetSafeHwnd());
  EXPECT_EQ(FocusedObjects(frame), Path{"ComboBox 'Day'"});
  std::vector<CString> events;
  AfxTestAccRecordEvents(&events);
  AfxTestKeyStroke(VK_HOME);
  AfxTestKeyStroke(VK_DOWN);
  Settle();
  EXPECT_EQ(day->GetEditText(), "2");
  EXPECT_EQ(std::count(events.begin(), events.end(), CString("TextUpdated ComboBox 'Day'")), 2);

  struct Opener {
    const char* name;
    UINT vk, mods;
  } const openers[] = {{"F4", VK_F4, 0}, {"Alt+Down", VK_DOWN, AFX_TEST_ALT}, {"Alt+Up", VK_UP, AFX_TEST_ALT}};
  for (const Opener& o : openers) {
    SCOPED_TRACE(o.name);
    const int was = m_frame->GetSelectedDate().GetDay();
    events.clear();
    AfxTestKeyStroke(o.vk, o.mods);
    Settle();
    ASSERT_TRUE(day->IsListOpen());
    const std::string row = std::to_string(was);
    EXPECT_TRUE(Told(events, ("Focus ListItem '" + row + "'").c_str()));
    EXPECT_EQ(FocusedObjects(frame), Path{"ListItem '" + row + "'"});
    AfxTestKeyStroke(VK_DOWN);
    Settle();
    const std::string next = std::to_string(was + 1);
    EXPECT_TRUE(Told(events, ("Focus ListItem '" + next + "'").c_str()));
    EXPECT_EQ(FocusedObjects(frame), Path{"ListItem '" + next + "'"});
    // Return picks the row: the list closes, the keys and the reader are on the day list again.
    events.clear();
    AfxTestKeyStroke(VK_RETURN);
    Settle();
    EXPECT_FALSE(day->IsListOpen());
    EXPECT_EQ(Where(this, m_frame), "date");
    EXPECT_EQ(::GetFocus(), bar->GetSafeHwnd());
    EXPECT_EQ(m_frame->GetSelectedDate().GetDay(), was + 1);
    EXPECT_TRUE(Told(events, "Focus ComboBox 'Day'"));
    EXPECT_EQ(FocusedObjects(frame), Path{"ComboBox 'Day'"});
  }
  // Esc in the open list closes it and keeps the day; Esc again gives the keys back.
  const int kept = m_frame->GetSelectedDate().GetDay();
  AfxTestKeyStroke(VK_F4);
  AfxTestKeyStroke(VK_DOWN);
  AfxTestKeyStroke(VK_ESCAPE);
  Settle();
  EXPECT_FALSE(day->IsListOpen());
  EXPECT_EQ(Where(this, m_frame), "date");
  EXPECT_EQ(m_frame->GetSelectedDate().GetDay(), kept);
  EXPECT_EQ(day->GetEditText(), std::to_string(kept).c_str());
  AfxTestKeyStroke(VK_ESCAPE);
  Settle();
  AfxTestAccRecordEvents(nullptr);
  EXPECT_EQ(Where(this, m_frame), "tree");
  const std::vector<std::string> focused = FocusedObjects(frame);
  ASSERT_EQ(focused.size(), 1u);
  EXPECT_EQ(focused[0].rfind("ComboBox", 0), std::string::npos) << focused[0];
  // Alt with a menu's letter still opens the menu from a date list.
  EXPECT_EQ(Walk(VK_F6, AFX_TEST_SHIFT, 1), Path{"date"});
  AfxTestKeyStroke('V', AFX_TEST_ALT, "v");
  Settle();
  EXPECT_FALSE(bar->IsTrackingMode());
  EXPECT_EQ(OpenPopupBars().size(), 1u);
  AfxTestKeyStroke(VK_ESCAPE);
  AfxTestKeyStroke(VK_ESCAPE);
  Settle();
  EXPECT_TRUE(OpenPopupBars().empty());
}

// On the chart page F6 reaches the Map bar after the date lists, Tab goes along it and on from
// the Standard bar's last control, and Shift+Tab back; F6 and Esc leave it.
TEST_F(Keyboard, TheMapBarIsInReachOfTheKeys) {
  ASSERT_NE(nullptr, Start());
  Command(ID_VIEW_MAP);
  Settle();
  CCbCommandBar* map = m_frame->GetMapToolBar();
  CCbCommandBar* standard = m_frame->GetDateBarStop()->GetParent();
  ASSERT_TRUE(map && map->IsVisible());
  const HWND before = ::GetFocus();
  std::vector<std::string> seen;
  for (int i = 0; i < 8 && !map->IsTrackingMode(); ++i) seen = Walk(VK_F6, 0, 1);
  ASSERT_TRUE(map->IsTrackingMode());
  EXPECT_EQ(map->GetSelected(), dynamic_cast<CCbControl*>(m_frame->GetMapPickerCombo()));
  EXPECT_EQ(::GetFocus(), map->GetSafeHwnd());
  AfxTestKeyStroke(VK_TAB);
  Settle();
  CStreamTimeCombo* time = m_frame->GetStreamTimeCombo();
  EXPECT_EQ(map->GetSelected(), dynamic_cast<CCbControl*>(time));
  // Return there types a time; Tab ends the typing, the chart takes the time and the keys go on.
  AfxTestKeyStroke(VK_RETURN);
  Settle();
  ASSERT_TRUE(time->IsEditFocused());
  AfxTestKeyStroke('7', 0, "7");
  AfxTestKeyStroke(VK_TAB);
  Settle();
  EXPECT_EQ(Right().Map().GetStreamTime().GetHour(), 7);
  ASSERT_TRUE(map->IsTrackingMode());
  ASSERT_TRUE(map->GetSelected());
  EXPECT_EQ(map->GetSelected()->GetID(), ID_MAP_ZOOM_IN);
  EXPECT_EQ(::GetFocus(), map->GetSafeHwnd());
  // Back before the first control: the Standard bar's last.
  AfxTestKeyStroke(VK_TAB, AFX_TEST_SHIFT);
  AfxTestKeyStroke(VK_TAB, AFX_TEST_SHIFT);
  AfxTestKeyStroke(VK_TAB, AFX_TEST_SHIFT);
  Settle();
  EXPECT_FALSE(map->IsTrackingMode());
  ASSERT_TRUE(standard->IsTrackingMode());
  EXPECT_EQ(standard->GetSelectedIndex(), standard->GetControls()->GetNext(-1, -1));
  EXPECT_EQ(::GetFocus(), standard->GetSafeHwnd());
  AfxTestKeyStroke(VK_TAB);
  Settle();
  EXPECT_FALSE(standard->IsTrackingMode());
  ASSERT_TRUE(map->IsTrackingMode());
  EXPECT_EQ(map->GetSelected(), dynamic_cast<CCbControl*>(m_frame->GetMapPickerCombo()));
  // Esc: the keys back where they were before the bars.
  AfxTestKeyStroke(VK_ESCAPE);
  Settle();
  EXPECT_FALSE(map->IsTrackingMode());
  EXPECT_EQ(::GetFocus(), before);
  // F6 from the Map bar goes on to the first pane; Shift+F6 from the first pane to the Map bar.
  for (int i = 0; i < 8 && !map->IsTrackingMode(); ++i) Walk(VK_F6, 0, 1);
  ASSERT_TRUE(map->IsTrackingMode());
  AfxTestKeyStroke(VK_F6);
  Settle();
  EXPECT_FALSE(map->IsTrackingMode());
  const std::vector<CWnd*> panes = m_frame->GetKeyboardPanes();
  ASSERT_FALSE(panes.empty());
  EXPECT_TRUE(::GetFocus() == panes.front()->GetSafeHwnd() || ::IsChild(panes.front()->GetSafeHwnd(), ::GetFocus()));
  AfxTestKeyStroke(VK_F6, AFX_TEST_SHIFT);
  Settle();
  EXPECT_TRUE(map->IsTrackingMode());
  AfxTestKeyStroke(VK_ESCAPE);
  Settle();
}

// After a switch of view the keys are on the new view's first control, shown; the next Tab goes
// on from there, though the window that had the focus has gone.
TEST_F(Keyboard, ASwitchOfViewPutsTheKeysOnTheNewView) {
  ASSERT_NE(nullptr, Start());
  struct Case {
    UINT id;
    CWnd* page;
  } const cases[] = {{ID_VIEW_TABLE, &Right().Table()},
                     {ID_VIEW_HEIGHTFIND, &Right().HeightFind()},
                     {ID_VIEW_MAP, &Right().Map()},
                     {ID_VIEW_TIDELOG, &Right().TideLog()},
                     {ID_VIEW_GRAPH, &Right().Graph()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // From the ports tree, which the log's page hides.
    Command(ID_VIEW_GRAPH);
    Left().PortsTree().SetFocus();
    Settle();
    Command(c.id);
    Settle();
    const HWND f = ::GetFocus();
    ASSERT_TRUE(f == c.page->GetSafeHwnd() || ::IsChild(c.page->GetSafeHwnd(), f));
    EXPECT_TRUE(::IsWindowVisible(f) && ::IsWindowEnabled(f));
    EXPECT_EQ(f, m_frame->GetKeyboardStops(c.page).front());
    std::vector<HWND> stops;
    for (CWnd* pane : m_frame->GetKeyboardPanes())
      for (HWND h : m_frame->GetKeyboardStops(pane)) stops.push_back(h);
    AfxTestKeyStroke(VK_TAB);
    Settle();
    const HWND now = ::GetFocus();
    EXPECT_TRUE(std::any_of(stops.begin(), stops.end(), [now](HWND h) { return now == h || ::IsChild(h, now); }));
    if (stops.size() > 1) {
      EXPECT_NE(now, f);
    }
  }
}

// A reader is told where the focus went, and the window says it is focused.
TEST_F(Keyboard, TheFocusIsToldToAReader) {
  ASSERT_NE(nullptr, Start());
  AfxTestAccessibilityOn();
  std::vector<CString> events;
  AfxTestAccRecordEvents(&events);
  m_frame->SetFocus();
  AfxTestKeyStroke(VK_F6);
  Settle();
  AfxTestKeyStroke(VK_F6);
  Settle();
  AfxTestAccRecordEvents(nullptr);
  ASSERT_EQ(Where(this, m_frame), "times");
  bool told = false;
  for (const CString& e : events) told |= e.Find("Focus ") == 0;
  EXPECT_TRUE(told) << events.size();
  AFXTESTACCNODE node;
  ASSERT_TRUE(AfxTestAccFind(Left().GetSafeHwnd(), nullptr, nullptr, nullptr));
  std::vector<AFXTESTACCNODE> kids;
  ASSERT_TRUE(AfxTestAccChildren(Left().GetSafeHwnd(), nullptr, nullptr, &kids));
  int focused = 0;
  for (const AFXTESTACCNODE& k : kids) focused += k.strStates.Find("focused") >= 0;
  EXPECT_EQ(1, focused);
  (void)node;
}

// A click on the tide times gives them the focus, drawn as a dotted frame.
TEST_F(Keyboard, AClickOnTheTideTimesFocusesThemAndDrawsTheFocus) {
  ASSERT_NE(nullptr, Start());
  ClickPort(PortIndex("Aberdeen"));
  CTideTimesWnd& times = Left().TideTimes();
  CBitmap before, after;
  ASSERT_TRUE(AfxCaptureWindow(times.GetSafeHwnd(), &before));
  AfxTestClick(times.GetSafeHwnd(), 20, 50);
  Settle();
  EXPECT_EQ(::GetFocus(), times.GetSafeHwnd());
  ASSERT_TRUE(AfxCaptureWindow(times.GetSafeHwnd(), &after));
  after.SavePng("tide_times_focused.png");
  CRect rc;
  times.GetClientRect(&rc);
  int changed = 0;
  for (int x = 2; x < rc.right - 2; ++x)
    changed += before.GetPixel(x, rc.bottom - 3) != after.GetPixel(x, rc.bottom - 3);
  EXPECT_GT(changed, rc.Width() / 4);
}

}  // namespace

namespace {

// The last thing a reader was told the focus is on.
CString LastFocus(const std::vector<CString>& events) {
  for (auto it = events.rbegin(); it != events.rend(); ++it)
    if (it->Find("Focus ") == 0) return *it;
  return "";
}

// After a menu closes, by Esc or with a command chosen, and after a dialog closes, the focus is
// back on the control that had it and a reader is told so. Moving to the next menu by arrow
// leaves the reader on the menu's item, not on its title.
TEST_F(Keyboard, TheFocusComesBackAfterMenusAndDialogs) {
  ASSERT_NE(nullptr, Start());
  AfxTestAccessibilityOn();
  ClickPort(PortIndex("Aberdeen"));
  ASSERT_EQ(Where(this, m_frame), "tree");
  std::vector<CString> events;
  AfxTestAccRecordEvents(&events);
  auto keys = [this](std::initializer_list<UINT> vks) {
    for (UINT vk : vks) {
      AfxTestKeyStroke(vk);
      Settle();
    }
  };
  keys({VK_F10, VK_DOWN, VK_RIGHT});
  EXPECT_EQ(CString("Focus MenuItem 'Status Bar'"), LastFocus(events));
  events.clear();
  keys({VK_ESCAPE, VK_ESCAPE});
  EXPECT_EQ(Where(this, m_frame), "tree");
  EXPECT_EQ(CString("Focus TreeItem 'Aberdeen'"), LastFocus(events));
  // A command chosen: View > Status Bar, twice.
  for (int i = 0; i < 2; ++i) {
    events.clear();
    keys({VK_F10, VK_RIGHT, VK_DOWN, VK_RETURN});
    EXPECT_EQ(i == 1, m_frame->GetStatusBar().IsWindowVisible()) << i;
    EXPECT_EQ(Where(this, m_frame), "tree") << i;
    EXPECT_EQ(CString("Focus TreeItem 'Aberdeen'"), LastFocus(events)) << i;
  }
  // A dialog: Options, closed with Esc.
  events.clear();
  CTestCallLater answer(20, [this] {
    AfxTestWait(5000, [] { return dynamic_cast<CDialog*>(CWnd::GetActiveWindow()) != nullptr; });
    EXPECT_NE(Where(this, m_frame), "tree");
    AfxTestKeyStroke(VK_ESCAPE);
  });
  AfxTestKeyStroke('O', AFX_TEST_CTRL, "\x0f");
  ASSERT_TRUE(answer.Wait());
  Settle();
  AfxTestAccRecordEvents(nullptr);
  EXPECT_EQ(Where(this, m_frame), "tree");
  EXPECT_EQ(CString("Focus TreeItem 'Aberdeen'"), LastFocus(events));
}

// The monthly table's invitation answers Enter and Space as a click; Ctrl+C copies the page
// shown, the graph as a picture and the table as text, wherever the focus is in the panes.
TEST_F(Keyboard, TheTableAnswersEnterAndSpaceAndCtrlCCopiesThePage) {
  ASSERT_NE(nullptr, Start());
  ClickPort(PortIndex("Aberdeen"));
  AfxEmptyClipboard();
  AfxTestKeyStroke('C', AFX_TEST_CTRL, "\x03");
  Settle();
  std::vector<BYTE> emf;
  EXPECT_TRUE(AfxGetClipboardEmf(emf));
  Command(ID_VIEW_TABLE);
  CTableWnd& table = Right().Table();
  const struct {
    const char* port;
    UINT vk;
    const char* text;
  } keys[] = {{"Dover, England", VK_RETURN, "\r"}, {"Aberdeen", VK_SPACE, " "}};
  for (const auto& k : keys) {
    ClickPort(PortIndex(k.port));
    ASSERT_FALSE(table.IsCalculated()) << k.port;
    table.SetFocus();
    AfxTestKeyStroke(k.vk, 0, k.text);
    Settle();
    EXPECT_TRUE(table.IsCalculated()) << k.port;
  }
  Left().PortsTree().SetFocus();
  AfxSetClipboardText("none");
  AfxTestKeyStroke('C', AFX_TEST_CTRL, "\x03");
  Settle();
  CString text;
  ASSERT_TRUE(AfxGetClipboardText(text));
  EXPECT_NE(-1, text.Find("Aberdeen")) << (LPCTSTR)text.Left(80);
  AfxEmptyClipboard();
}

// The open context menu's window, once it shows.
HWND OpenContextMenu() {
  HWND found = nullptr;
  AfxTestWait(5000, [&] {
    HMENU m[1];
    HWND w[1];
    if (AfxGetTrackingMenus(m, w, 1) != 1 || !::IsWindowVisible(w[0])) return false;
    found = w[0];
    return true;
  });
  return found;
}

// Shift+F10 opens the focused graph's menu and its underlined letter chooses: C copies.
TEST_F(Keyboard, TheGraphsMenuOpensByKeyAndItsLettersChoose) {
  ASSERT_NE(nullptr, Start());
  ClickPort(PortIndex("Aberdeen"));
  Right().Graph().SetFocus();
  AfxEmptyClipboard();
  bool opened = false;
  std::unique_ptr<CTestCallLater> unstick;  // a letter that chose nothing leaves the menu open
  CTestCallLater choose(20, [&] {
    opened = OpenContextMenu() != nullptr;
    unstick = std::make_unique<CTestCallLater>(2000, [] { EndMenu(); });
    AfxTestKeyStroke('C', 0, "c");
  });
  AfxTestKeyStroke(VK_F10, AFX_TEST_SHIFT);
  ASSERT_TRUE(choose.Wait());
  Settle();
  EXPECT_TRUE(opened);
  std::vector<BYTE> emf;
  EXPECT_TRUE(AfxGetClipboardEmf(emf));
  HMENU m[1];
  HWND w[1];
  EXPECT_EQ(0, AfxGetTrackingMenus(m, w, 1));
  EXPECT_EQ(Where(this, m_frame), "graph");
  AfxEmptyClipboard();
}

// The Menu key on the ports tree opens the selected port's menu under it, where P reaches Port
// Properties for that port.
TEST_F(Keyboard, TheMenuKeyOpensThePortsMenuAtTheSelectedPort) {
  ASSERT_NE(nullptr, Start());
  ClickPort(PortIndex("Aberdeen"));
  CPortsTree& tree = Left().PortsTree();
  // Down the tree by keyboard to the next port, the mouse left where it was.
  AfxTestKeyStroke(VK_DOWN);
  Settle();
  HTREEITEM item = tree.GetSelectedItem();
  ASSERT_NE(nullptr, item);
  const CString port = tree.GetItemText(item);
  CRect label;
  ASSERT_TRUE(tree.GetItemRect(item, &label, TRUE));
  tree.ClientToScreen(&label);
  CRect menuRect;
  CString title;
  std::unique_ptr<CTestCallLater> dialog;
  std::unique_ptr<CTestCallLater> unstick;  // a letter that chose nothing leaves the menu open
  CTestCallLater choose(20, [&] {
    if (HWND menu = OpenContextMenu()) ::GetWindowRect(menu, &menuRect);
    unstick = std::make_unique<CTestCallLater>(2000, [] { EndMenu(); });
    // The dialog opens once the menu has closed.
    dialog = std::make_unique<CTestCallLater>(20, [&] {
      AfxTestWait(8000, [this] {
        CWnd* a = CWnd::GetActiveWindow();
        return a && a != m_frame;
      });
      if (CWnd* dlg = CWnd::GetActiveWindow()) {
        dlg->GetWindowText(title);
        std::function<void(HWND)> texts = [&](HWND h) {
          for (HWND c = ::GetWindow(h, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
            CString t;
            CWnd::FromHandle(c)->GetWindowText(t);
            title += "|" + t;
            texts(c);
          }
        };
        texts(dlg->m_hWnd);
      }
      AfxTestKeyStroke(VK_ESCAPE);
    });
    AfxTestKeyStroke('P', 0, "p");
  });
  AfxTestKeyStroke(VK_APPS);
  ASSERT_TRUE(choose.Wait());
  ASSERT_TRUE(dialog && dialog->Wait());
  Settle();
  EXPECT_NEAR(menuRect.left, label.left, 4);
  EXPECT_NEAR(menuRect.top, label.bottom, 4);
  EXPECT_EQ(0, title.Find("Properties|")) << (LPCTSTR)title;
  EXPECT_NE(-1, title.Find(port)) << (LPCTSTR)title << " / " << (LPCTSTR)port;
  EXPECT_EQ(Where(this, m_frame), "tree");
}

}  // namespace

namespace {

// In the program: F6 reaches the tidal log, Insert and Enter add an entry through its date
// popup, with no accelerator of the frame taking the keys first.
TEST_F(Keyboard, ATidalLogEntryIsAddedByKeys) {
  ASSERT_NE(nullptr, Start());
  Command(ID_VIEW_TIDELOG);
  Settle();
  CTideLogWnd& log = Right().TideLog();
  const int before = log.GetRowCount();
  m_frame->SetFocus();
  for (int i = 0; i < 8 && ::GetFocus() != log.GetSafeHwnd(); ++i) {
    AfxTestKeyStroke(VK_F6);
    Settle();
  }
  ASSERT_EQ(::GetFocus(), log.GetSafeHwnd());
  AfxTestKeyStroke(VK_INSERT);
  Settle();
  ASSERT_TRUE(log.GetDatePopup() && log.GetDatePopup()->IsOpen());
  AfxTestKeyStroke(VK_RETURN, 0, "\r");
  AfxTestWait(5000, [&] { return log.GetRowCount() > before; });
  EXPECT_EQ(before + 1, log.GetRowCount());
  EXPECT_EQ(::GetFocus(), log.GetSafeHwnd());
}

}  // namespace

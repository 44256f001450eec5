// The program's context menus as a user sees, types and hears them: the port's menu with its
// Nearest Ports submenu drawn like its other rows and opened by keys, letters that two items of
// a menu share, and what a screen reader is told of a context menu.
#include "tests/app/FrameFixture.h"

#include "app/PortsResource.h"
#include "platform/ui/Accessible.h"

#include <memory>

using namespace app_test;

namespace {

class ContextMenus : public Program {
 protected:
  // Opens the port's menu with Shift+F10 on the port, selected in the tree; fn runs while it
  // is open. FALSE when it never opened.
  bool WithPortMenu(const char* port, const std::function<void(HMENU, HWND)>& fn) {
    ClickPort(PortIndex(port));
    if (::GetFocus() != Left().PortsTree().GetSafeHwnd()) return false;
    bool opened = false;
    std::unique_ptr<CTestCallLater> unstick;  // a failed step leaves the menu open
    CTestCallLater run(20, [&] {
      HMENU m[1];
      HWND w[1];
      AfxTestWait(5000, [&] { return AfxGetTrackingMenus(m, w, 1) == 1 && ::IsWindowVisible(w[0]); });
      if (AfxGetTrackingMenus(m, w, 1) != 1) return;
      opened = true;
      unstick = std::make_unique<CTestCallLater>(8000, [] { EndMenu(); });
      fn(m[0], w[0]);
    });
    AfxTestKeyStroke(VK_F10, AFX_TEST_SHIFT);
    EXPECT_TRUE(run.Wait());
    Settle();
    return opened;
  }
  static void Key(UINT vk, LPCTSTR text = nullptr) {
    AfxTestKeyStroke(vk, 0, text);
    AfxTestWait(30);
  }
  static int OpenLevels() { return AfxGetTrackingMenus(nullptr, nullptr, 4); }
  static int Highlighted(HMENU m) {
    for (int i = 0; i < GetMenuItemCount(m); ++i)
      if (GetMenuState(m, (UINT)i, MF_BYPOSITION) & MF_HILITE) return i;
    return -1;
  }
};

// Pixels of a colour in a part of a picture.
int Count(const CBitmap& pic, const CRect& area, COLORREF c) {
  int n = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) n += pic.GetPixel(x, y) == c;
  return n;
}

// "Nearest Ports" and "Order" show their text and a submenu arrow and take the highlight from
// the arrows; Right opens Nearest Ports, Left closes it, Return opens it again and chooses its
// first port, whose graph then shows.
TEST_F(ContextMenus, NearestPortsShowsItsTextAndArrowAndOpensByKeys) {
  ASSERT_NE(nullptr, Start());
  const int dover = PortIndex("Dover, England");
  CBitmap shot, lit;  // the menu as it opened, and with Nearest Ports highlighted
  CRect rows[2];      // Nearest Ports and Order in the picture
  std::vector<int> walk;
  int levelsAfterRight = 0, levelsAfterLeft = 0, levelsAfterReturn = 0, nearestHighlighted = -1;
  HMENU nearest = nullptr, opened = nullptr;
  ASSERT_TRUE(WithPortMenu("Dover, England", [&](HMENU m, HWND w) {
    nearest = GetSubMenu(m, 3);
    AfxCaptureWindow(w, &shot);
    CRect wr;
    ::GetWindowRect(w, &wr);
    for (int k = 0; k < 2; ++k) {
      GetMenuItemRect(nullptr, m, 3 + k, &rows[k]);
      rows[k].OffsetRect(-wr.left, -wr.top);
    }
    // Opened by a key, it starts on Calculate Graph; Down reaches Calculate Table, then
    // Nearest Ports past the separator.
    walk.push_back(Highlighted(m));
    for (int k = 0; k < 2; ++k) {
      Key(VK_DOWN);
      walk.push_back(Highlighted(m));
    }
    AfxCaptureWindow(w, &lit);
    Key(VK_RIGHT);
    levelsAfterRight = OpenLevels();
    HMENU menus[2];
    if (AfxGetTrackingMenus(menus, nullptr, 2) == 2) opened = menus[1];
    Key(VK_LEFT);
    levelsAfterLeft = OpenLevels();
    Key(VK_RETURN);
    levelsAfterReturn = OpenLevels();
    if (nearest) nearestHighlighted = Highlighted(nearest);
    Key(VK_RETURN);
  }));
  shot.SavePng("port_menu.png");
  lit.SavePng("port_menu_nearest_ports.png");
  EXPECT_EQ((std::vector<int>{0, 1, 3}), walk);
  EXPECT_EQ(2, levelsAfterRight);
  EXPECT_EQ(nearest, opened);
  EXPECT_EQ(1, levelsAfterLeft);
  EXPECT_EQ(2, levelsAfterReturn);
  EXPECT_EQ(0, nearestHighlighted);  // the submenu opened by key starts on its first port
  // Each row is a full row, its text drawn in the menu's text colour, and ends in an arrow.
  const COLORREF ink = ::GetSysColor(COLOR_MENUTEXT);
  for (const CRect& row : rows) {
    EXPECT_GE(row.Height(), 15);
    CRect text(row.left + 25, row.top, row.left + 90, row.bottom);
    EXPECT_GT(Count(shot, text, ink), 20) << row.top;
    CRect arrow(row.right - 11, row.top, row.right - 5, row.bottom);
    EXPECT_GE(Count(shot, arrow, ink), 16) << row.top;  // the triangle's 7 + 5 + 3 + 1 pixels
  }
  // Highlighted, the row takes the highlight face across, as the other rows do.
  const COLORREF face = lit.GetPixel(rows[0].right - 30, rows[0].top + 3);
  EXPECT_NE(shot.GetPixel(rows[0].right - 30, rows[0].top + 3), face);
  EXPECT_GT(Count(lit, CRect(rows[0].left + 22, rows[0].top + 2, rows[0].right - 12, rows[0].bottom - 2), face),
            rows[0].Width() * 4);
  // The first nearest port was chosen: its graph shows.
  const int first = Left().PortsTree().GetNearestPort(1);
  ASSERT_NE(dover, first);
  EXPECT_EQ(first, m_frame->GetCurrentPort());
}

// In the port's menu, opened by keys, a reader hears the menu, each item the arrows reach
// with its submenu, and the ports of Nearest Ports with their distances.
TEST_F(ContextMenus, AReaderHearsThePortMenuItsItemsAndTheNearestPorts) {
  ASSERT_NE(nullptr, Start());
  AfxTestAccessibilityOn();
  std::vector<CString> events;
  AFXTESTACCNODE menuNode, nearestItem;
  std::vector<AFXTESTACCNODE> items, ports;
  AfxTestAccRecordEvents(&events);
  ASSERT_TRUE(WithPortMenu("Dover, England", [&](HMENU, HWND w) {
    Key(VK_DOWN);
    Key(VK_DOWN);
    AfxTestAccFind(w, nullptr, nullptr, &menuNode);
    AfxTestAccChildren(w, nullptr, nullptr, &items);
    AfxTestAccFind(w, "MenuItem", "Nearest Ports", &nearestItem);
    Key(VK_RIGHT);
    HWND wnds[2];
    if (AfxGetTrackingMenus(nullptr, wnds, 2) == 2) AfxTestAccChildren(wnds[1], nullptr, nullptr, &ports);
    AfxTestAccRecordEvents(nullptr);
    EndMenu();
  }));
  EXPECT_EQ(CString("PopupMenu"), menuNode.strRole);
  ASSERT_EQ(7u, items.size());
  const char* names[] = {"Calculate Graph", "Calculate Table", "", "Nearest Ports", "Order", "", "Properties..."};
  const char* roles[] = {"MenuItem", "MenuItem", "Separator", "MenuItem", "MenuItem", "Separator", "MenuItem"};
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(CString(names[i]), items[i].strName) << i;
    EXPECT_EQ(CString(roles[i]), items[i].strRole) << i;
  }
  EXPECT_NE(-1, items[0].strStates.Find("default")) << (LPCTSTR)items[0].strStates;
  EXPECT_NE(-1, nearestItem.strStates.Find("focused")) << (LPCTSTR)nearestItem.strStates;
  EXPECT_NE(-1, nearestItem.strStates.Find("haspopup")) << (LPCTSTR)nearestItem.strStates;
  // The reader was told of each item the arrows reached, as the menu bar's menus tell it.
  // Opened by a key, the menu starts on its first item.
  std::vector<CString> focus;
  bool open = false;
  for (const CString& e : events) {
    open = open || e.Find("PopupMenuStart PopupMenu") == 0;
    if (open && e.Find("Focus ") == 0) focus.push_back(e);
  }
  ASSERT_GE(focus.size(), 4u);
  EXPECT_EQ(CString("Focus MenuItem 'Calculate Graph'"), focus[0]);
  EXPECT_EQ(CString("Focus MenuItem 'Calculate Table'"), focus[1]);
  EXPECT_EQ(CString("Focus MenuItem 'Nearest Ports'"), focus[2]);
  // The submenu: ten ports, each read with its distance and bearing, which are no keys.
  ASSERT_EQ(10u, ports.size());
  for (const AFXTESTACCNODE& p : ports) {
    EXPECT_EQ(CString("MenuItem"), p.strRole);
    EXPECT_NE(-1, p.strName.Find(" Nm ")) << (LPCTSTR)p.strName;
    EXPECT_EQ(CString(), p.strShortcut);
  }
  const CString first = m_frame->PortDB().GetPort(Left().PortsTree().GetNearestPort(1))->GetName();
  EXPECT_EQ(0, ports[0].strName.Find(first + " ")) << (LPCTSTR)ports[0].strName;
  EXPECT_EQ(0, focus.back().Find(CString("Focus MenuItem '") + first + " ")) << (LPCTSTR)focus.back();
  bool started = false;
  for (const CString& e : events) started = started || e.Find("PopupMenuStart PopupMenu 'Nearest Ports'") == 0;
  EXPECT_TRUE(started);
}

// The menu bar's Map menu: S is shared by Selection Tool and Show Tidal Streams, so it moves
// between them, the menu staying open; a reader hears each.
TEST_F(ContextMenus, ASharedLetterOfTheMenuBarMovesBetweenItsItems) {
  ASSERT_NE(nullptr, Start());
  AfxTestAccessibilityOn();
  ClickPort(PortIndex("Dover, England"));
  std::vector<CString> events;
  AfxTestAccRecordEvents(&events);
  std::vector<CString> heard;
  auto last = [&] {
    for (auto it = events.rbegin(); it != events.rend(); ++it)
      if (it->Find("Focus ") == 0) return *it;
    return CString();
  };
  AfxTestKeyStroke(VK_F10);
  Settle();
  for (const char* k : {"m", "s", "s", "s"}) {
    AfxTestKeyStroke((UINT)(k[0] - 'a' + 'A'), 0, k);
    Settle();
    heard.push_back(last());
  }
  AfxTestAccRecordEvents(nullptr);
  AfxTestKeyStroke(VK_ESCAPE);
  AfxTestKeyStroke(VK_ESCAPE);
  Settle();
  ASSERT_EQ(4u, heard.size());
  EXPECT_EQ(CString("Focus MenuItem 'Selection Tool'"), heard[1]);
  EXPECT_EQ(CString("Focus MenuItem 'Show Tidal Streams'"), heard[2]);
  EXPECT_EQ(CString("Focus MenuItem 'Selection Tool'"), heard[3]);
}

}  // namespace

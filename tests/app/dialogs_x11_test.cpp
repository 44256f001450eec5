// Every dialog and property-sheet page the program opens at start-up and from its menus, on an
// X desktop with a window manager (openbox on Xvfb), measured as the X server has them: each
// window's client area is the size its template asks for, with the window manager's frame
// around it, and every control lies wholly inside it. At two common screen sizes, and once with
// Qt's scale factor 2. One screen a process (the application stays on the display it opened);
// ctest runs each case in a process of its own. Skipped where Xvfb or openbox is missing.
#include "tests/app/FrameFixture.h"

#include "app/PortsResource.h"
#include "app/RoutesTree.h"
#include "chart/RoutesFile.h"
#include "platform/ui/CommonDlg.h"
#include "platform/ui/PropSheet.h"
#include "tests/support/Xvfb.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>

namespace app_test {
namespace {

using test_support::FindTool;

struct Screen {
  const char* size;
  int scale;  // Qt's scale factor: the X server's pixels to one of the program's
};

// What the X server says of a top-level window: its client window's size, and the frame the
// window manager put around it (left, right, top, bottom).
struct XGeometry {
  bool viewable = false;
  int w = 0, h = 0;
  int extents[4] = {0, 0, 0, 0};
  bool operator==(const XGeometry& o) const {
    return viewable == o.viewable && w == o.w && h == o.h && std::memcmp(extents, o.extents, sizeof extents) == 0;
  }
};

XGeometry Query(xcb_connection_t* c, unsigned long id) {
  XGeometry g;
  if (!c || !id) return g;
  const auto w = (xcb_window_t)id;
  if (auto* a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr)) {
    g.viewable = a->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(a);
  }
  if (auto* r = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr)) {
    g.w = r->width;
    g.h = r->height;
    std::free(r);
  }
  static const char kName[] = "_NET_FRAME_EXTENTS";
  xcb_atom_t atom = XCB_ATOM_NONE;
  if (auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof kName - 1, kName), nullptr)) {
    atom = r->atom;
    std::free(r);
  }
  if (atom != XCB_ATOM_NONE)
    if (auto* r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, atom, XCB_ATOM_CARDINAL, 0, 4), nullptr)) {
      if (r->format == 32 && xcb_get_property_value_length(r) == 16)
        for (int i = 0; i < 4; ++i) g.extents[i] = (int)static_cast<const uint32_t*>(xcb_get_property_value(r))[i];
      std::free(r);
    }
  return g;
}

// The actions the window manager offers for a window (_NET_WM_ALLOWED_ACTIONS), by name.
std::vector<std::string> AllowedActions(xcb_connection_t* c, unsigned long id) {
  std::vector<std::string> names;
  if (!c || !id) return names;
  static const char kName[] = "_NET_WM_ALLOWED_ACTIONS";
  xcb_atom_t prop = XCB_ATOM_NONE;
  if (auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof kName - 1, kName), nullptr)) {
    prop = r->atom;
    std::free(r);
  }
  if (prop == XCB_ATOM_NONE) return names;
  std::vector<xcb_atom_t> atoms;
  if (auto* r =
          xcb_get_property_reply(c, xcb_get_property(c, 0, (xcb_window_t)id, prop, XCB_ATOM_ATOM, 0, 64), nullptr)) {
    if (r->format == 32) {
      const auto* v = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
      atoms.assign(v, v + xcb_get_property_value_length(r) / 4);
    }
    std::free(r);
  }
  for (xcb_atom_t a : atoms)
    if (auto* r = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, a), nullptr)) {
      names.emplace_back(xcb_get_atom_name_name(r), (size_t)xcb_get_atom_name_name_length(r));
      std::free(r);
    }
  return names;
}

bool Offers(const std::vector<std::string>& actions, const char* name) {
  return std::find(actions.begin(), actions.end(), name) != actions.end();
}

std::string Text(const CRect& r) {
  std::ostringstream s;
  s << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
  return s.str();
}

void PrintTo(const Screen& s, std::ostream* os) { *os << s.size << " at scale " << s.scale; }

class DialogsOnTheDesktop : public Program, public ::testing::WithParamInterface<Screen> {
 protected:
  static std::unique_ptr<test_support::CXvfb> s_server;
  static std::unique_ptr<test_support::COpenbox> s_wm;
  static inline bool s_started = false;

  static void TearDownTestSuite() {
    s_wm.reset();
    s_server.reset();
  }

  void SetUp() override {
    if (FindTool("Xvfb").empty() || FindTool("openbox").empty() || FindTool("xprop").empty())
      GTEST_SKIP() << "no Xvfb, openbox or xprop installed";
    if (s_started) GTEST_SKIP() << "one screen a process: run the cases one at a time, as ctest does";
    s_started = true;
    s_server = std::make_unique<test_support::CXvfb>((std::string(GetParam().size) + "x24").c_str());
    if (!s_server->Running()) GTEST_SKIP() << "Xvfb did not start";
    s_wm = std::make_unique<test_support::COpenbox>(s_server->Display(), 40);
    ASSERT_TRUE(s_wm->Running()) << "openbox did not take the screen";
    ::setenv("DISPLAY", (":" + s_server->Display()).c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    if (GetParam().scale != 1) ::setenv("QT_SCALE_FACTOR", std::to_string(GetParam().scale).c_str(), 1);
    Program::SetUp();
    m_x = xcb_connect((":" + s_server->Display()).c_str(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(m_x));
  }

  void TearDown() override {
    AfxSetFileDialogHook(nullptr);
    if (s_server && s_server->Running()) Program::TearDown();
    if (m_x) xcb_disconnect(m_x);
    m_x = nullptr;
  }

  // A route of an earlier run, for the route's Properties.
  void WriteRoute() {
    CMapRoute solent;
    solent.SetName("Solent");
    solent.SetSpeed(6.0);
    solent.AddPoint(50.77, -1.30);
    solent.AddPoint(50.74, -1.10);
    const fs::path file = m_root / "data" / "Neapwise" / "routes.dat";
    fs::create_directories(file.parent_path());
    ASSERT_TRUE(CRoutesFile::Save(CString(file.c_str()), {&solent}));
  }

  // The window as the X server has it, once the window manager has framed it and it has stopped
  // changing.
  XGeometry Settled(HWND h) {
    const unsigned long id = AfxTestNativeWindowId(h);
    XGeometry last;
    int same = 0;
    AfxTestWait(15000, [&] {
      const XGeometry now = Query(m_x, id);
      same = now == last && now.viewable && now.extents[2] > 0 ? same + 1 : 0;
      last = now;
      if (same < 3) AfxTestWait(60);
      return same >= 3;
    });
    return last;
  }

  // The client size a dialog's template asks for, in the dialog's own units.
  static CSize TemplateSize(const CDialog* dlg) {
    const AFX_DLGTEMPLATE* t = AfxFindDialogTemplate(dlg->m_nIDTemplate);
    if (!t) return CSize(0, 0);
    CRect r(0, 0, t->cx, t->cy);
    dlg->MapDialogRect(&r);
    return r.Size();
  }

  // Every visible control below the window lies inside the top-level window's client area as
  // the X server has it (client coordinates of the program, scaled to the server's pixels).
  void ExpectControlsInside(HWND top, HWND parent, const XGeometry& x, const std::string& what) {
    const int scale = GetParam().scale;
    for (HWND c = ::GetWindow(parent, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
      if (!::IsWindowVisible(c)) continue;
      CRect r;
      ::GetWindowRect(c, &r);
      ::ScreenToClient(top, (LPPOINT)&r);
      ::ScreenToClient(top, ((LPPOINT)&r) + 1);
      char text[128] = "";
      ::GetWindowText(c, text, sizeof text);
      EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right * scale <= x.w && r.bottom * scale <= x.h)
          << what << ": control " << ::GetDlgCtrlID(c) << " \"" << text << "\" at " << Text(r)
          << " is not wholly inside the client area of " << x.w << "x" << x.h << " server pixels";
      ExpectControlsInside(top, c, x, what);
    }
  }

  // Checks an open dialog or sheet (every page of a sheet); returns what it is, for the list.
  std::string Check(HWND h, const std::string& what) {
    const int scale = GetParam().scale;
    const XGeometry x = Settled(h);
    EXPECT_TRUE(x.viewable && x.extents[2] > 0) << what << ": not framed by the window manager";
    // No sizing border in its style: the window manager offers neither a resize nor a maximise.
    const std::vector<std::string> actions = AllowedActions(m_x, AfxTestNativeWindowId(h));
    EXPECT_FALSE(actions.empty()) << what << ": no actions from the window manager";
    for (const char* a : {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"})
      EXPECT_FALSE(Offers(actions, a)) << what << ": the window manager offers " << a;
    CRect client;
    ::GetClientRect(h, &client);
    EXPECT_EQ(client.Width() * scale, x.w) << what << ": the program's client width is not the server's";
    EXPECT_EQ(client.Height() * scale, x.h) << what << ": the program's client height is not the server's";
    // The whole window is the client area with the frame around it.
    CRect whole;
    ::GetWindowRect(h, &whole);
    EXPECT_NEAR(whole.Width() * scale, x.w + x.extents[0] + x.extents[1], scale) << what;
    EXPECT_NEAR(whole.Height() * scale, x.h + x.extents[2] + x.extents[3], scale) << what;
    CWnd* wnd = CWnd::FromHandlePermanent(h);
    if (auto* sheet = dynamic_cast<CPropertySheet*>(wnd)) {
      for (int i = 0; i < sheet->GetPageCount(); ++i) {
        sheet->SetActivePage(i);
        AfxTestWait(100);
        CPropertyPage* page = sheet->GetActivePage();
        if (!page || !page->GetSafeHwnd()) {
          ADD_FAILURE() << what << ": page " << i << " did not open";
          continue;
        }
        CRect pc;
        page->GetClientRect(&pc);
        // Every page gets the room of the largest.
        const CSize want = TemplateSize(page);
        EXPECT_TRUE(pc.Width() >= want.cx && pc.Height() >= want.cy)
            << what << " page " << i << ": client " << pc.Width() << "x" << pc.Height() << ", its template asks "
            << want.cx << "x" << want.cy;
        ExpectControlsInside(h, h, Settled(h), what + " page " + std::to_string(i));
      }
      return what + " (" + std::to_string(sheet->GetPageCount()) + " pages)";
    }
    if (auto* dlg = dynamic_cast<CDialog*>(wnd); dlg && AfxFindDialogTemplate(dlg->m_nIDTemplate)) {
      CSize want = TemplateSize(dlg);
      // The port picker sizes itself around its tree and buttons, 10 pixels beyond them.
      if (HWND tree = ::GetDlgItem(h, IDC_SELECT_PORT_TREE); tree && dlg->m_nIDTemplate == IDD_SELECT_PORT) {
        CRect t, ok;
        ::GetWindowRect(tree, &t);
        ::GetWindowRect(::GetDlgItem(h, IDOK), &ok);
        ::ScreenToClient(h, (LPPOINT)&t + 1);
        ::ScreenToClient(h, (LPPOINT)&ok + 1);
        want = CSize(t.right + 10, ok.bottom + 10);
      }
      EXPECT_EQ(want.cx * scale, x.w) << what << ": client width on the server, its template asks " << want.cx;
      EXPECT_EQ(want.cy * scale, x.h) << what << ": client height on the server, its template asks " << want.cy;
    } else {
      ADD_FAILURE() << what << ": no dialog template";
    }
    ExpectControlsInside(h, h, x, what);
    return what;
  }

  // Opens a modal dialog with open(), checks it from inside its modal loop and cancels it.
  void OpenAndCheck(const std::string& what, const std::function<void()>& open) {
    std::string checked;
    CTestCallLater check(50, [&] {
      HWND dlg = nullptr;
      AfxTestWait(20000, [&] {
        dlg = ::GetActiveWindow();
        return dlg && dlg != m_frame->GetSafeHwnd() && ::IsWindowVisible(dlg);
      });
      if (!dlg || dlg == m_frame->GetSafeHwnd()) return;
      checked = Check(dlg, what);
      ::SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    open();
    EXPECT_TRUE(check.Wait(40000)) << what;
    EXPECT_FALSE(checked.empty()) << what << " did not open";
    if (!checked.empty()) m_checked.push_back(checked);
    Settle(50);
  }

  xcb_connection_t* m_x = nullptr;
  std::vector<std::string> m_checked;
};
std::unique_ptr<test_support::CXvfb> DialogsOnTheDesktop::s_server;
std::unique_ptr<test_support::COpenbox> DialogsOnTheDesktop::s_wm;

TEST_P(DialogsOnTheDesktop, EveryDialogHasItsTemplatesClientSizeAndHoldsItsControls) {
  WriteRoute();
  TheApp().WriteProfileInt("Tip", "StartUp", 0);
  // The start-up notice and the tip of the day, each checked while its modal loop runs.
  CNeapwiseApp::SetStartupDialogHook([&](CDialog* dlg) {
    const bool notice = dynamic_cast<CDlgWarning*>(dlg) != nullptr;
    m_checked.push_back(Check(dlg->GetSafeHwnd(), notice ? "start-up notice" : "start-up tip of the day"));
    AnswerStartupDialog(dlg);
  });
  ASSERT_NE(nullptr, Start());
  CNeapwiseApp::SetStartupDialogHook(AnswerStartupDialog);
  // The frame, with its sizing border and boxes, is offered all of them.
  {
    std::vector<std::string> frame;
    AfxTestWait(15000, [&] {
      frame = AllowedActions(m_x, AfxTestNativeWindowId(m_frame->GetSafeHwnd()));
      return Offers(frame, "_NET_WM_ACTION_MOVE");
    });
    for (const char* a : {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT",
                          "_NET_WM_ACTION_MINIMIZE"})
      EXPECT_TRUE(Offers(frame, a)) << "the frame is not offered " << a;
  }

  const fs::path out = m_root / "out";
  fs::create_directories(out);
  OpenAndCheck("Options", [&] { Command(ID_OPTIONS); });
  OpenAndCheck("About", [&] { Command(ID_APP_ABOUT); });
  OpenAndCheck("Tip of the Day", [&] { Command(ID_TIP_OF_THE_DAY); });
  Left().PortsTree().SelectItem(PortItem(0));
  OpenAndCheck("Port Properties", [&] { Command(ID_PORT_PROPERTIES); });
  AfxSetFileDialogHook([&](const AFX_FILEDLG_REQUEST&) {
    return AFX_FILEDLG_ANSWER{IDOK, (out / "tides.csv").string(), 1};
  });
  OpenAndCheck("Export Data", [&] { Command(ID_EXPORT_DATA); });
  AfxSetFileDialogHook([&](const AFX_FILEDLG_REQUEST&) {
    return AFX_FILEDLG_ANSWER{IDOK, (out / "graph.jpg").string(), 1};
  });
  OpenAndCheck("Jpeg Export", [&] { Command(ID_SAVE_AS); });
  AfxSetFileDialogHook(nullptr);
  OpenAndCheck("Select Port", [&] { m_frame->PickPort(0); });
  Command(ID_VIEW_MAP);
  OpenAndCheck("Configure GPS", [&] { Command(ID_GPS_CONFIGURE); });
  HTREEITEM route = nullptr;
  CRoutesTree& routes = Left().RoutesTree();
  for (HTREEITEM h = routes.GetRootItem(); h; h = routes.GetNextSiblingItem(h))
    if (routes.GetItemText(h) == "Solent") route = h;
  ASSERT_NE(nullptr, route);
  routes.SetContextItem(route);
  OpenAndCheck("route Properties", [&] { Command(ID_ROUTE_PROPERTIES); });
  // Cancelled exports write nothing.
  EXPECT_TRUE(fs::is_empty(out));

  std::string list;
  for (const std::string& s : m_checked) list += (list.empty() ? "" : ", ") + s;
  EXPECT_EQ(11u, m_checked.size()) << "checked: " << list;
  std::printf("checked at %s, scale %d: %s\n", GetParam().size, GetParam().scale, list.c_str());
}

INSTANTIATE_TEST_SUITE_P(Screens, DialogsOnTheDesktop,
                         ::testing::Values(Screen{"1366x768", 1}, Screen{"1920x1080", 1}, Screen{"1920x1080", 2}),
                         [](const ::testing::TestParamInfo<Screen>& i) {
                           std::string size = i.param.size;
                           size[size.find('x')] = '_';
                           return "S" + size + "_Scale" + std::to_string(i.param.scale);
                         });

}  // namespace
}  // namespace app_test

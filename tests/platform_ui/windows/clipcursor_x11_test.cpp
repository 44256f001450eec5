// The pointer kept inside a rectangle (ClipCursor) on a real X server (Xvfb): moves and warps
// made by the server stop at its edges while the clip holds, with and without a capture, and
// through a drag that clips on the press and lets go on the release, and when the window that
// holds the drag goes. Skipped where no Xvfb is installed.
#include "platform/testing/UiTest.h"
#include "platform/ui/AfxWin.h"

#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A window that clips the pointer to itself and captures the mouse for a drag, as the chart does.
class CDragWnd : public CWnd {
 public:
  int downs = 0, ups = 0, moves = 0;
  CPoint lastMove{-1, -1};
  BOOL clipped = FALSE;
  CRect saved;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_LBUTTONDOWN: {
        ++downs;
        ::GetClipCursor(&saved);
        CRect rc;
        GetWindowRect(&rc);
        clipped = ::ClipCursor(&rc);
        SetCapture();
        return 0;
      }
      case WM_MOUSEMOVE:
        ++moves;
        lastMove = CPoint((short)LOWORD(lParam), (short)HIWORD(lParam));
        return 0;
      case WM_LBUTTONUP:
        ++ups;
        ::ClipCursor(&saved);
        ::ReleaseCapture();
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// Where the X server has the pointer, and a warp of it, from a connection of the test's own.
class CPointer {
 public:
  explicit CPointer(const std::string& display) : m_c(xcb_connect((":" + display).c_str(), nullptr)) {}
  ~CPointer() {
    if (m_c) xcb_disconnect(m_c);
  }
  bool Ok() const { return m_c && !xcb_connection_has_error(m_c); }
  CPoint Where() const {
    CPoint p(-1, -1);
    if (auto* r = xcb_query_pointer_reply(m_c, xcb_query_pointer(m_c, Root()), nullptr)) {
      p = CPoint(r->root_x, r->root_y);
      std::free(r);
    }
    return p;
  }
  bool Viewable(unsigned long id) const {
    bool v = false;
    if (auto* a = id ? xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, (xcb_window_t)id), nullptr)
                     : nullptr) {
      v = a->map_state == XCB_MAP_STATE_VIEWABLE;
      std::free(a);
    }
    return v;
  }
  void WarpTo(CPoint p) const {
    xcb_warp_pointer(m_c, XCB_WINDOW_NONE, Root(), 0, 0, 0, 0, (int16_t)p.x, (int16_t)p.y);
    xcb_flush(m_c);
  }

 private:
  xcb_window_t Root() const { return xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root; }
  xcb_connection_t* m_c;
};

std::string Text(CPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

TEST(ClipCursorOnX11, ThePointerStaysInsideUntilTheClipIsReleased) {
  if (test_support::FindTool("Xvfb").empty()) GTEST_SKIP() << "no Xvfb installed";
  test_support::CXvfb server("1024x768x24");
  if (!server.Running()) GTEST_SKIP() << "Xvfb did not start";
  const test_support::CTempFolder runtime("neapwise-clipx11");
  ASSERT_FALSE(runtime.Path().empty());
  ::chmod(runtime.Path().c_str(), 0700);
  ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
  ::setenv("DISPLAY", (":" + server.Display()).c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  AfxWinInit(0, nullptr);
  const CPointer pointer(server.Display());
  ASSERT_TRUE(pointer.Ok());

  LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS);
  CWnd top;
  ASSERT_TRUE(top.CreateEx(0, cls, "top", WS_POPUP | WS_VISIBLE, 100, 100, 500, 400, nullptr, nullptr));
  CDragWnd chart;
  ASSERT_TRUE(chart.Create(cls, "chart", WS_CHILD | WS_VISIBLE, CRect(50, 40, 350, 240), &top, 1));
  AfxTestWait(10000, [&] { return pointer.Viewable(AfxTestNativeWindowId(top.m_hWnd)); });
  ASSERT_TRUE(pointer.Viewable(AfxTestNativeWindowId(top.m_hWnd)));
  CRect area;
  chart.GetWindowRect(&area);
  ASSERT_EQ(CRect(150, 140, 450, 340), area);
  // Waits until the server has the pointer at the point.
  auto at = [&](CPoint want) {
    AfxTestWait(5000, [&] { return pointer.Where() == want; });
    return pointer.Where() == want;
  };

  CRect clip;
  ASSERT_TRUE(::GetClipCursor(&clip));
  EXPECT_EQ(CRect(0, 0, 1024, 768), clip) << "no clip is the whole screen";
  ASSERT_TRUE(::ClipCursor(&area));
  ASSERT_TRUE(::GetClipCursor(&clip));
  EXPECT_EQ(area, clip);
  // Moves and warps out of it end at its edges (the rectangle's right and bottom are outside).
  AfxTestServerMouse(CPoint(5, 5), -1);
  EXPECT_TRUE(at(CPoint(150, 140))) << "the pointer left the clip: " << Text(pointer.Where());
  pointer.WarpTo(CPoint(1000, 700));
  EXPECT_TRUE(at(CPoint(449, 339))) << "a warp took the pointer out: " << Text(pointer.Where());
  pointer.WarpTo(CPoint(300, 200));
  EXPECT_TRUE(at(CPoint(300, 200))) << "inside, the pointer goes where it is sent";
  // A capture taken and let go meanwhile keeps the clip.
  chart.SetCapture();
  pointer.WarpTo(CPoint(5, 700));
  EXPECT_TRUE(at(CPoint(150, 339))) << "with the capture: " << Text(pointer.Where());
  ::ReleaseCapture();
  pointer.WarpTo(CPoint(1000, 5));
  EXPECT_TRUE(at(CPoint(449, 140))) << "after the capture: " << Text(pointer.Where());
  // Released: the pointer goes anywhere again.
  ASSERT_TRUE(::ClipCursor(nullptr));
  pointer.WarpTo(CPoint(5, 5));
  EXPECT_TRUE(at(CPoint(5, 5))) << "still clipped after ClipCursor(NULL): " << Text(pointer.Where());
  ASSERT_TRUE(::GetClipCursor(&clip));
  EXPECT_EQ(CRect(0, 0, 1024, 768), clip);

  // A drag as the chart makes it: clipped and captured on the press, the moves beyond the
  // window end at its edge and still reach it, and the release lets the pointer go.
  AfxTestServerMouse(CPoint(300, 240), 1);
  AfxTestWait(5000, [&] { return chart.downs > 0; });
  ASSERT_EQ(1, chart.downs);
  EXPECT_TRUE(chart.clipped);
  EXPECT_EQ(CRect(0, 0, 1024, 768), chart.saved);
  AfxTestServerMouse(CPoint(20, 700), -1);
  EXPECT_TRUE(at(CPoint(150, 339))) << "mid-drag: " << Text(pointer.Where());
  AfxTestWait(5000, [&] { return chart.lastMove == CPoint(0, 199); });
  EXPECT_EQ(CPoint(0, 199), chart.lastMove) << "the last move the chart saw";
  AfxTestServerMouse(CPoint(20, 700), 0);
  AfxTestWait(5000, [&] { return chart.ups > 0; });
  ASSERT_EQ(1, chart.ups);
  EXPECT_EQ(nullptr, ::GetCapture());
  pointer.WarpTo(CPoint(20, 700));
  EXPECT_TRUE(at(CPoint(20, 700))) << "still clipped after the drag: " << Text(pointer.Where());

  // A clip to the whole screen, or beyond it, is none; one wholly off the screen is refused.
  CRect beyond(-50, -50, 2000, 2000);
  EXPECT_TRUE(::ClipCursor(&beyond));
  pointer.WarpTo(CPoint(1, 1));
  EXPECT_TRUE(at(CPoint(1, 1)));
  CRect off(3000, 3000, 3100, 3100);
  EXPECT_FALSE(::ClipCursor(&off));
  pointer.WarpTo(CPoint(1000, 700));
  EXPECT_TRUE(at(CPoint(1000, 700)));

  // Another program taking the activation lets the pointer go, so that program can be used.
  AfxTestApplicationState(TRUE);
  ASSERT_TRUE(::ClipCursor(&area));
  AfxTestApplicationState(FALSE);
  pointer.WarpTo(CPoint(3, 3));
  EXPECT_TRUE(at(CPoint(3, 3))) << "still clipped with another program active: " << Text(pointer.Where());
  AfxTestApplicationState(TRUE);

  // A window destroyed mid-drag lets the pointer go with its capture.
  AfxTestServerMouse(CPoint(300, 240), 1);
  AfxTestWait(5000, [&] { return chart.downs > 1; });
  ASSERT_EQ(2, chart.downs);
  EXPECT_TRUE(chart.clipped);
  chart.DestroyWindow();
  pointer.WarpTo(CPoint(10, 10));
  EXPECT_TRUE(at(CPoint(10, 10))) << "still clipped after the window went: " << Text(pointer.Where());
  ASSERT_TRUE(::GetClipCursor(&clip));
  EXPECT_EQ(CRect(0, 0, 1024, 768), clip);
  AfxTestServerMouse(CPoint(10, 10), 0);

  top.DestroyWindow();
  AfxTestWait(50);
}

}  // namespace

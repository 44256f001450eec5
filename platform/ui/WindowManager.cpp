// What the program tells the X window manager of its windows (class, title), and what it
// learns from it (the extents of its frames). Nothing here is needed without a window manager.
#include "platform/ui/UiInternal.h"

#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QWindow>

#include <xcb/xcb.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>

namespace {

QMargins g_extents;  // the last seen frame extents of a titled window
bool g_extentsKnown = false;
bool g_extentsAsked = false;

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, (uint16_t)std::strlen(name), name), nullptr);
  xcb_atom_t a = r ? r->atom : (xcb_atom_t)XCB_ATOM_NONE;
  std::free(r);
  return a;
}

xcb_window_t rootWindow(xcb_connection_t* c) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
  return it.rem ? it.data->root : (xcb_window_t)XCB_WINDOW_NONE;
}

// The CARDINAL values of a window's property (at most n).
int cardinals(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop, uint32_t* out, int n) {
  xcb_get_property_reply_t* r =
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, prop, XCB_ATOM_CARDINAL, 0, (uint32_t)n), nullptr);
  int got = 0;
  if (r && r->format == 32) {
    got = std::min(n, (int)(xcb_get_property_value_length(r) / 4));
    std::memcpy(out, xcb_get_property_value(r), (size_t)got * 4);
  }
  std::free(r);
  return got;
}

// A window manager that follows the desktop conventions says so on the root window.
bool windowManagerRuns(xcb_connection_t* c) {
  xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
  if (check == XCB_ATOM_NONE) return false;
  xcb_get_property_reply_t* r =
      xcb_get_property_reply(c, xcb_get_property(c, 0, rootWindow(c), check, XCB_ATOM_WINDOW, 0, 1), nullptr);
  const bool runs = r && r->format == 32 && xcb_get_property_value_length(r) == 4;
  std::free(r);
  return runs;
}

// Before any window is framed: asks the window manager what frame a titled window of ours
// would get (_NET_REQUEST_FRAME_EXTENTS), on a window of its own that is never shown. One that
// never answers costs a short wait, once.
bool askExtents(xcb_connection_t* c, QMargins* out) {
  if (!windowManagerRuns(c)) return false;
  const xcb_window_t root = rootWindow(c);
  const xcb_atom_t request = atom(c, "_NET_REQUEST_FRAME_EXTENTS"), extents = atom(c, "_NET_FRAME_EXTENTS");
  if (request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE) return false;
  const xcb_window_t w = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, w, root, 0, 0, 100, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  xcb_client_message_event_t ev{};
  ev.response_type = XCB_CLIENT_MESSAGE;
  ev.format = 32;
  ev.window = w;
  ev.type = request;
  xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&ev));
  xcb_flush(c);
  bool got = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
  while (!got && std::chrono::steady_clock::now() < until) {
    uint32_t v[4];
    if (cardinals(c, w, extents, v, 4) == 4) {
      *out = QMargins((int)v[0], (int)v[2], (int)v[1], (int)v[3]);
      got = true;
    } else {
      QThread::msleep(10);
    }
  }
  xcb_destroy_window(c, w);
  xcb_flush(c);
  // Absurd answers are no answer.
  if (got && (out->left() > 200 || out->right() > 200 || out->top() > 200 || out->bottom() > 200)) return false;
  // The window manager counts the screen's pixels; the windows' sizes are in Qt's scaled ones.
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (const qreal dpr = screen ? screen->devicePixelRatio() : 1.0; got && dpr > 1.0) {
    auto scaled = [dpr](int v) { return (int)std::lround(v / dpr); };
    *out = QMargins(scaled(out->left()), scaled(out->top()), scaled(out->right()), scaled(out->bottom()));
  }
  return got;
}

void setString(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop, xcb_atom_t type, const std::string& v) {
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, prop, type, 8, (uint32_t)v.size(), v.data());
}

}  // namespace

xcb_connection_t* AfxXcbConnection() {
  // Asked on every window rectangle: the answer is kept once there is an application.
  static QCoreApplication* s_app = nullptr;
  static xcb_connection_t* s_connection = nullptr;
  auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!gui) return nullptr;
  if (gui != s_app) {
    s_app = gui;
    auto* x11 = QGuiApplication::platformName() == QLatin1String("xcb")
                    ? gui->nativeInterface<QNativeInterface::QX11Application>()
                    : nullptr;
    s_connection = x11 ? x11->connection() : nullptr;
  }
  return s_connection;
}

void AfxNativeWindowMade(AfxWndRec* r) {
  xcb_connection_t* c = AfxXcbConnection();
  if (!c || !r || !r->w) return;
  const auto w = (xcb_window_t)r->w->internalWinId();
  if (!w) return;
  // The program's class for docks and task bars, whatever the process was started as.
  static const char kClass[] = "neapwise\0Neapwise";
  setString(c, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, std::string(kClass, sizeof kClass));
  // The title under both names, the older one for window managers that read no other.
  if (!r->text.empty()) {
    setString(c, w, atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING"), r->text);
    setString(c, w, XCB_ATOM_WM_NAME, atom(c, "UTF8_STRING"), r->text);
  }
  xcb_flush(c);
}

QMargins AfxWindowManagerExtents(AfxWndRec* r) {
  xcb_connection_t* c = AfxXcbConnection();
  if (r && r->w && r->w->isVisible() && r->w->windowHandle()) {
    const QMargins m = r->w->windowHandle()->frameMargins();
    // A maximised window's frame is often thinner than the one the next window gets.
    const bool normal = !(r->w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    if (!m.isNull() && c && normal) {
      g_extents = m;
      g_extentsKnown = true;
    }
    if (!m.isNull() || !c) return m;
  }
  // Only an X window manager is asked or remembered (another platform's frames are its own).
  if (!c) return QMargins();
  if (!g_extentsKnown && !g_extentsAsked) {
    g_extentsAsked = true;
    g_extentsKnown = askExtents(c, &g_extents);
  }
  return g_extentsKnown ? g_extents : QMargins();
}

bool AfxConfinePointer(const QRect& rect) {
  // The pointer is held in a window of its own of the rectangle's size: input-only, unmanaged and
  // below every other window, so it takes no event and covers nothing. The grab lets the
  // program's own windows see their events as before.
  static xcb_window_t s_area = XCB_WINDOW_NONE;
  xcb_connection_t* c = AfxXcbConnection();
  if (!c) return true;
  if (rect.isEmpty()) {
    if (s_area != XCB_WINDOW_NONE) {
      xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
      xcb_destroy_window(c, s_area);
      s_area = XCB_WINDOW_NONE;
      // Done once this returns: the next move of the pointer, whoever makes it, is free.
      std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
    return true;
  }
  // The server counts the screen's pixels; the program's rectangles are in Qt's scaled ones.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const qreal dpr = screen ? screen->devicePixelRatio() : 1.0;
  const int x = (int)std::lround(rect.left() * dpr), y = (int)std::lround(rect.top() * dpr);
  const int w = std::max(1, (int)std::lround((rect.right() + 1) * dpr) - x);
  const int h = std::max(1, (int)std::lround((rect.bottom() + 1) * dpr) - y);
  const uint32_t place[] = {(uint32_t)x, (uint32_t)y, (uint32_t)w, (uint32_t)h, XCB_STACK_MODE_BELOW};
  const uint16_t placeMask = XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT | XCB_CONFIG_WINDOW_STACK_MODE;
  if (s_area == XCB_WINDOW_NONE) {
    s_area = xcb_generate_id(c);
    const uint32_t unmanaged = 1;
    xcb_create_window(c, 0, s_area, rootWindow(c), (int16_t)x, (int16_t)y, (uint16_t)w, (uint16_t)h, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, &unmanaged);
    xcb_configure_window(c, s_area, placeMask, place);
    xcb_map_window(c, s_area);
  } else {
    xcb_configure_window(c, s_area, placeMask, place);
  }
  auto grab = [&] {
    return xcb_grab_pointer_reply(c,
                                  xcb_grab_pointer(c, 1, s_area, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, s_area,
                                                   XCB_CURSOR_NONE, XCB_CURRENT_TIME),
                                  nullptr);
  };
  xcb_grab_pointer_reply_t* r = grab();
  if (r && r->status == XCB_GRAB_STATUS_ALREADY_GRABBED) {
    // The server's own grab of a press (a drag begins with one) gives way to no other: it is
    // ended here, and the new grab takes over the press.
    std::free(r);
    xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    r = grab();
  }
  const bool held = r && r->status == XCB_GRAB_STATUS_SUCCESS;
  std::free(r);
  return held;
}

QRect AfxWorkArea() {
  QScreen* s = QGuiApplication::primaryScreen();
  if (!s) return QRect(0, 0, 1024, 768);
  const QRect screen = s->geometry(), work = s->availableGeometry() & screen;
  // A work area of no use (empty, or a panel said to cover nearly all) is the whole screen.
  if (work.width() < 200 || work.height() < 150) return screen;
  return work;
}

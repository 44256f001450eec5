#include "platform/ui/Instance.h"

#include "platform/ui/UiInternal.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, (uint16_t)std::strlen(name), name), nullptr);
  const xcb_atom_t a = r ? r->atom : (xcb_atom_t)XCB_ATOM_NONE;
  std::free(r);
  return a;
}

// The window's property as bytes; empty when it has none (or the window is gone).
std::string Property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop, xcb_atom_t type) {
  std::string out;
  xcb_get_property_reply_t* r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, prop, type, 0, 256), nullptr);
  if (r && r->type != XCB_ATOM_NONE) {
    const int n = xcb_get_property_value_length(r);
    if (n > 0) out.assign(static_cast<const char*>(xcb_get_property_value(r)), (size_t)n);
  }
  std::free(r);
  return out;
}

// The time of the launcher's start of this copy (startup notification), when it says.
xcb_timestamp_t LaunchTime() {
  const char* id = std::getenv("DESKTOP_STARTUP_ID");
  const char* t = id ? std::strstr(id, "_TIME") : nullptr;
  if (!t) return XCB_CURRENT_TIME;
  char* end = nullptr;
  const unsigned long v = std::strtoul(t + 5, &end, 10);
  return end != t + 5 ? (xcb_timestamp_t)v : (xcb_timestamp_t)XCB_CURRENT_TIME;
}

// The server's time now, as the X server stamps a property change on a window of our own.
xcb_timestamp_t ServerTime(xcb_connection_t* c, xcb_window_t root) {
  const xcb_window_t w = xcb_generate_id(c);
  const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(c, 0, w, root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                    XCB_CW_EVENT_MASK, &mask);
  xcb_change_property(c, XCB_PROP_MODE_APPEND, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, "");
  xcb_flush(c);
  xcb_timestamp_t time = XCB_CURRENT_TIME;
  while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
    const bool mine = (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                      reinterpret_cast<xcb_property_notify_event_t*>(e)->window == w;
    if (mine) time = reinterpret_cast<xcb_property_notify_event_t*>(e)->time;
    std::free(e);
    if (mine) break;
  }
  xcb_destroy_window(c, w);
  return time;
}

std::string HostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

}  // namespace

BOOL AfxActivateRunningInstance(const AFX_RUNNING_INSTANCE& other) {
  if (other.nWindow == 0 || other.nPid <= 0) return FALSE;
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return FALSE;
  std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> c(xcb_connect(display, nullptr), xcb_disconnect);
  if (!c || xcb_connection_has_error(c.get())) return FALSE;
  const auto w = (xcb_window_t)other.nWindow;
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c.get(), xcb_get_geometry(c.get(), w), nullptr);
  if (!g) return FALSE;  // no such window on this display
  const xcb_window_t root = g->root;
  std::free(g);
  // The same id on another server, or a window id given to someone else since: it must be the
  // other copy's own window, by process and machine.
  const std::string pid = Property(c.get(), w, Atom(c.get(), "_NET_WM_PID"), XCB_ATOM_CARDINAL);
  if (pid.size() != 4) return FALSE;
  uint32_t windowPid = 0;
  std::memcpy(&windowPid, pid.data(), 4);
  if ((long)windowPid != other.nPid) return FALSE;
  const std::string machine = Property(c.get(), w, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING);
  if (!machine.empty() && std::string(machine.c_str()) != HostName()) return FALSE;

  xcb_timestamp_t time = LaunchTime();
  if (time == XCB_CURRENT_TIME) time = ServerTime(c.get(), root);
  xcb_client_message_event_t ev{};
  ev.response_type = XCB_CLIENT_MESSAGE;
  ev.format = 32;
  ev.window = w;
  ev.type = Atom(c.get(), "_NET_ACTIVE_WINDOW");
  ev.data.data32[0] = 1;     // from an application
  ev.data.data32[1] = time;  // the user's start of this copy
  ev.data.data32[2] = 0;     // this copy has no active window of its own
  xcb_send_event(c.get(), 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&ev));
  // Answered before the connection closes: the request has reached the server.
  std::free(xcb_get_input_focus_reply(c.get(), xcb_get_input_focus(c.get()), nullptr));
  return !xcb_connection_has_error(c.get());
}

void AfxPublishMainWindow(CWnd* pWnd) {
  if (!pWnd) return;
  QWidget* w = AfxWidgetOf(pWnd->GetSafeHwnd());
  const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
  AfxPublishInstanceWindow(x11 && w ? (unsigned long)w->internalWinId() : 0);
}

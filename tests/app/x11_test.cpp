// The program started as the README's run command starts it, on a real X server (Xvfb): its
// splash screen is seen with its picture, and its main window comes up mapped and of a usable
// size. Skipped where no Xvfb is installed.
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <xcb/xcb.h>

extern char** environ;

namespace {
namespace fs = std::filesystem;

// The environment with the given variables replaced.
std::vector<std::string> Environment(const std::vector<std::string>& set) {
  std::vector<std::string> env = set;
  for (char** e = environ; *e; ++e) {
    std::string s = *e;
    bool replaced = false;
    for (auto& v : set) replaced |= s.compare(0, v.find('=') + 1, v, 0, v.find('=') + 1) == 0;
    if (!replaced) env.push_back(s);
  }
  return env;
}

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            posix_spawn_file_actions_t* actions = nullptr) {
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawn(&pid, args[0].c_str(), actions, nullptr, argv.data(), envp.data()) != 0) return 0;
  return pid;
}

using test_support::FindTool;
using test_support::Output;
using test_support::StopProcess;

TEST(OnX11, TheRunCommandShowsTheMainWindow) {
  const std::string xvfb = FindTool("Xvfb"), xwininfo = FindTool("xwininfo");
  if (xvfb.empty() || xwininfo.empty()) GTEST_SKIP() << "no Xvfb or xwininfo installed";

  test_support::CXvfb server;
  ASSERT_TRUE(server.Spawned());
  if (!server.Running()) GTEST_SKIP() << "Xvfb did not start";
  const std::string display = server.Display();

  char tmpl[] = "/tmp/neapwise-x11-XXXXXX";
  const fs::path root = ::mkdtemp(tmpl);
  fs::create_directories(root / "config");
  const std::string disp = "DISPLAY=:" + display;
  pid_t program = Spawn({NEAPWISE_PROGRAM},
                        Environment({disp, "QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + (root / "config").string(),
                                     "XDG_DATA_HOME=" + (root / "data").string(), "XDG_RUNTIME_DIR=" + root.string()}));
  ASSERT_GT(program, 0);

  // Wait for a mapped top-level window of the program's class of a usable size; the splash
  // screen and the start-up notice come and go beside it, so the largest one counts.
  const std::regex line(R"re((0x[0-9a-f]+) .*\("neapwise" "[^"]*"\)\s+(\d+)x(\d+))re", std::regex::icase);
  bool shown = false;
  int width = 0, height = 0;
  for (int waited = 0; waited < 15000 && (!shown || width < 400 || height < 300); waited += 250) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    int status;
    if (::waitpid(program, &status, WNOHANG) == program) {
      program = 0;
      break;
    }
    std::string tree = Output(disp + " " + xwininfo + " -root -children 2>/dev/null");
    for (std::sregex_iterator it(tree.begin(), tree.end(), line), end; it != end; ++it) {
      int w = std::stoi((*it)[2]), h = std::stoi((*it)[3]);
      if (w < 200 || h < 150 || w * h <= width * height) continue;
      std::string info = Output(disp + " " + xwininfo + " -id " + (*it)[1].str() + " 2>/dev/null");
      if (info.find("IsViewable") != std::string::npos) {
        shown = true;
        width = w;
        height = h;
      }
    }
  }
  const bool stillRunning = program != 0;
  StopProcess(program);
  server.Stop();
  std::error_code ec;
  fs::remove_all(root, ec);
  EXPECT_TRUE(stillRunning) << "the program ended on its own";
  EXPECT_TRUE(shown) << "no mapped main window on the X server";
  EXPECT_GE(width, 400);
  EXPECT_GE(height, 300);
}

// The viewable windows on the root window: id and size.
struct Shown {
  xcb_window_t id;
  int w, h;
};
std::vector<Shown> ViewableTopLevels(xcb_connection_t* c) {
  std::vector<Shown> out;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  // One moment's picture: the program's requests wait while the server is held.
  xcb_grab_server(c);
  struct Ungrab {
    xcb_connection_t* c;
    ~Ungrab() {
      xcb_ungrab_server(c);
      xcb_flush(c);
    }
  } ungrab{c};
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
  if (!tree) return out;
  const xcb_window_t* kids = xcb_query_tree_children(tree);
  const int n = xcb_query_tree_children_length(tree);
  std::vector<xcb_get_window_attributes_cookie_t> attrs;
  std::vector<xcb_get_geometry_cookie_t> geoms;
  for (int i = 0; i < n; ++i) {
    attrs.push_back(xcb_get_window_attributes(c, kids[i]));
    geoms.push_back(xcb_get_geometry(c, kids[i]));
  }
  for (int i = 0; i < n; ++i) {
    xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(c, attrs[i], nullptr);
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, geoms[i], nullptr);
    if (a && g && a->map_state == XCB_MAP_STATE_VIEWABLE) out.push_back({kids[i], g->width, g->height});
    std::free(a);
    std::free(g);
  }
  std::free(tree);
  return out;
}

// The number of different colours in a window's picture on the screen.
int Colours(xcb_connection_t* c, const Shown& w) {
  xcb_get_image_reply_t* img = xcb_get_image_reply(
      c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w.id, 0, 0, (uint16_t)w.w, (uint16_t)w.h, ~0u), nullptr);
  std::vector<uint32_t> seen;
  if (img && img->depth == 24) {
    const auto* p = reinterpret_cast<const uint32_t*>(xcb_get_image_data(img));
    const int len = xcb_get_image_data_length(img) / 4;
    for (int i = 0; i < len && seen.size() < 64; i += 7)
      if (std::find(seen.begin(), seen.end(), p[i] & 0xFFFFFF) == seen.end()) seen.push_back(p[i] & 0xFFFFFF);
  }
  std::free(img);
  return (int)seen.size();
}

// The splash screen is the first window the program shows: it stays, its picture drawn, for the
// half second the start-up waits, and goes before the main window is shown.
TEST(OnX11, TheSplashScreenIsSeenWithItsPictureBeforeTheMainWindow) {
  if (FindTool("Xvfb").empty()) GTEST_SKIP() << "no Xvfb installed";
  test_support::CXvfb server;
  if (!server.Running()) GTEST_SKIP() << "Xvfb did not start";
  xcb_connection_t* c = xcb_connect((":" + server.Display()).c_str(), nullptr);
  ASSERT_FALSE(xcb_connection_has_error(c));
  char tmpl[] = "/tmp/neapwise-splash-XXXXXX";
  const fs::path root = ::mkdtemp(tmpl);
  pid_t program = Spawn({NEAPWISE_PROGRAM},
                        Environment({"DISPLAY=:" + server.Display(), "QT_QPA_PLATFORM=xcb",
                                     "XDG_CONFIG_HOME=" + (root / "config").string(),
                                     "XDG_DATA_HOME=" + (root / "data").string(), "XDG_RUNTIME_DIR=" + root.string()}));
  ASSERT_GT(program, 0);
  // Looked at every 10 ms: the first window shown, how long it stays and what it shows.
  using Clock = std::chrono::steady_clock;
  Shown splash{0, 0, 0};
  Clock::time_point from, to;
  int colours = 0;
  bool gone = false;
  const Clock::time_point until = Clock::now() + std::chrono::seconds(60);
  while (!gone && Clock::now() < until) {
    if (::waitpid(program, nullptr, WNOHANG) == program) {
      program = 0;
      break;
    }
    const std::vector<Shown> now = ViewableTopLevels(c);
    if (!splash.id && !now.empty()) {
      splash = now.front();
      from = Clock::now();
    }
    if (splash.id) {
      bool up = false;
      for (const Shown& s : now) up |= s.id == splash.id;
      if (up && Clock::now() - from > std::chrono::milliseconds(200) && colours < 4) colours = Colours(c, splash);
      if (!up) {
        to = Clock::now();
        gone = true;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const bool stillRunning = program != 0;
  StopProcess(program);
  xcb_disconnect(c);
  server.Stop();
  std::error_code ec;
  fs::remove_all(root, ec);
  EXPECT_TRUE(stillRunning) << "the program ended on its own";
  ASSERT_NE(0u, splash.id) << "no window was shown";
  ASSERT_TRUE(gone) << "the splash screen stayed";
  const auto shownMs = std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
  EXPECT_GE(shownMs, 400) << "the splash screen was up for " << shownMs << " ms";
  EXPECT_LT(splash.w, 800) << "the first window shown is not the splash screen";
  EXPECT_GE(colours, 4) << "the splash screen showed no picture";
}

}  // namespace

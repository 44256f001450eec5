// Two copies of the real program with the same user files, on an X desktop (openbox on Xvfb):
// the second brings the first's window forward and ends with status 0, writing nothing; where
// it cannot reach the first (no display of its own) it says so in one line and ends.
#include "chart/RoutesFile.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>

namespace {
namespace fs = std::filesystem;
using test_support::FindTool;
using test_support::Output;
using test_support::WaitUntil;

// Every file under root with its bytes: what a copy of the program may have written.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
  std::map<std::string, std::string> all;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator(); ++it) {
    std::string bytes;
    if (it->is_regular_file()) {
      std::ifstream in(it->path(), std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    all[it->path().string()] = bytes;
  }
  return all;
}

unsigned long FirstId(const std::string& s) {
  std::smatch m;
  static const std::regex id("0x[0-9a-fA-F]+");
  return std::regex_search(s, m, id) ? std::stoul(m.str(), nullptr, 16) : 0;
}

// The user's one route, written before the copies start and read back whole after.
void WriteUsersRoute(const fs::path& data) {
  CMapRoute solent;
  solent.SetName("Solent");
  solent.AppendPoint(50.75, -1.3, "Cowes");
  solent.AppendPoint(50.7, -1.1, "Bembridge");
  ASSERT_TRUE(CRoutesFile::Save(CString((data / "routes.dat").c_str()), {&solent}));
}

void ExpectUsersRoute(const fs::path& data) {
  CMapRouteList routes;
  ASSERT_EQ(ROUTES_LOAD::ok, CRoutesFile::Load(CString((data / "routes.dat").c_str()), routes).status);
  ASSERT_EQ(1u, routes.size());
  EXPECT_EQ(CString("Solent"), routes[0]->GetName());
}

// A second copy started beside the first, whose frame is `frame`: it ends with status 0, the
// first's frame becomes active (or its start-up notice, which the window manager focuses in its
// place), and nothing of the user's is written. Gives the user's files as they were.
std::map<std::string, std::string> ExpectHandOver(const test_support::CXvfb& server,
                                                  const std::vector<std::string>& env, const fs::path& root,
                                                  const std::string& xprop, unsigned long frame) {
  const std::string disp = "DISPLAY=:" + server.Display() + " ";
  const std::map<std::string, std::string> before = Snapshot(root / "data");
  const std::map<std::string, std::string> settingsBefore = Snapshot(root / "config");
  pid_t second = test_support::SpawnOnDisplay({NEAPWISE_PROGRAM}, server.Display(), env);
  int status = -1;
  if (second <= 0 || !WaitUntil(30000, [&] { return ::waitpid(second, &status, WNOHANG) == second; })) {
    ADD_FAILURE() << "the second copy did not start or did not end";
    return before;
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  auto frameActive = [&] {
    const unsigned long a = FirstId(Output(disp + xprop + " -root _NET_ACTIVE_WINDOW 2>/dev/null"));
    return a == frame ||
           (a &&
            FirstId(Output(disp + xprop + " -id " + std::to_string(a) + " WM_TRANSIENT_FOR 2>/dev/null")) == frame);
  };
  EXPECT_TRUE(WaitUntil(10000, frameActive)) << "the first copy's window is not active";
  EXPECT_EQ(before, Snapshot(root / "data")) << "the second copy wrote the user's files";
  EXPECT_EQ(settingsBefore, Snapshot(root / "config")) << "the second copy wrote the settings";
  return before;
}

TEST(TwoCopies, TheSecondBringsTheFirstForwardAndLeavesItsFilesAlone) {
  const std::string xdotool = FindTool("xdotool"), xprop = FindTool("xprop");
  if (FindTool("Xvfb").empty() || FindTool("openbox").empty() || xprop.empty() || xdotool.empty())
    GTEST_SKIP() << "no Xvfb, openbox, xprop or xdotool installed";
  test_support::CXvfb server("1280x800x24");
  if (!server.Running()) GTEST_SKIP() << "Xvfb did not start";
  test_support::COpenbox wm(server.Display(), 40);
  ASSERT_TRUE(wm.Running()) << "openbox did not take the screen";
  const test_support::CTempFolder folder("neapwise-two");
  const fs::path& root = folder.Path();
  ASSERT_FALSE(root.empty());
  const fs::path data = root / "data" / "Neapwise";
  fs::create_directories(data);
  ASSERT_NO_FATAL_FAILURE(WriteUsersRoute(data));
  const std::vector<std::string> env = {"QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + (root / "config").string(),
                                        "XDG_DATA_HOME=" + (root / "data").string(),
                                        "XDG_RUNTIME_DIR=" + root.string()};
  pid_t first = test_support::SpawnOnDisplay({NEAPWISE_PROGRAM}, server.Display(), env);
  ASSERT_GT(first, 0);
  struct Stop {
    pid_t& pid;
    ~Stop() { test_support::StopProcess(pid); }
  } stop{first};
  const std::string disp = "DISPLAY=:" + server.Display() + " ";
  auto active = [&] { return FirstId(Output(disp + xprop + " -root _NET_ACTIVE_WINDOW 2>/dev/null")); };
  // The first copy's frame: the window it published in its lock file once on screen.
  unsigned long frame = 0;
  ASSERT_TRUE(WaitUntil(30000, [&] {
    std::ifstream in(data / "neapwise.lock");
    long pid = 0;
    unsigned long window = 0;
    int shown = 0;
    in >> pid >> window >> shown;
    frame = shown ? window : 0;
    return pid == first && frame != 0;
  })) << "the first copy published no window";
  // Out of the way: minimised, nothing of it active.
  Output(disp + xdotool + " windowminimize --sync " + std::to_string(frame) + " 2>/dev/null");
  ASSERT_TRUE(WaitUntil(10000, [&] { return active() != frame; }));

  const std::map<std::string, std::string> before = ExpectHandOver(server, env, root, xprop, frame);
  EXPECT_NE(std::string::npos,
            Output(disp + xprop + " -id " + std::to_string(frame) + " WM_STATE 2>/dev/null").find("Normal"))
      << "the first copy's window is still minimised";

  // Without a display of its own: one line, status 1, nothing written.
  {
    const std::string err = (root / "stderr.txt").string();
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM";
    for (size_t i = 1; i < env.size(); ++i) cmd += " " + env[i];
    const std::string said = Output(cmd + " " + NEAPWISE_PROGRAM + " 2>&1 >/dev/null; echo status=$?");
    EXPECT_NE(std::string::npos, said.find("Neapwise is already running")) << said;
    EXPECT_NE(std::string::npos, said.find("status=1")) << said;
    EXPECT_EQ(2, std::count(said.begin(), said.end(), '\n')) << said;
    EXPECT_EQ(before, Snapshot(root / "data"));
  }
  EXPECT_EQ(0, ::waitpid(first, nullptr, WNOHANG)) << "the first copy ended";
  ExpectUsersRoute(data);
}

// Where no lock file can be had (a folder has its name), the first copy runs and says so, and
// a second still finds it, brings it forward and ends, writing nothing.
TEST(TwoCopies, WithoutALockFileTheSecondStillFindsTheFirst) {
  const std::string xdotool = FindTool("xdotool"), xprop = FindTool("xprop");
  if (FindTool("Xvfb").empty() || FindTool("openbox").empty() || xprop.empty() || xdotool.empty())
    GTEST_SKIP() << "no Xvfb, openbox, xprop or xdotool installed";
  test_support::CXvfb server("1280x800x24");
  if (!server.Running()) GTEST_SKIP() << "Xvfb did not start";
  test_support::COpenbox wm(server.Display(), 40);
  ASSERT_TRUE(wm.Running()) << "openbox did not take the screen";
  const test_support::CTempFolder folder("neapwise-nolock");
  const fs::path& root = folder.Path();
  ASSERT_FALSE(root.empty());
  const fs::path data = root / "data" / "Neapwise";
  fs::create_directories(data / "neapwise.lock");
  ASSERT_NO_FATAL_FAILURE(WriteUsersRoute(data));
  const std::vector<std::string> env = {"QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + (root / "config").string(),
                                        "XDG_DATA_HOME=" + (root / "data").string(),
                                        "XDG_RUNTIME_DIR=" + root.string()};
  pid_t first = test_support::SpawnOnDisplay({NEAPWISE_PROGRAM}, server.Display(), env);
  ASSERT_GT(first, 0);
  struct Stop {
    pid_t& pid;
    ~Stop() { test_support::StopProcess(pid); }
  } stop{first};
  const std::string disp = "DISPLAY=:" + server.Display() + " ";
  auto active = [&] { return FirstId(Output(disp + xprop + " -root _NET_ACTIVE_WINDOW 2>/dev/null")); };
  // The first copy says at start-up that it runs without the lock; the user answers it. Its
  // frame is then found as a second copy finds it, without the lock file.
  const std::string lock = (data / "neapwise.lock").string();
  unsigned long frame = 0;
  int answered = 0;
  ASSERT_TRUE(WaitUntil(30000, [&] {
    AFX_RUNNING_INSTANCE other;
    if (AfxReadRunningInstance(lock.c_str(), &other) && other.nPid == first && other.bShown && other.nWindow) {
      frame = other.nWindow;
      return true;
    }
    const unsigned long a = active();
    const std::string pid = a ? Output(disp + xprop + " -id " + std::to_string(a) + " _NET_WM_PID 2>/dev/null") : "";
    if (pid.find("= " + std::to_string(first)) != std::string::npos) {
      Output(disp + xdotool + " key --window " + std::to_string(a) + " Return 2>/dev/null");
      ++answered;
    }
    return false;
  })) << "the first copy published no window";
  EXPECT_GE(answered, 1) << "the first copy did not say it runs without the lock";
  Output(disp + xdotool + " windowminimize --sync " + std::to_string(frame) + " 2>/dev/null");
  ASSERT_TRUE(WaitUntil(10000, [&] { return active() != frame; }));

  ExpectHandOver(server, env, root, xprop, frame);
  EXPECT_EQ(0, ::waitpid(first, nullptr, WNOHANG)) << "the first copy ended";
  ExpectUsersRoute(data);
}

}  // namespace

// The real program on an X desktop (Xvfb with openbox, driven through xdotool) with a data
// folder where the tips, the engine's data and a coastline file are pipes nobody writes to, or
// the coastline file is a folder: it starts, takes the keyboard, shows the chart page and tells
// of the coastline file, and when closed it ends, its settings written and its routes whole.
// Skipped where Xvfb, openbox, xprop or xdotool is missing.
#include "chart/RoutesFile.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;
using test_support::FindTool;
using test_support::Output;
using test_support::WaitUntil;

std::string Hex(unsigned long id) {
  char b[32];
  std::snprintf(b, sizeof b, "0x%lx", id);
  return b;
}

class HostileDataFolder : public ::testing::TestWithParam<hostile::Kind> {
 protected:
  void SetUp() override {
    if (FindTool("Xvfb").empty() || FindTool("openbox").empty() || FindTool("xprop").empty() ||
        FindTool("xdotool").empty())
      GTEST_SKIP() << "no Xvfb, openbox, xprop or xdotool installed";
    char tmpl[] = "/tmp/neapwise-hostile-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(tmpl));
    m_root = tmpl;
  }
  void TearDown() override {
    test_support::StopProcess(m_pid);
    m_pid = 0;
    std::error_code ec;
    fs::remove_all(m_root, ec);  // pipes and folders with the rest
  }
  // The managed windows of the screen with their type (…_NORMAL, …_DIALOG).
  std::vector<std::pair<unsigned long, std::string>> Windows() const {
    std::vector<std::pair<unsigned long, std::string>> all;
    const std::string list = Output(m_env + m_xprop + " -root _NET_CLIENT_LIST 2>/dev/null");
    static const std::regex id("0x[0-9a-fA-F]+");
    for (std::sregex_iterator it(list.begin(), list.end(), id), end; it != end; ++it) {
      const unsigned long w = std::stoul(it->str(), nullptr, 16);
      all.emplace_back(w, Output(m_env + m_xprop + " -id " + Hex(w) + " _NET_WM_WINDOW_TYPE 2>/dev/null"));
    }
    return all;
  }
  unsigned long FirstOf(const char* type) const {
    for (const auto& w : Windows())
      if (w.second.find(type) != std::string::npos) return w.first;
    return 0;
  }
  // Answers every dialog on the screen with Enter, the first looked for up to firstMs, the
  // next ones until none has come for quietMs; how many.
  int AnswerDialogs(int firstMs, int quietMs) {
    int answered = 0;
    while (WaitUntil(answered ? quietMs : firstMs, [&] { return FirstOf("_NET_WM_WINDOW_TYPE_DIALOG") != 0; })) {
      const unsigned long d = FirstOf("_NET_WM_WINDOW_TYPE_DIALOG");
      if (!d) continue;
      Output(m_env + m_xdotool + " windowactivate --sync " + Hex(d) + " key Return 2>/dev/null");
      // Gone before the next one is looked for.
      WaitUntil(10000, [&] { return FirstOf("_NET_WM_WINDOW_TYPE_DIALOG") != d; });
      if (++answered > 20) break;
    }
    return answered;
  }
  bool Running() {
    int status = 0;
    return m_pid > 0 && ::waitpid(m_pid, &status, WNOHANG) == 0;
  }
  fs::path m_root;
  pid_t m_pid = 0;
  std::string m_env, m_xprop = FindTool("xprop"), m_xdotool = FindTool("xdotool");
};

TEST_P(HostileDataFolder, TheProgramRunsShowsTheChartAndEndsWithItsFilesSaved) {
  // The shipped data, but pipes for the tips, the engine's data and (or a folder for) the
  // coastline of the British Isles.
  const fs::path data = m_root / "share";
  fs::create_directories(data);
  for (const auto& e : fs::directory_iterator(NEAPWISE_DATA_SOURCE)) {
    const std::string name = e.path().filename().string();
    if (name == "tips.txt" || name == "dlldata.dat" || name == "mapuk.data" || name.find(".tar") != std::string::npos)
      continue;
    fs::copy(e.path(), data / name, fs::copy_options::recursive);
  }
  ASSERT_TRUE(hostile::Make((data / "tips.txt").string(), hostile::kPipe));
  ASSERT_TRUE(hostile::Make((data / "dlldata.dat").string(), hostile::kPipe));
  ASSERT_TRUE(hostile::Make((data / "mapuk.data").string(), GetParam()));
  // Routes of the user's own, to be found whole after the run.
  const fs::path own = m_root / "data" / "Neapwise", routesFile = own / "routes.dat";
  fs::create_directories(own);
  CMapRoute solent;
  solent.SetName("Solent");
  solent.AppendPoint(50.75, -1.3, "Cowes");
  solent.AppendPoint(50.7, -1.1, "Bembridge");
  ASSERT_TRUE(CRoutesFile::Save(CString(routesFile.c_str()), {&solent}));

  test_support::CXvfb server("1280x1024x24");
  if (!server.Running()) GTEST_SKIP() << "Xvfb did not start";
  test_support::COpenbox wm(server.Display(), 40);
  ASSERT_TRUE(wm.Running()) << "openbox did not take the screen";
  m_env = "DISPLAY=:" + server.Display() + " ";
  m_pid = test_support::SpawnOnDisplay(
      {NEAPWISE_PROGRAM}, server.Display(),
      {"QT_QPA_PLATFORM=xcb", "NEAPWISE_DATA_DIR=" + data.string(), "HOME=" + m_root.string(),
       "XDG_CONFIG_HOME=" + (m_root / "config").string(), "XDG_DATA_HOME=" + (m_root / "data").string(),
       "XDG_RUNTIME_DIR=" + m_root.string()});
  ASSERT_GT(m_pid, 0);

  // The frame comes up; the start-up notice and the tip of the day (which cannot read its
  // pipe) are answered from the keyboard, so the window is not frozen on the tips.
  unsigned long frame = 0;
  ASSERT_TRUE(WaitUntil(60000, [&] { return (frame = FirstOf("_NET_WM_WINDOW_TYPE_NORMAL")) != 0 || !Running(); }));
  ASSERT_TRUE(Running()) << "the program ended at start-up";
  ASSERT_NE(0u, frame) << "no frame on the screen";
  EXPECT_GE(AnswerDialogs(30000, 3000), 2) << "the notice and the tip of the day";
  ASSERT_TRUE(Running());

  // View > Map: the chart page, which tells of the coastline file it cannot read. Keys sent
  // while the frame is still settling may go astray on a busy machine: asked again then.
  int told = 0;
  for (int attempt = 0; attempt < 4 && !told && Running(); ++attempt) {
    Output(m_env + m_xdotool + " windowactivate --sync " + Hex(frame) + " key Escape alt+v 2>/dev/null");
    WaitUntil(1500, [] { return false; });  // the menu opens
    Output(m_env + m_xdotool + " key m 2>/dev/null");
    told = AnswerDialogs(15000, 3000);
  }
  EXPECT_GE(told, 1) << "nothing said of the coastline file: the chart page is not shown";
  ASSERT_TRUE(Running()) << "the program ended on the chart page";
  // Still answering: the menu opens and closes again, and no dialog is left.
  Output(m_env + m_xdotool + " windowactivate --sync " + Hex(frame) + " key alt+v Escape Escape 2>/dev/null");
  EXPECT_EQ(0, AnswerDialogs(2000, 2000)) << "the coastline file told more than once";

  // Closed from the keyboard, the process ends, settings written again and routes whole.
  std::error_code ec;
  fs::remove_all(m_root / "config", ec);
  int status = -1;
  bool ended = false;
  for (int attempt = 0; attempt < 4 && !ended; ++attempt) {
    Output(m_env + m_xdotool + " windowactivate --sync " + Hex(frame) + " key alt+F4 2>/dev/null");
    ended = WaitUntil(20000, [&] {
      if (::waitpid(m_pid, &status, WNOHANG) == m_pid) return true;
      AnswerDialogs(0, 0);  // anything that asks on the way out
      return false;
    });
  }
  ASSERT_TRUE(ended) << "the window was closed but the process did not end";
  m_pid = 0;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  bool saved = false;
  for (auto it = fs::recursive_directory_iterator(m_root / "config", ec);
       !ec && it != fs::recursive_directory_iterator(); ++it)
    saved |= it->is_regular_file() && fs::file_size(it->path()) > 0;
  EXPECT_TRUE(saved) << "no settings written";
  CMapRouteList routes;
  const ROUTES_LOAD info = CRoutesFile::Load(CString(routesFile.c_str()), routes);
  ASSERT_EQ(ROUTES_LOAD::ok, info.status) << info.strProblem.GetString();
  ASSERT_EQ(1u, routes.size());
  EXPECT_EQ(CString("Solent"), routes[0]->GetName());
  EXPECT_EQ(2, routes[0]->GetPointCount());
  server.Stop();
}

INSTANTIATE_TEST_SUITE_P(Coastline, HostileDataFolder, ::testing::Values(hostile::kPipe, hostile::kFolder),
                         [](const ::testing::TestParamInfo<hostile::Kind>& i) {
                           return std::string(i.param == hostile::kPipe ? "Pipe" : "Folder");
                         });

}  // namespace

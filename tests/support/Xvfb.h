// A headless X server (Xvfb) of a test's own, on a display it picks itself, and the small
// process helpers the X11 tests use around it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace test_support {

// The tool's path on PATH; empty where it is not installed.
inline std::string FindTool(const char* name) {
  const char* path = std::getenv("PATH");
  std::string all = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find(':', start);
    if (end == std::string::npos) end = all.size();
    std::string p = all.substr(start, end - start) + "/" + name;
    if (::access(p.c_str(), X_OK) == 0) return p;
    start = end + 1;
  }
  return {};
}

// What the shell command prints.
inline std::string Output(const std::string& command) {
  std::string out;
  if (FILE* f = ::popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    ::pclose(f);
  }
  return out;
}

// Asks the process to end, and kills it where it has not within five seconds.
inline void StopProcess(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    int status;
    if (::waitpid(pid, &status, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

// Waits up to timeoutMs for the condition, looking again every 50 ms.
template <class F>
bool WaitUntil(int timeoutMs, F done) {
  for (int waited = 0;; waited += 50) {
    if (done()) return true;
    if (waited >= timeoutMs) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// True once the server of the process given takes a connection on the display (its socket is
// that process's, not another server's that took the same number) and answers an X client.
inline bool AcceptsConnections(const std::string& display, pid_t pid) {
  const std::string path = "/tmp/.X11-unix/X" + display;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  // The abstract socket first, as clients try it.
  std::memcpy(a.sun_path + 1, path.data(), std::min(path.size(), sizeof a.sun_path - 2));
  bool ours = false;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), (socklen_t)(offsetof(sockaddr_un, sun_path) + 1 + path.size())) ==
      0) {
    ucred peer{};
    socklen_t len = sizeof peer;
    ours = ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &len) == 0 && peer.pid == pid;
  }
  ::close(fd);
  if (!ours) return false;
  xcb_connection_t* c = xcb_connect((":" + display).c_str(), nullptr);
  const bool ok = c && !xcb_connection_has_error(c) && xcb_get_setup(c);
  if (c) xcb_disconnect(c);
  return ok;
}

// A folder of the test's own under /tmp, made from a mkdtemp pattern and removed with all it
// holds when it goes.
class CTempFolder {
 public:
  explicit CTempFolder(const char* prefix) {
    std::string tmpl = std::string("/tmp/") + prefix + "-XXXXXX";
    if (::mkdtemp(tmpl.data())) m_path = tmpl;
  }
  ~CTempFolder() {
    std::error_code ec;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
  }
  CTempFolder(const CTempFolder&) = delete;
  CTempFolder& operator=(const CTempFolder&) = delete;
  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

// Started when made, stopped when it goes; display (the number alone) is empty where no Xvfb
// is installed or it did not start. A started server is used only once it accepts a
// connection: on a busy machine that can take a while, and a server that dies on the way (two
// of them raced for one display) is started again.
class CXvfb {
 public:
  // With bEndWithLastClient the server ends by itself when its last client goes (-terminate),
  // for a process whose application keeps its connection until exit: see Leave().
  explicit CXvfb(const char* screen = "1280x1024x24", bool bEndWithLastClient = false) {
    for (int attempt = 0; attempt < 3 && !Running(); ++attempt) Start(screen, bEndWithLastClient);
  }
  ~CXvfb() { Stop(); }
  CXvfb(const CXvfb&) = delete;
  CXvfb& operator=(const CXvfb&) = delete;

  void Stop() {
    StopProcess(m_pid);
    m_pid = 0;
  }
  // Leaves a running server to end with its last client instead of stopping it here.
  void Leave() {
    if (Running()) m_pid = 0;
  }
  const std::string& Display() const { return m_display; }
  // Installed, and the process could be started (it may still have failed to open a display).
  bool Spawned() const { return m_bSpawned; }
  bool Running() const { return m_pid > 0 && !m_display.empty(); }

 private:
  void Start(const char* screen, bool bEndWithLastClient) {
    m_display.clear();
    const std::string xvfb = FindTool("Xvfb");
    if (xvfb.empty()) return;
    // Xvfb writes the display it took to the pipe.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    // Without -noreset the server resets whenever its last client goes (a test's own look at
    // it), and refuses the clients that come meanwhile.
    std::vector<std::string> args = {xvfb, "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"};
    args.push_back(bEndWithLastClient ? "-terminate" : "-noreset");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The server ends with the test process, even one that crashes, and holds none of its
    // output: an orphan would keep ctest waiting for the end of the test's output.
    const pid_t parent = ::getpid();
    m_pid = ::fork();
    if (m_pid == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (::getppid() != parent) ::_exit(127);
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::dup2(fds[1], 3);
      ::execve(xvfb.c_str(), argv.data(), environ);
      ::_exit(127);
    }
    if (m_pid < 0) m_pid = 0;
    m_bSpawned = m_bSpawned || m_pid > 0;
    ::close(fds[1]);
    // A generous minute for the display's number; a server that never says is stopped.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::string number;
    bool ended = false;
    while (m_pid && !ended && std::chrono::steady_clock::now() < until) {
      pollfd p{fds[0], POLLIN, 0};
      if (::poll(&p, 1, 200) <= 0) continue;
      char c;
      if (::read(fds[0], &c, 1) != 1 || c == '\n')
        ended = true;
      else
        number += c;
    }
    ::close(fds[0]);
    // With -terminate the server would end with the first client to go: a test's own
    // connection must not be that client, so it is not asked.
    const bool answers = !number.empty() && (bEndWithLastClient || WaitUntil(60000, [&] {
                                               if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                                                 m_pid = 0;
                                                 return true;
                                               }
                                               return AcceptsConnections(number, m_pid);
                                             }));
    if (answers && m_pid) {
      m_display = number;
    } else {
      Stop();
    }
  }

  pid_t m_pid = 0;
  bool m_bSpawned = false;
  std::string m_display;
};

// A program of the desktop (a window manager, a compositing manager) started on a display
// with the given extra environment; stopped when it goes.
inline pid_t SpawnOnDisplay(const std::vector<std::string>& args, const std::string& display,
                            const std::vector<std::string>& env = {}) {
  std::vector<std::string> all = env;
  all.push_back("DISPLAY=:" + display);
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    bool replaced = false;
    for (const std::string& mine : all) replaced |= v.compare(0, mine.find('=') + 1, mine, 0, mine.find('=') + 1) == 0;
    if (!replaced) all.push_back(v);
  }
  std::vector<char*> argv, envp;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const auto& e : all) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  if (::posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// A window manager (openbox) on a display, with its configuration and cache in a folder of its
// own that goes with it. The screen's bottom panelHeight pixels are kept out of the work area,
// as a desktop's panel keeps them. Running() once it has taken the screen (it says so on the
// root window); not where openbox or xprop is not installed.
class COpenbox {
 public:
  explicit COpenbox(const std::string& display, int panelHeight = 40) : m_display(display) {
    const std::string openbox = FindTool("openbox"), xprop = FindTool("xprop");
    if (display.empty() || openbox.empty() || xprop.empty()) return;
    char tmpl[] = "/tmp/neapwise-openbox-XXXXXX";
    if (!::mkdtemp(tmpl)) return;
    m_dir = tmpl;
    // The system's configuration, with the panel's margin.
    std::ifstream in("/etc/xdg/openbox/rc.xml");
    std::stringstream rc;
    rc << in.rdbuf();
    std::string conf = rc.str();
    const std::string from = "<bottom>0</bottom>";
    if (size_t at = conf.find(from); at != std::string::npos)
      conf.replace(at, from.size(), "<bottom>" + std::to_string(panelHeight) + "</bottom>");
    std::ofstream(m_dir + "/rc.xml") << conf;
    m_pid = SpawnOnDisplay({openbox, "--sm-disable", "--config-file", m_dir + "/rc.xml"}, display,
                           {"HOME=" + m_dir, "XDG_CACHE_HOME=" + m_dir + "/cache",
                            "XDG_CONFIG_HOME=" + m_dir + "/config", "XDG_DATA_HOME=" + m_dir + "/data"});
    // Running once it says so on the root window; a generous minute on a busy machine.
    m_running = m_pid > 0 &&
                WaitUntil(60000,
                          [&] {
                            if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                              m_pid = 0;
                              return true;
                            }
                            return Output("DISPLAY=:" + display + " " + xprop +
                                          " -root _NET_SUPPORTING_WM_CHECK _NET_WORKAREA 2>/dev/null")
                                       .find("_NET_WORKAREA(CARDINAL)") != std::string::npos;
                          }) &&
                m_pid > 0;
  }
  ~COpenbox() {
    StopProcess(m_pid);
    if (!m_dir.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(m_dir, ec);
    }
  }
  COpenbox(const COpenbox&) = delete;
  COpenbox& operator=(const COpenbox&) = delete;
  bool Running() const { return m_running; }

 private:
  std::string m_display, m_dir;
  pid_t m_pid = 0;
  bool m_running = false;
};

}  // namespace test_support

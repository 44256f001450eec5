#include "platform/core/AfxInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {
int g_lockFd = -1;

// The copy's name for others, an abstract Unix socket: it needs nothing in the data folder, and
// the kernel frees it with the process. Bound by the first copy for a data folder; a second
// copy asks it what the owner published.
struct Announcer {
  std::mutex mutex;
  std::condition_variable done;
  int fd = -1;
  pid_t pid = 0;  // the process that bound it (a forked child has the descriptor, not the name)
  std::string name;
  std::string text;  // what a second copy is told: the lock file's text
  bool serving = false;
};
Announcer& TheAnnouncer() {
  static Announcer* a = new Announcer;  // never destroyed: its thread may run to the end
  return *a;
}
CString g_strLockProblem;

// The lock file's path with its folder's links resolved: one name however the folder is reached.
std::string SocketName(LPCTSTR lpszLockPath) {
  std::string path(lpszLockPath);
  // The nearest folder on the way that exists, resolved; the rest as it is.
  std::string head = path, tail;
  for (std::string::size_type slash; (slash = head.rfind('/')) != std::string::npos && slash > 0;) {
    tail = head.substr(slash) + tail;
    head.resize(slash);
    if (char* real = ::realpath(head.c_str(), nullptr)) {
      path = std::string(real) + tail;
      std::free(real);
      break;
    }
  }
  unsigned long long h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : path) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char name[80];
  std::snprintf(name, sizeof name, "neapwise-instance-%lu-%016llx", (unsigned long)::getuid(), h);
  return name;
}

socklen_t Address(const std::string& name, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path + 1, name.data(), name.size());  // sun_path[0] = 0: abstract
  return (socklen_t)(offsetof(sockaddr_un, sun_path) + 1 + name.size());
}

// Answers each copy that asks with the published text, until the socket is shut down.
void Serve(int fd) {
  Announcer& a = TheAnnouncer();
  for (;;) {
    const int c = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) {
      if (errno == EINTR || errno == ECONNABORTED || errno == EMFILE || errno == ENFILE) {
        if (errno == EMFILE || errno == ENFILE) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        continue;
      }
      break;
    }
    std::string text;
    {
      std::lock_guard<std::mutex> lock(a.mutex);
      text = a.text;
    }
    const timeval limit{1, 0};
    ::setsockopt(c, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    (void)::send(c, text.data(), text.size(), MSG_NOSIGNAL);
    ::close(c);
  }
  std::lock_guard<std::mutex> lock(a.mutex);
  a.serving = false;
  a.done.notify_all();
}

// Binds the name for this process: -1 with errno EADDRINUSE when another process has it.
int Announce(const std::string& name) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un addr;
  const socklen_t len = Address(name, addr);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(fd, 16) != 0) {
    const int err = errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  Announcer& a = TheAnnouncer();
  std::lock_guard<std::mutex> lock(a.mutex);
  a.fd = fd;
  a.pid = ::getpid();
  a.name = name;
  a.serving = true;
  std::thread(Serve, fd).detach();
  return fd;
}

void StopAnnouncing() {
  Announcer& a = TheAnnouncer();
  std::unique_lock<std::mutex> lock(a.mutex);
  if (a.fd < 0) return;
  if (a.pid == ::getpid()) {
    // Wakes the thread's accept; the descriptor is closed once the thread is done with it.
    ::shutdown(a.fd, SHUT_RDWR);
    a.done.wait_for(lock, std::chrono::seconds(5), [&] { return !a.serving; });
  }
  ::close(a.fd);
  a.fd = -1;
  a.name.clear();
  a.text.clear();
}

bool Parse(const char* text, AFX_RUNNING_INSTANCE* pOther) {
  long pid = 0;
  unsigned long window = 0;
  int shown = 0;
  const int got = std::sscanf(text, "%ld %lu %d", &pid, &window, &shown);
  if (got < 1 || pid <= 0) return false;
  if (pOther) {
    pOther->nPid = pid;
    pOther->nWindow = got >= 2 ? window : 0;
    pOther->bShown = got == 3 && shown == 1;
  }
  return true;
}

// What the copy that has the name published; false when none answers, or when what answers is
// not this user's (abstract names have no owner: anyone may take one).
bool AskAnnouncer(const std::string& name, AFX_RUNNING_INSTANCE* pOther) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const timeval limit{2, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  sockaddr_un addr;
  const socklen_t len = Address(name, addr);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0) {
    ::close(fd);
    return false;
  }
  char text[64] = {};
  size_t got = 0;
  while (got < sizeof text - 1) {
    const ssize_t n = ::recv(fd, text + got, sizeof text - 1 - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += (size_t)n;
  }
  ucred peer{};
  socklen_t peerLen = sizeof peer;
  const bool known = ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &peerLen) == 0 && peer.pid > 0;
  ::close(fd);
  if (!known || peer.uid != ::getuid()) return false;
  if (Parse(text, pOther)) return true;
  // Still starting: its process is all there is to know.
  if (pOther) pOther->nPid = peer.pid;
  return true;
}

// Opens the lock file without following a link or blocking on a pipe in its place; -1 when it
// is not a regular file.
int OpenLockFile(LPCTSTR lpszLockPath) {
  if (lpszLockPath == nullptr || *lpszLockPath == '\0') {
    errno = ENOENT;
    return -1;
  }
  const int fd = ::open(lpszLockPath, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return -1;
  }
  return fd;
}

void Publish(unsigned long nWindow, int nShown) {
  char text[64];
  // Always the same length, written over in place in one write: a reader sees the old or the
  // new text, never an empty file.
  const int n = std::snprintf(text, sizeof text, "%20ld %20lu %d\n", (long)::getpid(), nWindow, nShown);
  if (n <= 0) return;
  if (g_lockFd >= 0) (void)::pwrite(g_lockFd, text, (size_t)n, 0);
  Announcer& a = TheAnnouncer();
  std::lock_guard<std::mutex> lock(a.mutex);
  if (a.fd >= 0) a.text.assign(text, (size_t)n);
}

bool ReadPublished(int fd, AFX_RUNNING_INSTANCE* pOther) {
  char text[64] = {};
  const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return false;
  return Parse(text, pOther);
}

void NoteLockProblem(LPCTSTR lpszLockPath, int err) {
  const char* why = err == EISDIR                        ? "a folder has its name"
                    : err == ELOOP                       ? "it is a symbolic link"
                    : err == EINVAL                      ? "something that is not a file has its name"
                    : err == ENOLCK || err == EOPNOTSUPP ? "the file system there cannot lock files"
                                                         : std::strerror(err);
  g_strLockProblem.Format("\"%s\" could not be locked: %s", lpszLockPath ? lpszLockPath : "", why);
}
}  // namespace

AfxInstanceClaim AfxClaimInstance(LPCTSTR lpszLockPath, AFX_RUNNING_INSTANCE* pOther) {
  if (g_lockFd >= 0) return afxInstanceOwned;
  const std::string name = lpszLockPath && *lpszLockPath ? SocketName(lpszLockPath) : std::string();
  {
    Announcer& a = TheAnnouncer();
    std::unique_lock<std::mutex> lock(a.mutex);
    // Already announced for this folder without the lock: the same answer.
    if (a.fd >= 0 && a.pid == ::getpid() && a.name == name) return afxInstanceNoLock;
  }
  StopAnnouncing();
  g_strLockProblem.Empty();
  if (pOther) *pOther = AFX_RUNNING_INSTANCE();
  // A copy that announced itself runs, whether or not it could take the lock file.
  int sock = -1;
  if (!name.empty()) {
    sock = Announce(name);
    if (sock < 0 && errno == EADDRINUSE && AskAnnouncer(name, pOther)) return afxInstanceRunning;
    // Taken by no copy of this user's: the lock file alone decides.
  }
  const int fd = OpenLockFile(lpszLockPath);
  if (fd < 0) {
    NoteLockProblem(lpszLockPath, errno);
    if (sock >= 0) Publish(0, 0);
    return afxInstanceNoLock;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    g_lockFd = fd;
    if (::ftruncate(fd, 0) == 0) Publish(0, 0);
    return afxInstanceOwned;
  }
  const int err = errno;
  if (err != EWOULDBLOCK) {
    ::close(fd);
    NoteLockProblem(lpszLockPath, err);
    if (sock >= 0) Publish(0, 0);
    return afxInstanceNoLock;
  }
  // Held by a copy that could not announce itself.
  StopAnnouncing();
  if (pOther) ReadPublished(fd, pOther);
  ::close(fd);
  return afxInstanceRunning;
}

BOOL AfxReadRunningInstance(LPCTSTR lpszLockPath, AFX_RUNNING_INSTANCE* pOther) {
  if (pOther) *pOther = AFX_RUNNING_INSTANCE();
  const int fd = OpenLockFile(lpszLockPath);
  if (fd >= 0) {
    // Held by someone else: a shared lock cannot be had.
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (!held) ::flock(fd, LOCK_UN);
    const bool read = held && ReadPublished(fd, pOther);
    ::close(fd);
    if (read) return TRUE;
  }
  if (lpszLockPath == nullptr || *lpszLockPath == '\0') return FALSE;
  const std::string name = SocketName(lpszLockPath);
  {
    Announcer& a = TheAnnouncer();
    std::lock_guard<std::mutex> lock(a.mutex);
    if (a.fd >= 0 && a.pid == ::getpid() && a.name == name) return FALSE;  // ours
  }
  return AskAnnouncer(name, pOther) ? TRUE : FALSE;
}

BOOL AfxOwnsInstance() { return g_lockFd >= 0; }

CString AfxGetInstanceLockProblem() { return g_strLockProblem; }

void AfxPublishInstanceWindow(unsigned long nWindow) { Publish(nWindow, 1); }

void AfxReleaseInstance() {
  StopAnnouncing();
  g_strLockProblem.Empty();
  if (g_lockFd < 0) return;
  ::close(g_lockFd);
  g_lockFd = -1;
}

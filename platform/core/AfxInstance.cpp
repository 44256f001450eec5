#include "platform/core/AfxInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

namespace {
int g_lockFd = -1;

// Opens the lock file without following a link or blocking on a pipe in its place; -1 when it
// is not a regular file.
int OpenLockFile(LPCTSTR lpszLockPath) {
  if (lpszLockPath == nullptr || *lpszLockPath == '\0') return -1;
  const int fd = ::open(lpszLockPath, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void Publish(unsigned long nWindow, int nShown) {
  if (g_lockFd < 0) return;
  char text[64];
  // Always the same length, written over in place in one write: a reader sees the old or the
  // new text, never an empty file.
  const int n = std::snprintf(text, sizeof text, "%20ld %20lu %d\n", (long)::getpid(), nWindow, nShown);
  if (n > 0) (void)::pwrite(g_lockFd, text, (size_t)n, 0);
}

bool ReadPublished(int fd, AFX_RUNNING_INSTANCE* pOther) {
  char text[64] = {};
  const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return false;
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
}  // namespace

AfxInstanceClaim AfxClaimInstance(LPCTSTR lpszLockPath, AFX_RUNNING_INSTANCE* pOther) {
  if (g_lockFd >= 0) return afxInstanceOwned;
  const int fd = OpenLockFile(lpszLockPath);
  if (fd < 0) return afxInstanceNoLock;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    g_lockFd = fd;
    if (::ftruncate(fd, 0) == 0) Publish(0, 0);
    return afxInstanceOwned;
  }
  const int err = errno;
  if (err != EWOULDBLOCK) {
    ::close(fd);
    return afxInstanceNoLock;
  }
  if (pOther) {
    *pOther = AFX_RUNNING_INSTANCE();
    ReadPublished(fd, pOther);
  }
  ::close(fd);
  return afxInstanceRunning;
}

BOOL AfxReadRunningInstance(LPCTSTR lpszLockPath, AFX_RUNNING_INSTANCE* pOther) {
  const int fd = OpenLockFile(lpszLockPath);
  if (fd < 0) return FALSE;
  // Held by someone else: a shared lock cannot be had.
  const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  if (!held) ::flock(fd, LOCK_UN);
  if (pOther) *pOther = AFX_RUNNING_INSTANCE();
  const bool read = held && ReadPublished(fd, pOther);
  ::close(fd);
  return read;
}

BOOL AfxOwnsInstance() { return g_lockFd >= 0; }

void AfxPublishInstanceWindow(unsigned long nWindow) { Publish(nWindow, 1); }

void AfxReleaseInstance() {
  if (g_lockFd < 0) return;
  ::close(g_lockFd);
  g_lockFd = -1;
}

#include "platform/core/AfxDataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <new>
#include <set>
#include <string>

namespace {

CString SizeText(std::uint64_t bytes) {
  CString s;
  if (bytes >= (1ull << 30))
    s.Format("%.1f GB", bytes / 1e9);
  else if (bytes >= (1ull << 20))
    s.Format("%.1f MB", bytes / 1e6);
  else
    s.Format("%llu bytes", (unsigned long long)bytes);
  return s;
}

CString KindOfNode(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a plain file";
}

CString Sentence(LPCTSTR lpszPath, const AFX_DATA_FILE_KIND& kind, const CString& why) {
  CString s;
  s.Format("The %s \"%s\" cannot be used: %s.", kind.lpszWhat, lpszPath ? lpszPath : "", why.GetString());
  return s;
}

}  // namespace

int AfxOpenDataFile(LPCTSTR lpszPath, const AFX_DATA_FILE_KIND& kind, CString& rWhy, std::uint64_t* pSize) {
  if (!lpszPath || !*lpszPath) {
    rWhy = Sentence(lpszPath, kind, "it has no name");
    return -1;
  }
  // O_NONBLOCK: opening a pipe with no writer, or some devices, would otherwise wait for ever.
  const int fd = ::open(lpszPath, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    const int err = errno;
    rWhy = Sentence(lpszPath, kind, err == ENOENT ? CString("it is missing") : CString(std::strerror(err)));
    return -1;
  }
  struct stat st {};
  CString why;
  if (::fstat(fd, &st) != 0)
    why = std::strerror(errno);
  else if (!S_ISREG(st.st_mode))
    why = "it is " + KindOfNode(st.st_mode);
  else if ((std::uint64_t)st.st_size < kind.nMinSize)
    why = st.st_size == 0 ? CString("it is empty") : "it is too short (" + SizeText((std::uint64_t)st.st_size) + ")";
  else if ((std::uint64_t)st.st_size > kind.nMaxSize)
    why = "it is " + SizeText((std::uint64_t)st.st_size) + ", more than such a file can be (" +
          SizeText(kind.nMaxSize) + ")";
  if (!why.IsEmpty()) {
    ::close(fd);
    rWhy = Sentence(lpszPath, kind, why);
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  if (pSize) *pSize = (std::uint64_t)st.st_size;
  return fd;
}

BOOL AfxCheckDataFile(LPCTSTR lpszPath, const AFX_DATA_FILE_KIND& kind, CString& rWhy) {
  const int fd = AfxOpenDataFile(lpszPath, kind, rWhy);
  if (fd < 0) return FALSE;
  ::close(fd);
  return TRUE;
}

BOOL AfxReadDataFile(LPCTSTR lpszPath, const AFX_DATA_FILE_KIND& kind, std::vector<unsigned char>& rBytes,
                     CString& rWhy) {
  rBytes.clear();
  std::uint64_t size = 0;
  const int fd = AfxOpenDataFile(lpszPath, kind, rWhy, &size);
  if (fd < 0) return FALSE;
  CString why;
  try {
    rBytes.resize((std::size_t)size);
  } catch (const std::bad_alloc&) {
    why = "there is not enough memory to read it";
  }
  std::size_t done = 0;
  while (why.IsEmpty() && done < rBytes.size()) {
    const std::size_t step = std::min<std::size_t>(rBytes.size() - done, 1u << 20);
    const ssize_t n = ::read(fd, rBytes.data() + done, step);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      why = std::strerror(errno);
    else if (n == 0)
      why = "it became shorter while it was read";
    else
      done += (std::size_t)n;
  }
  if (why.IsEmpty()) {
    unsigned char extra = 0;
    ssize_t n;
    do n = ::read(fd, &extra, 1);
    while (n < 0 && errno == EINTR);
    if (n > 0) why = "it grew while it was read";
  }
  ::close(fd);
  if (!why.IsEmpty()) {
    rBytes.clear();
    rWhy = Sentence(lpszPath, kind, why);
    return FALSE;
  }
  return TRUE;
}

BOOL AfxFirstTimeTold(LPCTSTR lpszText) {
  static std::mutex mutex;
  static std::set<std::string> told;
  std::lock_guard<std::mutex> lock(mutex);
  return told.insert(lpszText ? lpszText : "").second;
}

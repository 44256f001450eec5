// What a hostile data folder can hold where a data file should be, made for the tests of every
// reader of such files: nothing, a folder, a pipe nobody writes to, an empty file, zeros, and a
// sparse file far larger than any data file (no disk space taken).
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace hostile {

enum Kind { kMissing, kFolder, kPipe, kEmpty, kZeros, kHuge };

struct Case {
  Kind kind;
  const char* name;
  const char* reason;  // what the message must say
};

// kZeros is zeroBytes long; kHuge is 8 GiB.
inline bool Make(const std::string& path, Kind kind, std::uint64_t zeroBytes = 4096) {
  ::unlink(path.c_str());
  ::rmdir(path.c_str());
  switch (kind) {
    case kMissing: return true;
    case kFolder: return ::mkdir(path.c_str(), 0755) == 0;
    case kPipe: return ::mkfifo(path.c_str(), 0600) == 0;
    default: break;
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = true;
  if (kind == kZeros) {
    const std::vector<char> zeros(zeroBytes, 0);
    ok = ::write(fd, zeros.data(), zeros.size()) == static_cast<ssize_t>(zeros.size());
  } else if (kind == kHuge) {
    ok = ::ftruncate(fd, static_cast<off_t>(8ull << 30)) == 0;
  }
  return ::close(fd) == 0 && ok;
}

// Every kind, with the words the message for it gives.
inline const std::vector<Case>& AllCases() {
  static const std::vector<Case> cases = {
      {kMissing, "missing", "missing"}, {kFolder, "folder", "folder"}, {kPipe, "pipe", "pipe"},
      {kEmpty, "empty", "empty"},       {kZeros, "zeros", nullptr},    {kHuge, "huge", "8.6 GB"},
  };
  return cases;
}

inline void Remove(const std::string& path) {
  ::unlink(path.c_str());
  ::rmdir(path.c_str());
}

}  // namespace hostile

#include "model/TidalStream.h"

#include "engine/Ebbcalc32.h"
#include "model/EngineLock.h"
#include "platform/core/AfxFolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <thread>

namespace {

struct REGION_BOX {
  double latFrom, latTo, lonFrom, lonTo;
};

// Tested in this order: the first box that holds a position gives its region.
constexpr REGION_BOX kRegions[9] = {
    {48.16667, 51.0556, -11.75, 0.25},       {49.38889, 53.27778, -0.08333, 5.41667},
    {50.83333, 55.05556, -11.75, -2.75},     {53.16667, 56.83333, -3.58333, 8.91667},
    {54.83333, 59.94444, 8.75, 12.75},       {54.94444, 59.61111, -11.75, -4.25},
    {56.61111, 59.61111, -4.41667, 8.91667}, {59.38889, 62.83333, -11.75, -4.25},
    {59.38889, 62.83333, -4.41667, 7.25},
};

// The route worker asks every two minutes of a passage: say each refused path once, not each time.
void ReportOnce(const std::string& message) {
  static std::mutex mutex;
  static std::set<std::string> said;
  std::lock_guard<std::mutex> lock(mutex);
  if (said.insert(message).second) std::fprintf(stderr, "Neapwise: %s\n", message.c_str());
}

// Looked up on every call: the folder can be overridden while the program runs (tests do).
std::string DataFolder() {
  std::string folder = AfxGetDataFolder().GetStdString();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

int GetStreamRegion(const LATLON& position) {
  for (int i = 0; i < 9; ++i) {
    const REGION_BOX& box = kRegions[i];
    if (position.latitude >= box.latFrom && position.latitude <= box.latTo && position.longitude >= box.lonFrom &&
        position.longitude <= box.lonTo)
      return i + 1;
  }
  return 0;
}

CString GetStreamRegionFile(int region) {
  if (region < 1 || region > 9) return CString();
  char name[16];
  std::snprintf(name, sizeof name, "/rg%d.dat", region);
  return CString(name);
}

std::string GetHarmonicsFilePath() { return DataFolder() + "/dlldata.dat"; }

namespace {

CString HarmonicsSentence(const std::string& path, const char* why) {
  CString s;
  s.Format("The %s \"%s\" cannot be used: %s.", kHarmonicsFileKind.lpszWhat, path.c_str(), why);
  return s;
}

std::int32_t Int32At(const unsigned char* bytes) {
  std::int32_t v;
  std::memcpy(&v, bytes, sizeof v);  // the grid is little-endian, as this machine
  return v;
}

}  // namespace

CString GetHarmonicsFileProblem(const std::string& path) {
  CString why;
  std::uint64_t size = 0;
  const int fd = AfxOpenDataFile(path.c_str(), kHarmonicsFileKind, why, &size);
  if (fd < 0) return why;
  // The header: rows, columns, four reals, the constituent count and numbers.
  constexpr std::size_t kFixed = 44, kMaxConstituents = 115;
  unsigned char header[kFixed + 4 * kMaxConstituents];
  ssize_t got;
  do got = ::pread(fd, header, sizeof header, 0);
  while (got < 0 && errno == EINTR);
  ::close(fd);
  if (got < static_cast<ssize_t>(kFixed)) return HarmonicsSentence(path, "it cannot be read");
  const std::int64_t rows = Int32At(header), cols = Int32At(header + 4), count = Int32At(header + 40);
  if (rows < 1 || cols < 1 || count < 1 || count > static_cast<std::int64_t>(kMaxConstituents))
    return HarmonicsSentence(path, "its header describes no grid of tidal streams");
  const std::int64_t headerSize = static_cast<std::int64_t>(kFixed) + 4 * count;
  const std::int64_t needed = headerSize + rows * cols * (16 + 48 * count);  // below 2^63: factors below 2^31
  if (static_cast<std::int64_t>(size) < needed)
    return HarmonicsSentence(path,
                             "it is shorter than the grid its header describes: it was cut short, or is still "
                             "being written");
  return CString();
}

CString DescribeHarmonicsFileFault(const std::string& path, int status, bool bChanging) {
  if (bChanging) return HarmonicsSentence(path, "it kept changing while it was read (another program is writing it)");
  const CString problem = GetHarmonicsFileProblem(path);
  if (!problem.IsEmpty()) return problem;
  switch (status) {
    case EBC_ERR_PATH:
      return HarmonicsSentence(path,
                               "its path is too long for the prediction engine, which takes fewer than 256 bytes");
    case EBC_ERR_SEEK: return HarmonicsSentence(path, "it cannot be read at the places its grid points lie");
    case EBC_ERR_READ:
      return HarmonicsSentence(path, "it ended before a grid point's data: it was cut short, or was being written");
    case EBC_ERR_POSITION_CHECK:
      return HarmonicsSentence(path,
                               "a grid point's stored position does not match its place in the grid: the file is "
                               "damaged, or was rewritten while it was read");
    default: return HarmonicsSentence(path, "the prediction engine could not open it or could not use its header");
  }
}

DATA_FILE_STAMP GetDataFileStamp(const std::string& path) {
  DATA_FILE_STAMP stamp;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return stamp;
  stamp.exists = true;
  stamp.device = static_cast<std::uint64_t>(st.st_dev);
  stamp.inode = static_cast<std::uint64_t>(st.st_ino);
  stamp.size = static_cast<std::uint64_t>(st.st_size);
  stamp.modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  stamp.changed = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return stamp;
}

bool HasChangedLately(const DATA_FILE_STAMP& stamp, int milliseconds) {
  if (!stamp.exists) return false;  // gone for good, as far as a stamp can tell
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const std::int64_t nowNs = static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
  return nowNs - stamp.changed < static_cast<std::int64_t>(milliseconds) * 1000000;
}

bool WaitForSettledFile(const std::string& path, int settleMs, int limitMs, const std::function<bool()>& cancelled) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limitMs);
  DATA_FILE_STAMP last = GetDataFileStamp(path);
  Clock::time_point since = Clock::now();
  for (;;) {
    if (cancelled && cancelled()) return false;
    const Clock::time_point now = Clock::now();
    if (now - since >= std::chrono::milliseconds(settleMs)) return true;
    if (now >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::clamp(settleMs / 8, 1, 25)));
    const DATA_FILE_STAMP stamp = GetDataFileStamp(path);
    if (!(stamp == last)) {
      last = stamp;
      since = Clock::now();
    }
  }
}

std::string GetStreamRegionFilePath(int region) {
  const CString file = GetStreamRegionFile(region);
  if (file.IsEmpty()) return std::string();
  return DataFolder() + file.GetStdString();
}

TIDAL_STREAM CalcStreamAt(const CPosition& position, const CQsDateTime& time, STREAM_DIAGNOSTIC* diagnostic) {
  STREAM_DIAGNOSTIC local;
  STREAM_DIAGNOSTIC& why = diagnostic ? *diagnostic : local;
  why = STREAM_DIAGNOSTIC();
  TIDAL_STREAM stream;

  double latitude = position.GetLatitude();
  double longitude = position.GetLongitude();
  why.region = GetStreamRegion({latitude, longitude});
  if (why.region == 0) {
    why.message = "outside the tidal-stream regions";
    return stream;
  }

  // Everything but the engine calls happens before the lock is taken.
  const std::string harmonics = GetHarmonicsFilePath();
  const std::string regionFile = GetStreamRegionFilePath(why.region);
  for (const std::string* path : {&harmonics, &regionFile}) {
    // The engine keeps paths in 256-byte buffers; a cut path would name another file.
    if (path->size() >= kEngineMaxPath) {
      why.status = EBC_ERR_PATH;
      why.message = "tidal-stream data path too long (" + std::to_string(path->size()) +
                    " bytes, the engine takes fewer than 256): " + *path;
      ReportOnce(why.message);
      return stream;
    }
  }

  const CString problem = GetHarmonicsFileProblem(harmonics);
  if (!problem.IsEmpty()) {
    why.status = EBC_ERR_FILE_OPEN;
    why.message = problem.GetStdString();
    // A file that has only just changed may still be being written: said once it has settled.
    if (!HasChangedLately(GetDataFileStamp(harmonics), kDataFileLatelyMs)) ReportOnce(why.message);
    return stream;
  }

  double height = 0.0, u = 0.0, v = 0.0, speed = 0.0, direction = 0.0;
  int setStatus;
  {
    CEngineLock engine;
    // Without its files the prediction fails by itself (status 11); the set status only
    // words the message.
    setStatus = engine.SetHarmonicsFile(harmonics, regionFile);
    why.engineCalled = true;
    why.status = EBC_DoPrediction(EBC_STREAM, 1, &latitude, &longitude, time.GetDay(), time.GetMonth(), time.GetYear(),
                                  time.GetHour(), time.GetMinute(), 0, 0.0, 0.0, &height, &u, &v, &speed, &direction);
  }

  // Only a clean interpolation counts; a cell with missing corners gives no stream.
  if (why.status == EBC_OK) {
    stream.rate = speed;
    stream.direction = direction;
  } else if (setStatus != EBC_OK) {
    why.message = DescribeHarmonicsFileFault(harmonics, setStatus).GetStdString();
    ReportOnce(why.message);
  } else {
    why.message = "no tidal stream here (engine status " + std::to_string(why.status) + ")";
  }
  return stream;
}

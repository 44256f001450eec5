// The tidal stream at a position, from the prediction engine, and the boxes the engine covers.
#pragma once

#include "model/Position.h"
#include "model/QsDateTime.h"
#include "platform/core/AfxDataFile.h"

#include <cstdint>
#include <functional>
#include <string>

// Rate in metres per second and direction in degrees true (towards which the stream runs);
// both 0.0 when no stream is available.
struct TIDAL_STREAM {
  double rate = 0.0;
  double direction = 0.0;
};

// Stream region 1..9 of the first box holding the position (bounds inclusive), 0 outside them all.
int GetStreamRegion(const LATLON& position);

// "/rg1.dat" .. "/rg9.dat", to be appended to the data folder; empty for any other region.
CString GetStreamRegionFile(int region);

// The engine refuses paths of this many bytes or more.
constexpr size_t kEngineMaxPath = 256;

// Full paths of the engine's data files: "dlldata.dat" in the program's data folder, and the
// region file beside it.
std::string GetHarmonicsFilePath();
std::string GetStreamRegionFilePath(int region);

// What the harmonics grid file can be: a header of 44 bytes at least; the shipped grid is
// about 28 MB.
constexpr AFX_DATA_FILE_KIND kHarmonicsFileKind = {"tidal-stream data file", 44, 1ull << 30};
// Why the harmonics grid file cannot be used (which file, and why), empty when it can: besides
// what any data file is checked for, a header that describes no grid, or a file shorter than the
// grid its header describes (cut short, or still being written). Never waits on the file; the
// engine is not asked for anything from a file this refuses.
CString GetHarmonicsFileProblem(const std::string& path);

// One sentence naming the harmonics file and saying in words why the engine could not read the
// grid from it, for an engine status that means the file is at fault (1, 5, 6, 7, 10, 11).
// `bChanging`: the file kept changing while it was read.
CString DescribeHarmonicsFileFault(const std::string& path, int status, bool bChanging = false);

// What tells one state of a file from another: a file rewritten, cut short or replaced has
// another stamp.
struct DATA_FILE_STAMP {
  bool exists = false;
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t modified = 0, changed = 0;  // nanoseconds since 1970
  bool operator==(const DATA_FILE_STAMP&) const = default;
};
DATA_FILE_STAMP GetDataFileStamp(const std::string& path);
// A fault met this soon after a data file changed is taken for a file being written (copied over,
// or made anew while the program starts) rather than a damaged one.
constexpr int kDataFileLatelyMs = 2000;
// Whether the file (one there is) changed in the last `milliseconds`.
bool HasChangedLately(const DATA_FILE_STAMP& stamp, int milliseconds);
// Waits until the file has kept one stamp for `settleMs`, looking every few milliseconds; gives
// up after `limitMs` or once `cancelled` says so. True when it settled.
bool WaitForSettledFile(const std::string& path, int settleMs, int limitMs, const std::function<bool()>& cancelled);

// Why CalcStreamAt gave what it gave.
struct STREAM_DIAGNOSTIC {
  int region = 0;             // stream region of the position
  bool engineCalled = false;  // false outside every region and for refused paths
  int status = 0;             // engine status of the prediction; EBC_ERR_PATH for a refused path
  std::string message;        // empty when the stream came back
};

// The stream at a position and time (passed to the engine as given, so in the time base of the
// harmonic constants). Takes the engine lock around its engine calls; nothing else is locked.
TIDAL_STREAM CalcStreamAt(const CPosition& position, const CQsDateTime& time, STREAM_DIAGNOSTIC* diagnostic = nullptr);

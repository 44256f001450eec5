// The grid file rewritten in place while the engine reads it: overwritten, cut short, restored
// and partly rewritten by another thread. No read may fault, and every answer is one that a state
// the file was in gives (never bytes of two states in one answer), or a status code.
#include "tests/engine/EngineTestSupport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fx = ebc::fixture;

namespace {

const fx::GridGeometry kGeometry{4, 5, 50.0, 0.0, 1.0, 1.0};

// Point (r, c) of grid k: values that differ from point to point and from grid to grid.
fx::HarmonicsGridWriter Grid(double k) {
  fx::HarmonicsGridWriter grid(kGeometry, {31, 36});
  for (int r = 1; r <= kGeometry.rows; ++r)
    for (int c = 1; c <= kGeometry.cols; ++c)
      grid.setPoint(r, c,
                    {{31, k * (0.5 + 0.01 * c), 10.0 * r + k, k * 0.1, 20.0 + c, 0.1 * r, 30.0 * k},
                     {36, k * (10.0 * r + c), 30.0 * c, 1 + k * r, 60.0 * r, 2 + k * c, 90.0 + k}});
  return grid;
}

struct Answer {
  int status = 0;
  double a = 0, b = 0, c = 0;
  auto operator<=>(const Answer&) const = default;
};

struct Place {
  double lat, lon;
};
// Inside cells, on the nearest point's rows, and across the rows the partial rewrite splits.
const Place kPlaces[] = {{49.5, 0.5}, {49.25, 2.75}, {48.4, 1.6}, {47.75, 3.25}, {47.0, 4.0}, {50.0, 0.0}};

// Request kind 0: height and stream interpolated; 1: nearest point; 2: the point check.
Answer Ask(int kind, const Place& p) {
  Answer out;
  double lat = p.lat, lon = p.lon, speed = 0, direction = 0;
  if (kind == 2) {
    out.status = EBC_CheckIfValidLocation(lat, lon);
    return out;
  }
  out.status = EBC_DoPrediction(EBC_HEIGHT | EBC_STREAM, kind == 0 ? 1 : 0, &lat, &lon, 5, 7, 2022, 10, 20, 0, 0.0, 0.0,
                                &out.a, &out.b, &out.c, &speed, &direction);
  return out;
}

void WriteAll(int fd, const std::vector<unsigned char>& bytes, off_t at) {
  // One write: the file is never left resting half written.
  ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), at), static_cast<ssize_t>(bytes.size()));
}

class GridRewrite : public fx::EngineTest {};

}  // namespace

TEST_F(GridRewrite, ReadsWhileTheFileIsRewrittenInPlaceNeverFaultAndGiveAFilesValues) {
  const std::vector<unsigned char> oldBytes = Grid(1).bytes(), newBytes = Grid(2).bytes();
  ASSERT_EQ(oldBytes.size(), newBytes.size());
  // Rows 1 and 2 old, rows 3 and 4 new.
  const std::size_t split = Grid(1).recordOffset(3, 1);
  std::vector<unsigned char> mixed = oldBytes;
  std::copy(newBytes.begin() + static_cast<std::ptrdiff_t>(split), newBytes.end(),
            mixed.begin() + static_cast<std::ptrdiff_t>(split));
  const std::vector<unsigned char> tail(newBytes.begin() + static_cast<std::ptrdiff_t>(split), newBytes.end());
  const std::vector<unsigned char> oldTail(oldBytes.begin() + static_cast<std::ptrdiff_t>(split), oldBytes.end());
  const std::size_t cut = Grid(1).recordOffset(2, 4) + 40;  // inside a record

  // What each state of the file gives, from engines that read only that state: the files at rest
  // (old, new, cut and partly rewritten), and what one write leaves midway when its writer is
  // stopped in it (its first bytes written): for that moment the file holds that.
  constexpr int kKinds = 3;
  const int placeCount = static_cast<int>(std::size(kPlaces));
  std::vector<std::set<Answer>> allowed(static_cast<std::size_t>(kKinds * placeCount));
  const std::string statePath = dir.file("state.dat").string();
  auto allow = [&](const std::vector<unsigned char>& bytes) {
    fx::WriteBytes(statePath, bytes);
    if (EBC_SetHarmonicsFile(statePath.c_str(), "unused") != EBC_OK) return;
    for (int k = 0; k < kKinds; ++k)
      for (int p = 0; p < placeCount; ++p) {
        const Answer a = Ask(k, kPlaces[p]);
        if (a.status <= 0) allowed[static_cast<std::size_t>(k * placeCount + p)].insert(a);
      }
  };
  auto allowMidway = [&](std::vector<unsigned char> before, const std::vector<unsigned char>& written, std::size_t at) {
    for (std::size_t x = 1; x < written.size() && at + x <= before.size(); ++x) {
      if (before[at + x - 1] == written[x - 1]) continue;  // the same state as the one before
      before[at + x - 1] = written[x - 1];
      allow(before);
    }
  };
  std::vector<unsigned char> cutNew(newBytes.begin(), newBytes.begin() + static_cast<std::ptrdiff_t>(cut));
  for (const std::vector<unsigned char>* bytes : {&oldBytes, &newBytes, &std::as_const(mixed), &std::as_const(cutNew)})
    allow(*bytes);
  allowMidway(cutNew, oldBytes, 0);
  allowMidway(oldBytes, tail, split);
  allowMidway(mixed, oldTail, split);
  for (int k = 0; k < kKinds; ++k)
    for (int p = 0; p < placeCount; ++p)
      ASSERT_FALSE(allowed[static_cast<std::size_t>(k * placeCount + p)].empty()) << k << " " << p;
  ASSERT_GT(allowed[0].size(), 1u) << "the files must give different answers";

  // A private copy of the grid: the one the program ships is never touched.
  const std::string path = dir.file("dlldata.dat").string();
  fx::WriteBytes(path, oldBytes);
  ASSERT_EQ(EBC_SetHarmonicsFile(path.c_str(), "unused"), EBC_OK);

  std::atomic<long> asked{0};
  std::atomic<bool> done{false};
  std::atomic<int> rounds{0};
  std::thread writer([&] {
    // Each step waits until the reader has asked twice more, so that every state is met.
    auto step = [&](auto&& change) {
      change();
      const long seen = asked.load();
      while (asked.load() < seen + 2) std::this_thread::yield();
    };
    for (int round = 0; round < 200; ++round) {
      step([&] {  // overwritten as cp does: cut to nothing, then written
        const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        WriteAll(fd, newBytes, 0);
        ::close(fd);
      });
      step([&] { ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(cut)), 0); });
      step([&] {  // restored in place, as dd conv=notrunc does
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        WriteAll(fd, oldBytes, 0);
        ::close(fd);
      });
      step([&] {  // partly rewritten, then back
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        WriteAll(fd, tail, static_cast<off_t>(split));
        ::close(fd);
      });
      step([&] {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        WriteAll(fd, oldTail, static_cast<off_t>(split));
        ::close(fd);
      });
      ++rounds;
    }
    done = true;
  });

  // The engine's statuses for a file it cannot read as it should.
  const std::set<int> fileStatuses = {EBC_ERR_FILE_OPEN, EBC_ERR_SEEK, EBC_ERR_READ, EBC_ERR_POSITION_CHECK,
                                      EBC_ERR_NO_HARMONICS_FILE};
  long answered = 0, refused = 0, wrong = 0;
  std::set<int> otherStatuses;
  for (long i = 0; !done.load(); ++i) {
    // The program points the engine at its files again from time to time.
    if (i % 16 == 0) EBC_SetHarmonicsFile(path.c_str(), "unused");
    const int k = static_cast<int>(i % kKinds), p = static_cast<int>((i / kKinds) % placeCount);
    const Answer a = Ask(k, kPlaces[p]);
    if (a.status > 0) {
      ++refused;
      if (!fileStatuses.count(a.status)) otherStatuses.insert(a.status);
    } else if (allowed[static_cast<std::size_t>(k * placeCount + p)].count(a)) {
      ++answered;
    } else if (++wrong <= 5) {
      ADD_FAILURE() << "kind " << k << " at " << kPlaces[p].lat << ", " << kPlaces[p].lon << ": status " << a.status
                    << ", " << a.a << " " << a.b << " " << a.c << " is no file's answer";
    }
    ++asked;
  }
  writer.join();
  EXPECT_EQ(rounds.load(), 200);
  EXPECT_EQ(wrong, 0);
  EXPECT_TRUE(otherStatuses.empty()) << *otherStatuses.begin();
  EXPECT_GT(answered, 0);
  EXPECT_GT(refused, 0) << "the cut file was never met";

  // At rest again the file is the old one, and that is what every request reads.
  ASSERT_EQ(EBC_SetHarmonicsFile(path.c_str(), "unused"), EBC_OK);
  fx::WriteBytes(dir.file("old.dat"), oldBytes);
  for (int k = 0; k < kKinds; ++k)
    for (int p = 0; p < placeCount; ++p) {
      ASSERT_EQ(EBC_SetHarmonicsFile(path.c_str(), "unused"), EBC_OK);
      const Answer now = Ask(k, kPlaces[p]);
      const std::string old = dir.file("old.dat").string();
      ASSERT_EQ(EBC_SetHarmonicsFile(old.c_str(), "unused"), EBC_OK);
      EXPECT_EQ(now, Ask(k, kPlaces[p])) << k << " " << p;
    }
}

// A file cut short under the engine and then made whole again: the cut costs a status, never a
// signal, and the whole file is read again at once.
TEST_F(GridRewrite, ACutFileGivesAShortReadAndTheWholeOneIsReadAgain) {
  const std::string path = useGrid(Grid(1));
  const Place p = kPlaces[3];
  const Answer whole = Ask(0, p);
  ASSERT_EQ(whole.status, EBC_OK);
  for (const std::size_t keep :
       {std::size_t{0}, std::size_t{20}, Grid(1).recordOffset(2, 1), Grid(1).recordOffset(3, 4) + 20}) {
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(keep)), 0);
    fx::CapturedMessages().clear();
    for (int k = 0; k < 3; ++k) EXPECT_GT(Ask(k, p).status, 0) << keep << " " << k;
    EXPECT_FALSE(messages().empty());
    Grid(1).write(path);
    EXPECT_EQ(Ask(0, p), whole) << keep;
  }
}

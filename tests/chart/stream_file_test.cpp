// The chart's stream worker with the real engine and a grid file that another program is
// writing: cut short while the program starts, overwritten and restored while the streams are
// shown. The streams come back once the file is whole, and a fault is told with the file's path
// and the reason in words.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "chart/StreamWorker.h"
#include "model/TidalStream.h"
#include "tests/engine/GridWriter.h"

namespace fx = ebc::fixture;

namespace {

// 50 N .. 47 N by 8 W .. 2 E, one degree apart, S2 only: streams differ from point to point.
std::vector<unsigned char> GridBytes() {
  const fx::GridGeometry g{4, 11, 50.0, -8.0, 1.0, 1.0};
  fx::HarmonicsGridWriter grid(g, {36});
  for (int r = 1; r <= g.rows; ++r)
    for (int c = 1; c <= g.cols; ++c)
      grid.setPoint(r, c, {{36, 1.0, 0.0, 0.2 + 0.01 * c, 5.0 + 10.0 * r, 0.3 + 0.02 * r, 20.0 + 7.0 * c}});
  return grid.bytes();
}

// A view of region 1 inside the grid: 7 x 4 cells.
STREAM_GRID_JOB Job() {
  STREAM_GRID_JOB job;
  job.grid = std::make_unique<CTidalStreamGrid>(7, 4, 0, 0, 350, 200, -7.0, 0.0, 49.9, 48.3, 2026, 6, 14, 9, 30, 1);
  return job;  // no stream: the engine's
}

struct Cells {
  std::vector<double> rates, directions;
  bool operator==(const Cells&) const = default;
};

void PrintTo(const Cells& cells, std::ostream* os) {
  for (std::size_t i = 0; i < cells.rates.size(); ++i) *os << " " << cells.rates[i] << "@" << cells.directions[i];
}

Cells Shown(CStreamWorker& worker) {
  Cells cells;
  worker.ReadGrid([&](const CTidalStreamGrid* g) {
    if (!g) return;
    for (int c = 1; c <= g->GetCols(); ++c)
      for (int r = 1; r <= g->GetRows(); ++r) {
        cells.rates.push_back(g->GetRate(c, r));
        cells.directions.push_back(g->GetDirection(c, r));
      }
  });
  return cells;
}

void Write(const std::string& path, const std::vector<unsigned char>& bytes, int flags, std::size_t length) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, bytes.data(), length, 0), static_cast<ssize_t>(length));
  ::close(fd);
}

class StreamFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("NEAPWISE_DATA_DIR", dir.path().c_str(), 1);
    path = GetHarmonicsFilePath();
    ASSERT_EQ(path, (dir.path() / "dlldata.dat").string());
    Write((dir.path() / "rg1.dat").string(), {0}, O_TRUNC, 1);
    Write(path, bytes, O_TRUNC, bytes.size());
    // What the whole file shows.
    CStreamWorker worker;
    worker.Start(Job());
    worker.Wait();
    whole = Shown(worker);
    ASSERT_EQ(whole.rates.size(), 28u);
    for (const double rate : whole.rates) ASSERT_GT(rate, 0.0);
    ASSERT_TRUE(worker.TakeEngineProblem().IsEmpty());
  }
  void TearDown() override { ::unsetenv("NEAPWISE_DATA_DIR"); }

  fx::TempDir dir;
  std::string path;
  const std::vector<unsigned char> bytes = GridBytes();
  Cells whole;
};

// The grid is made anew while the program starts: cut short, and still being written, when the
// streams are first asked for. They show once the file is whole, and no fault is told.
TEST_F(StreamFile, AGridBeingWrittenIsReadAgainOnceItHasSettledAndNothingIsTold) {
  const std::size_t cut = bytes.size() / 2;
  Write(path, bytes, O_TRUNC, cut);
  CStreamWorker worker;
  // Generous: only the wait for the file to settle is under test, not a busy machine.
  worker.SetFileSettleTimes(500, 60000);
  std::atomic<bool> writing{true};
  std::thread writer([&] {
    // Still being written until the worker has read the cut file once; then whole.
    while (worker.GetFillCount() == 0) {
      Write(path, bytes, O_TRUNC, cut);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Write(path, bytes, O_TRUNC, bytes.size());
    writing = false;
  });
  worker.Start(Job());
  worker.Wait();
  writer.join();
  EXPECT_GE(worker.GetFillCount(), 2);
  EXPECT_EQ(Shown(worker), whole);
  EXPECT_TRUE(worker.TakeEngineProblem().IsEmpty()) << worker.TakeEngineProblem().GetString();
}

// A grid that stays cut short is told once it has held still: with its path, and why in words.
TEST_F(StreamFile, ACutGridIsToldWithItsPathAndWhy) {
  Write(path, bytes, O_TRUNC, bytes.size() / 2);
  CStreamWorker worker;
  worker.SetFileSettleTimes(50, 60000);
  worker.Start(Job());
  worker.Wait();
  const std::string told = worker.TakeEngineProblem().GetStdString();
  EXPECT_NE(told.find("\"" + path + "\""), std::string::npos) << told;
  EXPECT_NE(told.find("shorter than the grid its header describes"), std::string::npos) << told;
  EXPECT_EQ(told.find("status"), std::string::npos) << told;
  for (const double rate : Shown(worker).rates) EXPECT_EQ(rate, 0.0);

  // Made whole: the streams are back, and the fault is no longer told.
  Write(path, bytes, O_TRUNC, bytes.size());
  worker.Start(Job());
  worker.Wait();
  EXPECT_EQ(Shown(worker), whole);
  EXPECT_TRUE(worker.TakeEngineProblem().IsEmpty());
}

// A grid whose whole length is there but whose records are not those of the header's places
// (here: every stored position moved) is told in words too, not by a status number.
TEST_F(StreamFile, AGridOfWrongPositionsIsToldInWords) {
  std::vector<unsigned char> moved = bytes;
  for (std::size_t at = 44 + 4; at + 16 <= moved.size(); at += 16 + 48) moved[at + 7] ^= 0x40;  // each latitude
  Write(path, moved, O_TRUNC, moved.size());
  CStreamWorker worker;
  worker.SetFileSettleTimes(50, 60000);
  worker.Start(Job());
  worker.Wait();
  const std::string told = worker.TakeEngineProblem().GetStdString();
  EXPECT_NE(told.find("\"" + path + "\""), std::string::npos) << told;
  EXPECT_NE(told.find("stored position"), std::string::npos) << told;
}

// The streams are shown while the grid is overwritten, cut and restored in place, again and
// again: the program stays up, every picture shows only the file's streams (or none in a cell),
// and once the file is whole again the whole picture is back.
TEST_F(StreamFile, StreamsShownWhileTheGridIsRewrittenComeBackWhenItIsWhole) {
  CStreamWorker worker;
  worker.SetFileSettleTimes(20, 300);
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int round = 0; round < 100; ++round) {
      Write(path, bytes, O_TRUNC, bytes.size());  // as cp does
      std::this_thread::yield();
      ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(bytes.size() / 3)), 0);
      std::this_thread::yield();
      Write(path, bytes, 0, bytes.size());  // as dd conv=notrunc does
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    done = true;
  });
  while (!done.load()) {
    worker.Start(Job());
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const Cells shown = Shown(worker);
    if (shown.rates.empty()) continue;
    ASSERT_EQ(shown.rates.size(), whole.rates.size());
    for (std::size_t i = 0; i < shown.rates.size(); ++i)
      if (shown.rates[i] != 0.0) {
        EXPECT_EQ(shown.rates[i], whole.rates[i]) << i;
        EXPECT_EQ(shown.directions[i], whole.directions[i]) << i;
      }
  }
  writer.join();
  worker.Start(Job());
  worker.Wait();
  EXPECT_EQ(Shown(worker), whole);
  EXPECT_TRUE(worker.TakeEngineProblem().IsEmpty()) << worker.TakeEngineProblem().GetString();
}

}  // namespace

// Without the program's message hook the engine writes its file errors to standard error: each
// distinct text once a run, however often and from however many threads it recurs.
// This executable defines no hook (it does not include EngineTestSupport.h).
#include "engine/Ebbcalc32.h"
#include "tests/engine/GridWriter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fx = ebc::fixture;

namespace {

int CountLines(const std::string& text, const std::string& line) {
  int n = 0;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) n += l == line;
  return n;
}

TEST(EngineStandardError, EachProblemIsSaidOnceARun) {
  const fx::GridGeometry g{4, 5, 50.0, 0.0, 1.0, 1.0};
  fx::HarmonicsGridWriter grid(g, {31});
  grid.setAllPoints({{31, 0.5, 10.0, 0.1, 20.0, 0.1, 30.0}});
  // Two records stored at the wrong latitude and longitude: messages A and B.
  grid.setStoredPosition(2, 3, g.latitude(2) + 0.5, g.longitude(3));
  grid.setStoredPosition(3, 2, g.latitude(3), g.longitude(2) + 0.5);
  fx::TempDir dir;
  const std::string path = dir.file("grid.dat").string();
  grid.write(path);
  ASSERT_EQ(EBC_SetHarmonicsFile(path.c_str(), "unused"), EBC_OK);

  const std::string errPath = dir.file("stderr.txt").string();
  std::fflush(stderr);
  const int saved = ::dup(2);
  ASSERT_GE(saved, 0);
  std::FILE* err = std::fopen(errPath.c_str(), "w");
  ASSERT_NE(err, nullptr);
  ::dup2(::fileno(err), 2);
  // The engine's calls never overlap (the program holds a lock around them); the messages
  // may still come from any of its threads.
  std::mutex engine;
  std::vector<int> statuses;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 100; ++i) {
        double lat = (t + i) % 2 ? g.latitude(2) : g.latitude(3);
        double lon = (t + i) % 2 ? g.longitude(3) : g.longitude(2);
        double m2[6], s2[6], o1[6], k1[6];
        std::lock_guard<std::mutex> lock(engine);
        statuses.push_back(EBC_GetHarmonicConstants(0, &lat, &lon, m2, s2, o1, k1));
      }
    });
  }
  for (std::thread& th : threads) th.join();
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  std::fclose(err);

  for (int s : statuses) EXPECT_EQ(s, EBC_ERR_POSITION_CHECK);
  std::ifstream in(errPath);
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  EXPECT_EQ(CountLines(text, "Ebbcalc32: Problem with the lat,lng calculation or data read - A"), 1) << text;
  EXPECT_EQ(CountLines(text, "Ebbcalc32: Problem with the lat,lng calculation or data read - B"), 1) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
}

}  // namespace

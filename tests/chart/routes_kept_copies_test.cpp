// A damaged routes file is kept beside the new one under a name no kept copy has: the copies
// the user already has are never written over, and the message names the new one.
#include <gtest/gtest.h>

#include <string>

#include "chart/RoutesFile.h"
#include "tests/platform/TestUtil.h"

namespace {

TEST(RoutesKeptCopies, ADamagedFileNeverReplacesAnOlderKeptCopy) {
  TempDir dir;
  const std::string path = dir.File("routes.dat");
  // Every name up to .bad99 taken, each by a copy of its own.
  ASSERT_TRUE(WriteBytes(path + ".bad", "copy 1"));
  for (int i = 2; i <= 99; ++i) ASSERT_TRUE(WriteBytes(path + ".bad" + std::to_string(i), "copy " + std::to_string(i)));
  const std::string damaged("\x01\x00", 2);
  ASSERT_TRUE(WriteBytes(path, damaged));

  CMapRouteList routes;
  const ROUTES_LOAD info = CRoutesFile::Load(CString(path.c_str()), routes);
  EXPECT_EQ(info.status, ROUTES_LOAD::unreadable);
  EXPECT_EQ(info.strMovedTo.GetStdString(), path + ".bad100");
  EXPECT_EQ(ReadBytes(path + ".bad100"), damaged);
  EXPECT_NE(info.strProblem.GetStdString().find(path + ".bad100"), std::string::npos) << info.strProblem.GetString();
  EXPECT_EQ(ReadBytes(path + ".bad"), "copy 1") << "the oldest kept copy stays";
  for (int i = 2; i <= 99; ++i) EXPECT_EQ(ReadBytes(path + ".bad" + std::to_string(i)), "copy " + std::to_string(i));
  EXPECT_FALSE(Exists(path));
}

TEST(RoutesKeptCopies, AGapInTheNumbersIsFilledFirst) {
  TempDir dir;
  const std::string path = dir.File("routes.dat");
  ASSERT_TRUE(WriteBytes(path + ".bad", "copy 1"));
  ASSERT_TRUE(WriteBytes(path + ".bad3", "copy 3"));
  ASSERT_TRUE(WriteBytes(path, std::string("\x01\x00", 2)));
  CMapRouteList routes;
  const ROUTES_LOAD info = CRoutesFile::Load(CString(path.c_str()), routes);
  EXPECT_EQ(info.strMovedTo.GetStdString(), path + ".bad2");
  EXPECT_EQ(ReadBytes(path + ".bad"), "copy 1");
  EXPECT_EQ(ReadBytes(path + ".bad3"), "copy 3");
}

}  // namespace

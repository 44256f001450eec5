// A routes or tidal log file that another copy of the program (or anything else) wrote after
// this copy read it is not written over: nothing is written and the user is told, after a
// change and at close alike.
#include "tests/app/FrameFixture.h"

#include "app/RoutesTree.h"
#include "chart/RoutesFile.h"
#include "model/TideLogFile.h"
#include "views/TideLogWnd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace app_test {
namespace {

class ChangedOnDisk : public Program {
 protected:
  fs::path Folder() const { return m_root / "data" / "Neapwise"; }
  fs::path Routes() const { return Folder() / "routes.dat"; }
  fs::path Log() const { return Folder() / "logdata.dat"; }
  static std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void WriteRoutes(const fs::path& p, const char* name) {
    CMapRoute r;
    r.SetName(name);
    r.AddPoint(50.77, -1.30);
    r.AddPoint(50.74, -1.10);
    ASSERT_TRUE(CRoutesFile::Save(CString(p.c_str()), {&r}));
  }
  static void WriteLog(const fs::path& p, int rows) {
    std::vector<TIDELOG_ROW> all(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i) all[static_cast<size_t>(i)].port = i;
    ASSERT_TRUE(CTideLogFile::Save(CString(p.c_str()), all));
  }
};

TEST_F(ChangedOnDisk, FilesWrittenByAnotherCopyAreNotWrittenOverAndTheUserIsTold) {
  fs::create_directories(Folder());
  WriteRoutes(Routes(), "Mine");
  WriteLog(Log(), 1);
  ASSERT_NE(nullptr, Start());
  // This copy's own saves go on: each save is what it read next time.
  ASSERT_TRUE(Left().RoutesTree().SaveRoutes());
  ASSERT_TRUE(Right().TideLog().SaveLog());
  ASSERT_TRUE(Left().RoutesTree().SaveRoutes());
  // Another copy writes both.
  WriteRoutes(Routes(), "Theirs");
  WriteLog(Log(), 3);
  const std::string routes = Bytes(Routes()), log = Bytes(Log());
  m_boxes.clear();
  // Saved after a change, as after every change: refused, said once each.
  EXPECT_FALSE(Left().RoutesTree().SaveRoutes());
  EXPECT_FALSE(Right().TideLog().SaveLog());
  EXPECT_FALSE(Left().RoutesTree().SaveRoutes());
  ASSERT_EQ(2u, m_boxes.size());
  EXPECT_NE(std::string::npos, m_boxes[0].find("routes were not saved")) << m_boxes[0];
  EXPECT_NE(std::string::npos, m_boxes[0].find("changed on disk")) << m_boxes[0];
  EXPECT_NE(std::string::npos, m_boxes[1].find("tidal log was not saved")) << m_boxes[1];
  EXPECT_NE(std::string::npos, m_boxes[1].find("changed on disk")) << m_boxes[1];
  // At close: asked about, and still not written over.
  m_boxes.clear();
  Close();
  ASSERT_FALSE(m_boxes.empty());
  EXPECT_NE(std::string::npos, m_boxes[0].find("changed on disk")) << m_boxes[0];
  EXPECT_EQ(routes, Bytes(Routes()));
  EXPECT_EQ(log, Bytes(Log()));
}

// A file that was not there at start, and still is not, is saved as ever.
TEST_F(ChangedOnDisk, AFileMissingAtStartIsSavedWhileStillMissing) {
  ASSERT_NE(nullptr, Start());
  EXPECT_TRUE(Left().RoutesTree().SaveRoutes());
  EXPECT_TRUE(Right().TideLog().SaveLog());
  EXPECT_TRUE(fs::is_regular_file(Routes()));
  EXPECT_TRUE(fs::is_regular_file(Log()));
}

// A lock that can't be taken (here a folder has its name) is said at start-up, once.
TEST_F(ChangedOnDisk, RunningWithoutTheLockIsSaidOnceAtStartUp) {
  fs::create_directories(Folder() / "neapwise.lock");
  struct Release {
    ~Release() { AfxReleaseInstance(); }
  } release;
  ASSERT_EQ(afxInstanceNoLock, AfxClaimInstance(CNeapwiseApp::GetInstanceLockPath()));
  ASSERT_NE(nullptr, Start());
  const auto said = std::count_if(m_boxes.begin(), m_boxes.end(),
                                  [](const std::string& b) { return b.find("without the lock") != std::string::npos; });
  EXPECT_EQ(1, said);
  for (const std::string& b : m_boxes) {
    if (b.find("without the lock") != std::string::npos) {
      EXPECT_NE(std::string::npos, b.find("neapwise.lock")) << b;
    }
  }
}

// A data folder that takes no new file is said at start-up, not first when something is saved.
// (Root writes in any folder whatever its mode: the case can only be made as another user.)
TEST_F(ChangedOnDisk, AReadOnlyDataFolderIsSaidAtStartUp) {
  fs::create_directories(Folder());
  ::chmod(Folder().c_str(), 0555);
  struct Restore {
    fs::path p;
    ~Restore() { ::chmod(p.c_str(), 0755); }
  } restore{Folder()};
  const std::string probe = (Folder() / "probe").string();
  if (const int fd = ::open(probe.c_str(), O_CREAT | O_WRONLY, 0644); fd >= 0) {
    ::close(fd);
    ::unlink(probe.c_str());
    GTEST_SKIP() << "this user writes in a read-only folder";
  }
  ASSERT_NE(nullptr, Start());
  const auto said = std::count_if(m_boxes.begin(), m_boxes.end(), [&](const std::string& b) {
    return b.find("cannot write in the folder for your own files") != std::string::npos &&
           b.find(Folder().string()) != std::string::npos;
  });
  EXPECT_EQ(1, said);
}

}  // namespace
}  // namespace app_test

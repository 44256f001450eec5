// Where the lock file can't be had, copies still find each other: the first runs unlocked and
// says why; a second finds the first, with what it published, and leaves the files to it.
#include "platform/core/Afx.h"

#include "tests/platform/TestUtil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Release {
  ~Release() { AfxReleaseInstance(); }
};

// Runs check in a child process, as another copy of the program; its answer.
template <class F>
bool InAnotherProcess(F check) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    AfxReleaseInstance();  // the parent's, not the child's
    ::_exit(check() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(InstanceWithoutLock, ASecondCopyFindsTheFirstWhereNoLockFileCanBeHad) {
  TempDir dir;
  ASSERT_EQ(0, ::mkdir(dir.File("folder").c_str(), 0755));
  WriteBytes(dir.File("target"), "keep");
  ASSERT_EQ(0, ::symlink(dir.File("target").c_str(), dir.File("link").c_str()));
  const long me = (long)::getpid();
  for (const char* name : {"folder", "link", "missing/neapwise.lock"}) {
    SCOPED_TRACE(name);
    const std::string lock = dir.File(name);
    Release release;
    ASSERT_EQ(afxInstanceNoLock, AfxClaimInstance(lock.c_str()));
    EXPECT_FALSE(AfxOwnsInstance());
    EXPECT_NE(std::string::npos, AfxGetInstanceLockProblem().Find(lock.c_str())) << AfxGetInstanceLockProblem();
    EXPECT_EQ(afxInstanceNoLock, AfxClaimInstance(lock.c_str())) << "asked again";
    // Still starting: found, by its process.
    EXPECT_TRUE(InAnotherProcess([&] {
      AFX_RUNNING_INSTANCE other;
      return AfxClaimInstance(lock.c_str(), &other) == afxInstanceRunning && other.nPid == me && !other.bShown;
    }));
    // On screen: found with its window, by a claim and by a look.
    AfxPublishInstanceWindow(0x2a0001);
    EXPECT_TRUE(InAnotherProcess([&] {
      AFX_RUNNING_INSTANCE other;
      return AfxClaimInstance(lock.c_str(), &other) == afxInstanceRunning && other.nPid == me &&
             other.nWindow == 0x2a0001 && other.bShown;
    }));
    EXPECT_TRUE(InAnotherProcess([&] {
      AFX_RUNNING_INSTANCE other;
      return AfxReadRunningInstance(lock.c_str(), &other) && other.nPid == me && other.nWindow == 0x2a0001;
    }));
    // The same folder reached by another path is the same folder.
    EXPECT_TRUE(InAnotherProcess([&] {
      const std::string other = dir.Path() + "/./" + name;
      return AfxClaimInstance(other.c_str()) == afxInstanceRunning;
    }));
    // Gone: the next copy runs, unlocked in its turn.
    AfxReleaseInstance();
    EXPECT_TRUE(InAnotherProcess([&] { return AfxClaimInstance(lock.c_str()) == afxInstanceNoLock; }));
  }
  EXPECT_EQ("keep", ReadBytes(dir.File("target")));
}

// A copy that holds the lock is found the same way by one that can't open the lock file.
TEST(InstanceWithoutLock, ACopyHoldingTheLockIsFoundByOneThatCannotOpenIt) {
  TempDir dir;
  const std::string lock = dir.File("neapwise.lock");
  Release release;
  ASSERT_EQ(afxInstanceOwned, AfxClaimInstance(lock.c_str()));
  AfxPublishInstanceWindow(0x400007);
  const long me = (long)::getpid();
  EXPECT_TRUE(InAnotherProcess([&] {
    // The lock file taken away from under the owner, a folder in its place.
    ::unlink(lock.c_str());
    ::mkdir(lock.c_str(), 0755);
    AFX_RUNNING_INSTANCE other;
    return AfxClaimInstance(lock.c_str(), &other) == afxInstanceRunning && other.nPid == me &&
           other.nWindow == 0x400007;
  }));
}

}  // namespace

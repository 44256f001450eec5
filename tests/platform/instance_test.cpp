// The lock that makes one running copy of the program the owner of the user's files: held by
// one process at a time, found held by another with what the owner published, and free again
// as soon as the owner dies, however it dies.
#include "platform/core/Afx.h"

#include "tests/platform/TestUtil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

namespace {

struct Release {
  ~Release() { AfxReleaseInstance(); }
};

// Runs check in a child process, as another copy of the program; its answer.
template <class F>
bool InAnotherProcess(F check) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The parent's lock file stays open in the parent; the child is a copy of its own.
    AfxReleaseInstance();
    ::_exit(check() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(Instance, TheFirstOwnsTheFilesAndASecondFindsItAndItsWindow) {
  TempDir dir;
  const std::string lock = dir.File("neapwise.lock");
  Release release;
  ASSERT_EQ(afxInstanceOwned, AfxClaimInstance(lock.c_str()));
  EXPECT_TRUE(AfxOwnsInstance());
  const long me = (long)::getpid();
  // Still starting: known by its process, no window yet.
  EXPECT_TRUE(InAnotherProcess([&] {
    AFX_RUNNING_INSTANCE other;
    return AfxClaimInstance(lock.c_str(), &other) == afxInstanceRunning && !AfxOwnsInstance() && other.nPid == me &&
           other.nWindow == 0 && !other.bShown;
  }));
  AfxPublishInstanceWindow(0x2a00007);
  EXPECT_TRUE(InAnotherProcess([&] {
    AFX_RUNNING_INSTANCE other;
    return AfxClaimInstance(lock.c_str(), &other) == afxInstanceRunning && other.nPid == me &&
           other.nWindow == 0x2a00007 && other.bShown;
  }));
  EXPECT_TRUE(InAnotherProcess([&] {
    AFX_RUNNING_INSTANCE other;
    return AfxReadRunningInstance(lock.c_str(), &other) && other.nPid == me;
  }));
  // Given up, the next copy takes it.
  AfxReleaseInstance();
  EXPECT_FALSE(AfxOwnsInstance());
  EXPECT_TRUE(InAnotherProcess([&] { return AfxClaimInstance(lock.c_str()) == afxInstanceOwned; }));
  EXPECT_FALSE(AfxReadRunningInstance(lock.c_str(), nullptr));
}

TEST(Instance, AKilledOwnerLeavesNoLockBehind) {
  TempDir dir;
  const std::string lock = dir.File("neapwise.lock");
  int fds[2];
  ASSERT_EQ(0, ::pipe(fds));
  const pid_t owner = ::fork();
  if (owner == 0) {
    ::close(fds[0]);
    const char ok = AfxClaimInstance(lock.c_str()) == afxInstanceOwned ? 1 : 0;
    if (::write(fds[1], &ok, 1) != 1) ::_exit(2);
    for (;;) ::pause();
  }
  ::close(fds[1]);
  char ok = 0;
  ASSERT_EQ(1, ::read(fds[0], &ok, 1));
  ::close(fds[0]);
  ASSERT_EQ(1, ok);
  AFX_RUNNING_INSTANCE other;
  EXPECT_EQ(afxInstanceRunning, AfxClaimInstance(lock.c_str(), &other));
  EXPECT_EQ((long)owner, other.nPid);
  EXPECT_FALSE(AfxOwnsInstance());
  ::kill(owner, SIGKILL);
  ::waitpid(owner, nullptr, 0);
  Release release;
  EXPECT_EQ(afxInstanceOwned, AfxClaimInstance(lock.c_str()));
  EXPECT_EQ(afxInstanceOwned, AfxClaimInstance(lock.c_str())) << "asked again while held";
}

// Something else in the lock file's place is not locked, not waited on and not replaced.
TEST(Instance, NoLockWhereTheLockFileIsNotAFile) {
  TempDir dir;
  ASSERT_EQ(0, ::mkdir(dir.File("folder").c_str(), 0755));
  ASSERT_EQ(0, ::mkfifo(dir.File("fifo").c_str(), 0644));
  WriteBytes(dir.File("target"), "keep");
  ASSERT_EQ(0, ::symlink(dir.File("target").c_str(), dir.File("link").c_str()));
  for (const char* name : {"folder", "fifo", "link", "missing/neapwise.lock"}) {
    EXPECT_EQ(afxInstanceNoLock, AfxClaimInstance(dir.File(name).c_str())) << name;
    EXPECT_FALSE(AfxOwnsInstance()) << name;
  }
  EXPECT_EQ(afxInstanceNoLock, AfxClaimInstance(""));
  EXPECT_EQ("keep", ReadBytes(dir.File("target")));
}

}  // namespace

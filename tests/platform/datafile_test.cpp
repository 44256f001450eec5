// Data files are opened without waiting, checked to be regular files of a size their format can
// have, and refused with one sentence that names the file and says why.
#include "platform/core/AfxDataFile.h"
#include "tests/platform/TestUtil.h"
#include "tests/support/HostileFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

constexpr AFX_DATA_FILE_KIND kKind = {"sample file", 8, 1u << 20};

// A reader that waits on a pipe would hang the test: the alarm ends it instead.
struct Deadline {
  Deadline() { ::alarm(60); }
  ~Deadline() { ::alarm(0); }
};

TEST(DataFile, HostileEntriesAreRefusedAtOnceWithTheFileAndTheReason) {
  Deadline deadline;
  TempDir dir;
  const std::string path = dir.File("sample.dat");
  for (const hostile::Case& c : hostile::AllCases()) {
    SCOPED_TRACE(c.name);
    // Zeros are a regular file: this kind takes them when they are long enough.
    ASSERT_TRUE(hostile::Make(path, c.kind, 4));
    CString why;
    std::vector<unsigned char> bytes{1, 2, 3};
    EXPECT_FALSE(AfxReadDataFile(path.c_str(), kKind, bytes, why));
    EXPECT_TRUE(bytes.empty());
    EXPECT_NE(why.Find(CString("The sample file \"") + path.c_str() + "\" cannot be used: "), -1) << why.GetString();
    EXPECT_NE(why.Find(c.reason ? c.reason : "too short"), -1) << why.GetString();
    CString again;
    EXPECT_FALSE(AfxCheckDataFile(path.c_str(), kKind, again));
    EXPECT_EQ(why, again);
    EXPECT_EQ(-1, AfxOpenDataFile(path.c_str(), kKind, again));
    hostile::Remove(path);
  }
}

TEST(DataFile, APlainFileWithinItsSizesIsReadWhole) {
  TempDir dir;
  const std::string path = dir.File("sample.dat");
  ASSERT_TRUE(WriteBytes(path, "0123456789"));
  CString why;
  std::vector<unsigned char> bytes;
  ASSERT_TRUE(AfxReadDataFile(path.c_str(), kKind, bytes, why)) << why.GetString();
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "0123456789");
  EXPECT_TRUE(why.IsEmpty());
  std::uint64_t size = 0;
  const int fd = AfxOpenDataFile(path.c_str(), kKind, why, &size);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(size, 10u);
  // Blocking again, as any descriptor handed to a stream expects.
  EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
  ::close(fd);
  // A link to a device is no data file either.
  ASSERT_EQ(0, ::symlink("/dev/zero", dir.File("zero").c_str()));
  EXPECT_FALSE(AfxCheckDataFile(dir.File("zero").c_str(), kKind, why));
  EXPECT_NE(why.Find("a device"), -1) << why.GetString();
}

TEST(DataFile, EachProblemIsToldOnceARun) {
  EXPECT_TRUE(AfxFirstTimeTold("The sample file \"x\" cannot be used: it is missing."));
  EXPECT_FALSE(AfxFirstTimeTold("The sample file \"x\" cannot be used: it is missing."));
  EXPECT_TRUE(AfxFirstTimeTold("The sample file \"y\" cannot be used: it is missing."));
}

}  // namespace

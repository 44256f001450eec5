// neapwise-predict over several ports in one run gives each port what a run of its own gives.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The standard output of the tool with the arguments, and its exit status.
std::string Predict(const std::string& args, int* status = nullptr) {
  std::string out;
  FILE* p = ::popen((std::string(NEAPWISE_PREDICT) + " " + args + " 2>/dev/null").c_str(), "r");
  if (!p) return out;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int s = ::pclose(p);
  if (status) *status = s;
  return out;
}

TEST(PredictTool, SeveralPortsInOneRunAsEachAlone) {
  const std::string days = " --from 2026-03-28 --to 2026-03-30 --summer auto --step 60";
  const std::string a = Predict("--index 0" + days);
  const std::string b = Predict("--index 7" + days + " --raw");
  const std::string c = Predict("--index 12" + days);
  ASSERT_NE(a.find("HW "), std::string::npos);
  ASSERT_FALSE(c.empty());
  EXPECT_EQ(Predict("--index 0 --index 12" + days), a + c);
  const std::string b7 = Predict("--index 7" + days);
  EXPECT_EQ(Predict("--index 0 --index 7 --index 12" + days), a + b7 + c);
  // By id and by index in one run, raw: every port's minutes count from its own first day.
  const std::string id7 = b.substr(2, b.find('\t') - 2);
  EXPECT_EQ(Predict("--port " + id7 + " --index 7" + days + " --raw"), b + b);
  // One unknown port fails the run before anything is printed.
  int status = 0;
  EXPECT_EQ(Predict("--index 0 --index 999999" + days, &status), "");
  EXPECT_NE(status, 0);
}

struct ToolRun {
  int status = -1;  // the exit status; 124 when it had to be stopped
  std::string out, err;
};

// The real tool with the arguments, under a time limit, its output and errors apart.
ToolRun RunTool(const std::string& args, const std::string& before = "") {
  char errPath[] = "/tmp/neapwise-predict-err-XXXXXX";
  const int fd = ::mkstemp(errPath);
  ToolRun r;
  if (fd < 0) return r;
  ::close(fd);
  FILE* p =
      ::popen((before + "timeout 60 " + std::string(NEAPWISE_PREDICT) + " " + args + " 2>" + errPath).c_str(), "r");
  if (p) {
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int s = ::pclose(p);
    r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  }
  std::ifstream in(errPath);
  std::stringstream text;
  text << in.rdbuf();
  r.err = text.str();
  ::unlink(errPath);
  return r;
}

// Every bad argument is named in a message, with a failing status and nothing on the output;
// no arguments at all is a request for the usage.
TEST(PredictTool, EveryBadArgumentIsNamedAndFails) {
  const struct {
    const char* args;
    const char* says;  // in the error output
  } cases[] = {
      {"", "usage: neapwise-predict"},
      {"--index 0 --from 2026-02-01 --to 2026-01-01", "--to 2026-01-01 is before --from 2026-02-01"},
      {"--index 0 --from 2026-01-01 --zone EST", "--zone \"EST\" is no zone code"},
      {"--index 0 --from 2026-01-01 --zone XYZ", "--zone \"XYZ\" is no zone code"},
      {"--index 0 --from 2026-01-01 --zone 99", "--zone \"99\" is no zone code"},
      {"--index 0 --from 2026-01-01 --zone 545", "--zone \"545\" is no zone code"},
      {"--index 0 --from 2026-01-01 --zone 1x", "--zone \"1x\" is no zone code"},
      {"--index 0 --from 2026-01-01 --zone 1330", "--zone \"1330\" is no zone code"},
      {"--index 0 --from 2026-01-01 --zone -1330", "--zone \"-1330\" is no zone code"},
      {"--index 0 --from 2026-13-01", "--from \"2026-13-01\" is no date"},
      {"--index 0 --from 2026-02-30", "--from \"2026-02-30\" is no date"},
      {"--index 0 --from 2026-01-01x", "--from \"2026-01-01x\" is no date"},
      {"--index 0 --from 2026-01-01 --to tomorrow", "--to \"tomorrow\" is no date"},
      {"--index 0 --from 2026-01-01 --step x", "--step \"x\": the step is a whole number of minutes"},
      {"--index 0 --from 2026-01-01 --step 1441", "--step \"1441\""},
      {"--index 0 --from 2026-01-01 --step -5", "--step \"-5\""},
      {"--index 0 --from 2026-01-01 --summer maybe", "--summer \"maybe\": summer time is on, off or auto"},
      {"--index zero --from 2026-01-01", "--index \"zero\""},
      {"--port 12abc --from 2026-01-01", "--port \"12abc\""},
      {"--index 999999 --from 2026-01-01", "no such port: --index \"999999\""},
      {"--from 2026-01-01", "no port given"},
      {"--index 0", "no first day given"},
      {"--index 0 --from", "--from needs a value"},
      {"--index 0 --from 2026-01-01 --colour red", "unknown argument \"--colour\""},
      {"--index 0 --from 1990-01-01", "--from 1990-01-01 is outside the table"},
      {"--index 0 --from 2050-12-01 --to 2060-01-01", "--to 2060-01-01 is outside the table"},
      {"--index 0 --from 2026-01-01 --tables /nonexistent-neapwise", "/nonexistent-neapwise/178.bin\" cannot be used"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const ToolRun r = RunTool(c.args);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.status, 124) << "still running after a minute";
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  // Good zones of the port table are taken: a half hour, and the hours at each end.
  for (const char* zone : {"930", "-330", "-12", "14", "1230"}) {
    const ToolRun r = RunTool(std::string("--index 0 --from 2026-01-01 --zone ") + zone);
    EXPECT_EQ(r.status, 0) << zone << ": " << r.err;
    EXPECT_NE(r.out.find(std::string("zone ") + zone + "\t"), std::string::npos) << r.out;
  }
}

// The refusal of a day past the table names the last day that can be asked for, and that day
// can be.
TEST(PredictTool, ADayPastTheTableNamesTheLastDayThatCanBeAskedFor) {
  const ToolRun past = RunTool("--index 0 --from 2026-01-01 --to 2099-01-01");
  EXPECT_EQ(past.status, 1);
  const std::string::size_type at = past.err.find(" to ");
  ASSERT_NE(at, std::string::npos) << past.err;
  const std::string last = past.err.substr(at + 4, 10);
  const ToolRun lastDay = RunTool("--index 0 --from " + last);
  EXPECT_EQ(lastDay.status, 0) << last << ": " << lastDay.err;
  EXPECT_NE(lastDay.out.find("W " + last + " "), std::string::npos) << lastDay.out;
  // The day after it is refused with the same last day.
  int y = std::atoi(last.substr(0, 4).c_str()), m = std::atoi(last.substr(5, 2).c_str()),
      d = std::atoi(last.substr(8, 2).c_str());
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (++d > kDays[m - 1] + (m == 2 && leap ? 1 : 0)) {
    d = 1;
    if (++m > 12) {
      m = 1;
      ++y;
    }
  }
  char next[32];
  std::snprintf(next, sizeof next, "%04d-%02d-%02d", y, m, d);
  const ToolRun after = RunTool(std::string("--index 0 --from ") + next);
  EXPECT_EQ(after.status, 1);
  EXPECT_NE(after.err.find(std::string(next) + " is outside the table"), std::string::npos) << after.err;
  EXPECT_NE(after.err.find(" to " + last + "\n"), std::string::npos) << after.err;
}

TEST(PredictTool, HelpListsEveryOptionAndTheOutputAndSucceeds) {
  for (const char* ask : {"--help", "-h", "--index 0 --help"}) {
    SCOPED_TRACE(ask);
    const ToolRun r = RunTool(ask);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    for (const char* option :
         {"--list", "--port ID", "--index N", "--name TEXT", "--from YYYY-MM-DD", "--to YYYY-MM-DD", "--zone CODE",
          "--summer", "--step MINUTES", "--raw", "--tables DIR", "--help"})
      EXPECT_NE(r.out.find(option), std::string::npos) << option;
    for (const char* column : {"HW|LW  YYYY-MM-DD HH:MM", "H      YYYY-MM-DD HH:MM", "E MINUTE H|L METRES", "S METRES"})
      EXPECT_NE(r.out.find(column), std::string::npos) << column;
  }
}

// Output that is lost is a failure, named: a full device, and a file that can grow no further
// (as on a full disk), where what was written is whole lines.
TEST(PredictTool, OutputThatCannotBeWrittenFailsWithAMessage) {
  for (const char* args : {"--index 0 --from 2026-01-01 --to 2026-02-01 --step 10", "--list", "--help"}) {
    SCOPED_TRACE(args);
    const ToolRun r = RunTool(std::string(args) + " >/dev/full");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("the output could not be written"), std::string::npos) << r.err;
  }
  char dir[] = "/tmp/neapwise-predict-full-XXXXXX";
  ASSERT_NE(::mkdtemp(dir), nullptr);
  const std::string file = std::string(dir) + "/out.txt";
  // A limit on the file's size cuts writes short as a full disk does (the signal ignored).
  const ToolRun r =
      RunTool("--index 0 --from 2026-01-01 --to 2026-03-01 --step 10 >" + file, "ulimit -f 128; trap '' XFSZ; ");
  const std::string written = [&] {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }();
  ::unlink(file.c_str());
  ::rmdir(dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("the output could not be written"), std::string::npos) << r.err;
  ASSERT_GT(written.size(), 1000u);
  EXPECT_LT(written.size(), 70000u);
  EXPECT_EQ(written.back(), '\n') << "a line cut short: " << written.substr(written.size() - 40);
  std::istringstream lines(written);
  std::string line;
  while (std::getline(lines, line)) {
    if (line[0] == '#') continue;
    EXPECT_EQ(line.size(), 27u) << line;
  }
}

}  // namespace

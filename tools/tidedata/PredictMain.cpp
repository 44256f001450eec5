// neapwise-predict: the program's own tide predictions for a port, through CPrediction exactly
// as the program computes them (the same tables, the same per-day angle/factor records, the
// same high/low-water finder).
//
//   neapwise-predict --list
//   neapwise-predict (--port ID | --index N | --name TEXT)... --from YYYY-MM-DD [--to YYYY-MM-DD]
//                    [--zone CODE] [--summer on|off|auto] [--step MINUTES] [--raw]
//                    [--tables DIR]
//
// Several ports (the options repeated, in any mix) are predicted one after the other in one
// run, each from its own "#" line, so that a caller going over many ports pays for the start
// and the tables once.
//
// Times are local times of the display zone (the port's own zone code unless --zone is given);
// with --summer auto the port's summer-time rule decides day by day, as the program does when
// the user's summer-time option is on. --step adds the height every that many minutes.
// --tables reads 178.bin and 179.bin from DIR instead of the tables built into the program.
// Output lines:
//   HW|LW  YYYY-MM-DD HH:MM  metres          (--raw: "E minute H|L metres")
//   H      YYYY-MM-DD HH:MM  metres          (--raw: "S metres")
// In --raw output a minute counts the real minutes from 00:00 of the first day in the display
// zone (a change of summer time makes a day 23 or 25 hours long).
//
// A zone CODE is that of the port table: whole hours from -12 to 14, or hours and a half as
// hhmm from -1130 to 1230 (930, -330). A bad argument is named on standard error above the usage, status 2; a port,
// a day or a table file that cannot be had is named there too, status 1, before anything is
// printed. Output that cannot be written (a full disk, a closed pipe) is named there as well,
// status 1; lines are written whole, and one cut short on a regular file is taken back off it.
// Without arguments the tool prints its usage on standard error; --help prints it on standard
// output, status 0.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/AngleFactorDB.h"
#include "model/LocalDay.h"
#include "model/MonthlyPrediction.h"
#include "model/PortDB.h"
#include "model/Prediction.h"
#include "model/QsDateTime.h"
#include "model/SummerTime.h"
#include "platform/core/AfxDataFile.h"

namespace {

const char kUsage[] =
    "usage: neapwise-predict --list [--tables DIR]\n"
    "       neapwise-predict (--port ID | --index N | --name TEXT)... --from YYYY-MM-DD\n"
    "                        [--to YYYY-MM-DD] [--zone CODE] [--summer on|off|auto]\n"
    "                        [--step MINUTES] [--raw] [--tables DIR]\n"
    "       neapwise-predict --help\n";

const char kHelp[] =
    "\n"
    "Tide predictions for ports of the program's port table, as the program computes them.\n"
    "\n"
    "options:\n"
    "  --list            list the ports: index, port id, area, kind, zone, latitude,\n"
    "                    longitude and name, one port a line after a \"#\" header\n"
    "  --port ID         a port by its id (repeatable)\n"
    "  --index N         a port by its index in the table, from 0 (repeatable)\n"
    "  --name TEXT       a port by its exact name (repeatable)\n"
    "  --from YYYY-MM-DD the first day\n"
    "  --to YYYY-MM-DD   the last day (default: the first day)\n"
    "  --zone CODE       the zone the times are in (default: the port's own): whole hours\n"
    "                    from -12 to 14, or hours and a half as hhmm from -1130 to 1230\n"
    "  --summer MODE     summer time on, off (default) or auto (the port's own rule, day by day)\n"
    "  --step MINUTES    also the height every that many minutes, 1 to 1440 (0: none)\n"
    "  --raw             minutes and heights for programs, as below\n"
    "  --tables DIR      read 178.bin and 179.bin from DIR instead of the built-in tables\n"
    "  -h, --help        this text\n"
    "\n"
    "output, for each port in the order asked:\n"
    "  # ID<tab>NAME<tab>zone CODE<tab>summer MODE<tab>table FIRST to LAST\n"
    "  HW|LW  YYYY-MM-DD HH:MM  METRES   a high or low water, local time of the zone\n"
    "  H      YYYY-MM-DD HH:MM  METRES   a height of --step\n"
    "with --raw:\n"
    "  E MINUTE H|L METRES                a high or low water; MINUTE counts real minutes\n"
    "                                     from 00:00 of the first day in the zone\n"
    "  S METRES                           a height of --step, in order from that 00:00\n"
    "\n"
    "status: 0 done; 1 a port, a day, a table or the output could not be had or written\n"
    "(named on standard error, nothing printed but whole lines); 2 a bad argument.\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

// Standard output in whole lines: each line is formatted whole into a buffer, and the buffer
// is written at line ends. A write that fails is reported once and stops the run; on a regular
// file the line it cut short is taken back off, so what is there is whole lines.
class Output {
 public:
  // False once the output has failed.
  bool Line(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    if (m_failed) return false;
    char line[1024];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n < 0) return Fail(EINVAL);
    if (static_cast<size_t>(n) >= sizeof line) {
      std::string longer(static_cast<size_t>(n) + 1, '\0');
      va_start(args, format);
      std::vsnprintf(longer.data(), longer.size(), format, args);
      va_end(args);
      m_buffer.append(longer.data(), static_cast<size_t>(n));
    } else {
      m_buffer.append(line, static_cast<size_t>(n));
    }
    return m_buffer.size() < kChunk || Flush();
  }

  // Writes what is left and closes standard output; false (reported) when any of it failed.
  bool Finish() {
    if (!Flush()) return false;
    if (::close(STDOUT_FILENO) != 0 && errno != EINTR) return Fail(errno);
    return true;
  }

 private:
  static constexpr size_t kChunk = 64 * 1024;

  bool Flush() {
    if (m_failed) return false;
    size_t done = 0;
    while (done < m_buffer.size()) {
      const ssize_t w = ::write(STDOUT_FILENO, m_buffer.data() + done, m_buffer.size() - done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        const int err = w < 0 ? errno : EIO;
        TakeBackCutLine(done);
        return Fail(err);
      }
      done += static_cast<size_t>(w);
    }
    m_buffer.clear();
    return true;
  }

  // The buffer holds whole lines; of its first `done` bytes, those after the last line end
  // are a cut line.
  void TakeBackCutLine(size_t done) {
    const size_t keep = done == 0 ? 0 : m_buffer.rfind('\n', done - 1) + 1;  // npos + 1 is 0
    if (keep == done) return;
    struct stat st;
    if (::fstat(STDOUT_FILENO, &st) != 0 || !S_ISREG(st.st_mode)) return;
    const off_t end = ::lseek(STDOUT_FILENO, 0, SEEK_CUR);
    if (end < 0) return;
    const off_t cut = end - static_cast<off_t>(done - keep);
    if (::ftruncate(STDOUT_FILENO, cut) == 0) ::lseek(STDOUT_FILENO, cut, SEEK_SET);
  }

  bool Fail(int err) {
    if (!m_failed) std::fprintf(stderr, "neapwise-predict: the output could not be written: %s\n", std::strerror(err));
    m_failed = true;
    return false;
  }

  std::string m_buffer;
  bool m_failed = false;
};

void NextDay(int& y, int& m, int& d) {
  if (++d > DaysInMonth(m, y)) {
    d = 1;
    if (++m > 12) {
      m = 1;
      ++y;
    }
  }
}

void PreviousDay(int& y, int& m, int& d) {
  if (--d < 1) {
    if (--m < 1) {
      m = 12;
      --y;
    }
    d = DaysInMonth(m, y);
  }
}

// Says what was wrong with the arguments, then the usage; status 2.
int BadArgument(const std::string& what) {
  std::fprintf(stderr, "neapwise-predict: %s\n", what.c_str());
  return Usage();
}

// The whole text as a decimal integer, nothing before or after it.
bool ParseInt(const std::string& text, int& value) {
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, value);
  return !text.empty() && r.ec == std::errc() && r.ptr == end;
}

// YYYY-MM-DD, a real day.
bool ParseDate(const std::string& text, int& y, int& m, int& d) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  if (!ParseInt(text.substr(0, 4), y) || !ParseInt(text.substr(5, 2), m) || !ParseInt(text.substr(8, 2), d))
    return false;
  return y >= 1900 && y <= 2100 && m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(m, y);
}

// The zone codes of the port table: whole hours from -12 to +14, or hours and a half as hhmm
// (930, -330) between -12:00 and +13:00, where the zones of the earth lie. Anything else would
// be read as some other zone.
bool IsZoneCode(int code) {
  if (code >= -12 && code <= 14) return true;
  const int a = code < 0 ? -code : code;
  return a % 100 == 30 && a / 100 >= 1 && a / 100 <= (code < 0 ? 11 : 12);
}

// A table file of --tables DIR: a regular file of a size a table can have.
std::vector<unsigned char> ReadTable(const std::string& path, std::string& why) {
  static constexpr AFX_DATA_FILE_KIND kTable = {"table file", 1, 64u << 20};
  std::vector<unsigned char> bytes;
  CString problem;
  if (!AfxReadDataFile(path.c_str(), kTable, bytes, problem)) why = problem.GetStdString();
  return bytes;
}

// Whether the table has the day and the day after it, which a day's prediction needs.
bool DayInTable(const CAngleFactorDB* angles, int y, int m, int d) {
  int hint = -1;
  angles->FindDayMonthYear(d, m, y, hint);
  if (hint < 0) return false;
  NextDay(y, m, d);
  int next = -1;
  angles->FindDayMonthYear(d, m, y, next);
  return next >= 0;
}

}  // namespace

namespace {

// One port's days from y0-m0-d0 to y1-m1-d1, its "#" line first. 0, or 1 for a day outside the
// table.
int PredictPort(Output& out, const CAngleFactorDB* angles, const CPortData* port, int zone,
                const std::string& summerMode, int step, bool raw, int y0, int m0, int d0, int y1, int m1, int d1) {
  CQsDateTime first, last;
  angles->GetFirstDate(first);
  angles->GetLastDate(last);
  if (!out.Line("# %d\t%s\tzone %d\tsummer %s\ttable %04d-%02d-%02d to %04d-%02d-%02d\n", port->GetPortId(),
                port->GetName().GetString(), zone, summerMode.c_str(), first.GetYear(), first.GetMonth(),
                first.GetDay(), last.GetYear(), last.GetMonth(), last.GetDay()))
    return 1;

  // The day printed and the day before it (no month of predictions): the midnight between them
  // is the day before's to decide, as in the program's table, so an extreme there is printed once.
  std::unique_ptr<CPrediction[]> days(new CPrediction[2]);
  CPrediction* before = &days[0];
  CPrediction* prediction = &days[1];
  before->SetPort(*port);
  prediction->SetPort(*port);
  int hint = -1, nextHint = -1;
  int y = y0, m = m0, d = d0;
  long dayIndex = 0;
  long long dayStart = 0;  // minutes from the first local midnight
  const int rule = port->GetArea() > INT_MIN ? port->GetArea() - 1 : INT_MIN;
  for (;;) {
    const CAngleFactorData& today = angles->FindDayMonthYear(d, m, y, hint);
    int ny = y, nm = m, nd = d;
    NextDay(ny, nm, nd);
    nextHint = hint < 0 ? -1 : hint + 1;
    const CAngleFactorData& next = angles->FindDayMonthYear(nd, nm, ny, nextHint);
    if (hint < 0 || nextHint < 0) {
      std::fprintf(stderr, "neapwise-predict: %04d-%02d-%02d is outside the table\n", y, m, d);
      return 1;
    }
    prediction->SetAngleFactors(today, next);
    prediction->ClearCache();
    // The day as the zone's clock runs: with --summer auto, 23 or 25 hours on a change day.
    auto localDay = [&](int dd, int mm, int yy) {
      return summerMode == "auto" ? CLocalDay(dd, mm, yy, zone, rule, 1)
                                  : CLocalDay::Plain(zone, summerMode == "on" ? 1 : 0);
    };
    const CLocalDay day = localDay(d, m, y);
    int py = y, pm = m, pd = d;
    PreviousDay(py, pm, pd);
    int prevHint = -1, sameHint = -1;
    const CAngleFactorData& dayBefore = angles->FindDayMonthYear(pd, pm, py, prevHint);
    const CAngleFactorData& same = angles->FindDayMonthYear(d, m, y, sameHint);
    const bool havePrevious = prevHint >= 0 && sameHint >= 0;
    if (havePrevious) {
      before->SetAngleFactors(dayBefore, same);
      before->ClearCache();
    }
    const CLocalDay previous = localDay(pd, pm, py);

    TIMEHEIGHT events[CPrediction::kMaxDayEvents];
    int elapsed[CPrediction::kMaxDayEvents];
    const int n =
        CMonthlyPrediction::FindHighLow(*prediction, before, day, havePrevious ? &previous : nullptr, events, elapsed);
    for (int i = 0; i < n; ++i) {
      const int t = events[i].minutes;
      const double h = events[i].metres;
      const double around =
          (prediction->HeightAt(day, elapsed[i] - 60) + prediction->HeightAt(day, elapsed[i] + 60)) / 2;
      const bool high = h > around;
      const bool written =
          raw ? out.Line("E %lld %c %.4f\n", dayStart + elapsed[i], high ? 'H' : 'L', h)
              : out.Line("%s %04d-%02d-%02d %02d:%02d %7.3f\n", high ? "HW" : "LW", y, m, d, t / 60, t % 60, h);
      if (!written) return 1;
    }
    if (step > 0) {
      for (int e = 0; e < day.GetMinutes(); e += step) {
        const double h = prediction->HeightAt(day, e);
        const int t = day.ClockMinute(e);
        const bool written =
            raw ? out.Line("S %.4f\n", h) : out.Line("H  %04d-%02d-%02d %02d:%02d %7.3f\n", y, m, d, t / 60, t % 60, h);
        if (!written) return 1;
      }
    }
    dayStart += day.GetMinutes();
    if (y == y1 && m == m1 && d == d1) break;
    y = ny;
    m = nm;
    d = nd;
    ++dayIndex;
    if (dayIndex > 40000) break;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a != "--help" && a != "-h") continue;
    Output out;
    if (!out.Line("%s%s", kUsage, kHelp)) return 1;
    return out.Finish() ? 0 : 1;
  }
  // The ports asked for, in order: by id, by index or by name.
  struct Selector {
    enum { kId, kIndex, kName } kind;
    int number;
    std::string name;
    std::string asked;  // the option and value as given, for the message
  };
  std::vector<Selector> selectors;
  std::string tablesDir, summerMode = "off", fromText, toText;
  int zone = 0, step = 0;
  bool haveZone = false, list = false, raw = false;
  int y0 = 0, m0 = 0, d0 = 0, y1 = 0, m1 = 0, d1 = 0;
  bool haveFrom = false, haveTo = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--list") {
      list = true;
      continue;
    }
    if (a == "--raw") {
      raw = true;
      continue;
    }
    static const char* const kWithValue[] = {"--tables", "--port", "--index", "--name", "--zone",
                                             "--summer", "--step", "--from",  "--to"};
    bool known = false;
    for (const char* o : kWithValue) known = known || a == o;
    if (!known) return BadArgument("unknown argument \"" + a + "\"");
    if (i + 1 >= argc) return BadArgument(a + " needs a value");
    const std::string v = argv[++i];
    const std::string given = a + " \"" + v + "\"";
    int n = 0;
    if (a == "--tables") {
      tablesDir = v;
    } else if (a == "--port" || a == "--index") {
      if (!ParseInt(v, n) || n < 0)
        return BadArgument(given + ": a port " + (a == "--port" ? "id" : "index") + " is a whole number from 0");
      selectors.push_back({a == "--port" ? Selector::kId : Selector::kIndex, n, {}, given});
    } else if (a == "--name") {
      if (v.empty()) return BadArgument("--name needs a port name");
      selectors.push_back({Selector::kName, 0, v, given});
    } else if (a == "--zone") {
      if (!ParseInt(v, zone) || !IsZoneCode(zone))
        return BadArgument(
            given +
            " is no zone code: whole hours from -12 to 14, or hours and a half as hhmm from -1130 to 1230 (930, -330)");
      haveZone = true;
    } else if (a == "--summer") {
      if (v != "on" && v != "off" && v != "auto") return BadArgument(given + ": summer time is on, off or auto");
      summerMode = v;
    } else if (a == "--step") {
      if (!ParseInt(v, step) || step < 0 || step > 1440)
        return BadArgument(given + ": the step is a whole number of minutes from 0 to 1440");
    } else if (a == "--from") {
      if (!ParseDate(v, y0, m0, d0)) return BadArgument(given + " is no date (YYYY-MM-DD)");
      haveFrom = true;
      fromText = v;
    } else if (a == "--to") {
      if (!ParseDate(v, y1, m1, d1)) return BadArgument(given + " is no date (YYYY-MM-DD)");
      haveTo = true;
      toText = v;
    }
  }
  if (!list) {
    if (selectors.empty()) return BadArgument("no port given: --port, --index or --name");
    if (!haveFrom) return BadArgument("no first day given: --from YYYY-MM-DD");
    if (haveTo && (y1 * 10000 + m1 * 100 + d1) < (y0 * 10000 + m0 * 100 + d0))
      return BadArgument("--to " + toText + " is before --from " + fromText);
  }

  std::vector<unsigned char> angleBytes, portBytes;
  std::unique_ptr<CAngleFactorDB> anglesOwned;
  std::unique_ptr<CPortDB> portsOwned;
  if (!tablesDir.empty()) {
    std::string why;
    angleBytes = ReadTable(tablesDir + "/178.bin", why);
    if (why.empty()) portBytes = ReadTable(tablesDir + "/179.bin", why);
    if (!why.empty()) {
      std::fprintf(stderr, "neapwise-predict: %s\n", why.c_str());
      return 1;
    }
    anglesOwned = std::make_unique<CAngleFactorDB>(angleBytes.data(), angleBytes.size());
    portsOwned = std::make_unique<CPortDB>(portBytes.data(), portBytes.size());
  } else {
    anglesOwned = std::make_unique<CAngleFactorDB>();
    portsOwned = std::make_unique<CPortDB>();
  }
  CAngleFactorDB* angles = anglesOwned.get();
  CPortDB* ports = portsOwned.get();
  if (!ports->Load() || !angles->Load()) {
    std::fprintf(stderr, "neapwise-predict: the tables could not be loaded\n");
    return 1;
  }

  Output out;
  if (list) {
    if (!out.Line("# index\tportId\tarea\tkind\tzone\tlatitude\tlongitude\tname\n")) return 1;
    for (int i = 0; i < ports->GetCount(); ++i) {
      const CPortData* p = ports->GetPort(i);
      if (!out.Line("%d\t%d\t%d\t%d\t%d\t%.6f\t%.6f\t%s\n", p->GetIndex(), p->GetPortId(), p->GetArea(), p->GetKind(),
                    p->GetTimeZone(), p->GetLatitude(), p->GetLongitude(), p->GetName().GetString()))
        return 1;
    }
    return out.Finish() ? 0 : 1;
  }

  std::vector<const CPortData*> chosen;
  for (const Selector& sel : selectors) {
    const CPortData* port = nullptr;
    if (sel.kind == Selector::kId) {
      port = ports->Lookup(sel.number);
      if (port && port->GetPortId() != sel.number) port = nullptr;
    } else if (sel.kind == Selector::kIndex) {
      if (sel.number < ports->GetCount()) port = ports->GetPort(sel.number);
    } else {
      for (int i = 0; i < ports->GetCount() && !port; ++i)
        if (sel.name == ports->GetPort(i)->GetName().GetString()) port = ports->GetPort(i);
    }
    if (!port) {
      std::fprintf(stderr, "neapwise-predict: no such port: %s\n", sel.asked.c_str());
      return 1;
    }
    chosen.push_back(port);
  }
  if (!haveTo) {
    y1 = y0;
    m1 = m0;
    d1 = d0;
  }
  // Both ends in the table before anything is printed: never a table cut off part-way.
  struct End {
    int y, m, d;
    std::string what;
  };
  std::vector<End> ends = {{y0, m0, d0, "--from " + fromText}};
  if (haveTo) ends.push_back({y1, m1, d1, "--to " + toText});
  for (const End& e : ends) {
    if (DayInTable(angles, e.y, e.m, e.d)) continue;
    // A day's prediction needs the day after it too: the table's last day can't be asked for.
    CQsDateTime first, last;
    angles->GetFirstDate(first);
    angles->GetLastDate(last);
    int ly = last.GetYear(), lm = last.GetMonth(), ld = last.GetDay();
    PreviousDay(ly, lm, ld);
    std::fprintf(stderr,
                 "neapwise-predict: %s is outside the table, which gives days from %04d-%02d-%02d to %04d-%02d-%02d\n",
                 e.what.c_str(), first.GetYear(), first.GetMonth(), first.GetDay(), ly, lm, ld);
    return 1;
  }
  for (const CPortData* port : chosen) {
    const int status = PredictPort(out, angles, port, haveZone ? zone : port->GetTimeZone(), summerMode, step, raw, y0,
                                   m0, d0, y1, m1, d1);
    if (status != 0) return status;
  }
  return out.Finish() ? 0 : 1;
}

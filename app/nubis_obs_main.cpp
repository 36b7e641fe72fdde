// nubis-obs: today's reports as observation files. `convert` turns the files that
// today's sources give into one; `fetch` downloads the current reports and converts
// them in one go. Links neither the run nor the terminal code.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "dos/FileSystem.h"
#include "dos/IoError.h"
#include "dos/TextFile.h"
#include "feeds/Area.h"
#include "feeds/Fetch.h"
#include "feeds/Http.h"
#include "feeds/ObservationFile.h"
#include "feeds/Report.h"
#include "feeds/ReportFormats.h"
#include "feeds/StationPositions.h"
#include "feeds/UtcTime.h"
#include "settings/Settings.h"
#include "text/Controls.h"

namespace {

using namespace nubis::feeds;
namespace fs = std::filesystem;

// Turns weather reports, from files or from a server, into one observation file. main reads the
// arguments into an Options and runs Convert or FetchCommand; both fill an ObservationFile and end
// in Finish, which prints the counts, settles the path and writes. Inputs that are all observation
// files leave that path: Convert joins their text and writes it itself. Both commands put their
// messages on the error stream, so that the standard output can carry the file. WriteOutput and
// the signal handler share g_temporary, the name of the unfinished file, so CatchSignals has to
// run before anything is written.
constexpr int kFailed = 1;
// The command line module's own status, so that a bad --bbox or station code found late, in
// FetchCommand, ends the program like one found by ParseArguments.
constexpr int kUsageError = nubis::cli::kUsageError;

// The defaults told here (2 hours, 6 hours, 120 s) are set in Options, and the ranges are checked
// in ParseArguments; a change there has to be made here too.
constexpr std::string_view kUsage =
    "usage: nubis-obs convert [--from FORMAT] [--all] [--max-age HOURS] [-o OUTFILE]\n"
    "                 [--force] INPUT...\n"
    "       nubis-obs fetch (--area NAME | --bbox S,W,N,E | --stations CODE,...)\n"
    "                 [--source awc|noaa] [--hours N] [--hour HH] [--url URL]\n"
    "                 [--timeout SECONDS] [--all] [--max-age HOURS] [-o OUTFILE]\n"
    "                 [--force]\n"
    "       nubis-obs --help | --version\n"
    "  convert: reports as today's sources give them (NOAA cycle and station files,\n"
    "    plain lists, the data service's CSV, XML and JSON; FORMAT is one of noaa,\n"
    "    plain, csv, xml, json, obs) into one observation file.\n"
    "  fetch: the current reports of a weather area of NUBIS06.INI, a box or a list of\n"
    "    stations from the aviation weather data service (awc, the default, the last\n"
    "    N hours, 2 without --hours) or NOAA's cycle file of one hour (noaa, the last\n"
    "    hour without --hour); the whole fetch ends within --timeout (120 s).\n"
    "  Without -o the file goes into the observation directory of NUBIS06.INI in the\n"
    "  current directory, named from the UTC day and hour of its newest report\n"
    "  (221000Z.OBS for the 22nd, 10 UTC). An existing file is replaced only with\n"
    "  --force. -o - writes to the standard output. Only the newest report of each\n"
    "  station is kept unless --all, and no report more than --max-age hours (6, or\n"
    "  the --hours fetched) older than the newest; --max-age 0 keeps all.\n";

// The command line once checked. The initial values are the defaults: ParseArguments writes a
// number only when its option was given and in range, so an absent option leaves what stands here.
struct Options {
  std::string command;
  // Empty without --from; Convert then detects the format of each input by itself, so one run can
  // mix formats.
  std::optional<Format> from;
  bool all = false;
  bool force = false;
  // Empty means a name made from the newest report in the observation directory; "-" means the
  // standard output.
  std::string output;
  std::vector<std::string> inputs;
  std::string area;
  std::string bbox;
  std::string stations;
  Source source = Source::kAviationWeather;
  int hours = 2;
  // -1 stands for "not given", which no --hour can produce, since 0 to 23 is checked. 0 would not
  // do: it is midnight.
  int hour = -1;
  std::string url;
  int timeoutSeconds = 120;
  // Without --max-age a longer --hours raises this: --hours 12 makes it 12, while --hours 3 leaves
  // it at 6. 0 keeps reports of any age.
  int maxAgeHours = 6;
};

constexpr nubis::cli::Program kProgram{"nubis-obs", kUsage};
// true marks an option that takes a value; 'o' is the short form of --output. Each command has its
// own table, so that the parser is told only the options that command knows.
constexpr nubis::cli::Option kConvertOptions[] = {
    {"from", true}, {"all", false}, {"max-age", true}, {"force", false}, {"output", true, 'o'}};
constexpr nubis::cli::Option kFetchOptions[] = {
    {"area", true},    {"bbox", true}, {"stations", true}, {"source", true},
    {"hours", true},   {"hour", true}, {"url", true},      {"timeout", true},
    {"all", false},    {"max-age", true}, {"force", false}, {"output", true, 'o'}};

// Reads a whole decimal number from low to high. On failure `value` is left untouched, and the
// defaults in Options and the fallback of EnvInt rest on that.
bool ReadInt(const std::string& text, int low, int high, int& value) {
  char* end = nullptr;
  // strtol sets errno when the number overflows a long but does not clear it on success, so an old
  // error would otherwise refuse a good number.
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  // "12h" stops at the h and is refused. The empty text needs its own test: strtol gives 0 for it
  // with `end` already at the closing zero, which would pass as the number 0.
  if (text.empty() || *end != '\0' || errno != 0 || v < low || v > high) return false;
  value = static_cast<int>(v);
  return true;
}

// Returns nothing when the command line can be used, else the exit status (after a
// message, or after --help and --version).
std::optional<int> ParseArguments(const std::vector<std::string>& args, Options& o,
                                  std::ostream& out, std::ostream& err) {
  using nubis::cli::UsageError;
  nubis::cli::CommandLine line;
  // No command word yet: the parser gets an empty option table here, so an option of convert or
  // fetch does not count before the command.
  if (args.empty() || args[0].starts_with("-")) {
    // --help and --version before a command; anything else wants one.
    if (auto status = nubis::cli::ParseCommandLine(kProgram, {}, args, line, out, err)) {
      return status;
    }
    return UsageError(kProgram, "convert or fetch?", err);
  }
  o.command = args[0];
  if (o.command != "convert" && o.command != "fetch") {
    return UsageError(kProgram, "unknown command " + o.command + " (convert or fetch)", err);
  }
  const bool fetch = o.command == "fetch";
  // The command word is taken off, or it would turn up among the operands as a file name.
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (auto status = nubis::cli::ParseCommandLine(
          kProgram, fetch ? std::span<const nubis::cli::Option>(kFetchOptions)
                          : std::span<const nubis::cli::Option>(kConvertOptions),
          rest, line, out, err)) {
    return status;
  }
  o.all = line.Has("all");
  o.force = line.Has("force");
  o.output = line.Value("output").value_or("");
  // An -o with empty text would otherwise look the same as no -o further on, and the file would go
  // into the observation directory unasked.
  if (line.Has("output") && o.output.empty()) return UsageError(kProgram, "-o needs a file name", err);
  if (const auto v = line.Value("max-age"); v && !ReadInt(*v, 0, 24 * 366, o.maxAgeHours)) {
    return UsageError(kProgram, "--max-age takes the hours, 0 (all) to 8784", err);
  }
  // convert is done here; the fields that belong to fetch keep their defaults and are not looked
  // at by Convert.
  if (!fetch) {
    if (const auto from = line.Value("from")) {
      // An unknown name gives no format. It has to be refused at once, because an empty `from`
      // later means "detect".
      o.from = FormatFromName(*from);
      if (!o.from) return UsageError(kProgram, "unknown format " + *from, err);
    }
    o.inputs = line.operands;
    if (o.inputs.empty()) return UsageError(kProgram, "no input files given", err);
    return std::nullopt;
  }
  if (!line.operands.empty()) {
    return UsageError(kProgram, "fetch takes no file names (" + line.operands[0] + "); -o names the output",
                      err);
  }
  int selections = 0;
  // Counts the options given, whatever their values, so that --area together with --bbox makes 2
  // and is refused even if one of them is empty.
  for (const char* name : {"area", "bbox", "stations"}) selections += line.Has(name) ? 1 : 0;
  if (selections != 1) return UsageError(kProgram, "fetch needs one of --area, --bbox and --stations", err);
  o.area = line.Value("area").value_or("");
  o.bbox = line.Value("bbox").value_or("");
  o.stations = line.Value("stations").value_or("");
  // One selection was given but with empty text. Past this point exactly one of the three is not
  // empty, and FetchCommand chooses its branch by that.
  if (o.area.empty() && o.bbox.empty() && o.stations.empty()) {
    return UsageError(kProgram, "--area, --bbox and --stations need a value", err);
  }
  if (const auto v = line.Value("source")) {
    if (*v == "awc" || *v == "aviationweather") {
      o.source = Source::kAviationWeather;
    } else if (*v == "noaa") {
      o.source = Source::kNoaa;
    } else {
      return UsageError(kProgram, "unknown source " + *v + " (awc or noaa)", err);
    }
  }
  if (const auto v = line.Value("hours"); v && !ReadInt(*v, 1, 48, o.hours)) {
    return UsageError(kProgram, "--hours takes 1 to 48", err);
  }
  if (const auto v = line.Value("hour"); v && !ReadInt(*v, 0, 23, o.hour)) {
    return UsageError(kProgram, "--hour takes 0 to 23", err);
  }
  if (const auto v = line.Value("timeout"); v && !ReadInt(*v, 1, 86400, o.timeoutSeconds)) {
    return UsageError(kProgram, "--timeout takes the seconds, 1 to 86400", err);
  }
  if (const auto v = line.Value("url")) {
    o.url = *v;
    if (!(o.url.starts_with("http://") || o.url.starts_with("https://"))) {
      return UsageError(kProgram, "--url needs an http:// or https:// address", err);
    }
  }
  // Checked after all options are read, so the order of --hour and --source on the command line
  // does not matter.
  if (o.hour >= 0 && o.source != Source::kNoaa) {
    return UsageError(kProgram, "--hour is for --source noaa", err);
  }
  // Asks whether the option was given, not for its value: o.hours is 2 without --hours, and
  // nothing in the number tells the default from a typed 2.
  if (line.Has("hours") && o.source == Source::kNoaa) {
    return UsageError(kProgram, "--hours is for the data service; NOAA's file holds one hour (--hour)",
                      err);
  }
  // The hours asked for are kept, when they are more than the age limit's default.
  if (!line.Has("max-age")) o.maxAgeHours = std::max(o.maxAgeHours, o.hours);
  return std::nullopt;
}

// An unset variable reads as empty text, so callers need not tell the two apart, and no null
// pointer gets into a std::string.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// A number from 0 up out of the environment. An unset, malformed, negative or too large value
// gives the fallback without a message.
int EnvInt(const char* name, int fallback) {
  int v = 0;
  return ReadInt(Env(name), 0, 86400000, v) ? v : fallback;
}

// The reference time for reports that give only their day: the computer's clock, or
// NUBIS_OBS_NOW ("YYYY-MM-DDTHH:MM") for converting an older file as of its own time.
UtcTime ReferenceTime() {
  // FetchCommand takes UtcNow() instead, so the variable acts on convert alone.
  if (const auto t = ParseTime(Env("NUBIS_OBS_NOW"))) return *t;
  return UtcNow();
}

// Reads NUBIS06.INI of the current directory into `settings`. On false the message is already
// written, and the callers only pass the failure on.
bool LoadSettingsFile(nubis::AppSettings& settings, std::ostream& err) {
  if (!nubis::dos::FileExists("NUBIS06.INI")) {
    err << "nubis-obs: there is no NUBIS06.INI in this directory: run nubis-obs in the\n"
           "  start directory of nubis, or name the output file with -o\n";
    return false;
  }
  nubis::dos::TextFile file;
  std::vector<std::string> lines;
  int e = file.OpenRead("NUBIS06.INI");
  // The first error ends the loop and stays in `e`; Close runs only after a clean read, so its
  // result cannot hide an earlier error.
  while (e == nubis::dos::kOk && !file.AtEnd()) {
    std::string line;
    e = file.ReadLine(line, 255);
    lines.push_back(std::move(line));
  }
  if (e == nubis::dos::kOk) e = file.Close();
  if (e != nubis::dos::kOk) {
    err << "nubis-obs: cannot read NUBIS06.INI: " << nubis::dos::IoErrorText(e) << "\n";
    return false;
  }
  // The views point into `lines`, so they are made once it has stopped growing: a vector that
  // grows moves its strings, and the text of short ones moves with them.
  const std::vector<std::string_view> views(lines.begin(), lines.end());
  nubis::ReadSettingsLines(settings, views);
  return true;
}

// Keeps the parts of the file name at a fixed width: 7 gives "07", so the 5th at 07 UTC becomes
// 050700Z.OBS.
std::string TwoDigits(int n) {
  char t[8];
  std::snprintf(t, sizeof t, "%02d", n);
  return t;
}

// Text from outside (a file name, a server's words) as it may go into a message.
std::string Shown(std::string_view text) { return nubis::VisibleText(text); }

// What was written, for the last message.
std::string Written(const std::string& path) { return path == "-" ? "the standard output" : Shown(path); }

// Where the file goes: -o, else the observation directory under the name of the hour
// of `newest` (the newest report), or of the clock when no report gives its time.
bool OutputPath(const Options& o, const std::optional<UtcTime>& newest, std::string& path,
                std::ostream& err) {
  // With -o the settings are not read at all, so the program then works in a directory without
  // NUBIS06.INI, unless --area needs it.
  if (!o.output.empty()) {
    path = o.output;
    return true;
  }
  nubis::AppSettings settings;
  if (!LoadSettingsFile(settings, err)) return false;
  const std::string dir = settings.obsInputDir;
  std::string host;
  // The directory is written in the settings as the DOS program knows it; `host` receives the path
  // to use on this system. The directory is not created here, only required.
  if (nubis::dos::ResolvePath(dir, host) != nubis::dos::kOk || !fs::is_directory(host)) {
    err << "nubis-obs: the observation directory " << Shown(dir)
        << " of NUBIS06.INI does not exist (or name the output file with -o)\n";
    return false;
  }
  const UtcTime hour = newest ? *newest : UtcNow();
  // The minutes are a fixed 00: a newest report of 10:50 on the 22nd still gives 221000Z.OBS. Two
  // runs within one hour can thus meet in one name, which WriteOutput refuses without --force.
  path = (fs::path(host) / (TwoDigits(hour.day) + TwoDigits(hour.hour) + "00Z.OBS")).string();
  return true;
}

// The temporary file of the output while it is written, for the signal handler to
// remove: a signal ends the program without leaving it.
char g_temporary[4096];

// Uses only calls that POSIX allows in a signal handler (unlink, write, signal, raise); streams,
// strings and allocation must stay out, since the signal may have come in the middle of one of
// them.
extern "C" void OnSignal(int sig) {
  if (g_temporary[0] != '\0') ::unlink(g_temporary);
  static const char kText[] = "nubis-obs: interrupted; nothing was written\n";
  [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, kText, sizeof kText - 1);
  // With the default action back, the raised signal stays pending until the handler returns and
  // then ends the process, so the caller sees a death by that signal and not a normal exit.
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void CatchSignals() {
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  // All three wait while the handler runs, so a second Ctrl-C or a hangup cannot break into the
  // removal of the temporary file.
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&sa.sa_mask, sig);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
}

// Writes all of `content` to `fd`; the errno of a failure, or 0.
int WriteAll(int fd, std::string_view content) {
  std::size_t done = 0;
  while (done < content.size()) {
    // write may take only part of the data, as a pipe often does; `done` moves on and the next
    // call offers the rest.
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as an input/output error, or the loop could go round forever
    // without getting on.
    if (n <= 0) return n < 0 ? errno : EIO;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

// Into a pipe or a device as it is: opened without being created or truncated.
bool WriteInPlace(const std::string& path, const std::string& content, std::ostream& err) {
  // O_NOFOLLOW refuses a link put there after the caller's lstat, and O_NOCTTY keeps a terminal
  // device from becoming the controlling terminal.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  int e = fd < 0 ? errno : WriteAll(fd, content);
  // A write error can show up as late as close. It is reported only when nothing failed before, so
  // the first cause is the one told.
  if (fd >= 0 && ::close(fd) != 0 && e == 0) e = errno;
  if (e != 0) {
    err << "nubis-obs: cannot write " << Shown(path) << ": " << std::strerror(e) << "\n";
    return false;
  }
  return true;
}

// Writes the whole file under a temporary name beside it and then gives it its name, so
// that no half-written file is left and, without --force, no file is replaced (also one
// that appears meanwhile). What is there and is no regular file is never replaced: a
// pipe or a character device is written into, anything else refused.
bool WriteOutput(const std::string& path, const std::string& content, bool force,
                 std::ostream& err) {
  // Comes before any look at the disk; a file really named "-" can be reached as "./-".
  if (path == "-") {
    if (const int e = WriteAll(STDOUT_FILENO, content); e != 0) {
      err << "nubis-obs: cannot write the standard output: " << std::strerror(e) << "\n";
      return false;
    }
    return true;
  }
  struct stat st {};
  // lstat and not stat: a symbolic link has to be seen as the link it is, or the check would judge
  // its target.
  if (::lstat(path.c_str(), &st) == 0) {
    // Needs no --force, since writing into a pipe or a device replaces nothing.
    if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) return WriteInPlace(path, content, err);
    if (!S_ISREG(st.st_mode)) {
      const char* what = S_ISDIR(st.st_mode)   ? "a directory"
                         : S_ISLNK(st.st_mode) ? "a symbolic link"
                                               : "no regular file";
      err << "nubis-obs: " << Shown(path) << " is " << what
          << "; it is left as it is (name a file with -o)\n";
      return false;
    }
    // An early answer before anything is written; the binding check is link() further down, which
    // also notices a file that comes into being after this one.
    if (!force) {
      err << "nubis-obs: " << Shown(path) << " exists; --force replaces it\n";
      return false;
    }
  }
  const fs::path target(path);
  // In the target's own directory, because rename and link do not work across file systems. A bare
  // "out.obs" has no parent path and gives "./.nubis-obs-XXXXXX"; mkostemp replaces the X's.
  const std::string temp = ((target.parent_path().empty() ? fs::path(".") : target.parent_path()) /
                            ".nubis-obs-XXXXXX")
                               .string();
  // The size leaves out the closing zero, hence >=: with 4096 bytes the longest name that fits has
  // 4095.
  if (temp.size() >= sizeof g_temporary) {
    err << "nubis-obs: cannot write " << Shown(path) << ": " << std::strerror(ENAMETOOLONG) << "\n";
    return false;
  }
  // The name is made while signals wait, so that the handler always sees it whole.
  sigset_t block, old;
  sigemptyset(&block);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&block, sig);
  sigprocmask(SIG_BLOCK, &block, &old);
  std::memcpy(g_temporary, temp.c_str(), temp.size() + 1);
  // A new name of its own: created, never opened through a link or over a file.
  const int fd = mkostemp(g_temporary, O_NOFOLLOW | O_CLOEXEC);
  // Saved at once, since the sigprocmask call below may change errno before the message is made.
  const int openErrno = errno;
  // No file was made, so the handler must find no name to remove.
  if (fd < 0) g_temporary[0] = '\0';
  sigprocmask(SIG_SETMASK, &old, nullptr);
  if (fd < 0) {
    err << "nubis-obs: cannot write " << Shown(path) << ": " << std::strerror(openErrno) << "\n";
    return false;
  }
  int e = WriteAll(fd, content);
  // The data goes to the disk before the file gets its final name, so that after a crash the name
  // does not stand for an empty or partial file.
  if (e == 0 && ::fsync(fd) != 0) e = errno;
  if (::close(fd) != 0 && e == 0) e = errno;
  // mkostemp creates the file readable by its owner alone; this gives it the rights of an ordinary
  // output file, whatever the umask.
  if (e == 0 && ::chmod(g_temporary, 0644) != 0) e = errno;
  // Removes the temporary file and clears its name as one step with signals held back, so the
  // handler cannot come between the two and unlink a name that is already free.
  auto forget = [&] {
    sigprocmask(SIG_BLOCK, &block, &old);
    ::unlink(g_temporary);
    g_temporary[0] = '\0';
    sigprocmask(SIG_SETMASK, &old, nullptr);
  };
  if (e != 0) {
    err << "nubis-obs: cannot write " << Shown(path) << ": " << std::strerror(e) << "\n";
    forget();
    return false;
  }
  int rc = 0;
  if (force) {
    // Once more: a pipe or a device may have taken the name meanwhile.
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      err << "nubis-obs: " << Shown(path) << " is no regular file any more; it is left as it is\n";
      forget();
      return false;
    }
    // Replaces the old file in one step: a reader finds either the old content or the new, never a
    // mixture.
    rc = ::rename(g_temporary, path.c_str());
    // Taken before forget(), whose calls may change errno; it is looked at only when rc is not 0.
    e = errno;
    if (rc == 0) {
      sigprocmask(SIG_BLOCK, &block, &old);
      // After the rename the temporary name is gone, so there is nothing to unlink, only the
      // handler's name to clear.
      g_temporary[0] = '\0';
      sigprocmask(SIG_SETMASK, &old, nullptr);
    }
  } else {
    // link fails with EEXIST when the name is taken, where rename would silently replace the file.
    // This is what keeps the promise made without --force.
    rc = ::link(g_temporary, path.c_str());
    e = errno;
  }
  // After a successful link the file has two names, and forget() takes the temporary one away;
  // after a successful rename there is none left to remove.
  if (rc != 0 || !force) forget();
  if (rc != 0) {
    err << "nubis-obs: cannot write " << Shown(path) << ": "
        << (e == EEXIST ? "it exists; --force replaces it" : std::strerror(e)) << "\n";
    return false;
  }
  return true;
}

// Ends each line, the last one included, with CR LF, the DOS line end.
std::string FileText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) {
    text += l;
    text += "\r\n";
  }
  return text;
}

// One line for each input. The first four counts are always told, zero or not; the others appear
// only when there is something to tell.
void PrintCounts(const InputCounts& c, int maxAgeHours, std::ostream& err) {
  err << "nubis-obs: " << Shown(c.name) << " (" << FormatName(c.format) << "): " << c.read
      << " reports read, " << c.kept << " kept, " << c.duplicates << " duplicates, "
      << c.unreadable << " unreadable";
  if (c.undated > 0) err << ", " << c.undated << " without a time (in the last bulletin)";
  if (c.forecasts > 0) {
    err << ", " << c.forecasts << (c.forecasts == 1 ? " forecast" : " forecasts")
        << " (TAF) left out";
  }
  if (c.tooOld > 0) {
    err << ", " << c.tooOld << " more than " << maxAgeHours
        << " hours older than the newest left out (--max-age)";
  }
  if (c.longLines > 0) {
    err << ", " << c.longLines << (c.longLines == 1 ? " line" : " lines") << " longer than "
        << (kMaxLineBytes >> 10) << " KiB skipped";
  }
  if (c.controls > 0) {
    err << ", " << c.controls << " control " << (c.controls == 1 ? "character" : "characters")
        << " written as blanks";
  }
  err << "\n";
}

// The common end of fetch and of convert, returning the exit status. The age limit is set before
// Lines() makes the output, and the counts and the newest time are asked for after it.
int Finish(ObservationFile& obs, const Options& o, std::ostream& err) {
  obs.SetMaxAge(o.maxAgeHours);
  const std::vector<std::string> lines = obs.Lines();
  int kept = 0;
  for (const InputCounts& c : obs.counts()) {
    PrintCounts(c, o.maxAgeHours, err);
    kept += c.kept;
  }
  // With several inputs one without usable reports is no failure; only when the sum is 0 does the
  // run fail, before a path is chosen or a file touched.
  if (kept == 0) {
    err << "nubis-obs: no reports to write; nothing written\n";
    return kFailed;
  }
  std::string path;
  if (!OutputPath(o, obs.newest(), path, err)) return kFailed;
  if (!WriteOutput(path, FileText(lines), o.force, err)) return kFailed;
  // "1 report" but "3 reports": the s is left off for exactly 1, so 0 gives "0 reports".
  const auto counted = [](std::size_t n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
  };
  err << "nubis-obs: wrote " << Written(path) << ": " << counted(kept, "report") << " of "
      << counted(obs.stations(), "station") << " in " << counted(obs.bulletins(), "bulletin")
      << "\n";
  return 0;
}

// The whole file, if it is one of text and not too large for an input.
bool ReadFile(const std::string& name, std::string& text, std::ostream& err) {
  auto fail = [&](const std::string& why) {
    err << "nubis-obs: cannot read " << Shown(name) << ": " << why << "\n";
    return false;
  };
  // The checks that follow ask the open descriptor and not the name, so they hold for the very
  // file that is read.
  const int fd = ::open(name.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return fail(std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int e = errno;
    ::close(fd);
    return fail(std::strerror(e));
  }
  const std::string tooLarge =
      "it is larger than " + std::to_string(kMaxInputBytes >> 20) + " MiB, more than reports can be";
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    err << "nubis-obs: " << Shown(name) << " is a directory; name the files of reports in it\n";
    return false;
  }
  // Refuses a large file before reading any of it. The cast makes both sides unsigned for the
  // comparison.
  if (S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > kMaxInputBytes) {
    ::close(fd);
    return fail(tooLarge);
  }
  // A pipe or a device says no size: read until the end or past the limit.
  text.clear();
  if (S_ISREG(st.st_mode)) text.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  int e = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) e = errno;
    if (n <= 0) break;
    // Tested before the append, so `text` never grows past the limit; an input of exactly
    // kMaxInputBytes is still taken. The size check above cannot replace this, as a file may grow
    // while it is read.
    if (text.size() + static_cast<std::size_t>(n) > kMaxInputBytes) {
      ::close(fd);
      text.clear();
      return fail(tooLarge);
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  // After a read error `text` holds the part that came before it, so a caller must not use it when
  // this returns false.
  if (e != 0) return fail(std::strerror(e));
  return true;
}

// Each C0 control and DEL of a text of lines as a blank, in place, but CR and LF, which
// end its lines; how many there were. The upper half of code page 437 holds letters.
std::size_t BlankControlsOfLines(std::string& text) {
  std::size_t n = 0;
  for (char& c : text) {
    // Where char is signed, bytes from 0x80 up are negative and would pass as smaller than 0x20;
    // the unsigned value keeps those letters.
    const auto b = static_cast<unsigned char>(c);
    // A tab counts as a control too: tab, "A", DEL, CR, LF becomes blank, "A", blank, CR, LF, and
    // the result is 2.
    if ((b < 0x20 && c != '\r' && c != '\n') || b == 0x7f) {
      c = ' ';
      ++n;
    }
  }
  return n;
}

// Works in two passes: the first reads each input to find its format, the second takes the reports
// in. The output is written only at the end, so an input that fails leaves no file behind.
int Convert(const Options& o, std::ostream& err) {
  // Each input is read, checked and let go before the next: only the reports kept stay.
  std::vector<Format> formats;
  std::string text;
  ObservationFile obs(ReferenceTime(), o.all);
  bool onlyObservations = true;
  for (const std::string& input : o.inputs) {
    if (!ReadFile(input, text, err)) return kFailed;
    // A zero byte marks a binary file. This comes before DetectFormat, so even a format named with
    // --from does not let one through.
    if (text.find('\0') != std::string::npos) {
      err << "nubis-obs: " << Shown(input) << " is not a text file of reports\n";
      return kFailed;
    }
    formats.push_back(o.from ? *o.from : DetectFormat(text));
    // One input of another format makes this false for good; the observation files among the
    // inputs are then read for their reports like the rest.
    onlyObservations = onlyObservations && formats.back() == Format::kObservation;
  }
  // Observation files are what the run reads already: alone they pass as they are, but
  // for control characters, which no observation file written here holds.
  if (onlyObservations) {
    std::string all;
    for (const std::string& input : o.inputs) {
      if (!ReadFile(input, text, err)) return kFailed;
      const std::size_t controls = BlankControlsOfLines(text);
      err << "nubis-obs: " << Shown(input) << " (obs): an observation file, passed ";
      if (controls == 0) {
        err << "unchanged\n";
      } else {
        err << "with " << controls << " control "
            << (controls == 1 ? "character" : "characters") << " written as blanks\n";
      }
      // Serves only to find the newest time. What gets written is the text itself, so neither
      // --all nor --max-age leaves anything out of it.
      obs.Add(input, Format::kObservation, ReadReports(text, Format::kObservation));
      all += text;
      // Without a line end here the first line of the next file would be joined to the last line
      // of this one.
      if (!all.empty() && all.back() != '\n') all += "\r\n";
      // Each input is within the limit by itself, but their sum need not be.
      if (all.size() > kMaxInputBytes) {
        err << "nubis-obs: the inputs together are larger than " << (kMaxInputBytes >> 20)
            << " MiB; nothing written\n";
        return kFailed;
      }
    }
    obs.Lines();  // for the time of the newest report, which names the file
    std::string path;
    if (!OutputPath(o, obs.newest(), path, err)) return kFailed;
    if (!WriteOutput(path, all, o.force, err)) return kFailed;
    err << "nubis-obs: wrote " << Written(path) << "\n";
    return 0;
  }
  // formats[i] belongs to o.inputs[i], as the first pass added one for each input in the same
  // order.
  for (std::size_t i = 0; i < o.inputs.size(); ++i) {
    // Read a second time: the first look only found the formats.
    if (i > 0 || o.inputs.size() > 1) {
      if (!ReadFile(o.inputs[i], text, err)) return kFailed;
    }
    // The number returned ties the reports and the counts below to this input; the callback hands
    // each report over as it is read, so no list of them builds up here.
    const int input = obs.Begin(o.inputs[i], formats[i]);
    const ReadResult read =
        ReadReports(text, formats[i], [&](SourceReport&& s) { obs.Add(input, s); });
    if (!read.error.empty()) {
      err << "nubis-obs: " << Shown(o.inputs[i]) << ": " << read.error << "; nothing written\n";
      return kFailed;
    }
    obs.AddCounts(input, read);
    const InputCounts& c = obs.counts().back();
    // Something was there but nothing could be read as a report. An empty input has both counts at
    // 0 and goes on; whether any reports remain is then for Finish to judge.
    if (c.read == 0 && c.unreadable > 0) {
      err << "nubis-obs: " << Shown(o.inputs[i]) << ": unknown format: no report found in it"
          << (o.from ? "" : " (--from names the format)") << "\n";
      return kFailed;
    }
  }
  // Gives up the memory of the last input, which clear() would keep, before Finish builds the
  // whole output.
  text = std::string();
  return Finish(obs, o, err);
}

// "N47.27" as 47.27, "S..." and "W..." negative; nothing for another text, a number
// that is not finite, or one beyond `limit`.
std::optional<double> Hemisphere(std::string_view text, char plus, char minus, double limit) {
  if (text.empty() || (text[0] != plus && text[0] != minus)) return std::nullopt;
  // A copy, because strtod needs a closing zero, which a string_view does not promise.
  std::string rest(text.substr(1));
  char* end = nullptr;
  const double v = std::strtod(rest.c_str(), &end);
  // The whole rest has to be a number, so "N47x" fails, and so does "N-5", as the letter alone
  // gives the sign. isfinite is needed for "nan", which is neither below 0 nor above the limit.
  // With limit 90, "S12.5" gives -12.5 and "N91" nothing.
  if (end == rest.c_str() || *end != '\0' || !std::isfinite(v) || v < 0 || v > limit) {
    return std::nullopt;
  }
  return text[0] == plus ? v : -v;
}

// The boxes of the area named, from NUBIS06.INI in the current directory.
bool AreaBoxes(const std::string& name, std::vector<Box>& boxes, std::ostream& err) {
  nubis::AppSettings settings;
  if (!LoadSettingsFile(settings, err)) return false;
  std::string wanted = name;
  // The name typed is put in capitals, the names in the settings are compared as they stand. The
  // cast to unsigned char is needed because toupper is undefined for negative values.
  for (char& c : wanted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The areas are numbered from 1, so the last one is areas[areaCount]; the first with the name
  // wins.
  for (int i = 1; i <= settings.areaCount; ++i) {
    const nubis::WeatherArea& a = settings.areas[i];
    if (a.name.view() != wanted) continue;
    const auto fromLat = Hemisphere(a.fromLatitude.view(), 'N', 'S', 90);
    const auto fromLon = Hemisphere(a.fromLongitude.view(), 'E', 'W', 180);
    const auto toLat = Hemisphere(a.toLatitude.view(), 'N', 'S', 90);
    const auto toLon = Hemisphere(a.toLongitude.view(), 'E', 'W', 180);
    const std::string widthText = a.width.str();
    char* end = nullptr;
    const double width = std::strtod(widthText.c_str(), &end);
    // Unlike the positions, the width may have text after its number: "60 NM" reads as 60.
    const bool widthRead = end != widthText.c_str() && std::isfinite(width) && width >= 0 &&
                           width <= 10000;
    if (!fromLat || !fromLon || !toLat || !toLon || !widthRead) {
      // Names only the first part that fails, in the order from, to, width.
      err << "nubis-obs: the "
          << (!fromLat || !fromLon ? "from position" : !toLat || !toLon ? "to position" : "width")
          << " of area " << Shown(wanted)
          << " in NUBIS06.INI cannot be read (latitudes N/S 0 to 90, longitudes E/W 0 to 180, "
             "the width 0 to 10000 NM)\n";
      return false;
    }
    AreaShape shape{*fromLat, *fromLon, *toLat, *toLon, width};
    boxes = WrapBoxes(AreaBounds(shape, 0.5));
    return true;
  }
  std::string names;
  for (int i = 1; i <= settings.areaCount; ++i) {
    names += ' ';
    names += settings.areas[i].name.view();
  }
  err << "nubis-obs: no weather area named " << Shown(wanted) << " in NUBIS06.INI; the areas are:"
      << Shown(names) << "\n";
  return false;
}

int FetchCommand(const Options& o, std::ostream& err) {
  FetchRequest request;
  request.source = o.source;
  request.hours = o.hours;
  const bool noaa = o.source == Source::kNoaa;
  // --url goes before the environment variable of the chosen source, and that before the built-in
  // address.
  request.baseUrl = !o.url.empty() ? o.url
                    : noaa          ? Env("NUBIS_OBS_NOAA_URL")
                                    : Env("NUBIS_OBS_AWC_URL");
  if (request.baseUrl.empty()) request.baseUrl = noaa ? kNoaaUrl : kAviationWeatherUrl;
  while (request.baseUrl.ends_with('/')) request.baseUrl.pop_back();

  // ParseArguments has seen to it that exactly one of area, bbox and stations is set, so the last
  // branch can take the station list for granted.
  if (!o.area.empty()) {
    if (!AreaBoxes(o.area, request.boxes, err)) return kFailed;
  } else if (!o.bbox.empty()) {
    const auto box = ParseBox(o.bbox);
    if (!box) {
      err << "nubis-obs: --bbox takes S,W,N,E in degrees (south <= north), such as "
             "45.5,5.9,47.9,10.5\n";
      return kUsageError;
    }
    request.boxes = WrapBoxes(*box);
  } else {
    std::stringstream list(o.stations);
    std::string code;
    // "LSZH,,LSGG" gives an empty code in the middle and is refused; after a comma at the very end
    // getline finds nothing more, so "LSZH," counts as one station.
    while (std::getline(list, code, ',')) {
      for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (!IsStationCode(code)) {
        err << "nubis-obs: " << (code.empty() ? "an empty name" : Shown(code))
            << " is no station code (four letters or digits, a letter first)\n";
        return kUsageError;
      }
      request.stations.push_back(code);
    }
  }
  // The service's most reports in one answer; tests make it small.
  request.answerLimit = std::max(1, EnvInt("NUBIS_OBS_ANSWER_LIMIT", request.answerLimit));
  const UtcTime now = UtcNow();
  request.noaaHour = o.hour >= 0 ? o.hour : now.hour;

  std::map<std::string, Position> positions;
  // Needed only for boxes from NOAA. With --stations, or with the data service, the map stays
  // empty and ICAO.DAT need not exist.
  if (noaa && request.stations.empty()) {
    if (const int e = LoadStationPositions("ICAO.DAT", positions); e != nubis::dos::kOk) {
      err << "nubis-obs: the NOAA file holds the whole world; the station list ICAO.DAT of "
             "this directory says which stations lie in the area, and it cannot be read: "
          << nubis::dos::IoErrorText(e) << "\n";
      return kFailed;
    }
  }

  // The progress line is rewritten in place with "\r", which makes sense on a terminal only; in a
  // log file the pieces would pile up.
  const bool terminal = isatty(STDERR_FILENO) == 1;
  bool progressShown = false;
  PoliteSettings polite;
  polite.http.userAgent = "nubis/" + std::string(nubis::cli::Version());
  polite.pace = std::chrono::milliseconds(EnvInt("NUBIS_OBS_PACE_MS", 1000));
  polite.http.timeout = std::chrono::milliseconds(EnvInt("NUBIS_OBS_TIMEOUT_MS", 15000));
  // --timeout bounds the whole fetch, while the timeout just above goes to the HTTP settings.
  polite.total = std::chrono::seconds(o.timeoutSeconds);
  polite.onRetryWait = [&](const std::string& what, int nextTry, int tries,
                           std::chrono::milliseconds wait) {
    if (!terminal) return;
    // Rounded up, so that a short wait is not shown as 0 s: 1500 ms gives (1500 + 999) / 1000 = 2,
    // and 1 ms gives 1.
    const long long seconds = (wait.count() + 999) / 1000;
    err << "\rnubis-obs: " << Shown(what) << "; try " << nextTry << " of " << tries << " in "
        << seconds << " s   " << std::flush;
    // Remembers that the cursor stands behind an unfinished line; the next lasting message starts
    // a new line first.
    progressShown = true;
  };
  PoliteClient client(polite);

  auto progress = [&](const FetchProgress& p) {
    if (!terminal) return;
    err << "\rnubis-obs: " << p.done << " of " << p.total << (noaa ? " files" : " requests")
        << ", " << p.reports << " reports   " << std::flush;
    progressShown = true;
  };
  ObservationFile obs(now, o.all);
  // The reports are counted under the host's name, which stands where convert has the name of the
  // input file.
  const int input = obs.Begin(UrlHost(request.baseUrl), FetchFormat(request));
  FetchResult fetched;
  try {
    // Reports go into `obs` while the fetch still runs. If it fails, the ones already taken are
    // dropped with `obs`, and no partial file is written.
    fetched = Fetch(request, client, positions, [&](SourceReport&& s) { obs.Add(input, s); }, progress);
  } catch (const FetchError& e) {
    if (progressShown) err << "\n";
    err << "nubis-obs: cannot fetch the reports from " << Shown(e.message)
        << (e.timeUp ? "; --timeout gives it more" : "") << "; nothing written\n";
    return kFailed;
  }
  if (progressShown) err << "\n";
  for (const std::string& w : fetched.warnings) err << "nubis-obs: " << Shown(w) << "\n";
  obs.AddCounts(input, fetched.counts);
  return Finish(obs, o, err);
}

}  // namespace

int main(int argc, char** argv) {
  nubis::cli::SayBrokenPipes();
  // Before the arguments are looked at, so the handler is in place long before WriteOutput makes
  // its first file.
  CatchSignals();
  std::vector<std::string> args(argv + 1, argv + argc);
  Options options;
  int status = 0;
  // A value means the run is already decided, by --help, --version or a usage error; only an empty
  // result leads to a command.
  if (const auto parsed = ParseArguments(args, options, std::cout, std::cerr)) {
    status = *parsed;
  } else {
    status = options.command == "convert" ? Convert(options, std::cerr)
                                          : FetchCommand(options, std::cerr);
  }
  // Both commands return their status instead of leaving the program, so that every way through
  // main passes here and the standard output, which may hold the file itself, is finished last.
  return nubis::cli::FinishStandardOutput("nubis-obs", status);
}

// nubis-obs: today's reports as observation files. `convert` turns the files that
// today's sources give into one; `fetch` downloads the current reports and converts
// them in one go. Links neither the run nor the terminal code.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

namespace {

using namespace nubis::feeds;
namespace fs = std::filesystem;

// Status for work that could not be done: unreadable input, no reports, a failed download or
// write. A command line that cannot be used gives kUsageError instead, also when FetchCommand
// finds the bad box or station code only later.
constexpr int kFailed = 1;
constexpr int kUsageError = nubis::cli::kUsageError;

// The text names defaults and formats that are set elsewhere, such as the 2 hours of
// Options::hours and the source names of ParseArguments. A change there has to be made here too.
constexpr std::string_view kUsage =
    "usage: nubis-obs convert [--from FORMAT] [--all] [-o OUTFILE] [--force] INPUT...\n"
    "       nubis-obs fetch (--area NAME | --bbox S,W,N,E | --stations CODE,...)\n"
    "                 [--source awc|noaa] [--hours N] [--hour HH] [--url URL]\n"
    "                 [--all] [-o OUTFILE] [--force]\n"
    "       nubis-obs --help | --version\n"
    "  convert: reports as today's sources give them (NOAA cycle and station files,\n"
    "    plain lists, the data service's CSV, XML and JSON; FORMAT is one of noaa,\n"
    "    plain, csv, xml, json, obs) into one observation file.\n"
    "  fetch: the current reports of a weather area of NUBIS06.INI, a box or a list of\n"
    "    stations from the aviation weather data service (awc, the default, the last\n"
    "    N hours, 2 without --hours) or NOAA's cycle file of one hour (noaa, the last\n"
    "    hour without --hour).\n"
    "  Without -o the file goes into the observation directory of NUBIS06.INI in the\n"
    "  current directory, named from the UTC day and hour (221000Z.OBS for the 22nd,\n"
    "  10 UTC). An existing file is replaced only with --force. -o - writes to the\n"
    "  standard output. Only the newest report of each station is kept unless --all.\n";

// ParseArguments fills this, and Convert or FetchCommand reads it. An empty value means "not
// given": no `from` leaves the format to DetectFormat, an empty `output` sends the file to the
// observation directory, an empty `url` leaves the address to the environment or the built-in one.
struct Options {
  std::string command;
  std::optional<Format> from;
  bool all = false;
  bool force = false;
  std::string output;
  std::vector<std::string> inputs;
  std::string area;
  std::string bbox;
  std::string stations;
  Source source = Source::kAviationWeather;
  int hours = 2;
  // -1 stands for no --hour, as 0 is a real hour. FetchCommand then takes the current UTC hour.
  int hour = -1;
  std::string url;
};

constexpr nubis::cli::Program kProgram{"nubis-obs", kUsage};
// `true` marks an option that takes a value. The letter is its short form, but Has and Value are
// asked for "output" even when the user typed -o.
constexpr nubis::cli::Option kConvertOptions[] = {
    {"from", true}, {"all", false}, {"force", false}, {"output", true, 'o'}};
constexpr nubis::cli::Option kFetchOptions[] = {
    {"area", true},  {"bbox", true}, {"stations", true}, {"source", true},
    {"hours", true}, {"hour", true}, {"url", true},      {"all", false},
    {"force", false}, {"output", true, 'o'}};

// Takes a whole decimal number from low to high and leaves value untouched when it refuses, so a
// default stored there survives. "48" passes for 1 to 48; "48h" is refused because strtol stops at
// the h.
bool ReadInt(const std::string& text, int low, int high, int& value) {
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an older error would
  // otherwise refuse a good number.
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  // The test for empty text is needed: strtol gives 0 for it and end points at the closing zero
  // byte, so an empty --hour would pass as midnight.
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
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  // Each command has its own option table, so an option of the other one is not in the list. The
  // spans give the two arrays, which differ in length, one type for the choice.
  if (auto status = nubis::cli::ParseCommandLine(
          kProgram, fetch ? std::span<const nubis::cli::Option>(kFetchOptions)
                          : std::span<const nubis::cli::Option>(kConvertOptions),
          rest, line, out, err)) {
    return status;
  }
  o.all = line.Has("all");
  o.force = line.Has("force");
  o.output = line.Value("output").value_or("");
  // An empty name would look like a missing -o to OutputPath, and the file would go to the
  // observation directory unasked.
  if (line.Has("output") && o.output.empty()) return UsageError(kProgram, "-o needs a file name", err);
  if (!fetch) {
    if (const auto from = line.Value("from")) {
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
  // Has counts an option even when its value is empty, so --area with an empty value gets through
  // here and is stopped by the test for three empty texts. After both tests exactly one of the
  // three is filled, which FetchCommand relies on.
  for (const char* name : {"area", "bbox", "stations"}) selections += line.Has(name) ? 1 : 0;
  if (selections != 1) return UsageError(kProgram, "fetch needs one of --area, --bbox and --stations", err);
  o.area = line.Value("area").value_or("");
  o.bbox = line.Value("bbox").value_or("");
  o.stations = line.Value("stations").value_or("");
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
  if (const auto v = line.Value("url")) {
    o.url = *v;
    if (!(o.url.starts_with("http://") || o.url.starts_with("https://"))) {
      return UsageError(kProgram, "--url needs an http:// or https:// address", err);
    }
  }
  if (o.hour >= 0 && o.source != Source::kNoaa) {
    return UsageError(kProgram, "--hour is for --source noaa", err);
  }
  // Has is asked here because o.hours is 2 with or without the option. For --hour the value itself
  // tells, as it is negative unless given.
  if (line.Has("hours") && o.source == Source::kNoaa) {
    return UsageError(kProgram, "--hours is for the data service; NOAA's file holds one hour (--hour)",
                      err);
  }
  return std::nullopt;
}

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// An unset variable comes from Env as empty text, which ReadInt refuses, so it gives the fallback
// just as a word or a number out of range does.
int EnvInt(const char* name, int fallback) {
  int v = 0;
  return ReadInt(Env(name), 0, 86400000, v) ? v : fallback;
}

// The reference time for reports that give only their day: the computer's clock, or
// NUBIS_OBS_NOW ("YYYY-MM-DDTHH:MM") for converting an older file as of its own time.
UtcTime ReferenceTime() {
  if (const auto t = ParseTime(Env("NUBIS_OBS_NOW"))) return *t;
  return UtcNow();
}

// Reads the settings of the current directory. OutputPath and AreaBoxes each call it for
// themselves, so a fetch by --area without -o reads the file twice.
bool LoadSettingsFile(nubis::AppSettings& settings, std::ostream& err) {
  if (!nubis::dos::FileExists("NUBIS06.INI")) {
    err << "nubis-obs: there is no NUBIS06.INI in this directory: run nubis-obs in the\n"
           "  start directory of nubis, or name the output file with -o\n";
    return false;
  }
  nubis::dos::TextFile file;
  std::vector<std::string> lines;
  int e = file.OpenRead("NUBIS06.INI");
  // The first error ends the loop. The line pushed along with it does no harm, since lines is not
  // used once e holds an error.
  while (e == nubis::dos::kOk && !file.AtEnd()) {
    std::string line;
    e = file.ReadLine(line, 255);
    lines.push_back(std::move(line));
  }
  // Closing only after a good read keeps the read error in e for the message.
  if (e == nubis::dos::kOk) e = file.Close();
  if (e != nubis::dos::kOk) {
    err << "nubis-obs: cannot read NUBIS06.INI: " << nubis::dos::IoErrorText(e) << "\n";
    return false;
  }
  // The views point into lines, so lines must not change or go away before ReadSettingsLines
  // returns.
  const std::vector<std::string_view> views(lines.begin(), lines.end());
  nubis::ReadSettingsLines(settings, views);
  return true;
}

std::string TwoDigits(int n) {
  char t[8];
  std::snprintf(t, sizeof t, "%02d", n);
  return t;
}

// Where the file goes: -o, else the observation directory under a name of the hour.
bool OutputPath(const Options& o, std::string& path, std::ostream& err) {
  // With -o the settings are not read at all, so the program also works outside a start directory.
  // The name "-" passes through here too and is dealt with by WriteOutput.
  if (!o.output.empty()) {
    path = o.output;
    return true;
  }
  nubis::AppSettings settings;
  if (!LoadSettingsFile(settings, err)) return false;
  const std::string dir = settings.obsInputDir;
  std::string host;
  if (nubis::dos::ResolvePath(dir, host) != nubis::dos::kOk || !fs::is_directory(host)) {
    err << "nubis-obs: the observation directory " << dir
        << " of NUBIS06.INI does not exist (or name the output file with -o)\n";
    return false;
  }
  // The clock is read here, not NUBIS_OBS_NOW: an older file converted as of its own time is still
  // named for the present hour. Day 5 at 07:40 UTC gives 050700Z.OBS.
  const UtcTime now = UtcNow();
  path = (fs::path(host) / (TwoDigits(now.day) + TwoDigits(now.hour) + "00Z.OBS")).string();
  return true;
}

// Writes the whole file under a temporary name beside it and then gives it its name, so
// that no half-written file is left and, without --force, no file is replaced (also one
// that appears meanwhile).
bool WriteOutput(const std::string& path, const std::string& content, bool force,
                 std::ostream& err) {
  // Flushing before the test makes a failure of the buffered output show in the stream's state.
  // --force plays no part here.
  if (path == "-") {
    std::cout.write(content.data(), static_cast<std::streamsize>(content.size()));
    std::cout.flush();
    return static_cast<bool>(std::cout);
  }
  std::error_code ec;
  // This early test gives the plain message before any work; the link further down is what really
  // guards an existing file. With ec given, exists does not throw when the path cannot be
  // examined.
  if (!force && fs::exists(path, ec)) {
    err << "nubis-obs: " << path << " exists; --force replaces it\n";
    return false;
  }
  const fs::path target(path);
  // The temporary file must lie in the target's directory, because rename and link do not work
  // across file systems. A bare file name has no parent path, so "." takes its place. mkstemp
  // replaces the X's inside temp, which holds the real name from then on.
  std::string temp = (target.parent_path().empty() ? fs::path(".") : target.parent_path()) /
                     (".nubis-obs-XXXXXX");
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    err << "nubis-obs: cannot write " << path << ": " << std::strerror(errno) << "\n";
    return false;
  }
  std::size_t done = 0;
  bool ok = true;
  // write may take only part of the data. If it takes 4096 of 10000 bytes, the next call starts at
  // byte 4096 with 5904 left. A call interrupted by a signal is repeated.
  while (ok && done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  const int writeErrno = errno;
  // The calls stand before `&& ok` so that they run even after a failed write; the other way round
  // close would be skipped and the descriptor stay open. fsync comes before the file gets its
  // final name.
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  // mkstemp makes the file readable by its owner alone; this lets other users read it.
  if (ok) ::chmod(temp.c_str(), 0644);
  if (!ok) {
    err << "nubis-obs: cannot write " << path << ": " << std::strerror(writeErrno ? writeErrno : EIO)
        << "\n";
    ::unlink(temp.c_str());
    return false;
  }
  int rc = 0;
  if (force) {
    // rename puts the new file in place of the old one in a single step, so a reader of that name
    // finds one or the other complete.
    rc = ::rename(temp.c_str(), path.c_str());
  } else {
    // link fails with EEXIST when the name is taken, even by a file that appeared after the early
    // test. On success both names mean the same file, and the temporary one can go.
    rc = ::link(temp.c_str(), path.c_str());
    const int linkErrno = errno;
    ::unlink(temp.c_str());
    // unlink may change errno, and the message below must tell why link failed.
    errno = linkErrno;
  }
  if (rc != 0) {
    err << "nubis-obs: cannot write " << path << ": "
        << (errno == EEXIST ? "it exists; --force replaces it" : std::strerror(errno)) << "\n";
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

// Ends each line with CR LF, the last one included. WriteOutput passes the bytes on as they are.
std::string FileText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) {
    text += l;
    text += "\r\n";
  }
  return text;
}

// The counts go to the error stream, which keeps the standard output free for the reports under -o
// -.
void PrintCounts(const InputCounts& c, std::ostream& err) {
  err << "nubis-obs: " << c.name << " (" << FormatName(c.format) << "): " << c.read
      << " reports read, " << c.kept << " kept, " << c.duplicates << " duplicates, "
      << c.unreadable << " unreadable";
  if (c.undated > 0) err << ", " << c.undated << " without a time (in the last bulletin)";
  err << "\n";
}

// The common end of Convert and FetchCommand: prints the counts of each input, then finds the path
// and writes the file.
int Finish(ObservationFile& obs, const Options& o, std::ostream& err) {
  const std::vector<std::string> lines = obs.Lines();
  int kept = 0;
  for (const InputCounts& c : obs.counts()) {
    PrintCounts(c, err);
    kept += c.kept;
  }
  // Stopping before OutputPath means that even with --force an existing file is not replaced by
  // one without reports.
  if (kept == 0) {
    err << "nubis-obs: no reports to write; nothing written\n";
    return kFailed;
  }
  std::string path;
  if (!OutputPath(o, path, err)) return kFailed;
  if (!WriteOutput(path, FileText(lines), o.force, err)) return kFailed;
  err << "nubis-obs: wrote " << path << ": " << kept << " reports of " << obs.stations()
      << " stations in " << obs.bulletins() << (obs.bulletins() == 1 ? " bulletin" : " bulletins")
      << "\n";
  return 0;
}

bool ReadFile(const std::string& name, std::string& text, std::ostream& err) {
  // Binary mode hands over CR LF and zero bytes as they are; Convert looks for the latter.
  std::ifstream in(name, std::ios::binary);
  if (!in) {
    err << "nubis-obs: cannot read " << name << ": " << std::strerror(errno) << "\n";
    return false;
  }
  std::ostringstream s;
  // An empty file sets the fail bit of s, not of in, so it counts as read and gives empty text.
  s << in.rdbuf();
  if (in.bad()) {
    err << "nubis-obs: cannot read " << name << ": " << std::strerror(errno) << "\n";
    return false;
  }
  text = std::move(s).str();
  return true;
}

int Convert(const Options& o, std::ostream& err) {
  std::vector<std::string> texts(o.inputs.size());
  std::vector<Format> formats;
  // Every input is read and its format settled before the first is converted, so an unreadable
  // last file stops the command with nothing written.
  for (std::size_t i = 0; i < o.inputs.size(); ++i) {
    if (!ReadFile(o.inputs[i], texts[i], err)) return kFailed;
    // A zero byte marks a file that is not plain text, UTF-16 text with ordinary letters among
    // them.
    if (texts[i].find('\0') != std::string::npos) {
      err << "nubis-obs: " << o.inputs[i] << " is not a text file of reports\n";
      return kFailed;
    }
    // --from holds for all inputs; without it each is judged alone, so one command can mix
    // formats.
    formats.push_back(o.from ? *o.from : DetectFormat(texts[i]));
  }
  // Observation files are what the run reads already: alone they pass unchanged.
  if (std::all_of(formats.begin(), formats.end(), [](Format f) { return f == Format::kObservation; })) {
    std::string all;
    // Nothing is parsed on this path, so duplicates stay and --all makes no difference.
    for (std::size_t i = 0; i < texts.size(); ++i) {
      err << "nubis-obs: " << o.inputs[i] << " (obs): an observation file, passed unchanged\n";
      all += texts[i];
      // Without this a file lacking its last line end would run into the first line of the next.
      if (!all.empty() && all.back() != '\n') all += "\r\n";
    }
    std::string path;
    if (!OutputPath(o, path, err)) return kFailed;
    if (!WriteOutput(path, all, o.force, err)) return kFailed;
    err << "nubis-obs: wrote " << path << "\n";
    return 0;
  }
  // One observation file among other formats brings all of them here, where it is read like the
  // rest and duplicates are counted.
  ObservationFile obs(ReferenceTime(), o.all);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const ReadResult read = ReadReports(texts[i], formats[i]);
    if (!read.error.empty()) {
      err << "nubis-obs: " << o.inputs[i] << ": " << read.error << "\n";
      return kFailed;
    }
    obs.Add(o.inputs[i], formats[i], read);
    const InputCounts& c = obs.counts().back();
    // Text in which nothing could be read was most likely taken for the wrong format, so the whole
    // command fails. An input with neither count, such as an empty one, passes and only matters if
    // Finish finds nothing kept.
    if (c.read == 0 && c.unreadable > 0) {
      err << "nubis-obs: " << o.inputs[i] << ": unknown format: no report found in it"
          << (o.from ? "" : " (--from names the format)") << "\n";
      return kFailed;
    }
  }
  return Finish(obs, o, err);
}

// Turns a letter and a number into signed degrees: with 'E' and 'W', "E8.5" gives 8.5 and "W8.5"
// gives -8.5. Another first letter or a missing number gives nothing; text after the number is
// ignored.
std::optional<double> Hemisphere(std::string_view text, char plus, char minus) {
  if (text.empty() || (text[0] != plus && text[0] != minus)) return std::nullopt;
  // strtod needs a closing zero byte, which a view does not promise, hence the copy.
  std::string rest(text.substr(1));
  char* end = nullptr;
  const double v = std::strtod(rest.c_str(), &end);
  if (end == rest.c_str()) return std::nullopt;
  return text[0] == plus ? v : -v;
}

// The boxes of the area named, from NUBIS06.INI in the current directory.
bool AreaBoxes(const std::string& name, std::vector<Box>& boxes, std::ostream& err) {
  nubis::AppSettings settings;
  if (!LoadSettingsFile(settings, err)) return false;
  std::string wanted = name;
  // Only the name from the command line is raised to upper case; the name in the settings is
  // compared as it stands. toupper needs the cast because a negative char is outside its range.
  for (char& c : wanted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Areas are numbered from 1 to areaCount, and the first one with the name is used.
  for (int i = 1; i <= settings.areaCount; ++i) {
    const nubis::WeatherArea& a = settings.areas[i];
    if (a.name.view() != wanted) continue;
    const auto fromLat = Hemisphere(a.fromLatitude.view(), 'N', 'S');
    const auto fromLon = Hemisphere(a.fromLongitude.view(), 'E', 'W');
    const auto toLat = Hemisphere(a.toLatitude.view(), 'N', 'S');
    const auto toLon = Hemisphere(a.toLongitude.view(), 'E', 'W');
    if (!fromLat || !fromLon || !toLat || !toLon) {
      err << "nubis-obs: the positions of area " << wanted << " cannot be read\n";
      return false;
    }
    AreaShape shape{*fromLat, *fromLon, *toLat, *toLon, std::strtod(a.width.str().c_str(), nullptr)};
    boxes = WrapBoxes(AreaBounds(shape, 0.5));
    return true;
  }
  err << "nubis-obs: no weather area named " << wanted << " in NUBIS06.INI\n";
  return false;
}

int FetchCommand(const Options& o, std::ostream& err) {
  FetchRequest request;
  request.source = o.source;
  request.hours = o.hours;
  const bool noaa = o.source == Source::kNoaa;
  // --url goes before the environment variable, and that before the built-in address. A variable
  // set to nothing counts as unset.
  request.baseUrl = !o.url.empty() ? o.url
                    : noaa          ? Env("NUBIS_OBS_NOAA_URL")
                                    : Env("NUBIS_OBS_AWC_URL");
  if (request.baseUrl.empty()) request.baseUrl = noaa ? kNoaaUrl : kAviationWeatherUrl;
  while (request.baseUrl.ends_with('/')) request.baseUrl.pop_back();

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
    // An empty piece between commas is refused as an empty name, but one comma at the very end is
    // not noticed: getline finds nothing more after it.
    while (std::getline(list, code, ',')) {
      for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (!IsStationCode(code)) {
        err << "nubis-obs: " << (code.empty() ? "an empty name" : code)
            << " is no station code (four letters or digits, a letter first)\n";
        return kUsageError;
      }
      request.stations.push_back(code);
    }
  }
  // The service's most reports in one answer; tests make it small.
  request.answerLimit = std::max(1, EnvInt("NUBIS_OBS_ANSWER_LIMIT", request.answerLimit));
  // Read once, so that the hour asked for and the reference time of the reports agree even when
  // the download runs past the full hour.
  const UtcTime now = UtcNow();
  request.noaaHour = o.hour >= 0 ? o.hour : now.hour;

  std::map<std::string, Position> positions;
  // Only NOAA's file with an area or a box needs positions to choose by. Otherwise the map stays
  // empty and ICAO.DAT need not exist.
  if (noaa && request.stations.empty()) {
    if (const int e = LoadStationPositions("ICAO.DAT", positions); e != nubis::dos::kOk) {
      err << "nubis-obs: the NOAA file holds the whole world; the station list ICAO.DAT of "
             "this directory says which stations lie in the area, and it cannot be read: "
          << nubis::dos::IoErrorText(e) << "\n";
      return kFailed;
    }
  }

  PoliteSettings polite;
  polite.http.userAgent = "nubis/" + std::string(nubis::cli::Version());
  polite.pace = std::chrono::milliseconds(EnvInt("NUBIS_OBS_PACE_MS", 1000));
  polite.http.timeout = std::chrono::milliseconds(EnvInt("NUBIS_OBS_TIMEOUT_MS", 30000));
  PoliteClient client(polite);

  // The progress line rewrites itself with a carriage return, which would only clutter a log file.
  // The blanks at its end cover what a longer line before it left.
  const bool terminal = isatty(STDERR_FILENO) == 1;
  bool progressShown = false;
  auto progress = [&](const FetchProgress& p) {
    if (!terminal) return;
    err << "\rnubis-obs: " << p.done << " of " << p.total << (noaa ? " files" : " requests")
        << ", " << p.reports << " reports   " << std::flush;
    // The progress line has no line end, so both ways out of the fetch first print one if it was
    // shown.
    progressShown = true;
  };
  FetchResult fetched;
  try {
    fetched = Fetch(request, client, positions, progress);
  } catch (const FetchError& e) {
    if (progressShown) err << "\n";
    err << "nubis-obs: cannot fetch the reports from " << e.message << "\n";
    return kFailed;
  }
  if (progressShown) err << "\n";
  // Warnings do not stop the command; the reports that did arrive are still written.
  for (const std::string& w : fetched.warnings) err << "nubis-obs: " << w << "\n";
  ObservationFile obs(now, o.all);
  obs.Add(UrlHost(request.baseUrl), fetched.format, fetched.reports);
  return Finish(obs, o, err);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  Options options;
  if (const auto status = ParseArguments(args, options, std::cout, std::cerr)) return *status;
  // ParseArguments lets only the two commands through, so whatever is not convert is fetch.
  return options.command == "convert" ? Convert(options, std::cerr) : FetchCommand(options, std::cerr);
}

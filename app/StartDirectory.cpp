#include "app/StartDirectory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "dos/Drives.h"
#include "dos/FileSystem.h"
#include "dos/IoError.h"
#include "text/Controls.h"

namespace nubis {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kStationFile = "ICAO.DAT";
constexpr std::string_view kSettingsFile = "NUBIS06.INI";

// Resolves the Linux link to the running executable. An unreadable link gives an empty path, which
// FindInstalledData takes as nothing found.
fs::path ProgramDirectory() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : self.parent_path();
}

bool HasData(const fs::path& root, const char* stationList, const char* demo) {
  // With an error code passed, a missing or unreadable path counts as no data instead of throwing.
  std::error_code ec;
  return fs::is_regular_file(root / stationList, ec) && fs::is_directory(root / demo, ec);
}

// A file that cannot be opened reads as an empty string, so callers see no lines rather than an
// error.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes a file that is not there yet: created new (never through a link, never over a
// file that appeared meanwhile) and removed again when it cannot be written whole.
// Returns what went wrong, or nothing.
std::string WriteNewFile(const fs::path& host, const std::string& content) {
  const int fd = open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return std::strerror(errno);
  std::string_view rest = content;
  while (!rest.empty()) {
    const ssize_t written = write(fd, rest.data(), rest.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
  const int writeError = rest.empty() ? 0 : errno != 0 ? errno : EIO;
  const int closeError = close(fd) == 0 ? 0 : errno;
  if (writeError == 0 && closeError == 0) return std::string();
  unlink(host.c_str());
  return std::strerror(writeError != 0 ? writeError : closeError);
}

// The settings' area lines of the demo, as they stand there.
std::vector<std::string> DemoAreaLines(const std::string& demoDir) {
  std::vector<std::string> lines;
  std::istringstream in(ReadFile(fs::path(demoDir) / kSettingsFile));
  for (std::string line; std::getline(in, line);) {
    // getline leaves the carriage return of a DOS line end in place; InitStartDirectory adds its
    // own, so keeping this one would double it.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with("CFG")) lines.push_back(line);
  }
  return lines;
}

// The working directories a new settings file names, as DOS paths: below the start
// directory, or on the DOS drive that the pilot's emulator sees when one is mapped.
struct WorkingDirectories {
  std::string obs = "OBS";
  std::string adv = "ADV";
  std::string flightShop = "FLTSHOP";
};

// With drive C mapped, adv becomes C:\FLTSIM5\ADV; with no drive, the relative defaults stay.
WorkingDirectories DirectoriesFor() {
  WorkingDirectories d;
  const char drive = dos::FirstMappedDrive();
  if (drive != 0) {
    const std::string root = std::string(1, drive) + ":\\";
    d.obs = root + "OBS";
    d.adv = root + "FLTSIM5\\ADV";
    d.flightShop = root + "FLTSHOP";
  }
  return d;
}

// A DOS path as a shell takes it without quotes.
std::string ForwardSlashes(std::string path) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

class Init {
 public:
  Init(std::string_view program, std::ostream& out, std::ostream& err)
      : program_(program), out_(out), err_(err) {}

  // A directory made when it is missing (its parents too).
  void Directory(const fs::path& host, std::string_view shown) {
    std::error_code ec;
    if (fs::is_directory(host, ec)) {
      out_ << "  kept    " << VisibleText(shown) << "\n";
      return;
    }
    if (fs::exists(host, ec) || !fs::create_directories(host, ec) || ec) {
      Fail("cannot make the directory " + host.string() +
           (ec ? ": " + ec.message() : ": a file of that name is there"));
      return;
    }
    out_ << "  made    " << VisibleText(shown) << "\n";
  }

  // A working directory the settings name: made as Directory makes it, but a symbolic
  // link there is left as it is, and nothing is copied through it.
  void WorkingDirectory(const fs::path& host, std::string_view shown) {
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(host, ec))) {
      out_ << "  left    " << VisibleText(shown) << " alone: it is a symbolic link\n";
      return;
    }
    Directory(host, shown);
  }

  // A file copied, or written from `content`, when nothing is there under its name yet.
  // A symbolic link is left as it is, whether it points to a file or to nothing: the
  // file is made new in the directory, never through a link.
  void File(const fs::path& host, std::string_view shown, const fs::path* from,
            const std::string& content = std::string()) {
    std::error_code ec;
    const fs::file_status there = fs::symlink_status(host, ec);
    if (fs::is_symlink(there)) {
      out_ << "  left    " << VisibleText(shown) << " alone: it is a symbolic link\n";
      return;
    }
    if (fs::exists(there)) {
      out_ << "  kept    " << VisibleText(shown) << "\n";
      return;
    }
    if (from != nullptr && !std::ifstream(*from, std::ios::binary)) {
      Fail("cannot read " + from->string());
      return;
    }
    const std::string error = WriteNewFile(host, from != nullptr ? ReadFile(*from) : content);
    if (!error.empty()) {
      Fail("cannot write " + host.string() + ": " + error);
      return;
    }
    out_ << "  wrote   " << VisibleText(shown) << "\n";
  }

  // Every file of the demo's folder `from` copied into the working directory `to`,
  // which the settings name `shown`.
  void DemoFiles(const fs::path& from, const fs::path& to, const std::string& shown) {
    std::error_code ec;
    if (!fs::is_directory(to, ec) || fs::is_symlink(fs::symlink_status(to, ec))) return;
    for (const auto& e : fs::directory_iterator(from, ec)) {
      if (!e.is_regular_file()) continue;
      const fs::path file = e.path();
      File(to / file.filename(), ForwardSlashes(shown + "/" + file.filename().string()), &file);
    }
  }

  void Fail(const std::string& why) {
    err_ << program_ << ": " << VisibleText(why) << "\n";
    failed_ = true;
  }
  bool failed() const { return failed_; }

 private:
  std::string_view program_;
  std::ostream& out_;
  std::ostream& err_;
  bool failed_ = false;
};

// The host path of a working directory as the settings name it, seen from the start
// directory `start`.
fs::path HostOf(const fs::path& start, const std::string& dosPath) {
  if (dosPath.size() >= 2 && dosPath[1] == ':') {
    std::string host;
    if (dos::ResolvePath(dosPath, host) == dos::kOk) return host;
  }
  std::string relative = dosPath;
  // A backslash is an ordinary character in a host file name, so without this FLTSIM5\ADV would
  // become one name instead of two levels.
  for (char& c : relative) {
    if (c == '\\') c = '/';
  }
  return start / relative;
}

// The directory words of a settings file (the lines that are no area lines), where it
// has all three.
WorkingDirectories DirectoriesOf(const fs::path& settingsFile, const WorkingDirectories& given) {
  std::istringstream in(ReadFile(settingsFile));
  std::vector<std::string> words;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("CFG")) continue;
    std::istringstream w(line);
    // Splitting at white space also drops carriage returns, and the three words may stand on one
    // line or on several.
    for (std::string word; w >> word;) words.push_back(word);
  }
  // The defaults replace all three or none: a file with just two words yields the given set, not a
  // mixture. Words after the third are ignored.
  if (words.size() < 3) return given;
  return WorkingDirectories{words[0], words[1], words[2]};
}

}  // namespace

InstalledData FindInstalledData() {
  InstalledData data;
  const fs::path here = ProgramDirectory();
  std::vector<fs::path> roots = {here / ".." / "share" / "nubis",
                                 here / ".." / ".." / "share" / "nubis"};
  for (const fs::path& root : roots) {
    // The first root holding both the list and the demo wins. A program in /usr/local/bin finds
    // /usr/local/share/nubis by the first entry, one in /usr/local/lib/nubis by the second.
    if (!here.empty() && HasData(root, "ICAO.DAT", "demo")) {
      const fs::path r = fs::weakly_canonical(root);
      data.root = r.string();
      data.stationList = (r / "ICAO.DAT").string();
      data.stationsDir = (r / "stations").string();
      data.demoDir = (r / "demo").string();
      return data;
    }
  }
#if defined(NUBIS_SOURCE_DIR) && defined(NUBIS_BINARY_DIR)
  // A program that has not been installed runs from the build tree: the source tree's.
  const std::string build = fs::weakly_canonical(NUBIS_BINARY_DIR).string();
  const fs::path source = NUBIS_SOURCE_DIR;
  // Limits the source tree to programs below the build directory. There the list lies under data,
  // while demo is at the top.
  if (!here.empty() && here.string().starts_with(build) &&
      HasData(source, "data/ICAO.DAT", "demo")) {
    data.root = source.string();
    data.stationList = (source / "data" / "ICAO.DAT").string();
    data.stationsDir = (source / "data" / "stations").string();
    data.demoDir = (source / "demo").string();
  }
#endif
  // An empty root tells the callers that nothing was found.
  return data;
}

int InitStartDirectory(std::string_view program, const std::string& directory,
                       std::ostream& out, std::ostream& err) {
  const InstalledData data = FindInstalledData();
  if (data.root.empty()) {
    err << program << ": the installed data (share/nubis beside the program's directory) is "
        << "not there; install NUBIS, or copy a station list as ICAO.DAT yourself\n";
    return 1;
  }
  std::error_code ec;
  fs::path start = fs::absolute(directory.empty() ? fs::path(".") : fs::path(directory), ec);
  start = start.lexically_normal();
  if (!start.has_filename() && start != start.root_path()) start = start.parent_path();
  Init init(program, out, err);
  out << "Start directory " << VisibleText(start.string()) << " (from " << VisibleText(data.root)
      << "):\n";
  init.Directory(start, ".");
  if (init.failed()) return 1;

  // Settings that are there already name the working directories to make.
  WorkingDirectories dirs = DirectoriesFor();
  if (fs::exists(start / kSettingsFile, ec)) dirs = DirectoriesOf(start / kSettingsFile, dirs);
  const fs::path stationList = data.stationList;
  init.File(start / kStationFile, kStationFile, &stationList);
  std::string settings = dirs.obs + "\r\n" + dirs.adv + "\r\n" + dirs.flightShop + "\r\n";
  for (const std::string& line : DemoAreaLines(data.demoDir)) settings += line + "\r\n";
  init.File(start / kSettingsFile, kSettingsFile, nullptr, settings);
  for (const std::string& d : {dirs.obs, dirs.adv, dirs.flightShop}) {
    init.WorkingDirectory(HostOf(start, d), ForwardSlashes(d));
  }

  // The demo's observation files go with the demo's areas: a first run needs no download;
  // its custom module goes into the adventure compiler directory, where a standalone
  // area's run (ATLANTIC) and F4 look for one.
  init.DemoFiles(fs::path(data.demoDir) / "OBS", HostOf(start, dirs.obs), dirs.obs);
  init.DemoFiles(fs::path(data.demoDir) / "ADV", HostOf(start, dirs.adv), dirs.adv);
  if (init.failed()) return 1;
  out << "More station lists (copy one as ICAO.DAT): " << VisibleText(data.stationsDir) << "\n"
      << "Try: "
      << VisibleText((program == "nubis-run"
                          ? "nubis-run --area ZURICH " + ForwardSlashes(dirs.obs) + "/EUROPE.OBS"
                          : std::string("nubis")) +
                     (directory.empty() ? "" : "  (in " + start.string() + ")"))
      << "\n";
  return 0;
}

std::string MissingStationListAdvice(std::string_view program) {
  std::string advice = "ICAO.DAT, the station list, belongs in the start directory:\n  ";
  advice += program;
  advice += " --init   makes this directory a start directory from the installed data";
  const InstalledData data = FindInstalledData();
  if (!data.root.empty()) {
    advice += ",\nor copy a station list here as ICAO.DAT: " + VisibleText(data.stationList) +
              " (the default),\nmore in " + VisibleText(data.stationsDir);
  }
  return advice + ".";
}

}  // namespace nubis

/*
 * Gives the fuzz targets fixed surroundings: a temporary directory, a way into and out of it, a
 * clock, stations and run parameters. The first use of Scratch::Get makes the directory and
 * installs the fatal hook; InScratch makes that call too, so a target that enters the directory
 * first has both. Files are written and read by absolute path, whatever the current directory is.
 * A failed set-up step aborts rather than letting an input seem to pass.
 */
#include "fuzz/FuzzSupport.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "dos/Fatal.h"
#include "dos/IoError.h"
#include "tests/support/StatementForm.h"

namespace nubis::fuzz {

namespace {

// Real stations, north and south, east and west, from the coast to 4061 metres.
constexpr std::string_view kStationLines =
    "03772 EGLL  5148   -045   25    LONDON/HEATHROW\r\n"
    "03779 EGLC  5150    005    5    LONDON CITY    \r\n"
    "06240 EHAM  5230    477   -3    AMSTERDAM      \r\n"
    "25563 UHMA  6473  17774   59    ANADYR         \r\n"
    "32540 UHPP  5317  15845   40    PETROPAVLOVSK  \r\n"
    "28225 USPP  5791   5602  123    PERM           \r\n"
    "71957 CYEV  6830 -13348   68    INUVIK         \r\n"
    "15614 LBSF  4269   2341  531    SOFIA          \r\n"
    "04202 BGTL  7653  -6870   77    THULE          \r\n"
    "72654 KHON  4438  -9822  393    HURON          \r\n"
    "71263 CYHM  4317  -7993  238    HAMILTON       \r\n"
    "40180 LLBG  3201   3489   41    BEN GURION     \r\n"
    "40754 OIII  3569   5131 1191    TEHRAN         \r\n"
    "78535 TIST  1834  -6497    7    ST THOMAS      \r\n"
    "42181 VIDP  2857   7710  233    DELHI          \r\n"
    "82022 SBBV   285  -6069   85    BOA VISTA      \r\n"
    "47827 RJFK  3180  13072  272    KAGOSHIMA      \r\n"
    "68710 FALW -3297   1816   32    LANGEBAANWEG   \r\n"
    "87418 SAME -3283  -6878  704    MENDOZA        \r\n"
    "87938 SAWH -5480  -6830   22    USHUAIA        \r\n"
    "94767 YSSY -3395  15118    6    SYDNEY         \r\n"
    "93780 NZCH -4349  17253   37    CHRISTCHURCH   \r\n"
    "85201 SLLP -1651  -6819 4061    LA PAZ/EL ALTO \r\n"
    "72520 KPIT  4049  -8023  367    PITTSBURGH     \r\n"
    "74570 KFFO  3983  -8405  250    DAYTON         \r\n"
    "68368 FAOR -2613   2824 1694    JOHANNESBURG   \r\n"
    "54511 ZBAA  4008  11658   35    BEIJING        \r\n"
    "07235 LFRM  4795    019   59    LE MANS        \r\n"
    "16052 LIMH  4593    770 3488    PIAN ROSA      \r\n"
    "06700 LSGG  4625    613  420    GENEVE         \r\n";

// The two views need not end in a NUL, so each is printed with its length, which printf takes as
// an int.
[[noreturn]] void AbortOnFatal(int error, std::string_view operation, std::string_view file) {
  std::fprintf(stderr, "fuzz: fatal file error %d (%s) on %.*s %.*s\n", error,
               std::string(dos::IoErrorText(error)).c_str(), static_cast<int>(operation.size()),
               operation.data(), static_cast<int>(file.size()), file.data());
  std::abort();
}

// perror adds the text for errno, so nothing that may change errno should come between the failed
// call and this one.
void FailSetup(const char* what) {
  std::perror(what);
  std::abort();
}

std::string CurrentHostDirectory() {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr) FailSetup("fuzz: getcwd");
  return std::string(buffer);
}

}  // namespace

// The local static is built on the first call and destroyed at normal exit. An abort runs no
// destructors, so after a crash the directory stays behind with its files.
Scratch& Scratch::Get() {
  static Scratch scratch;
  return scratch;
}

Scratch::Scratch() {
  dos::SetFatalHook(AbortOnFatal);
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. mkdtemp overwrites the six X's in place, so the pattern must
  // be a writable string and holds the directory's name afterwards.
  std::string pattern =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/nubis-fuzz-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) FailSetup("fuzz: mkdtemp");
  char real[PATH_MAX];
  // The path must be absolute: with TMPDIR set to "tmp", a relative one would be looked up below
  // the scratch directory itself once InScratch has gone there.
  if (realpath(pattern.c_str(), real) == nullptr) FailSetup("fuzz: realpath");
  path_ = real;
}

// The error code keeps a failed removal from throwing out of a destructor.
Scratch::~Scratch() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void Scratch::WriteFile(std::string_view name, std::string_view bytes) const {
  const std::string file = path_ + "/" + std::string(name);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Buffered bytes may reach the file only on closing, so the check comes after it; it also
  // catches a failed open or write.
  out.close();
  if (!out) FailSetup("fuzz: writing a scratch file");
}

std::string Scratch::ReadFile(std::string_view name) const {
  std::ifstream in(path_ + "/" + std::string(name), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void CheckStatements(std::string_view adventure) {
  const std::string problem = testing::CheckStatementForms(adventure);
  if (problem.empty()) return;
  std::fprintf(stderr, "fuzz: a statement out of its form, %s\n", problem.c_str());
  std::abort();
}

// Missing parents are made as well, and a directory that already exists is no error.
void Scratch::MakeDir(std::string_view name) const {
  std::error_code error;
  std::filesystem::create_directories(path_ + "/" + std::string(name), error);
  if (error) FailSetup("fuzz: making a scratch directory");
}

// The initializer saves the caller's directory before the body leaves it.
InScratch::InScratch() : previous_(CurrentHostDirectory()) {
  if (chdir(Scratch::Get().path().c_str()) != 0) FailSetup("fuzz: chdir to scratch");
}

InScratch::~InScratch() {
  if (chdir(previous_.c_str()) != 0) FailSetup("fuzz: chdir back");
}

dos::FixedClock MakeClock() {
  return dos::FixedClock(dos::Date{1997, 3, 5, 3}, dos::TimeOfDay{9, 7, 30, 0});
}

StationDirectory FixedStations() {
  std::vector<std::string_view> lines;
  std::string_view rest = kStationLines;
  // Cuts at each CR LF and skips both characters; a last row without them would be dropped.
  for (std::size_t end; (end = rest.find("\r\n")) != std::string_view::npos;
       rest.remove_prefix(end + 2)) {
    lines.push_back(rest.substr(0, end));
  }
  StationDirectory stations;
  stations.LoadLines(lines);
  return stations;
}

// The line runs from pole to pole along the zero meridian. Half the width is 16383.5 miles, which
// at 60 to a degree is 273 degrees. A target may change the result, as one does to keep two
// generations instead of ten.
RunParameters WholeWorld(std::uint8_t latitudeChoice, std::uint8_t longitudeChoice,
                         std::uint8_t runOptions) {
  RunParameters p;
  p.obsFileName = "WORLD.OBS";
  p.outputDirectory = "OUT";
  p.areaName = "WORLD";
  p.adventureLatitudeChoice = latitudeChoice;
  p.adventureLongitudeChoice = longitudeChoice;
  p.runOptions = runOptions;
  p.fromLatitudeText = "N90.00";
  p.fromLongitudeText = "W000.00";
  p.toLatitudeText = "S90.00";
  p.toLongitudeText = "W000.00";
  // Half of 32767 miles is 273 degrees on either side: the whole globe.
  p.widthText = "32767";
  p.keepCount = 10;
  return p;
}

}  // namespace nubis::fuzz

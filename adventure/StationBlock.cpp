#include "adventure/StationBlock.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dos/Fatal.h"
#include "text/Text.h"
#include "text/TextUtil.h"

namespace nubis {

namespace {

constexpr std::string_view kAdventureFile = "NUBIS00.TXT";

// A number's decimal digits, with a "-" before a negative one.
class Digits {
 public:
  explicit Digits(std::int32_t n)
      : length_(static_cast<std::size_t>(std::to_chars(chars_, chars_ + sizeof chars_, n).ptr -
                                         chars_)) {}
  std::string_view view() const { return std::string_view(chars_, length_); }

 private:
  char chars_[16];  // a 32-bit number has at most 11 characters
  std::size_t length_;
};

// One line of the block, put together in place: a block has up to seventeen lines of a
// few dozen characters each, and it is written for every kept report. Like a text, the
// line keeps its first 255 characters and drops the rest.
class Line {
 public:
  Line& operator<<(std::string_view s) {
    const std::size_t room = kMaxText - length_;
    const std::size_t n = s.size() < room ? s.size() : room;
    CopyChars(chars_ + length_, s.data(), n);
    length_ += n;
    return *this;
  }
  Line& operator<<(char c) {
    if (length_ < kMaxText) chars_[length_++] = c;
    return *this;
  }
  Line& operator<<(std::int32_t n) {
    Digits digits(n);
    return *this << digits.view();
  }
  // The text without its leading and trailing blanks, with `fill` before it up to `width`
  // characters (a longer text stays whole).
  Line& Right(std::string_view s, std::size_t width, char fill = ' ') {
    const std::string_view trimmed = TrimView(s, 'B', ' ');
    for (std::size_t k = trimmed.size(); k < width; ++k) *this << fill;
    return *this << trimmed;
  }
  Line& Right(std::int32_t n, std::size_t width, char fill = ' ') {
    Digits digits(n);
    return Right(digits.view(), width, fill);
  }
  // The text cut or filled with blanks after it to exactly `width` characters.
  Line& Left(std::string_view s, std::size_t width) {
    *this << s.substr(0, width);
    for (std::size_t k = s.size(); k < width; ++k) *this << ' ';
    return *this;
  }

  std::string_view view() const { return std::string_view(chars_, length_); }

 private:
  char chars_[kMaxText];
  std::size_t length_ = 0;
};

void Put(Run& run, const Line& line) {
  dos::Check(run.adventureFile.WriteLine(line.view()), "write", kAdventureFile);
}

void Put(Run& run, std::string_view text) {
  dos::Check(run.adventureFile.WriteLine(text), "write", kAdventureFile);
}

void WriteSwitchTest(Run& run) {
  const DecodedReport& r = run.report;
  Put(run, Line() << "  vAD = Air_DISTANCE (" << r.latitudeText << ", " << r.longitudeText
                  << ")");
  Put(run, Line() << "  IF vAD < vADlast AND WMO != " << r.wmoNumber << " THEN");
  Put(run, Line() << "         WMO     = " << r.wmoNumber << "      ; Set WMO-Id when entering "
                  << r.stationCode << "-area");
  Put(run, "         vADlast = vAD        ; Save current Air-Distance");
  Put(run, Line() << "         WEATHER \"" << r.stationCode << '/' << r.stationName << "\","
                  << r.weatherNorthText << ", " << r.longitudeText << ", " << r.weatherSouthText
                  << ", " << r.longitudeText);
  Put(run, "         WEATHER_CHAR  1000,  9, 270, 1");
}

// A wind layer line; the speed is written with at least two digits.
void PutWindLine(Run& run, char layer, std::string_view base, std::string_view top,
                 const Line& direction, std::int16_t speed) {
  const DecodedReport& r = run.report;
  Line line;
  line << "         WINDS " << layer << ", ";
  line.Right(base, 5) << ',';
  line.Right(top, 5) << ',';
  line.Left(r.windCharacter, 6) << ',' << direction.view() << ',';
  line.Right(static_cast<std::int32_t>(static_cast<std::uint16_t>(speed)), 2, '0') << ',';
  line.Right(r.gustFactorText, 3);
  Put(run, line);
}

void WriteWinds(Run& run) {
  const DecodedReport& r = run.report;
  // A wind that was not reported (a slash group, or no wind group at all) writes no
  // layers; a calm writes its three layers at speed 00 like any other wind, so that it
  // replaces the wind of the station before.
  if (!r.windFound || !r.windReported) return;
  // A speed below 0 would only come from a record filled some other way; such a wind is
  // left out rather than written with a number the simulator cannot read.
  if (r.windSpeed < 0 || r.windSpeed2 < 0 || r.windSpeed3 < 0) return;
  Line direction1;
  direction1.Right(r.windDirectionText, 3);
  PutWindLine(run, '1', "0", r.windLayer1Top, direction1, r.windSpeed);
  Line direction2;
  direction2.Right(r.windDirection2, 3, '0');
  PutWindLine(run, '2', r.windLayer2Base, r.windLayer2Top, direction2, r.windSpeed2);
  Line direction3;
  direction3.Right(r.windDirection3, 3, '0');
  PutWindLine(run, '3', r.windLayer2Top, r.windLayer3Top, direction3, r.windSpeed3);
}

void WriteSkyAndVisibility(Run& run) {
  const DecodedReport& r = run.report;
  // CAVOK: no cloud below 5000 ft and 10 km or more, which the simulator gets as a clear
  // sky and its own figure for 10 km.
  if (r.visibilityFound && r.visibilityText == "CAVOK") {
    Put(run, "         GOSUB HAUWEG");
    Put(run, "         VISIBILITY 6.2");
    return;
  }
  // The sky in force is this station's alone: no layer (NSC, NCD, no cloud group) is a
  // clear sky, and one or two layers leave no slot to the clouds of the station before.
  // Three layers set every slot themselves.
  if (r.cloudLayerCount < 3) Put(run, "         GOSUB HAUWEG");
  for (int k = 1; k <= r.cloudLayerCount && k <= 3; ++k) {
    const CloudLayer& c = r.cloudLayers[k - 1];
    Line line;
    line << "         CLOUDS " << static_cast<std::int32_t>(k) << ',';
    line.Right(c.base, 5) << ',';
    line.Right(c.top, 5) << ',';
    line.Right(c.name, 13) << ',';
    line.Right(c.coverageName, 11) << ',';
    line.Right(c.turbulence, 3) << ',';
    line.Right(c.spareValue, 3) << ", 1";
    Put(run, line);
  }
  if (r.visibilityFound) Put(run, Line() << "         VISIBILITY " << r.visibilityText);
}

void PutTemperature(Run& run, char layer, std::string_view altitude, std::string_view degrees) {
  Line line;
  line << "         TEMPERATURE " << layer << ", ";
  line.Right(altitude, 5) << ", ";
  line.Right(degrees, 3) << ", 0";
  Put(run, line);
}

void WriteTemperatures(Run& run) {
  const DecodedReport& r = run.report;
  if (!r.temperatureFound) return;
  PutTemperature(run, '1', r.elevationText, r.temperatureText);
  PutTemperature(run, '2', r.temperature2Altitude, r.temperature2Text);
  PutTemperature(run, '3', r.temperature3Altitude, r.temperature3Text);
}

void WritePressure(Run& run) {
  const DecodedReport& r = run.report;
  if (r.pressureFound) Put(run, Line() << "         BARO_PRESSURE " << r.pressureText << ", 0");
}

void WriteSoundCheck(Run& run) {
  if (!run.state.soundCheck) return;
  for (int k = 1; k <= 4; ++k) {
    Put(run, Line() << "         PLAY \"FS_" << SubText(run.report.stationCode, k, 1)
                    << ".WAV\"");
  }
}

void WriteTracking(Run& run) {
  Put(run, Line() << "  ELSEIF WMO = " << run.report.wmoNumber << " THEN");
  Put(run, "         vADlast = vAD");
  Put(run, "         ENDIF");
}

}  // namespace

void WriteStationBlock(Run& run) {
  WriteSwitchTest(run);
  WriteWinds(run);
  WriteSkyAndVisibility(run);
  WriteTemperatures(run);
  WritePressure(run);
  WriteSoundCheck(run);
  WriteTracking(run);
}

}  // namespace nubis

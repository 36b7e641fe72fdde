#include "adventure/StationBlock.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "dos/Fatal.h"
#include "text/Text.h"

namespace nubis {

namespace {

constexpr std::string_view kAdventureFile = "NUBIS00.TXT";

// The most characters a block can hold: every field of the report is a text of bounded
// length or a number of at most six characters, so no line comes near the 255 characters
// of a text, and the whole block, seventeen lines and the four of the sound check, stays
// far below this (about 1200 characters at the most).
constexpr std::size_t kMostBlockChars = 2048;

// The block, put together in place and handed to the adventure file in one piece: the
// fixed text of its statements is copied as it stands, line ends included, and its
// numbers are written digit by digit where they go. It is written for every kept report.
class Block {
 public:
  // A fixed piece of the statements, its length known when the program is built.
  template <std::size_t N>
  void Fixed(const char (&text)[N]) {
    std::memcpy(end_, text, N - 1);
    end_ += N - 1;
  }
  void Chars(std::string_view s) {
    CopyChars(end_, s.data(), s.size());
    end_ += s.size();
  }
  void Char(char c) { *end_++ = c; }
  void Number(std::int32_t n) {
    Digits digits(n);
    Chars(digits.view());
  }
  // The text without its leading and trailing blanks, with `fill` before it up to
  // `width` characters (a longer text stays whole).
  void Right(std::string_view s, std::size_t width, char fill = ' ') {
    std::size_t first = 0;
    std::size_t last = s.size();
    while (first < last && s[first] == ' ') ++first;
    while (last > first && s[last - 1] == ' ') --last;
    Pad(last - first, width, fill);
    Chars(s.substr(first, last - first));
  }
  void Right(std::int32_t n, std::size_t width, char fill = ' ') {
    Digits digits(n);
    Pad(digits.view().size(), width, fill);
    Chars(digits.view());
  }
  // The text cut or filled with blanks after it to exactly `width` characters.
  void Left(std::string_view s, std::size_t width) {
    const std::size_t n = s.size() < width ? s.size() : width;
    Chars(s.substr(0, n));
    Pad(n, width, ' ');
  }

  std::string_view view() const {
    return std::string_view(chars_, static_cast<std::size_t>(end_ - chars_));
  }

 private:
  // A number's decimal digits, with a "-" before a negative one, written from the end.
  class Digits {
   public:
    explicit Digits(std::int32_t n) {
      char* p = chars_ + sizeof chars_;
      std::uint32_t magnitude = n < 0 ? 0u - static_cast<std::uint32_t>(n)
                                      : static_cast<std::uint32_t>(n);
      do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
      } while (magnitude != 0);
      if (n < 0) *--p = '-';
      first_ = p;
    }
    std::string_view view() const {
      return std::string_view(first_, static_cast<std::size_t>(chars_ + sizeof chars_ - first_));
    }

   private:
    char chars_[12];  // a 32-bit number has at most 11 characters
    const char* first_;
  };

  void Pad(std::size_t length, std::size_t width, char fill) {
    for (std::size_t k = length; k < width; ++k) *end_++ = fill;
  }

  char chars_[kMostBlockChars];
  char* end_ = chars_;
};

void WriteSwitchTest(Block& b, const DecodedReport& r) {
  b.Fixed("  vAD = Air_DISTANCE (");
  b.Chars(r.latitudeText);
  b.Fixed(", ");
  b.Chars(r.longitudeText);
  b.Fixed(")\r\n  IF vAD < vADlast AND WMO != ");
  b.Chars(r.wmoNumber);
  b.Fixed(" THEN\r\n         WMO     = ");
  b.Chars(r.wmoNumber);
  b.Fixed("      ; Set WMO-Id when entering ");
  b.Chars(r.stationCode);
  b.Fixed("-area\r\n"
          "         vADlast = vAD        ; Save current Air-Distance\r\n"
          "         WEATHER \"");
  b.Chars(r.stationCode);
  b.Char('/');
  b.Chars(r.stationName);
  b.Fixed("\",");
  b.Chars(r.weatherNorthText);
  b.Fixed(", ");
  b.Chars(r.longitudeText);
  b.Fixed(", ");
  b.Chars(r.weatherSouthText);
  b.Fixed(", ");
  b.Chars(r.longitudeText);
  b.Fixed("\r\n         WEATHER_CHAR  1000,  9, 270, 1\r\n");
}

// A wind layer line after its "         WINDS n, ": its heights and the wind's character,
// then (EndWindLayer) after its direction the speed, with at least two digits, and the
// gust factor.
void PutWindLayer(Block& b, const DecodedReport& r, std::string_view base, std::string_view top) {
  b.Right(base, 5);
  b.Char(',');
  b.Right(top, 5);
  b.Char(',');
  b.Left(r.windCharacter, 6);
  b.Char(',');
}

void EndWindLayer(Block& b, const DecodedReport& r, std::int16_t speed) {
  b.Char(',');
  b.Right(static_cast<std::int32_t>(static_cast<std::uint16_t>(speed)), 2, '0');
  b.Char(',');
  b.Right(r.gustFactorText, 3);
  b.Fixed("\r\n");
}

void WriteWinds(Block& b, const DecodedReport& r) {
  // A wind that was not reported (a slash group, or no wind group at all) writes no
  // layers; a calm writes its three layers at speed 00 like any other wind, so that it
  // replaces the wind of the station before.
  if (!r.windFound || !r.windReported) return;
  // A speed below 0 would only come from a record filled some other way; such a wind is
  // left out rather than written with a number the simulator cannot read.
  if (r.windSpeed < 0 || r.windSpeed2 < 0 || r.windSpeed3 < 0) return;
  b.Fixed("         WINDS 1, ");
  PutWindLayer(b, r, "0", r.windLayer1Top);
  b.Right(r.windDirectionText, 3);
  EndWindLayer(b, r, r.windSpeed);
  b.Fixed("         WINDS 2, ");
  PutWindLayer(b, r, r.windLayer2Base, r.windLayer2Top);
  b.Right(r.windDirection2, 3, '0');
  EndWindLayer(b, r, r.windSpeed2);
  b.Fixed("         WINDS 3, ");
  PutWindLayer(b, r, r.windLayer2Top, r.windLayer3Top);
  b.Right(r.windDirection3, 3, '0');
  EndWindLayer(b, r, r.windSpeed3);
}

void WriteSkyAndVisibility(Block& b, const DecodedReport& r) {
  // CAVOK: no cloud below 5000 ft and 10 km or more, which the simulator gets as a clear
  // sky and its own figure for 10 km.
  if (r.visibilityFound && r.visibilityText == "CAVOK") {
    b.Fixed("         GOSUB HAUWEG\r\n         VISIBILITY 6.2\r\n");
    return;
  }
  // The sky in force is this station's alone: no layer (NSC, NCD, no cloud group) is a
  // clear sky, and one or two layers leave no slot to the clouds of the station before.
  // Three layers set every slot themselves.
  if (r.cloudLayerCount < 3) b.Fixed("         GOSUB HAUWEG\r\n");
  for (int k = 1; k <= r.cloudLayerCount && k <= 3; ++k) {
    const CloudLayer& c = r.cloudLayers[k - 1];
    b.Fixed("         CLOUDS ");
    b.Char(static_cast<char>('0' + k));
    b.Char(',');
    b.Right(c.base, 5);
    b.Char(',');
    b.Right(c.top, 5);
    b.Char(',');
    b.Right(c.name, 13);
    b.Char(',');
    b.Right(c.coverageName, 11);
    b.Char(',');
    b.Right(c.turbulence, 3);
    b.Char(',');
    b.Right(c.spareValue, 3);
    b.Fixed(", 1\r\n");
  }
  if (r.visibilityFound) {
    b.Fixed("         VISIBILITY ");
    b.Chars(r.visibilityText);
    b.Fixed("\r\n");
  }
}

// A temperature line after its "         TEMPERATURE n, ".
void PutTemperature(Block& b, std::string_view altitude, std::string_view degrees) {
  b.Right(altitude, 5);
  b.Fixed(", ");
  b.Right(degrees, 3);
  b.Fixed(", 0\r\n");
}

void WriteTemperatures(Block& b, const DecodedReport& r) {
  if (!r.temperatureFound) return;
  b.Fixed("         TEMPERATURE 1, ");
  PutTemperature(b, r.elevationText, r.temperatureText);
  b.Fixed("         TEMPERATURE 2, ");
  PutTemperature(b, r.temperature2Altitude, r.temperature2Text);
  b.Fixed("         TEMPERATURE 3, ");
  PutTemperature(b, r.temperature3Altitude, r.temperature3Text);
}

void WritePressure(Block& b, const DecodedReport& r) {
  if (!r.pressureFound) return;
  b.Fixed("         BARO_PRESSURE ");
  b.Chars(r.pressureText);
  b.Fixed(", 0\r\n");
}

void WriteSoundCheck(Block& b, const Run& run) {
  if (!run.state.soundCheck) return;
  // One sound for each of the code's characters; a shorter code leaves the name empty.
  const std::string_view code = run.report.stationCode;
  for (std::size_t k = 0; k < 4; ++k) {
    b.Fixed("         PLAY \"FS_");
    if (k < code.size()) b.Char(code[k]);
    b.Fixed(".WAV\"\r\n");
  }
}

void WriteTracking(Block& b, const DecodedReport& r) {
  b.Fixed("  ELSEIF WMO = ");
  b.Chars(r.wmoNumber);
  b.Fixed(" THEN\r\n         vADlast = vAD\r\n         ENDIF\r\n");
}

}  // namespace

void WriteStationBlock(Run& run) {
  const DecodedReport& r = run.report;
  Block b;
  WriteSwitchTest(b, r);
  WriteWinds(b, r);
  WriteSkyAndVisibility(b, r);
  WriteTemperatures(b, r);
  WritePressure(b, r);
  WriteSoundCheck(b, run);
  WriteTracking(b, r);
  dos::Check(run.adventureFile.Write(b.view()), "write", kAdventureFile);
}

}  // namespace nubis

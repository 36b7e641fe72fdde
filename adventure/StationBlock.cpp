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
// The base of the lowest wind layer.
const Text<5> kGroundLevel("0");

// The most characters a block can hold: every field of the report is a text of bounded
// length or a number of at most six characters, so no line comes near the 255 characters
// of a text, and the whole block, seventeen lines and the four of the sound check, stays
// far below this (about 1200 characters at the most).
constexpr std::size_t kMostBlockChars = 2048;

// Where the block is being written. The block is put together in place, in the adventure
// file's buffer: the fixed text of its statements is copied as it stands, line ends
// included, and its numbers are written digit by digit where they go. It is written for
// every kept report. The writing functions take the cursor and give it
// back by value, so that it stays in a register: kept in memory, it would be stored and
// read again around every character written, since a character store may change any
// object.
class Cursor {
 public:
  explicit Cursor(char* at) : end_(at) {}

  // A fixed piece of the statements, its length known when the program is built.
  template <std::size_t N>
  void Fixed(const char (&text)[N]) {
    std::memcpy(end_, text, N - 1);
    end_ += N - 1;
  }
  // A text field as it stands: the field's whole room is copied, a length known when the
  // program is built, and the end moved past the characters it holds.
  template <std::size_t N>
  void Chars(const Text<N>& text) {
    std::memcpy(end_, text.view().data(), N);
    end_ += text.size();
  }
  void Char(char c) { *end_++ = c; }
  // The text without its leading and trailing blanks, with blanks before it up to
  // `width` characters (a longer text stays whole).
  template <std::size_t N>
  void Right(const Text<N>& text, std::size_t width) {
    const char* s = text.view().data();
    std::size_t last = text.size();
    while (last > 0 && s[last - 1] == ' ') --last;
    std::size_t first = 0;
    while (first < last && s[first] == ' ') ++first;
    const std::size_t length = last - first;
    const std::size_t pad = length < width ? width - length : 0;
    std::memset(end_, ' ', kMostWidth);
    if (first <= pad) {
      // The field's whole room, a length known when the program is built: its leading
      // blanks fall on blanks of the padding.
      std::memcpy(end_ + pad - first, s, N);
    } else {
      CopyChars(end_ + pad, s + first, length);
    }
    end_ += pad + length;
  }
  // A number's decimal digits, with a "-" before a negative one, and `fill` before them up
  // to `width` characters. The digits are counted first, so that they are written where
  // they go, from the last.
  void Right(std::int32_t n, std::size_t width, char fill = ' ') {
    std::uint32_t m = n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
    const std::size_t digits = 1 + (m >= 10) + (m >= 100) + (m >= 1000) + (m >= 10000) +
                               (m >= 100000) + (m >= 1000000) + (m >= 10000000) + (m >= 100000000) +
                               (m >= 1000000000);
    const std::size_t length = digits + (n < 0);
    const std::size_t pad = length < width ? width - length : 0;
    std::memset(end_, fill, kMostWidth);
    char* p = end_ + pad + length;
    end_ = p;
    while (m >= 100) {
      p -= 2;
      std::memcpy(p, kDigitPairs + 2 * (m % 100), 2);
      m /= 100;
    }
    if (m >= 10) {
      p -= 2;
      std::memcpy(p, kDigitPairs + 2 * m, 2);
    } else {
      *--p = static_cast<char>('0' + m);
    }
    if (n < 0) *--p = '-';
  }
  // The text cut or filled with blanks after it to exactly `width` characters.
  void Left(std::string_view s, std::size_t width) {
    const std::size_t n = s.size() < width ? s.size() : width;
    // The blanks first, all at once; the text then over their start.
    std::memset(end_, ' ', kMostWidth);
    CopyChars(end_, s.data(), n);
    end_ += width;
  }

  char* end() const { return end_; }

 private:
  // No field of the block is padded to more characters than this.
  static constexpr std::size_t kMostWidth = 16;
  static constexpr char kDigitPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";

  char* end_;
};

Cursor WriteSwitchTest(Cursor b, const DecodedReport& r) {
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
  b.Fixed(
      "-area\r\n"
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
  return b;
}

// A wind layer line after its "         WINDS n, ": its heights and the wind's character,
// then (EndWindLayer) after its direction the speed, with at least two digits, and the
// gust factor.
Cursor PutWindLayer(Cursor b, const DecodedReport& r, const Text<5>& base, const Text<5>& top) {
  b.Right(base, 5);
  b.Char(',');
  b.Right(top, 5);
  b.Char(',');
  b.Left(r.windCharacter, 6);
  b.Char(',');
  return b;
}

Cursor EndWindLayer(Cursor b, const DecodedReport& r, std::int16_t speed) {
  b.Char(',');
  b.Right(static_cast<std::int32_t>(static_cast<std::uint16_t>(speed)), 2, '0');
  b.Char(',');
  b.Right(r.gustFactorText, 3);
  b.Fixed("\r\n");
  return b;
}

Cursor WriteWinds(Cursor b, const DecodedReport& r) {
  // A wind that was not reported (a slash group, or no wind group at all) writes no
  // layers; a calm writes its three layers at speed 00 like any other wind, so that it
  // replaces the wind of the station before.
  if (!r.windFound || !r.windReported) return b;
  // A speed below 0 would only come from a record filled some other way; such a wind is
  // left out rather than written with a number the simulator cannot read.
  if (r.windSpeed < 0 || r.windSpeed2 < 0 || r.windSpeed3 < 0) return b;
  b.Fixed("         WINDS 1, ");
  b = PutWindLayer(b, r, kGroundLevel, r.windLayer1Top);
  b.Right(r.windDirectionText, 3);
  b = EndWindLayer(b, r, r.windSpeed);
  b.Fixed("         WINDS 2, ");
  b = PutWindLayer(b, r, r.windLayer2Base, r.windLayer2Top);
  b.Right(r.windDirection2, 3, '0');
  b = EndWindLayer(b, r, r.windSpeed2);
  b.Fixed("         WINDS 3, ");
  b = PutWindLayer(b, r, r.windLayer2Top, r.windLayer3Top);
  b.Right(r.windDirection3, 3, '0');
  b = EndWindLayer(b, r, r.windSpeed3);
  return b;
}

Cursor WriteSkyAndVisibility(Cursor b, const DecodedReport& r) {
  // CAVOK: no cloud below 5000 ft and 10 km or more, which the simulator gets as a clear
  // sky and its own figure for 10 km.
  if (r.visibilityFound && r.visibilityText == "CAVOK") {
    b.Fixed("         GOSUB HAUWEG\r\n         VISIBILITY 6.2\r\n");
    return b;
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
  return b;
}

// A temperature line after its "         TEMPERATURE n, ".
Cursor PutTemperature(Cursor b, const Text<5>& altitude, const Text<3>& degrees) {
  b.Right(altitude, 5);
  b.Fixed(", ");
  b.Right(degrees, 3);
  b.Fixed(", 0\r\n");
  return b;
}

Cursor WriteTemperatures(Cursor b, const DecodedReport& r) {
  if (!r.temperatureFound) return b;
  b.Fixed("         TEMPERATURE 1, ");
  b = PutTemperature(b, r.elevationText, r.temperatureText);
  b.Fixed("         TEMPERATURE 2, ");
  b = PutTemperature(b, r.temperature2Altitude, r.temperature2Text);
  b.Fixed("         TEMPERATURE 3, ");
  b = PutTemperature(b, r.temperature3Altitude, r.temperature3Text);
  return b;
}

Cursor WritePressure(Cursor b, const DecodedReport& r) {
  if (!r.pressureFound) return b;
  b.Fixed("         BARO_PRESSURE ");
  b.Chars(r.pressureText);
  b.Fixed(", 0\r\n");
  return b;
}

Cursor WriteSoundCheck(Cursor b, const Run& run) {
  if (!run.state.soundCheck) return b;
  // One sound for each of the code's characters; a shorter code leaves the name empty.
  const std::string_view code = run.report.stationCode;
  for (std::size_t k = 0; k < 4; ++k) {
    b.Fixed("         PLAY \"FS_");
    if (k < code.size()) b.Char(code[k]);
    b.Fixed(".WAV\"\r\n");
  }
  return b;
}

Cursor WriteTracking(Cursor b, const DecodedReport& r) {
  b.Fixed("  ELSEIF WMO = ");
  b.Chars(r.wmoNumber);
  b.Fixed(" THEN\r\n         vADlast = vAD\r\n         ENDIF\r\n");
  return b;
}

}  // namespace

void WriteStationBlock(Run& run) {
  const DecodedReport& r = run.report;
  // Written in place, into the file's own buffer, with room for the longest block and
  // for the padding and field copies that store past the end of what they write.
  char* const block = run.adventureFile.Room(kMostBlockChars);
  Cursor b(block);
  b = WriteSwitchTest(b, r);
  b = WriteWinds(b, r);
  b = WriteSkyAndVisibility(b, r);
  b = WriteTemperatures(b, r);
  b = WritePressure(b, r);
  b = WriteSoundCheck(b, run);
  b = WriteTracking(b, r);
  const auto length = static_cast<std::size_t>(b.end() - block);
  dos::Check(run.adventureFile.Wrote(length), "write", kAdventureFile);
}

}  // namespace nubis

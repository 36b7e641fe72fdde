#include "decode/StationSelection.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>

#include "decode/Exact.h"
#include "decode/StationDirectory.h"
#include "text/TextUtil.h"

namespace nubis {

namespace {

constexpr double kSecondsPerDegree = 3600.0;
constexpr double kSecondsPerMile = 60.0;
constexpr double kWeatherLineOffset = 20.0;
constexpr double kPoleLimit = 90.0;
constexpr double kPoleReplacement = 89.99;
constexpr double kHalfRound = 180 * kSecondsPerDegree;

double Distance(double lat1, double lon1, double lat2, double lon2, bool shortWay) {
  const double dLat = lat1 - lat2;
  const double dLon = shortWay ? ShortLongitudeDifference(lon1, lon2) : lon1 - lon2;
  return std::sqrt(dLat * dLat + dLon * dLon);
}

bool IsCapitalLetters(std::string_view code) {
  for (char c : code) {
    if (c < 'A' || c > 'Z') return false;
  }
  return true;
}

// The run's area in seconds of arc and its width, with the texts they were read from.
struct AreaReading {
  Text<9> fromLatitudeText;
  Text<9> fromLongitudeText;
  Text<9> toLatitudeText;
  Text<9> toLongitudeText;
  Text<9> widthText;
  AreaSeconds seconds;
  // A number of its own for each reading made, never 0: a station keeps the answer of
  // the area test with the number of the reading it was made for.
  std::uint32_t generation = 0;
};

std::atomic<std::uint32_t> areaReadings{0};

// Asked for every report of a station in the directory: short texts compared inline.
bool SameTexts(const AreaReading& a, const RunState& s) {
  return SameChars(a.fromLatitudeText, s.areaFromLatitude) &&
         SameChars(a.fromLongitudeText, s.areaFromLongitude) &&
         SameChars(a.toLatitudeText, s.areaToLatitude) &&
         SameChars(a.toLongitudeText, s.areaToLongitude) && SameChars(a.widthText, s.areaWidthText);
}

// The reading of the area texts of `s`. A large file asks about the same stations
// outside the area again and again, and reading four positions for each report cost
// more than the test itself; so the last reading is kept with its texts and made again
// only when they differ.
const AreaReading& ReadArea(const RunState& s) {
  thread_local AreaReading area;
  thread_local bool read = false;
  if (read && SameTexts(area, s)) return area;
  area.fromLatitudeText = s.areaFromLatitude;
  area.fromLongitudeText = s.areaFromLongitude;
  area.toLatitudeText = s.areaToLatitude;
  area.toLongitudeText = s.areaToLongitude;
  area.widthText = s.areaWidthText;
  area.seconds = ReadAreaSeconds(s);
  area.generation = ++areaReadings;
  if (area.generation == 0) area.generation = ++areaReadings;  // after 2^32 readings
  read = true;
  return area;
}

// printf's "%.2f" of a number below 2^52 in magnitude, worked out exactly: the double is
// m x 2^e with whole numbers m < 2^53 and e < 0, so 100 m fits 64 bits and its shift by
// -e, rounded half to even as printf rounds, is the number of hundredths. False for
// larger numbers, infinities and NaN. Four positions are written for each station, and
// printf took a tenth of a written report's time.
bool HundredthsOf(double value, bool& negative, std::uint64_t& hundredths) {
  constexpr int kMantissaBits = 52;
  constexpr int kExponentBias = 1075;  // the bias and the mantissa bits
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  negative = (bits >> 63) != 0;
  const auto biased = static_cast<int>((bits >> kMantissaBits) & 0x7FF);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << kMantissaBits) - 1);
  int exponent = 1 - kExponentBias;  // subnormal numbers
  if (biased != 0) {
    mantissa |= std::uint64_t{1} << kMantissaBits;
    exponent = biased - kExponentBias;
  }
  if (exponent >= 0) return false;
  const std::uint64_t scaled = mantissa * 100;  // below 2^60
  const int shift = -exponent;
  if (shift > 62) {
    hundredths = 0;  // below 2^60 / 2^63: less than half a hundredth
    return true;
  }
  hundredths = scaled >> shift;
  const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  if (rest > half || (rest == half && (hundredths & 1) != 0)) ++hundredths;
  return true;
}

}  // namespace

namespace {

// TwoDecimals of `value` written into the end of `buffer`, backwards: the text, or an
// empty view for a number that HundredthsOf does not take. Digits are written two at a
// time: four positions are written for each kept station, and a text of 255 characters
// and a conversion call for each cost more than the digits.
std::string_view WriteTwoDecimals(double value, char (&buffer)[32]) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  if (value == 0) value = 0;  // no "-0.00"
  bool negative = false;
  std::uint64_t hundredths = 0;
  if (!HundredthsOf(value, negative, hundredths)) return std::string_view();
  char* const end = buffer + sizeof buffer;
  char* p = end - 2;
  std::memcpy(p, kPairs + 2 * (hundredths % 100), 2);
  *--p = '.';
  std::uint64_t w = hundredths / 100;  // at most 20 digits
  while (w >= 100) {
    p -= 2;
    std::memcpy(p, kPairs + 2 * (w % 100), 2);
    w /= 100;
  }
  if (w >= 10) {
    p -= 2;
    std::memcpy(p, kPairs + 2 * w, 2);
  } else {
    *--p = static_cast<char>('0' + w);
  }
  if (negative) *--p = '-';
  return std::string_view(p, static_cast<std::size_t>(end - p));
}

}  // namespace

Str TwoDecimals(double value) {
  char digits[32];
  const std::string_view written = WriteTwoDecimals(value, digits);
  if (!written.empty()) return Str(written);
  // to_chars with a precision writes what printf's "%.2f" writes. The text was printed
  // into 64 bytes, so it keeps at most 63 characters.
  constexpr std::size_t kPrinted = 63;
  char buffer[400];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  (void)ec;  // 400 characters hold any double with two decimals
  const auto printed = static_cast<std::size_t>(end - buffer);
  return Str(std::string_view(buffer, printed < kPrinted ? printed : kPrinted));
}

double PositionToSeconds(std::string_view text) {
  return TextToReal(text.substr(0, 9)) * kSecondsPerDegree;
}

bool CrossesDateLine(double fromLongitude, double toLongitude) {
  // A longitude past 180 degrees (a settings file may hold one) names no side of the
  // meridian: such an area keeps the plane it always had.
  if (std::fabs(fromLongitude) > kHalfRound || std::fabs(toLongitude) > kHalfRound) return false;
  return std::fabs(fromLongitude - toLongitude) > kHalfRound;
}

double ShortLongitudeDifference(double longitude, double other) {
  const double difference = longitude - other;
  if (std::fabs(difference) <= kHalfRound) return difference;
  // Exact: the remainder of a division by a whole round is a representable number.
  return std::remainder(difference, 2 * kHalfRound);
}

bool IsInsideArea(double fromLatitude, double fromLongitude, double toLatitude, double toLongitude,
                  double stationLatitude, double stationLongitude, std::int16_t width) {
  // Any other area measures in its plane exactly as it always has, so that it keeps its
  // stations to the last arc-second.
  const bool shortWay = CrossesDateLine(fromLongitude, toLongitude);
  const double d = Distance(fromLatitude, fromLongitude, toLatitude, toLongitude, shortWay);
  const double a =
      Distance(fromLatitude, fromLongitude, stationLatitude, stationLongitude, shortWay);
  const double b = Distance(toLatitude, toLongitude, stationLatitude, stationLongitude, shortWay);
  const double w = width / 2.0 * kSecondsPerMile;
  const double D = std::sqrt(d * d + w * w);
  return d + a + b <= d + w + D;
}

AreaSeconds ReadAreaSeconds(const RunState& state) {
  AreaSeconds area;
  area.fromLatitude = PositionToSeconds(state.areaFromLatitude);
  area.fromLongitude = PositionToSeconds(state.areaFromLongitude);
  area.toLatitude = PositionToSeconds(state.areaToLatitude);
  area.toLongitude = PositionToSeconds(state.areaToLongitude);
  area.width = Clamp16(TextToInt(state.areaWidthText));
  return area;
}

bool StationInsideArea(const AreaSeconds& area, const StationDirectory& stations, std::uint16_t n) {
  return IsInsideArea(area.fromLatitude, area.fromLongitude, area.toLatitude, area.toLongitude,
                      stations.latitudeSeconds(n), stations.longitudeSeconds(n), area.width);
}

bool StationInRunArea(Run& run, std::uint16_t n) {
  // The station's position is that of its texts, read at loading. A station outside the
  // area sends its reports again and again, so the answer is kept with the station for
  // as long as the area stays the same.
  StationRecord& station = run.stations.station(n);
  const AreaReading& area = ReadArea(run.state);
  if (station.areaReading != area.generation) {
    station.insideArea = StationInsideArea(area.seconds, run.stations, n);
    station.areaReading = area.generation;
  }
  return station.insideArea;
}

namespace {

// TwoDecimals of `value` stored into `text`, written in place where it can be.
template <std::size_t N>
void SetTwoDecimals(Text<N>& text, double value) {
  char digits[32];
  const std::string_view written = WriteTwoDecimals(value, digits);
  if (!written.empty()) {
    text = written;
  } else {
    text = TwoDecimals(value);
  }
}

// The first steps of every selection: the station fields emptied, and a code of capital
// letters counted as read. False for any other code, which is not counted at all.
bool CountCode(Run& run, std::string_view code) {
  DecodedReport& r = run.report;
  r.stationName.clear();
  r.latitudeText.clear();
  r.longitudeText.clear();
  r.elevationText.clear();
  if (!IsCapitalLetters(code)) return false;
  ++run.counters.linesRead;
  return true;
}

}  // namespace

void ExcludeReport(Run& run, std::string_view group) {
  if (CountCode(run, group.substr(0, 4))) ++run.counters.stationsExcluded;
}

bool SelectStation(Run& run, std::string_view group) {
  DecodedReport& r = run.report;
  RunCounters& counters = run.counters;
  const std::string_view code = group.substr(0, 4);
  if (!CountCode(run, code)) return false;

  const std::uint16_t i = run.stations.FindStation(code, r);
  bool selected = false;
  if (i != 0) {
    StationRecord& station = run.stations.station(i);
    if (station.written) {
      ++counters.stationsDuplicate;
    } else {
      selected = StationInRunArea(run, i);
      if (selected) station.written = true;
    }
  }
  if (!selected) {
    ++counters.stationsExcluded;
    return false;
  }

  r.stationCode = code;
  // The standard readings of the station's position texts, made when it was loaded.
  const double lat = run.stations.latitudeDegrees(i);
  const double lon = run.stations.longitudeDegrees(i);
  // The weather line runs 20 degrees north and south of the station, cut at the poles.
  const double north =
      lat + kWeatherLineOffset < kPoleLimit ? lat + kWeatherLineOffset : kPoleReplacement;
  const double south =
      lat - kWeatherLineOffset > -kPoleLimit ? lat - kWeatherLineOffset : -kPoleReplacement;
  const int latSign = run.state.latitudeSign;
  const int lonSign = run.state.longitudeSign;
  // Formatted here, once for each station in a run: a run keeps a station once, and
  // most runs keep few of the stations loaded.
  SetTwoDecimals(r.weatherNorthText, north * latSign);
  SetTwoDecimals(r.weatherSouthText, south * latSign);
  SetTwoDecimals(r.latitudeText, lat * latSign);
  SetTwoDecimals(r.longitudeText, lon * lonSign);
  ++counters.stationsWritten;
  return true;
}

}  // namespace nubis

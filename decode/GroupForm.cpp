/*
 * Tells which forms one group of a report can have and reads the figures those forms carry,
 * without touching the report itself. ClassifyGroup first tries the forms known by their ending,
 * wind and statute miles, then branches on the first character for the rest. The bits gather in
 * one GroupForm, so a group can hold several forms at once, and the order of the tests in
 * DecodeGroup settles which one is used. A figure in the form means something only when its bit is
 * set.
 */
#include "decode/GroupForm.h"

#include <array>
#include <string_view>

#include "decode/GroupText.h"

namespace nubis {

namespace {

// Reads `count` digits at `at`; false when any is no digit or the group is too short.
bool Digits(std::string_view g, std::size_t at, std::size_t count, std::int32_t& value) {
  if (at + count > g.size()) return false;
  std::int32_t v = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (!IsDigit(g[i])) return false;
    v = v * 10 + (g[i] - '0');
  }
  // Written only on success, so a failed match leaves the caller's figure as it was. The calls
  // here ask for at most four digits, far from overflowing 32 bits.
  value = v;
  return true;
}

bool AllDigits(std::string_view g) {
  if (g.empty()) return false;
  for (char c : g) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

// The unit at the end of a wind group, and the group without it.
bool CutWindUnit(std::string_view& g, WindUnit& unit) {
  // The last letters T, S and H are also what ClassifyGroup tests before it calls ReadWind; a unit
  // with another ending would need adding there too.
  if (g.ends_with("KT")) {
    unit = WindUnit::kKnots;
    g.remove_suffix(2);
  } else if (g.ends_with("MPS")) {
    unit = WindUnit::kMetresPerSecond;
    g.remove_suffix(3);
  } else if (g.ends_with("KMH")) {
    unit = WindUnit::kKilometresPerHour;
    g.remove_suffix(3);
  } else {
    return false;
  }
  return true;
}

// Two or three digits, the whole of `g`.
bool Speed(std::string_view g, std::int32_t& value) {
  return (g.size() == 2 || g.size() == 3) && Digits(g, 0, g.size(), value);
}

// Can fail with `w` partly filled: 270//KT sets direction 270 before its speed fails, and
// ReadSlashWind then accepts the group. Hence `reported` is set last, and the other figures hold
// only when it is true.
bool ReadFullWind(std::string_view g, WindForm& w) {
  if (g.starts_with("WS")) g.remove_prefix(2);
  // Three characters of direction and at least two of speed; this also keeps the copy into
  // directionText within the group.
  if (g.size() < 5) return false;
  if (g.starts_with("VRB")) {
    w.variable = true;
  } else if (!Digits(g, 0, 3, w.direction)) {
    return false;
  }
  for (int i = 0; i < 3; ++i) w.directionText[i] = g[static_cast<std::size_t>(i)];
  g.remove_prefix(3);
  const std::size_t gustAt = FindChar(g, 'G');
  if (!Speed(g.substr(0, gustAt), w.speed)) return false;
  if (gustAt != std::string_view::npos) {
    if (!Speed(g.substr(gustAt + 1), w.gust)) return false;
    w.gustText = g.substr(gustAt + 1);
    w.hasGust = true;
  }
  w.reported = true;
  return true;
}

// Digits and slashes, at least one slash, five or six characters; then, optionally, G
// and two or three digits or slashes.
bool ReadSlashWind(std::string_view g) {
  const std::size_t gustAt = FindChar(g, 'G');
  const std::string_view mean = g.substr(0, gustAt);
  if (mean.size() != 5 && mean.size() != 6) return false;
  bool slash = false;
  for (char c : mean) {
    if (c == '/') {
      slash = true;
    } else if (!IsDigit(c)) {
      return false;
    }
  }
  // Without a slash the group is a full wind or none: 27015G//KT fails here, since its mean part
  // is all digits.
  if (!slash) return false;
  if (gustAt == std::string_view::npos) return true;
  const std::string_view gust = g.substr(gustAt + 1);
  if (gust.size() != 2 && gust.size() != 3) return false;
  for (char c : gust) {
    if (c != '/' && !IsDigit(c)) return false;
  }
  return true;
}

void ReadWind(std::string_view g, GroupForm& f) {
  // Filled apart from the form, so that a group that turns out to be no wind leaves f.wind at its
  // defaults.
  WindForm w;
  if (!CutWindUnit(g, w.unit)) return;
  if (ReadFullWind(g, w) || ReadSlashWind(g)) {
    f.wind = w;
    f.bits |= GroupForm::kWind;
  }
}

bool IsDirectionSuffix(std::string_view s) {
  // The empty suffix lets a plain four-digit visibility through.
  static constexpr std::array<std::string_view, 10> kSuffixes = {
      "", "N", "NE", "E", "SE", "S", "SW", "W", "NW", "NDV"};
  for (std::string_view suffix : kSuffixes) {
    if (s == suffix) return true;
  }
  return false;
}

// d/d, d/dd or dd/dd (or, with `twoDigitNumerator` false, only the first two) as an
// exact fraction; a denominator of 0 makes no fraction.
bool ReadFraction(std::string_view g, bool twoDigitNumerator, std::int64_t& numerator,
                  std::int64_t& denominator) {
  const std::size_t slash = FindChar(g, '/');
  if (slash == std::string_view::npos) return false;
  const std::string_view top = g.substr(0, slash);
  const std::string_view bottom = g.substr(slash + 1);
  if (top.empty() || top.size() > (twoDigitNumerator ? 2u : 1u)) return false;
  if (bottom.empty() || bottom.size() > 2) return false;
  // Two digits over one is refused: 15/16 is a fraction, 11/2 is not.
  if (top.size() == 2 && bottom.size() != 2) return false;
  std::int32_t n = 0;
  std::int32_t d = 0;
  if (!Digits(top, 0, top.size(), n) || !Digits(bottom, 0, bottom.size(), d) || d == 0) {
    return false;
  }
  numerator = n;
  denominator = d;
  return true;
}

void ReadMiles(std::string_view g, GroupForm& f) {
  if (!g.ends_with("SM")) return;
  g.remove_suffix(2);
  std::string_view plain = g;
  // The M or P is dropped from the figure: M1/4SM gives 1/4 and P6SM gives 6/1, just as without
  // the letter.
  if (plain.starts_with("M") || plain.starts_with("P")) plain.remove_prefix(1);
  std::int32_t whole = 0;
  if ((plain.size() == 1 || plain.size() == 2) && Digits(plain, 0, plain.size(), whole)) {
    f.milesNumerator = whole;
    f.milesDenominator = 1;
    f.bits |= GroupForm::kVisibilityMiles;
    return;
  }
  if (ReadFraction(plain, true, f.milesNumerator, f.milesDenominator)) {
    f.bits |= GroupForm::kVisibilityMiles;
    // Only d/d and d/dd, without M or P, complete a whole number of miles before them.
    std::int64_t n = 0;
    std::int64_t d = 1;
    // Equal sizes mean that no M or P was cut off. The fraction is already stored, so `n` and `d`
    // are not used further.
    if (plain.size() == g.size() && ReadFraction(plain, false, n, d)) {
      f.bits |= GroupForm::kMilesFraction;
    }
  }
}

bool EndsDecodablePart(std::string_view g) {
  // Needs a group that is not empty. The letters are the first letters of the words below, so a
  // new word may need its letter here as well.
  switch (g[0]) {
    case 'B': case 'G': case 'I': case 'N': case 'P': case 'R': case 'T':
      break;
    default:
      return false;
  }
  static constexpr std::array<std::string_view, 7> kWords = {
      "TREND", "INTER", "RAPID", "GRADU", "TEMPO", "RMK", "BECMG"};
  // These two match as beginnings, so PROB30 counts; the words in the list must be the whole
  // group.
  if (g.starts_with("PROB") || g.starts_with("NOSIG")) return true;
  for (std::string_view word : kWords) {
    if (g == word) return true;
  }
  return false;
}

}  // namespace

GroupForm ClassifyGroup(std::string_view g) {
  GroupForm f;
  // An empty group has no form; the reads of the last and first character below rely on this
  // return.
  if (g.empty()) return f;
  std::int32_t n = 0;

  const char last = g.back();
  if (last == 'T' || last == 'S' || last == 'H') ReadWind(g, f);
  if (last == 'M') ReadMiles(g, f);
  // A fraction of a mile (15/16SM) is no temperature.
  const bool miles = f.Has(GroupForm::kVisibilityMiles);

  // Every other form is told by its first character, and each group is classified once
  // for every group of a written report: only the forms that can begin with it are
  // looked at.
  const char first = g[0];
  if (IsDigit(first)) {
    if (g.size() == 7 && g[3] == 'V' && Digits(g, 0, 3, n) && Digits(g, 4, 3, n)) {
      f.bits |= GroupForm::kVariableSector;
    }
    // The metres are stored before the suffix is tested: 27015KT leaves 2701 here without the bit.
    // The suffix is cut only after four digits were found, so position 4 is never past the end.
    if (Digits(g, 0, 4, f.metres) && IsDirectionSuffix(g.substr(4))) {
      f.bits |= GroupForm::kVisibilityMetres;
    }
    // 10KM has four characters, two of them digits, and gives 10000 metres.
    if ((g.size() == 3 || g.size() == 4) && g.ends_with("KM") && Digits(g, 0, g.size() - 2, n)) {
      f.metres = n * 1000;
      f.bits |= GroupForm::kVisibilityMetres;
    }
    if (g.size() <= 2 && AllDigits(g)) {
      Digits(g, 0, g.size(), n);
      f.milesNumerator = n;
      f.milesDenominator = 1;
      f.bits |= GroupForm::kWholeMiles;
    }
    // Overlaps with the visibility: 1013 gets both this bit and kVisibilityMetres, and DecodeGroup
    // takes it as a visibility while none has been found.
    if (g.size() == 4 && Digits(g, 0, 4, n) &&
        ((n >= 850 && n <= 1100) || (n >= 2500 && n <= 3250))) {
      f.bits |= GroupForm::kPressureBare;
    }
    // Only the two digits and the slash are tested; what follows the slash is not looked at.
    if (!miles && g.size() >= 3 && g[2] == '/' && Digits(g, 0, 2, n)) {
      f.bits |= GroupForm::kTemperature;
    }
    // Modifiers and the words that end the decodable part begin with letters, so their tests can
    // be skipped.
    return f;
  }

  switch (first) {
    case 'A':
      if (Digits(g, 1, 4, n)) f.bits |= GroupForm::kPressureA;
      break;
    case 'C':
      if (g == "CAVOK") f.bits |= GroupForm::kCavok;
      break;
    case 'M':
      // M15/16SM also has its slash in this place; `miles` keeps it from being a temperature.
      if (!miles && g.size() >= 4 && g[3] == '/' && Digits(g, 1, 2, n)) {
        f.bits |= GroupForm::kTemperature;
        f.temperatureMinus = true;
      }
      break;
    case 'P':
      if (g.size() == 5 && Digits(g, 1, 4, f.metres)) f.bits |= GroupForm::kVisibilityMetres;
      break;
    case 'Q':
      if (Digits(g, 1, 4, n)) f.bits |= GroupForm::kPressureQ;
      // Never set together with kPressureQ, which needs a digit where this form has its N.
      if (g.starts_with("QNH") && Digits(g, 3, 4, n)) f.bits |= GroupForm::kPressureQnh;
      break;
    case 'V':
      if (g.size() == 5 && g.starts_with("VV") && Digits(g, 2, 3, f.verticalHundredsOfFeet)) {
        f.bits |= GroupForm::kVerticalVisibility;
      }
      if (g == "VV///") {
        // -1 keeps an unmeasured height apart from VV000, which gives 0.
        f.verticalHundredsOfFeet = -1;
        f.bits |= GroupForm::kVerticalVisibility;
      }
      break;
    default:
      break;
  }
  if ((first == 'A' || first == 'C' || first == 'R') && IsReportModifier(g)) {
    f.bits |= GroupForm::kModifier;
  }
  if (EndsDecodablePart(g)) f.bits |= GroupForm::kEndOfDecodable;
  return f;
}

bool IsReportModifier(std::string_view g) {
  if (g == "AUTO" || g == "COR" || g == "RTD" || g == "AMD") return true;
  // The size is tested before the characters are read, so an empty or short group is simply no
  // modifier.
  return g.size() == 3 && g[0] == 'C' && g[1] == 'C' && g[2] >= 'A' && g[2] <= 'Z';
}

}  // namespace nubis

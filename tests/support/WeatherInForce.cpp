/*
 * Interprets an adventure source line by line and keeps, for each cloud slot, wind slot and the
 * visibility, the statement that set it last and that statement's block. The constructor cuts the
 * text into lines, tags those of the main loop with their block and runs the lines above
 * NUBIS_MAIN:, then each Pass runs the main loop once for a new aircraft position. Run tracks the
 * branches with Condition's help and hands other active lines to Statement, which calls Run again
 * for a GOSUB. Variables and weather values live on between passes, so the order of the positions
 * matters. A problem found in reading keeps everything from running; one found while running stops
 * later passes.
 */
#include "tests/support/WeatherInForce.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace nubis::testing {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kEarthRadiusMiles = 3440.065;  // nautical miles
// The start and the main loop run at depth 0 and a GOSUB met at depth 8 is passed over, so a
// subroutine that calls itself cannot recurse without end.
constexpr int kDeepestCall = 8;

double Radians(double degrees) { return degrees * kPi / 180.0; }

std::string Trim(std::string_view s) {
  const std::size_t from = s.find_first_not_of(' ');
  if (from == std::string_view::npos) return "";
  const std::size_t to = s.find_last_not_of(' ');
  return std::string(s.substr(from, to - from + 1));
}

// The line without its comment: from a ";" outside a quoted text on.
std::string WithoutComment(std::string_view s) {
  bool quoted = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '"') quoted = !quoted;
    if (s[i] == ';' && !quoted) return Trim(s.substr(0, i));
  }
  return Trim(s);
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // toupper is undefined for negative values other than EOF, which a plain char above 7Fh can
    // give, hence the casts.
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

bool IsName(std::string_view s) {
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  for (char c : s) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

// The two arguments of "Air_DISTANCE (a, b)".
bool DistanceArguments(std::string_view expression, double& a, double& b) {
  const std::size_t open = expression.find('(');
  const std::size_t comma = expression.find(',');
  const std::size_t close = expression.find(')');
  if (open == std::string_view::npos || comma == std::string_view::npos ||
      close == std::string_view::npos || !(open < comma && comma < close)) {
    return false;
  }
  const std::string first = Trim(expression.substr(open + 1, comma - open - 1));
  const std::string second = Trim(expression.substr(comma + 1, close - comma - 1));
  char* end = nullptr;
  a = std::strtod(first.c_str(), &end);
  // An empty text needs its own test: strtod stops at its terminating zero at once, so *end alone
  // would pass it as a number.
  if (first.empty() || *end != 0) return false;
  b = std::strtod(second.c_str(), &end);
  return !second.empty() && *end == 0;
}

// The slot of "CLOUDS k, ..." or "WINDS k, ...": 0..2, or -1.
int Slot(std::string_view statement, std::string_view keyword) {
  // In "CLOUDS 2, ..." the blank stands at index 6 and the digit at index 7, which gives slot 1;
  // the length test keeps both reads inside the text.
  if (!StartsWith(statement, keyword) || statement.size() < keyword.size() + 2) return -1;
  const char k = statement[keyword.size() + 1];
  if (statement[keyword.size()] != ' ' || k < '1' || k > '3') return -1;
  return k - '1';
}

}  // namespace

// Haversine formula. One degree along a meridian gives 3440.065 * pi / 180, about 60.04 miles. The
// squared sine makes longitudes 179 and -179 two degrees apart, not 358.
double NauticalMiles(double latitude1, double longitude1, double latitude2, double longitude2) {
  const double p1 = Radians(latitude1);
  const double p2 = Radians(latitude2);
  const double dp = p2 - p1;
  const double dl = Radians(longitude2 - longitude1);
  const double h = std::sin(dp / 2) * std::sin(dp / 2) +
                   std::cos(p1) * std::cos(p2) * std::sin(dl / 2) * std::sin(dl / 2);
  // Rounding can lift h just above 1 for opposite points, where asin would give NaN.
  return 2 * kEarthRadiusMiles * std::asin(std::sqrt(std::fmin(1.0, h)));
}

void PointOnRoute(double fromLatitude, double fromLongitude, double toLatitude,
                  double toLongitude, double fraction, double& latitude, double& longitude) {
  const double p1 = Radians(fromLatitude);
  const double l1 = Radians(fromLongitude);
  const double p2 = Radians(toLatitude);
  const double l2 = Radians(toLongitude);
  const double a[3] = {std::cos(p1) * std::cos(l1), std::cos(p1) * std::sin(l1), std::sin(p1)};
  const double b[3] = {std::cos(p2) * std::cos(l2), std::cos(p2) * std::sin(l2), std::sin(p2)};
  const double angle = NauticalMiles(fromLatitude, fromLongitude, toLatitude, toLongitude) /
                       kEarthRadiusMiles;
  double wa = 1 - fraction;
  double wb = fraction;
  // Weights the two unit vectors by sines so that equal fractions cover equal distances: halfway
  // along a 60 degree arc both weights are sin 30 / sin 60, about 0.577. For points that coincide
  // sin(angle) goes to 0, so the plain linear weights stay.
  if (angle > 1e-12) {
    wa = std::sin((1 - fraction) * angle) / std::sin(angle);
    wb = std::sin(fraction * angle) / std::sin(angle);
  }
  const double x = wa * a[0] + wb * b[0];
  const double y = wa * a[1] + wb * b[1];
  const double z = wa * a[2] + wb * b[2];
  latitude = std::atan2(z, std::sqrt(x * x + y * y)) * 180.0 / kPi;
  longitude = std::atan2(y, x) * 180.0 / kPi;
}

WeatherInForce::WeatherInForce(std::string_view source) {
  bool inMain = false;
  bool mainEnded = false;
  bool inSwitch = false;  // in a block's branch that switches to its station
  while (!source.empty()) {
    const std::size_t end = source.find('\n');
    std::string_view raw = source.substr(0, end);
    source = end == std::string_view::npos ? std::string_view() : source.substr(end + 1);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    Line line;
    line.text = WithoutComment(raw);
    if (line.text == "SOUTH_LATITUDE") south_ = true;
    if (line.text == "WEST_LONGITUDE") west_ = true;
    if (line.text == "NUBIS_MAIN:") {
      inMain = true;
      // The label itself is appended at the end of this round, so size() + 1 is the index of the
      // line after it.
      main_ = lines_.size() + 1;
    } else if (inMain && !mainEnded) {
      if (StartsWith(line.text, "WAIT") || StartsWith(line.text, "GOTO")) {
        mainEnded = true;
      } else if (StartsWith(line.text, "vAD = Air_DISTANCE")) {
        AdventureBlock block;
        if (!DistanceArguments(line.text, block.latitude, block.longitude)) {
          problem_ = "a distance that cannot be read: " + line.text;
        }
        // The source writes positions without a sign, so the hemisphere statements must have been
        // read before the first block. Even a block with an unreadable distance is kept, so the
        // lines after it still have a block to belong to.
        block.latitude *= south_ ? -1 : 1;
        block.longitude *= west_ ? -1 : 1;
        blocks_.push_back(block);
      } else if (!blocks_.empty()) {
        AdventureBlock& block = blocks_.back();
        const std::string full = Trim(raw);
        const std::size_t entering = full.find("entering ");
        // The station code stands only in the comment, so it is taken from the raw line: the 4
        // characters after "entering ", which is 9 long. The line still goes through the tests
        // below and is recorded as a statement when it stands in the switch branch.
        if (StartsWith(line.text, "WMO") && entering != std::string::npos) {
          block.code = full.substr(entering + 9, 4);
          block.wmo = Trim(line.text.substr(line.text.find('=') + 1));
        }
        if (StartsWith(line.text, "IF ")) {
          inSwitch = true;
        } else if (StartsWith(line.text, "ELSEIF") || line.text == "ENDIF") {
          inSwitch = false;
        } else if (inSwitch) {
          block.statements.push_back(line.text);
        }
      }
    }
    // Done after the line was examined, so the distance line that opens a block already belongs to
    // it. Lines before the first block, and those from the first WAIT or GOTO on, subroutines
    // included, keep -1.
    if (inMain && !mainEnded && !blocks_.empty() && line.text != "NUBIS_MAIN:") {
      line.block = static_cast<int>(blocks_.size()) - 1;
    }
    lines_.push_back(line);
  }
  for (const AdventureBlock& block : blocks_) {
    if (block.wmo.empty() && problem_.empty()) problem_ = "a block without its WMO line";
  }
  if (!inMain) problem_ = "no NUBIS_MAIN: label";
  if (problem_.empty()) Run(0, {"NUBIS_MAIN:"}, 0);
}

double WeatherInForce::Value(const std::string& operand) const {
  char* end = nullptr;
  const double number = std::strtod(operand.c_str(), &end);
  if (!operand.empty() && *end == 0) return number;
  for (const auto& [name, value] : variables_) {
    if (SameLetters(name, operand)) return value;
  }
  return 0;  // an undeclared variable holds 0, as k does before the first pass
}

bool WeatherInForce::Condition(const std::string& condition) const {
  std::string_view rest = condition;
  while (true) {
    const std::size_t andAt = rest.find(" AND ");
    const std::string part = Trim(rest.substr(0, andAt));
    // The two-character operators come first. Were "<" tried before "<=", "vAD <= 50" would be
    // split into "vAD" and "= 50", and the latter reads as 0.
    static const char* const kOperators[] = {"!=", "<=", ">=", "<", ">", "="};
    bool holds = false;
    bool read = false;
    for (const char* op : kOperators) {
      const std::size_t at = part.find(op);
      if (at == std::string::npos) continue;
      const double a = Value(Trim(part.substr(0, at)));
      const double b = Value(Trim(part.substr(at + std::string_view(op).size())));
      const std::string_view o = op;
      holds = o == "!=" ? a != b
              : o == "<=" ? a <= b
              : o == ">=" ? a >= b
              : o == "<"  ? a < b
              : o == ">"  ? a > b
                          : a == b;
      read = true;
      break;
    }
    // A part without an operator counts as false, and one false part settles the whole AND chain.
    if (!read || !holds) return false;
    if (andAt == std::string_view::npos) return true;
    rest = rest.substr(andAt + 5);
  }
}

std::size_t WeatherInForce::Run(std::size_t from, const std::vector<std::string>& stops,
                                int depth) {
  struct Branch {
    bool active;
    bool taken;
  };
  std::vector<Branch> branches;
  // Looking at the innermost branch is enough, because a branch is switched on only while the one
  // around it is on.
  const auto active = [&] { return branches.empty() || branches.back().active; };
  const auto parentActive = [&] {
    return branches.size() < 2 || branches[branches.size() - 2].active;
  };
  std::size_t i = from;
  for (; i < lines_.size(); ++i) {
    const std::string& text = lines_[i].text;
    bool stop = text == "RETURN";
    // A stop matches as a prefix, so "WAIT" also stops at a WAIT with an argument. Stops and
    // RETURN count only outside every IF.
    for (const std::string& s : stops) stop = stop || text == s || StartsWith(text, s);
    if (stop && branches.empty()) break;
    if (StartsWith(text, "IF ") && text.size() > 5 && text.ends_with("THEN")) {
      // Cuts "IF " (3) and "THEN" (4): "IF vAD < 50 THEN" has 16 characters, and the 9 from index
      // 3 are "vAD < 50 ". An IF inside an inactive branch is pushed too, so that its ENDIF pops
      // the right entry.
      const bool on = active() && Condition(text.substr(3, text.size() - 7));
      branches.push_back({on, on});
    } else if (StartsWith(text, "ELSEIF ") && !branches.empty()) {
      // `taken` keeps a later branch shut once one has run, even if that one changed the variables
      // tested here.
      const bool on = parentActive() && !branches.back().taken &&
                      Condition(text.substr(7, text.size() - 11));
      branches.back().active = on;
      branches.back().taken = branches.back().taken || on;
    } else if (text == "ELSE" && !branches.empty()) {
      branches.back().active = parentActive() && !branches.back().taken;
    } else if (text == "ENDIF" && !branches.empty()) {
      branches.pop_back();
    } else if (active()) {
      Statement(lines_[i], depth);
    }
  }
  return i;
}

void WeatherInForce::Statement(const Line& line, int depth) {
  const std::string& s = line.text;
  if (s.empty() || s.back() == ':') return;  // a label
  if (StartsWith(s, "GOSUB ")) {
    if (depth >= kDeepestCall) return;
    const std::string label = Trim(s.substr(6)) + ":";
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      if (SameLetters(lines_[i].text, label)) {
        // With no stops given, the subroutine runs to its RETURN or to the end of the source.
        Run(i + 1, {}, depth + 1);
        return;
      }
    }
    problem_ = "no label for " + s;
    return;
  }
  int slot = Slot(s, "CLOUDS");
  if (slot >= 0) {
    // DELETE puts the slot back to block -1 with no statement, as before it was first set.
    clouds_[static_cast<std::size_t>(slot)] =
        s.ends_with("DELETE") ? ValueInForce{} : ValueInForce{line.block, s};
    return;
  }
  slot = Slot(s, "WINDS");
  if (slot >= 0) {
    winds_[static_cast<std::size_t>(slot)] = {line.block, s};
    return;
  }
  if (StartsWith(s, "VISIBILITY ")) {
    visibility_ = {line.block, s};
    return;
  }
  const std::size_t equals = s.find('=');
  if (equals == std::string::npos) return;  // the other statements set nothing checked here
  const std::string name = Trim(s.substr(0, equals));
  // A statement with blanks or commas before its "=" is no assignment and is left alone.
  if (!IsName(name)) return;
  const std::string expression = Trim(s.substr(equals + 1));
  double value = 0;
  double latitude = 0;
  double longitude = 0;
  if (StartsWith(expression, "Air_DISTANCE") &&
      DistanceArguments(expression, latitude, longitude)) {
    // The aircraft stands at 0, 0 until the first Pass. The arguments get the same hemisphere
    // signs as the block positions.
    value = NauticalMiles(aircraftLatitude_, aircraftLongitude_, latitude * (south_ ? -1 : 1),
                          longitude * (west_ ? -1 : 1));
  } else {
    value = Value(expression);
  }
  for (auto& [n, v] : variables_) {
    if (SameLetters(n, name)) {
      v = value;
      // Only a WMO assignment inside a block is a switch of station; one among the declarations
      // has block -1 and leaves inForce_ as it is.
      if (SameLetters(name, "WMO") && line.block >= 0) inForce_ = line.block;
      return;
    }
  }
  variables_.emplace_back(name, value);
  if (SameLetters(name, "WMO") && line.block >= 0) inForce_ = line.block;
}

void WeatherInForce::Pass(double latitude, double longitude) {
  aircraftLatitude_ = latitude;
  aircraftLongitude_ = longitude;
  // Stopping at the WAIT or GOTO that closes the loop, without following the jump, makes one call
  // exactly one round.
  if (problem_.empty()) Run(main_, {"WAIT", "GOTO"}, 0);
}

}  // namespace nubis::testing

#pragma once
// A checker of the weather in force: runs an adventure source as the simulator runs it
// and tells, after each pass of its main loop, which station's weather is in force and
// which block set each value the simulator holds. Written from the adventure language,
// not from the writer: the variables, the IF / ELSEIF / ENDIF branches, the distance
// function, GOSUB and RETURN, and each weather statement setting its value until it is
// set again (CLOUDS k, DELETE and the Hauweg subroutine delete layers).

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace nubis::testing {

// One station's block of the main loop, as the checker read it.
struct AdventureBlock {
  std::string code;  // from the WMO line's comment
  std::string wmo;
  double latitude = 0;   // degrees, south and west negative (the hemisphere statements
  double longitude = 0;  // of the header applied)
  // The statements of its switch branch, in order, as written.
  std::vector<std::string> statements;
};

// A value of the simulator's weather and the block that set it (-1: none, or deleted).
struct ValueInForce {
  int block = -1;
  std::string statement;
};

class WeatherInForce {
 public:
  // Reads the adventure (CR LF or LF lines) and runs its start: the declarations and
  // the first values. `problem` tells what could not be read, empty when all could.
  explicit WeatherInForce(std::string_view source);

  const std::string& problem() const { return problem_; }
  const std::vector<AdventureBlock>& blocks() const { return blocks_; }

  // One pass of the main loop with the aircraft at this position (degrees, south and
  // west negative).
  void Pass(double latitude, double longitude);

  // The block whose switch ran last: the station whose weather is in force; -1 before
  // the first switch.
  int stationInForce() const { return inForce_; }
  const std::array<ValueInForce, 3>& clouds() const { return clouds_; }
  const std::array<ValueInForce, 3>& winds() const { return winds_; }
  const ValueInForce& visibility() const { return visibility_; }

 private:
  struct Line {
    std::string text;  // without leading blanks
    int block = -1;    // the block it stands in
  };
  double Value(const std::string& operand) const;
  bool Condition(const std::string& condition) const;
  // Runs lines from `from` until one of `stops` (compared whole) or RETURN; returns the
  // line it stopped at.
  std::size_t Run(std::size_t from, const std::vector<std::string>& stops, int depth);
  void Statement(const Line& line, int depth);

  std::vector<Line> lines_;
  std::vector<AdventureBlock> blocks_;
  std::string problem_;
  std::size_t main_ = 0;  // the line after NUBIS_MAIN:
  bool south_ = false;
  bool west_ = false;
  double aircraftLatitude_ = 0;
  double aircraftLongitude_ = 0;
  std::vector<std::pair<std::string, double>> variables_;
  int inForce_ = -1;
  std::array<ValueInForce, 3> clouds_;
  std::array<ValueInForce, 3> winds_;
  ValueInForce visibility_;
};

// The great-circle distance in nautical miles.
double NauticalMiles(double latitude1, double longitude1, double latitude2, double longitude2);

// The point `fraction` of the way from one position to another along the great circle.
void PointOnRoute(double fromLatitude, double fromLongitude, double toLatitude,
                  double toLongitude, double fraction, double& latitude, double& longitude);

}  // namespace nubis::testing

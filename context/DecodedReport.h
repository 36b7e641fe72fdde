#pragma once
// The decoded values of the current report. One instance lives for the whole run and
// always describes the report at hand; the group decoders fill it and the station block
// writer reads it. Fields keep their last value until a decoder writes them again; the
// found-flags tell the writer which of them belong to the current report.

#include <array>
#include <cstddef>
#include <cstdint>

#include "text/Text.h"

namespace nubis {

// Row number of "no cloud type" in a layer.
inline constexpr std::uint8_t kNoCloudType = 99;

struct CloudLayer {
  Text<2> code;  // empty while the type is still to be chosen
  Text<13> name;
  std::uint8_t typeIndex = kNoCloudType;
  std::int16_t base = 0;  // metres
  std::int16_t top = 0;   // metres
  std::uint8_t coverage = 0;  // oktas 1..8
  Text<10> coverageName;
  std::uint8_t turbulence = 0;
  std::uint8_t spareValue = 0;  // always 0: the seventh argument of CLOUDS
  Text<10> groupText;           // the group as listed
  // A vertical visibility: the sky obscured from the station up, with its base, top,
  // type and turbulence fixed by the group and nothing drawn on completion.
  bool obscured = false;
};

struct DecodedReport {
  Text<4> stationCode;
  Text<5> wmoNumber;
  Text<15> stationName;
  Text<11> latitudeText;
  Text<11> longitudeText;
  Text<11> weatherNorthText;
  Text<11> weatherSouthText;
  Text<5> elevationText;
  Str listingLine;

  bool windFound = false;
  // The wind group gave a wind (a slash group gives none: it was not reported, which
  // is not calm). Cleared with windFound.
  bool windReported = false;
  std::int16_t windSpeed = 0;
  std::int16_t windSpeed2 = 0;
  std::int16_t windSpeed3 = 0;
  std::int16_t windDirection = 0;
  std::int16_t windDirection2 = 0;
  std::int16_t windDirection3 = 0;
  Text<20> windDirectionText;
  Text<3> gustText;  // a gust of 100 kt or more has three digits
  Text<6> windCharacter;
  Text<6> gustFactorText;
  Text<5> windLayer1Top;
  Text<5> windLayer2Base;
  Text<5> windLayer2Top;
  Text<5> windLayer3Top;

  bool visibilityFound = false;
  Text<20> visibilityText;

  bool temperatureFound = false;
  Text<3> temperatureText;
  Text<3> temperature2Text;
  Text<3> temperature3Text;
  Text<5> temperature2Altitude;
  Text<5> temperature3Altitude;

  bool pressureFound = false;
  Text<6> pressureText;

  // Slots 1..3 are cloudLayers[0..2].
  std::array<CloudLayer, 3> cloudLayers{};
  std::uint8_t cloudLayerCount = 0;

  // Every cloud group of the report, in its order, as the slots would hold it; the
  // layers that are kept come from here when there are more of them than slots. A
  // report of 255 characters has no more groups of at least three characters.
  static constexpr std::size_t kMaxCloudGroups = 64;
  std::array<CloudLayer, kMaxCloudGroups> cloudGroups{};
  std::uint8_t cloudGroupCount = 0;
};

}  // namespace nubis

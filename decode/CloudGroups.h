#pragma once
// Cloud groups: up to three layers per report, each with base and top in metres,
// coverage in oktas, a cloud type, a coverage word and a turbulence value.

#include <array>
#include <cstdint>
#include <string_view>

#include "context/Run.h"
#include "decode/GroupForm.h"

namespace nubis {

struct CloudType {
  Text<2> code;
  Text<13> name;
  std::int16_t minBase;
  std::int16_t maxBase;
  std::int16_t minThickness;
  std::int16_t maxThickness;
  std::uint8_t minCoverage;
  std::uint8_t maxCoverage;
  std::uint8_t minTurbulence;
  std::uint8_t maxTurbulence;
};

extern const std::array<CloudType, 12> cloudTypes;
// Coverage words by oktas 0..8, blank-filled to 10 characters.
extern const std::array<Text<10>, 9> coverageNames;

// Offers a group; true when it was stored as a cloud layer.
bool DecodeCloudGroup(Run& run, std::string_view group);
// The same for a group already classified: `form` is ClassifyGroup(group).
bool DecodeCloudGroup(Run& run, std::string_view group, const GroupForm& form);
// Fixes the report's layers: their number, types, tops and turbulence.
void CompleteCloudLayers(Run& run);
// A plausible cloud type for a layer; 11 ("??") when none fits.
std::uint8_t ChooseCloudType(Run& run, int base, int top, int coverage);
// The row with this code, or 99.
std::uint8_t CloudTypeIndex(std::string_view code);

}  // namespace nubis

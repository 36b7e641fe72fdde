#pragma once
// The temperature group (three temperature layers) and the pressure group (altimeter
// setting in inches of mercury), and the two-digit group that carries nothing.

#include <string_view>

#include "context/Run.h"

namespace nubis {

enum class TemperatureForm { kPlain, kMinus };
enum class PressureForm { kA, kQ, kQnh, kBare };

void DecodeTemperatureGroup(Run& run, std::string_view group, TemperatureForm form);
void DecodePressureGroup(Run& run, std::string_view group, PressureForm form);
void DecodeTwoDigitGroup(Run& run, std::string_view group);

}  // namespace nubis

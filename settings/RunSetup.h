#pragma once
// The parameters of a weather run from the settings and a weather area, as the Run
// command and the batch front end hand them to the run.

#include <string_view>

#include "context/Run.h"
#include "settings/Settings.h"
#include "settings/WeatherArea.h"

namespace nubis {

// The older generations a run keeps.
inline constexpr std::uint8_t kGenerationsKept = 10;

// The run of `obsFileName` over `area`: output in the adventure compiler directory for a
// standalone run, else in the Flight Shop directory.
RunParameters AreaRunParameters(const AppSettings& settings, const WeatherArea& area,
                                std::string_view obsFileName,
                                std::string_view customModuleName);

}  // namespace nubis

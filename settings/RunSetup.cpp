/*
 * Turns one weather area and the settings into the parameters of a run, copying the area's texts
 * and choices unchanged.
 */
#include "settings/RunSetup.h"

#include "run/RunDriver.h"

namespace nubis {

RunParameters AreaRunParameters(const AppSettings& settings, const WeatherArea& area,
                                std::string_view obsFileName,
                                std::string_view customModuleName) {
  RunParameters p;
  p.obsFileName = obsFileName;
  p.outputDirectory =
      StandaloneOption(area.options) ? settings.advCompilerDir : settings.flightShopDir;
  p.areaName = area.name;
  p.adventureLatitudeChoice = area.advLatitude;
  p.adventureLongitudeChoice = area.advLongitude;
  p.runOptions = area.options;
  p.fromLatitudeText = area.fromLatitude;
  p.fromLongitudeText = area.fromLongitude;
  p.toLatitudeText = area.toLatitude;
  p.toLongitudeText = area.toLongitude;
  p.keepCount = kGenerationsKept;
  p.customModuleName = customModuleName;
  p.widthText = area.width;
  return p;
}

}  // namespace nubis

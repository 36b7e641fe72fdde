#include "adventure/StationBlock.h"

#include <string>

#include "dos/Fatal.h"
#include "text/TextUtil.h"

namespace nubis {

namespace {

constexpr std::string_view kAdventureFile = "NUBIS00.TXT";

void Put(Run& run, std::string_view line) {
  dos::Check(run.adventureFile.WriteLine(line), "write", kAdventureFile);
}

Str R(std::string_view x, int w) { return PadLeft(x, w, ' '); }
Str Z(std::string_view x, int w) { return PadLeft(x, w, '0'); }
Str L(std::string_view x, int w) { return PadRight(x, w, ' '); }
Str I(std::int32_t n) { return IntToText(n); }

void WriteSwitchTest(Run& run) {
  const DecodedReport& r = run.report;
  Put(run, "  vAD = Air_DISTANCE (" + r.latitudeText + ", " + r.longitudeText + ")");
  Put(run, "  IF vAD < vADlast AND WMO != " + r.wmoNumber + " THEN");
  Put(run, "         WMO     = " + r.wmoNumber + "      ; Set WMO-Id when entering " +
               r.stationCode + "-area");
  Put(run, "         vADlast = vAD        ; Save current Air-Distance");
  Put(run, "         WEATHER \"" + r.stationCode + "/" + r.stationName + "\"," +
               r.weatherNorthText + ", " + r.longitudeText + ", " + r.weatherSouthText + ", " +
               r.longitudeText);
  Put(run, "         WEATHER_CHAR  1000,  9, 270, 1");
}

// A wind layer line; the speed is written with at least two digits.
Str WindLine(int layer, std::string_view base, std::string_view top, const DecodedReport& r,
             std::string_view direction, std::int16_t speed) {
  return "         WINDS " + I(layer) + ", " + R(base, 5) + "," + R(top, 5) + "," +
         L(r.windCharacter, 6) + "," + direction + "," +
         TwoDigits(static_cast<std::uint16_t>(speed)) + "," + R(r.gustFactorText, 3);
}

void WriteWinds(Run& run) {
  const DecodedReport& r = run.report;
  if (!r.windFound || r.windSpeed == 0) return;
  // A speed below 0 comes only from a malformed group; such a wind is left out rather
  // than written with a number the simulator cannot read.
  if (r.windSpeed < 0 || r.windSpeed2 < 0 || r.windSpeed3 < 0) return;
  Put(run, WindLine(1, "0", r.windLayer1Top, r, R(r.windDirectionText, 3), r.windSpeed));
  Put(run, WindLine(2, r.windLayer2Base, r.windLayer2Top, r, Z(I(r.windDirection2), 3),
                    r.windSpeed2));
  Put(run, WindLine(3, r.windLayer2Top, r.windLayer3Top, r, Z(I(r.windDirection3), 3),
                    r.windSpeed3));
}

void WriteSkyAndVisibility(Run& run) {
  const DecodedReport& r = run.report;
  if (r.visibilityFound && r.visibilityText == "CAVOK") {
    Put(run, "         GOSUB HAUWEG");
    return;
  }
  for (int k = 1; k <= r.cloudLayerCount && k <= 3; ++k) {
    const CloudLayer& c = r.cloudLayers[k - 1];
    Put(run, "         CLOUDS " + I(k) + "," + R(I(c.base), 5) + "," + R(I(c.top), 5) + "," +
                 R(c.name, 13) + "," + R(c.coverageName, 11) + "," + R(I(c.turbulence), 3) +
                 "," + R(I(c.spareValue), 3) + "," + " 1");
  }
  if (r.visibilityFound) Put(run, "         VISIBILITY " + r.visibilityText);
}

void WriteTemperatures(Run& run) {
  const DecodedReport& r = run.report;
  if (!r.temperatureFound) return;
  Put(run, "         TEMPERATURE 1, " + R(r.elevationText, 5) + ", " + R(r.temperatureText, 3) +
               ", 0");
  Put(run, "         TEMPERATURE 2, " + R(r.temperature2Altitude, 5) + ", " +
               R(r.temperature2Text, 3) + ", 0");
  Put(run, "         TEMPERATURE 3, " + R(r.temperature3Altitude, 5) + ", " +
               R(r.temperature3Text, 3) + ", 0");
}

void WritePressure(Run& run) {
  const DecodedReport& r = run.report;
  if (r.pressureFound) Put(run, "         BARO_PRESSURE " + r.pressureText + ", 0");
}

void WriteSoundCheck(Run& run) {
  if (!run.state.soundCheck) return;
  for (int k = 1; k <= 4; ++k) {
    Put(run, "         PLAY \"FS_" + SubText(run.report.stationCode, k, 1) + ".WAV\"");
  }
}

void WriteTracking(Run& run) {
  Put(run, "  ELSEIF WMO = " + run.report.wmoNumber + " THEN");
  Put(run, "         vADlast = vAD");
  Put(run, "         ENDIF");
}

}  // namespace

void WriteStationBlock(Run& run) {
  WriteSwitchTest(run);
  WriteWinds(run);
  WriteSkyAndVisibility(run);
  WriteTemperatures(run);
  WritePressure(run);
  WriteSoundCheck(run);
  WriteTracking(run);
}

}  // namespace nubis

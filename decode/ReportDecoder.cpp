#include "decode/ReportDecoder.h"

#include <array>

#include "adventure/AdventureFrame.h"
#include "adventure/StationBlock.h"
#include "decode/CloudGroups.h"
#include "decode/GroupText.h"
#include "decode/StationSelection.h"
#include "decode/TemperaturePressure.h"
#include "decode/VisibilityGroup.h"
#include "decode/WindGroup.h"
#include "text/TextUtil.h"

namespace nubis {

namespace {

using Group = Text<kGroupLength>;

bool IsNumber(std::string_view text) { return IsNumeric(text); }

void Append(Run& run, std::string_view group) {
  run.report.listingLine = run.report.listingLine + " " + group;
}

bool EndsDecodablePart(const Run& run, std::string_view g) {
  static constexpr std::array<std::string_view, 5> kTrendWords = {"TREND", "INTER", "RAPID",
                                                                  "GRADU", "TEMPO"};
  if (Chars(g, 1, 4) == "PROB" || Chars(g, 1, 5) == "NOSIG") return true;
  for (std::string_view word : kTrendWords) {
    if (g == word) return true;
  }
  return run.report.pressureFound;
}

// The ordered tests of one group; returns false when the group ends the report.
bool DecodeGroup(Run& run, std::string_view line, int k, std::string_view g) {
  DecodedReport& r = run.report;
  if (!r.windFound) {
    r.windSpeed = DecodeWindGroup(run, g);
    Append(run, g);
    // The variable sector right after the wind group replaces its direction text; the
    // next pass meets the same group again and passes it over.
    const Group next = WordAt(line, k + 1);
    if (IsVariableDirectionGroup(next)) {
      ApplyVariableDirection(run, next);
      Append(run, next);
    }
    return true;
  }
  if (IsVariableDirectionGroup(g)) return true;
  if ((g == "CAVOK" || IsNumber(Chars(g, 1, 4))) && !r.visibilityFound) {
    DecodeVisibilityGroup(run, g);
    Append(run, g);
    return true;
  }
  if (DecodeCloudGroup(run, g)) return true;
  if (Chars(g, 1, 1) == "A" && IsNumber(Chars(g, 2, 5)) && !r.pressureFound) {
    DecodePressureGroup(run, g, PressureForm::kA);
    Append(run, g);
    return true;
  }
  if (Chars(g, 1, 1) == "Q" && IsNumber(Chars(g, 2, 5)) && !r.pressureFound) {
    DecodePressureGroup(run, g, PressureForm::kQ);
    Append(run, g);
    return true;
  }
  if (Chars(g, 1, 3) == "QNH" && IsNumber(Chars(g, 4, 7)) && !r.pressureFound) {
    DecodePressureGroup(run, g, PressureForm::kQnh);
    Append(run, g);
    return true;
  }
  if (IsNumber(g) && g.size() == 4 && !r.pressureFound) {
    DecodePressureGroup(run, g, PressureForm::kBare);
    Append(run, g);
    return true;
  }
  if (Chars(g, 3, 3) == "/" && IsNumber(Chars(g, 1, 2)) && !r.temperatureFound) {
    DecodeTemperatureGroup(run, g, TemperatureForm::kPlain);
    Append(run, g);
    return true;
  }
  if (Chars(g, 4, 4) == "/" && Chars(g, 1, 1) == "M" && IsNumber(Chars(g, 2, 3)) &&
      !r.temperatureFound) {
    DecodeTemperatureGroup(run, g, TemperatureForm::kMinus);
    Append(run, g);
    return true;
  }
  if (IsNumber(Chars(g, 1, 2)) && !IsNumber(Chars(g, 3, 4))) {
    DecodeTwoDigitGroup(run, g);
    Append(run, g);
    return true;
  }
  return !EndsDecodablePart(run, g);
}

void ResetAfterReport(DecodedReport& r) {
  r.windFound = false;
  r.visibilityFound = false;
  r.temperatureFound = false;
  r.pressureFound = false;
  r.cloudLayerCount = 0;
  for (CloudLayer& c : r.cloudLayers) {
    c.code.clear();
    c.name.clear();
    c.base = 0;
    c.top = 0;
    c.coverage = 0;
    c.turbulence = 0;
    c.spareValue = 0;
  }
}

}  // namespace

bool IsVariableDirectionGroup(std::string_view group) {
  return IsNumber(Chars(group, 1, 3)) && Chars(group, 4, 4) == "V" && IsNumber(Chars(group, 5, 7));
}

void DecodeReport(Run& run, std::string_view line) {
  DecodedReport& r = run.report;

  // The station group is the first group of exactly four characters, else the last.
  const int groupCount = WordCount(line);
  int k = groupCount;
  for (int n = 1; n <= groupCount; ++n) {
    if (WordAt(line, n).size() == 4) {
      k = n;
      break;
    }
  }
  if (WordAt(line, k) == "METAR") ++k;
  if (WordAt(line, k + 1) == "NIL") return;

  const Group station = WordAt(line, k);
  if (!SelectStation(run, station)) return;

  if (!run.state.adventureHeaderWritten) {
    WriteAdventureHeader(run);
    run.state.adventureHeaderWritten = true;
  }
  r.listingLine = r.stationCode + "/" + r.stationName;

  // The observation time is passed over, not listed.
  ++k;
  const Group time = WordAt(line, k);
  std::int32_t number = 0;
  if (time.view().find('Z') != std::string_view::npos || ReadWholeNumber(time, number)) ++k;

  for (; k <= groupCount; ++k) {
    const Group g = WordAt(line, k);
    if (!DecodeGroup(run, line, k, g)) break;
  }

  CompleteCloudLayers(run);
  for (int j = 0; j < r.cloudLayerCount && j < 3; ++j) Append(run, r.cloudLayers[j].groupText);
  WriteStationBlock(run);
  ResetAfterReport(r);
}

}  // namespace nubis

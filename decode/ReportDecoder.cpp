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

// Characters first..last of a group, counted from 1, as Chars gives them, but as a view
// into the group: the group tests take a dozen such parts for every group of every
// written report.
std::string_view Part(std::string_view group, int first, int last) {
  const auto from = static_cast<std::size_t>(first - 1);
  if (from >= group.size()) return std::string_view();
  return group.substr(from, static_cast<std::size_t>(last - first + 1));
}

void Append(Run& run, std::string_view group) {
  run.report.listingLine += ' ';
  run.report.listingLine += group;
}

bool EndsDecodablePart(const Run& run, std::string_view g) {
  static constexpr std::array<std::string_view, 5> kTrendWords = {"TREND", "INTER", "RAPID",
                                                                  "GRADU", "TEMPO"};
  if (Part(g, 1, 4) == "PROB" || Part(g, 1, 5) == "NOSIG") return true;
  for (std::string_view word : kTrendWords) {
    if (g == word) return true;
  }
  return run.report.pressureFound;
}

// The ordered tests of one group; returns false when the group ends the report.
bool DecodeGroup(Run& run, Words& words, int k, std::string_view g) {
  DecodedReport& r = run.report;
  if (!r.windFound) {
    r.windSpeed = DecodeWindGroup(run, g);
    Append(run, g);
    // The variable sector right after the wind group replaces its direction text; the
    // next pass meets the same group again and passes it over.
    const Group next = words.At(k + 1);
    if (IsVariableDirectionGroup(next)) {
      ApplyVariableDirection(run, next);
      Append(run, next);
    }
    return true;
  }
  if (IsVariableDirectionGroup(g)) return true;
  if ((g == "CAVOK" || IsNumber(Part(g, 1, 4))) && !r.visibilityFound) {
    DecodeVisibilityGroup(run, g);
    Append(run, g);
    return true;
  }
  if (DecodeCloudGroup(run, g)) return true;
  if (Part(g, 1, 1) == "A" && IsNumber(Part(g, 2, 5)) && !r.pressureFound) {
    DecodePressureGroup(run, g, PressureForm::kA);
    Append(run, g);
    return true;
  }
  if (Part(g, 1, 1) == "Q" && IsNumber(Part(g, 2, 5)) && !r.pressureFound) {
    DecodePressureGroup(run, g, PressureForm::kQ);
    Append(run, g);
    return true;
  }
  if (Part(g, 1, 3) == "QNH" && IsNumber(Part(g, 4, 7)) && !r.pressureFound) {
    DecodePressureGroup(run, g, PressureForm::kQnh);
    Append(run, g);
    return true;
  }
  if (IsNumber(g) && g.size() == 4 && !r.pressureFound) {
    DecodePressureGroup(run, g, PressureForm::kBare);
    Append(run, g);
    return true;
  }
  if (Part(g, 3, 3) == "/" && IsNumber(Part(g, 1, 2)) && !r.temperatureFound) {
    DecodeTemperatureGroup(run, g, TemperatureForm::kPlain);
    Append(run, g);
    return true;
  }
  if (Part(g, 4, 4) == "/" && Part(g, 1, 1) == "M" && IsNumber(Part(g, 2, 3)) &&
      !r.temperatureFound) {
    DecodeTemperatureGroup(run, g, TemperatureForm::kMinus);
    Append(run, g);
    return true;
  }
  if (IsNumber(Part(g, 1, 2)) && !IsNumber(Part(g, 3, 4))) {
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
  return IsNumber(Part(group, 1, 3)) && Part(group, 4, 4) == "V" && IsNumber(Part(group, 5, 7));
}

void DecodeReport(Run& run, std::string_view line) {
  DecodedReport& r = run.report;

  // Most reports of a large file come from stations that are not written, so the
  // groups are found only as far as they are needed: up to the station group first, the
  // rest once the station is selected.
  Words words(line);

  // The station group is the first group of exactly four characters, else the last (the
  // count of groups, which is one more than the words for a line ending in blanks).
  int k = 0;
  for (int n = 1; k == 0 && words.Has(n); ++n) {
    if (words.At(n).size() == 4) k = n;
  }
  if (k == 0) k = words.Count();
  if (words.At(k) == "METAR") ++k;
  if (words.At(k + 1) == "NIL") return;

  const Group station = words.At(k);
  if (!SelectStation(run, station)) return;

  if (!run.state.adventureHeaderWritten) {
    WriteAdventureHeader(run);
    run.state.adventureHeaderWritten = true;
  }
  r.listingLine = r.stationCode + "/" + r.stationName;

  // The observation time is passed over, not listed.
  ++k;
  const Group time = words.At(k);
  std::int32_t number = 0;
  if (time.view().find('Z') != std::string_view::npos || ReadWholeNumber(time, number)) ++k;

  const int groupCount = words.Count();
  for (; k <= groupCount; ++k) {
    const Group g = words.At(k);
    if (!DecodeGroup(run, words, k, g)) break;
  }

  CompleteCloudLayers(run);
  for (int j = 0; j < r.cloudLayerCount && j < 3; ++j) Append(run, r.cloudLayers[j].groupText);
  WriteStationBlock(run);
  ResetAfterReport(r);
}

}  // namespace nubis

#include "decode/ReportDecoder.h"

#include <array>
#include <cstdint>
#include <new>
#include <type_traits>

#include "adventure/AdventureFrame.h"
#include "adventure/StationBlock.h"
#include "decode/CloudGroups.h"
#include "decode/GroupForm.h"
#include "decode/GroupText.h"
#include "decode/LineGroups.h"
#include "decode/StationDirectory.h"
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

// Whether the group is a pressure group of the A, Q or QNH form, as ClassifyGroup finds
// them, without the rest of its work: asked of every group after a bare number.
bool IsPressureGroup(std::string_view g) {
  const auto fourDigitsAt = [&](std::size_t at) {
    if (at + 4 > g.size()) return false;
    for (std::size_t i = at; i < at + 4; ++i) {
      if (!IsDigit(g[i])) return false;
    }
    return true;
  };
  if (g.empty()) return false;
  if ((g[0] == 'A' || g[0] == 'Q') && fourDigitsAt(1)) return true;
  return g.starts_with("QNH") && fourDigitsAt(3);
}

// A form is made anew in the place of the one before it, which needs no destruction.
static_assert(std::is_trivially_destructible_v<GroupForm>);

// The groups of one report from the first one after the time on, each cut to the
// group length, as the ordered tests read them. Each group is classified once: a
// group looked at ahead (the variable sector after the wind, the fraction after whole
// miles) keeps its form for its own turn.
class ReportGroups {
 public:
  explicit ReportGroups(const LineGroups& words) : words_(words) {}

  std::string_view At(int n) { return Cut(words_.At(n)); }

  // The form of group n, which is `group` as At gives it.
  const GroupForm& Form(int n, std::string_view group) {
    if (n != formIndex_) {
      // Made in its place rather than copied there: the form has some sixty bytes, and
      // every group of the report takes one.
      ::new (&form_) GroupForm(ClassifyGroup(group));
      formIndex_ = n;
    }
    return form_;
  }
  // The form of the group after n, kept apart from n's own.
  const GroupForm& NextForm(int n) {
    if (n + 1 != nextIndex_) {
      ::new (&next_) GroupForm(ClassifyGroup(At(n + 1)));
      nextIndex_ = n + 1;
    }
    return next_;
  }
  // Takes the form of group n from the look ahead where it was made there.
  void Advance(int n) {
    if (n == nextIndex_ && n != formIndex_) {
      form_ = next_;
      formIndex_ = n;
    }
  }

  // Whether a group from `from` on is a pressure group of the A, Q or QNH form; the
  // groups are looked at once, for the first report that asks.
  bool HasPressureGroupFrom(int from) {
    if (lastPressureGroup_ < 0) {
      lastPressureGroup_ = 0;
      const int count = words_.Count();
      for (int n = count; n >= 1; --n) {
        if (IsPressureGroup(At(n))) {
          lastPressureGroup_ = n;
          break;
        }
      }
    }
    return lastPressureGroup_ >= from;
  }

 private:
  // A group as far as the decoders read it.
  static std::string_view Cut(std::string_view word) { return word.substr(0, kGroupLength); }

  const LineGroups& words_;
  int formIndex_ = 0;
  int nextIndex_ = 0;
  int lastPressureGroup_ = -1;
  GroupForm form_;
  GroupForm next_;
};

// The ordered tests of one group, on its form; returns false when the group ends the
// report. `k` moves on past a second group that this one takes with it.
bool DecodeGroup(Run& run, ReportGroups& groups, int& k) {
  DecodedReport& r = run.report;
  groups.Advance(k);
  const std::string_view g = groups.At(k);
  const GroupForm& form = groups.Form(k, g);
  if (!r.windFound && form.Has(GroupForm::kWind)) {
    r.windSpeed = DecodeWindGroup(run, form);
    Append(run, g);
    // The variable sector right after the wind group replaces its direction text; the
    // next pass meets the same group again and passes it over.
    if (groups.NextForm(k).Has(GroupForm::kVariableSector)) {
      const std::string_view next = groups.At(k + 1);
      ApplyVariableDirection(run, next);
      Append(run, next);
    }
    return true;
  }
  // A sector anywhere else, or of a form the wind does not take (-60V320), says nothing.
  if (IsVariableDirectionGroup(g)) return true;
  if (!r.visibilityFound) {
    if (form.Has(GroupForm::kCavok | GroupForm::kVisibilityMetres | GroupForm::kVisibilityMiles)) {
      DecodeVisibilityGroup(run, form, nullptr);
      Append(run, g);
      return true;
    }
    if (form.Has(GroupForm::kWholeMiles)) {
      const GroupForm& next = groups.NextForm(k);
      if (next.Has(GroupForm::kMilesFraction)) {
        DecodeVisibilityGroup(run, form, &next);
        Append(run, g);
        Append(run, groups.At(k + 1));
        ++k;
        return true;
      }
    }
  }
  if (DecodeCloudGroup(run, g, form)) return true;
  if (!r.pressureFound) {
    if (form.Has(GroupForm::kPressureA)) {
      DecodePressureGroup(run, g, PressureForm::kA);
      Append(run, g);
      return true;
    }
    if (form.Has(GroupForm::kPressureQ)) {
      DecodePressureGroup(run, g, PressureForm::kQ);
      Append(run, g);
      return true;
    }
    if (form.Has(GroupForm::kPressureQnh)) {
      DecodePressureGroup(run, g, PressureForm::kQnh);
      Append(run, g);
      return true;
    }
    // A bare number is a pressure only where nothing else can be meant: after the
    // temperature (before it, it is a second visibility or a figure of the weather), and
    // in a report without a pressure group of its own (beside one, it is a remark).
    if (form.Has(GroupForm::kPressureBare) && r.temperatureFound &&
        !groups.HasPressureGroupFrom(k + 1)) {
      DecodePressureGroup(run, g, PressureForm::kBare);
      Append(run, g);
      return true;
    }
  }
  if (form.Has(GroupForm::kTemperature) && !r.temperatureFound) {
    DecodeTemperatureGroup(run, g,
                           form.temperatureMinus ? TemperatureForm::kMinus : TemperatureForm::kPlain);
    Append(run, g);
    return true;
  }
  if (IsNumber(Part(g, 1, 2)) && !IsNumber(Part(g, 3, 4))) {
    DecodeTwoDigitGroup(run, g);
    Append(run, g);
    return true;
  }
  return !form.Has(GroupForm::kEndOfDecodable) && !r.pressureFound;
}

// Skips the report modifiers (AUTO, COR, RTD, AMD, CCA..CCZ) from group k on.
template <typename Groups>
int SkipModifiers(Groups& words, int k) {
  while (words.Has(k) && IsReportModifier(words.At(k))) ++k;
  return k;
}

// The observation time: a group with a Z, or a whole number.
bool IsObservationTime(std::string_view group) {
  std::int32_t number = 0;
  return FindChar(group, 'Z') != std::string_view::npos || ReadWholeNumber(group, number);
}

// The first group after the station's modifiers, its observation time and the
// modifiers after the time.
template <typename Groups>
int FirstGroupAfterTime(Groups& words, int station) {
  int k = SkipModifiers(words, station + 1);
  if (IsObservationTime(words.At(k))) k = SkipModifiers(words, k + 1);
  return k;
}

void ResetAfterReport(DecodedReport& r) {
  r.windFound = false;
  r.windReported = false;
  r.visibilityFound = false;
  r.temperatureFound = false;
  r.pressureFound = false;
  r.cloudLayerCount = 0;
  r.cloudGroupCount = 0;
  for (CloudLayer& c : r.cloudLayers) {
    c.code.clear();
    c.name.clear();
    c.base = 0;
    c.top = 0;
    c.coverage = 0;
    c.turbulence = 0;
    c.spareValue = 0;
    c.obscured = false;
  }
}

}  // namespace

bool IsVariableDirectionGroup(std::string_view group) {
  // Asked of nearly every group: the V in its place first.
  if (group.size() < 5 || group[3] != 'V') return false;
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

  // After the station, the modifiers, the time and the modifiers again; a NIL there
  // marks a missing report, which is not counted at all. Most reports hold no NIL, and
  // most are not selected: they are spared the look.
  const int station = k;
  if (line.find("NIL") != std::string_view::npos &&
      words.At(FirstGroupAfterTime(words, station)) == "NIL") {
    return;
  }

  const Group stationGroup = words.At(station);
  // A forecast is no observation: its station's weather is not what it says.
  if (words.At(1) == "TAF") {
    ExcludeReport(run, stationGroup);
    return;
  }
  if (!SelectStation(run, stationGroup)) return;
  // Every group of a written report is read: they are found at once.
  const LineGroups groupsOfLine(line);
  k = FirstGroupAfterTime(groupsOfLine, station);

  if (!run.state.adventureHeaderWritten) {
    WriteAdventureHeader(run);
    run.state.adventureHeaderWritten = true;
  }
  // Put together in place: a text made of texts is three 255-character temporaries.
  r.listingLine = r.stationCode;
  r.listingLine += '/';
  r.listingLine += r.stationName;

  const int groupCount = groupsOfLine.Count();
  ReportGroups groups(groupsOfLine);
  for (; k <= groupCount; ++k) {
    if (!DecodeGroup(run, groups, k)) break;
  }

  CompleteCloudLayers(run);
  for (int j = 0; j < r.cloudLayerCount && j < 3; ++j) Append(run, r.cloudLayers[j].groupText);
  WriteStationBlock(run);
  if (run.observer != nullptr) {
    run.observer->StationWritten(run.stations.NumberOf(r.stationCode), r);
  }
  ResetAfterReport(r);
}

}  // namespace nubis

#include "decode/CloudGroups.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <ostream>
#include <type_traits>

#include "decode/Exact.h"
#include "decode/GroupForm.h"
#include "decode/GroupText.h"
#include "text/TextUtil.h"

namespace nubis {

const std::array<CloudType, 12> cloudTypes = {{
    {"AC", "Altocumulus ", 1800, 7000, 30, 1000, 2, 6, 36, 109},
    {"AS", "Altostratus ", 1800, 7000, 15, 300, 7, 8, 0, 18},
    {"CB", "Cumulonimbus", 100, 6000, 1500, 9000, 1, 8, 146, 255},
    {"CC", "Cirrocumulus", 4800, 14000, 5, 300, 2, 6, 36, 109},
    {"CI", "Cirrus      ", 4800, 14000, 3, 100, 1, 2, 0, 18},
    {"CS", "Cirrostratus", 4800, 14000, 3, 5, 7, 8, 0, 18},
    {"CU", "Cumulus     ", 100, 1500, 100, 5000, 2, 8, 36, 109},
    {"NS", "Nimbostratus", 100, 1500, 300, 1200, 6, 8, 0, 18},
    {"SC", "Stratocumulus", 100, 1500, 100, 1000, 2, 8, 36, 109},
    {"ST", "Stratus      ", 100, 1500, 30, 600, 4, 8, 0, 18},
    {"TC", "Cumulus     ", 100, 1500, 100, 5000, 2, 8, 36, 109},
    {"??", "Userdefined ", 0, 14000, 3, 10000, 1, 8, 0, 255},
}};

const std::array<Text<10>, 9> coverageNames = {
    " ",          "Clear     ", "Scattered2", "Scattered3", "Scattered4",
    "Broken5   ", "Broken6   ", "Broken7   ", "Overcast  ",
};

namespace {

constexpr std::uint8_t kCumulonimbus = 2;
constexpr std::uint8_t kCirrus = 4;
constexpr std::uint8_t kStratus = 9;
constexpr std::uint8_t kToweringCumulus = 10;
constexpr std::uint8_t kUserDefined = 11;
constexpr std::uint8_t kMaxCoverage = 8;

// The cumulonimbus must reach at least this far up before the next layer starts.
constexpr std::int64_t kCumulonimbusRoom = 1500;
// Heights in hundreds of feet become metres with this factor (100 ft x 0.3).
constexpr std::int64_t kMetresPerHundredFeet = 30;
// An obscured sky of unknown height (VV///) reaches this far above the station.
constexpr std::int64_t kUnknownObscuredDepth = 60;
// A base drawn at random lies between the station and this height.
constexpr std::int64_t kRandomBaseCeiling = 13000;

constexpr int kGroupLength = 9;

// Decoded layers have 0..8 oktas; a layer filled in some other way gets the word for 8
// rather than a read past the table.
const Text<10>& CoverageName(std::uint8_t coverage) {
  return coverageNames[coverage > kMaxCoverage ? kMaxCoverage : coverage];
}

Text<10> CumulonimbusCoverageName(std::uint8_t coverage) {
  if (coverage <= 2) return "Wide      ";
  if (coverage <= 4) return "Scattered ";
  return "Dense     ";
}

bool HasCumulonimbus(const DecodedReport& report, int count) {
  for (int k = 0; k < count; ++k) {
    if (report.cloudLayers[k].code == "CB") return true;
  }
  return false;
}

// A draw from 0 to span - 1. The spans come from 16-bit values, so they fit the
// generator's argument; an empty or negative span draws 0 like a span of 1.
std::int64_t DrawBelow(Run& run, std::int64_t span) {
  return run.random.Draw(static_cast<std::int32_t>(span));
}

// The word that gives a layer its coverage begins the group. Found anywhere else it
// belongs to some other group: the runway state R14R/CLRD60 (runway cleared) is no
// clear sky.
std::string_view CoverageWord(std::string_view g) { return g.substr(0, 3); }

bool HasCoverageWord(std::string_view g) {
  const std::string_view w = CoverageWord(g);
  if (w.size() != 3) return false;
  switch (w[0]) {
    case 'C': return w[1] == 'L' && w[2] == 'R';
    case 'S': return (w[1] == 'K' && w[2] == 'C') || (w[1] == 'C' && w[2] == 'T');
    case 'F': return w[1] == 'E' && w[2] == 'W';
    case 'B': return w[1] == 'K' && w[2] == 'N';
    case 'O': return w[1] == 'V' && w[2] == 'C';
    default: return false;
  }
}

void ReseedFromTimeOfDay(Run& run) {
  run.random.SeedFromTime(run.clock.GetTime());
}

// Digit, two-letter type, three-digit height (3SC025): the height is above the station.
void DecodeOlderForm(std::string_view group, std::uint8_t typeIndex, CloudLayer& layer) {
  layer.typeIndex = typeIndex;
  layer.code = cloudTypes[typeIndex].code;
  const char amount = group[0];
  // There is no ninth okta; a 9 means the sky is full.
  layer.coverage = IsDigit(amount) ? static_cast<std::uint8_t>(amount - '0') : 0;
  if (layer.coverage > kMaxCoverage) layer.coverage = kMaxCoverage;
  const std::int64_t height = TextToInt(group.substr(3, 3));
  layer.base = Clamp16(height * kMetresPerHundredFeet);
}

// Whether the group told the layer's height; a layer without one (BKN///, SKC) has a
// base drawn at random. A vertical visibility stands on the station.
bool HeightKnown(const CloudLayer& c) {
  if (c.obscured) return true;
  const std::string_view g = c.groupText.view();
  return g.size() >= 6 && IsDigit(g[3]) && IsDigit(g[4]) && IsDigit(g[5]);
}

// Lower of two layers: a told height before one drawn at random, then by the base.
bool Lower(const CloudLayer& a, const CloudLayer& b) {
  if (HeightKnown(a) != HeightKnown(b)) return HeightKnown(a);
  return a.base < b.base;
}

// Five oktas or more, or the sky obscured.
bool IsCeiling(const CloudLayer& c) { return c.coverage >= 5 || c.obscured; }

void KeepCloudLayers(DecodedReport& report);

}  // namespace

std::uint8_t CloudTypeIndex(std::string_view code) {
  // Every code has two letters, and the test is made for every group of a written
  // report: the rows of the table (whose codes differ) by their first letter.
  if (code.size() != 2) return kNoCloudType;
  const char second = code[1];
  switch (code[0]) {
    case 'A':
      return second == 'C' ? 0 : second == 'S' ? 1 : kNoCloudType;
    case 'C':
      switch (second) {
        case 'B': return 2;
        case 'C': return 3;
        case 'I': return 4;
        case 'S': return 5;
        case 'U': return 6;
        default: return kNoCloudType;
      }
    case 'N':
      return second == 'S' ? 7 : kNoCloudType;
    case 'S':
      return second == 'C' ? 8 : second == 'T' ? 9 : kNoCloudType;
    case 'T':
      return second == 'C' ? 10 : kNoCloudType;
    case '?':
      return second == '?' ? kUserDefined : kNoCloudType;
    default:
      return kNoCloudType;
  }
}

std::uint8_t ChooseCloudType(Run& run, int base, int top, int coverage) {
  std::array<std::uint8_t, cloudTypes.size()> candidates{};
  std::int32_t count = 0;
  // Rows 10 and 11 are no weather of their own: TC only ever comes from the report, and
  // "??" is what is left when nothing else fits.
  for (std::uint8_t i = 0; i < kToweringCumulus; ++i) {
    if (i == kCumulonimbus) continue;  // a thunderstorm is never invented
    const CloudType& t = cloudTypes[i];
    if (coverage < t.minCoverage || coverage > t.maxCoverage) continue;
    if (base < t.minBase || base > t.maxBase) continue;
    if (top != 0 && std::int64_t{base} + t.minThickness > top) continue;
    candidates[static_cast<std::size_t>(count++)] = i;
  }
  if (count == 0) return kUserDefined;
  return candidates[static_cast<std::size_t>(run.random.Draw(count))];
}

bool DecodeCloudGroup(Run& run, std::string_view whole) {
  return DecodeCloudGroup(run, whole,
                          whole.starts_with("VV") ? ClassifyGroup(whole) : GroupForm{});
}

bool DecodeCloudGroup(Run& run, std::string_view whole, const GroupForm& form) {
  DecodedReport& report = run.report;
  if (report.cloudGroupCount >= report.cloudGroups.size()) return false;

  // Each group of the first three slots draws afresh from the time of day. The groups
  // beyond them draw on from there: the time of day is read as often as before they
  // were read at all, and the completion draws afresh again.
  if (report.cloudLayerCount < report.cloudLayers.size()) ReseedFromTimeOfDay(run);
  const std::string_view g = whole.substr(0, kGroupLength);

  const std::uint8_t olderType =
      g.size() >= 3 ? CloudTypeIndex(g.substr(1, 2)) : kNoCloudType;
  // Most groups offered here are no cloud groups (weather, pressure, temperature,
  // remarks): without the older form's type, a coverage word or a cumulonimbus to warn
  // about, the layer would get no coverage and be dropped. Its draws would only move
  // the generator, which is seeded again before its next use.
  // VVddd: the vertical visibility in hundreds of feet; VV/// an obscured sky of unknown
  // height.
  const bool vertical = g.starts_with("VV") && form.Has(GroupForm::kVerticalVisibility);
  if (olderType == kNoCloudType && !vertical && !HasCoverageWord(g) &&
      !(g.size() > 7 && g[6] == 'C' && g[7] == 'B')) {
    return false;
  }
  const GroupForm& verticalForm = form;
  // The layer is made in its slot of the report's groups, which counts it only once it
  // has a coverage; a slot past the count is never read.
  static_assert(std::is_trivially_destructible_v<CloudLayer>);
  CloudLayer& layer = *::new (&report.cloudGroups[report.cloudGroupCount]) CloudLayer;
  Text<2> givenType;
  if (vertical) {
    // The sky cannot be seen: fog from the ground up to the height the observer can see
    // into it, a still, overcast stratus.
    // VV000, seeing less than 100 ft into it, is the densest fog: the smallest depth a
    // report can give rather than a layer of no thickness. The fog's base is the ground,
    // but never below sea level (a station below it, as Schiphol); and it always ends
    // above its base, however deep the station lies.
    const std::int64_t elevation = WholeNumberValue(report.elevationText);
    const std::int64_t depth =
        verticalForm.verticalHundredsOfFeet < 0 ? kUnknownObscuredDepth
        : verticalForm.verticalHundredsOfFeet == 0
            ? kMetresPerHundredFeet
            : verticalForm.verticalHundredsOfFeet * kMetresPerHundredFeet;
    const std::int64_t base = elevation < 0 ? 0 : elevation;
    const std::int64_t top = elevation + depth;
    layer.base = Clamp16(base);
    layer.top = Clamp16(top > base ? top : base + kMetresPerHundredFeet);
    layer.coverage = kMaxCoverage;
    layer.typeIndex = kStratus;
    layer.code = cloudTypes[kStratus].code;
    layer.name = cloudTypes[kStratus].name;
    layer.turbulence = 0;
    layer.obscured = true;
  } else if (olderType != kNoCloudType) {
    DecodeOlderForm(g, olderType, layer);
  } else {
    const std::int64_t elevation = WholeNumberValue(report.elevationText);
    if (g.size() >= 6 && IsDigit(g[3]) && IsDigit(g[4]) && IsDigit(g[5])) {
      layer.base = Clamp16(TextToInt(g.substr(3, 3)) * kMetresPerHundredFeet + elevation);
    } else {
      // No height given: somewhere between the station and the ceiling. A station at or
      // above the ceiling leaves nothing to draw, so the cloud sits on the station.
      layer.base = Clamp16(elevation + DrawBelow(run, kRandomBaseCeiling - elevation));
    }

    if (g.size() > 6 && CloudTypeIndex(g.substr(6, 2)) != kNoCloudType) givenType = g.substr(6, 2);
    layer.typeIndex = CloudTypeIndex(givenType);

    const std::string_view amount = CoverageWord(g);
    if (amount == "CLR" || amount == "SKC") {
      // A clear sky is kept as one okta of thin, high cirrus rather than no layer.
      layer.typeIndex = kCirrus;
      layer.code = "CI";
      givenType = "CI";
      if (layer.base == 0) layer.base = Clamp16((48 + DrawBelow(run, 92)) * 100);
      layer.coverage = 1;
    } else {
      if (amount == "FEW") layer.coverage = 2;
      if (amount == "SCT") layer.coverage = 3;
      if (amount == "BKN") layer.coverage = static_cast<std::uint8_t>(5 + DrawBelow(run, 2));
      if (amount == "OVC") layer.coverage = 8;
    }
  }

  if (givenType == "TC") layer.code = "TC";
  if (givenType == "CB") {
    layer.code = "CB";
    if (layer.coverage >= 1 && layer.coverage <= kMaxCoverage) {
      layer.coverageName = CumulonimbusCoverageName(layer.coverage);
    } else if (run.standardOutput != nullptr) {
      *run.standardOutput << "Bullshit! Cloud-Coverage not in Range [1..8] "
                          << static_cast<int>(layer.coverage) << '\n';
    }
  } else {
    layer.coverageName = CoverageName(layer.coverage);
  }

  if (layer.coverage == 0) return false;
  layer.groupText = g;
  ++report.cloudGroupCount;
  // The first three fill the slots as they come; which layers are kept is decided once
  // the report has been read.
  if (report.cloudLayerCount < report.cloudLayers.size()) {
    report.cloudLayers[report.cloudLayerCount++] = layer;
  }
  return true;
}

namespace {

// The slots a report's layers get: every layer when they fit, else the lowest, the
// ceiling, the lowest cumulonimbus and then the next lowest, lowest first. A layer above
// the kept ones still bounds the highest of them, as a dropped third layer does.
void KeepCloudLayers(DecodedReport& report) {
  const int count = report.cloudGroupCount;
  const auto& groups = report.cloudGroups;
  bool cumulonimbus = false;
  for (int i = 0; i < count; ++i) {
    if (groups[static_cast<std::size_t>(i)].code == "CB") cumulonimbus = true;
  }
  const int kept = cumulonimbus ? 3 : 2;
  if (count <= kept) return;  // the slots hold every layer, in the report's order

  std::array<bool, DecodedReport::kMaxCloudGroups> chosen{};
  int chosenCount = 0;
  const auto choose = [&](int i) {
    if (i < 0 || chosen[static_cast<std::size_t>(i)] || chosenCount >= kept) return;
    chosen[static_cast<std::size_t>(i)] = true;
    ++chosenCount;
  };
  // The lowest group that passes `wanted`, the first of equals; -1 when none does.
  const auto lowest = [&](auto wanted) {
    int best = -1;
    for (int i = 0; i < count; ++i) {
      if (!wanted(i)) continue;
      if (best < 0 || Lower(groups[static_cast<std::size_t>(i)],
                            groups[static_cast<std::size_t>(best)])) {
        best = i;
      }
    }
    return best;
  };
  const auto at = [&](int i) -> const CloudLayer& { return groups[static_cast<std::size_t>(i)]; };
  choose(lowest([](int) { return true; }));
  choose(lowest([&](int i) { return IsCeiling(at(i)); }));
  choose(lowest([&](int i) { return at(i).code == "CB"; }));
  while (chosenCount < kept) choose(lowest([&](int i) { return !chosen[static_cast<std::size_t>(i)]; }));

  // Into the slots lowest first; each one placed leaves the choice.
  report.cloudLayers = {};
  for (int slot = 0; slot < kept; ++slot) {
    const int next = lowest([&](int i) { return chosen[static_cast<std::size_t>(i)]; });
    chosen[static_cast<std::size_t>(next)] = false;
    report.cloudLayers[static_cast<std::size_t>(slot)] = at(next);
  }
  report.cloudLayerCount = static_cast<std::uint8_t>(kept);
  if (kept < static_cast<int>(report.cloudLayers.size())) {
    const CloudLayer& highest = report.cloudLayers[static_cast<std::size_t>(kept - 1)];
    // The lowest group with a height above the highest kept one.
    const int above = lowest([&](int i) {
      return HeightKnown(at(i)) && at(i).base > highest.base;
    });
    if (above >= 0 && HeightKnown(highest)) {
      report.cloudLayers[static_cast<std::size_t>(kept)] = at(above);
    }
  }
}

}  // namespace

void CompleteCloudLayers(Run& run) {
  DecodedReport& report = run.report;
  KeepCloudLayers(report);
  auto& layers = report.cloudLayers;
  const int slots = static_cast<int>(layers.size());
  int n = report.cloudLayerCount > slots ? slots : report.cloudLayerCount;

  // Without a thunderstorm the simulator is given two layers at most.
  if (!HasCumulonimbus(report, n) && n > 2) n = 2;

  // The provisional top waits in `top` until the real top is drawn below. It is the base
  // of the slot above, which is 0 when that slot is unused; a third layer dropped just
  // now still holds its base, so the second one still ends below it.
  const int examined = n;
  for (int k = 0; k < examined; ++k) {
    CloudLayer& layer = layers[k];
    if (layer.obscured) continue;
    layer.top = k + 1 < slots ? layers[k + 1].base : std::int16_t{0};
    if (layer.code != "CB" || layer.top <= 0 ||
        std::int64_t{layer.base} + kCumulonimbusRoom <= layer.top) {
      continue;
    }
    // No room for a thunderstorm below the next layer: a towering cumulus then.
    layer.code = "TC";
    layer.typeIndex = kToweringCumulus;
    layer.groupText = SubText(layer.groupText, 1, 6) + "TCU";
    layer.coverageName = CoverageName(layer.coverage);
    if (!HasCumulonimbus(report, n) && n == 3) {
      n = 2;
      // The thunderstorm was the reason to keep three layers; of the other two the
      // denser one stays.
      if (layers[2].coverage > layer.coverage) {
        layers[1] = layers[2];
        layers[1].top = 0;
      }
      layers[2] = CloudLayer{};
    }
  }

  ReseedFromTimeOfDay(run);
  for (int k = 0; k < n; ++k) {
    CloudLayer& layer = layers[k];
    if (layer.obscured) continue;
    const std::int64_t provisionalTop = layer.top;
    if (layer.code.empty() || layer.typeIndex >= static_cast<int>(cloudTypes.size())) {
      layer.typeIndex = ChooseCloudType(run, layer.base, layer.top, layer.coverage);
    }
    const CloudType& t = cloudTypes[layer.typeIndex];
    const std::int64_t bottom = std::int64_t{layer.base} + t.minThickness;
    if (provisionalTop == 0 || layer.base + std::int64_t{t.maxThickness} < provisionalTop) {
      layer.top = Clamp16(bottom + DrawBelow(run, t.maxThickness - t.minThickness));
    } else {
      // The layer ends below the next one; with less room than the type's least
      // thickness it keeps that thickness, and the draw gives 0.
      layer.top = Clamp16(bottom + DrawBelow(run, provisionalTop - bottom));
    }
    layer.code = t.code;
    layer.name = t.name;
    layer.turbulence = static_cast<std::uint8_t>(t.minTurbulence +
                                                 DrawBelow(run, t.maxTurbulence - t.minTurbulence));
  }
  report.cloudLayerCount = static_cast<std::uint8_t>(n);
}

}  // namespace nubis

#include "settings/Settings.h"

#include <string>
#include <vector>

#include "dos/Fatal.h"
#include "dos/IoError.h"
#include "dos/TextFile.h"
#include "text/TextUtil.h"

namespace nubis {

namespace {

constexpr std::string_view kSettingsFile = "NUBIS06.INI";
constexpr std::size_t kSettingsLineLength = 255;

void ShowSetupMessage(MessageSink& messages) {
  messages.ShowError(
      "Check directory entries in NUBIS.INI.\rClick /Options/Environment to specify.\r"
      "Also verify existence of directories",
      "Setup incomplete!");
}

}  // namespace

WeatherArea ParseAreaLine(std::string_view line) {
  WeatherArea a;
  a.name = WordAt(line, 2);
  a.advLatitude = static_cast<std::uint8_t>(TextToInt(WordAt(line, 3)));
  a.advLongitude = static_cast<std::uint8_t>(TextToInt(WordAt(line, 4)));
  a.options = static_cast<std::uint8_t>(TextToInt(WordAt(line, 5)));
  a.fromLatitude = WordAt(line, 6);
  a.fromLongitude = WordAt(line, 7);
  a.toLatitude = WordAt(line, 8);
  a.toLongitude = WordAt(line, 9);
  a.width = WordCount(line) > 9 ? WordAt(line, 10) : Str("3000");
  // The codes stand in fixed columns, blanks and all.
  a.fromIcao = SubText(line, 60, 4);
  a.toIcao = SubText(line, 65, 4);
  return a;
}

bool ReadSettingsLines(AppSettings& settings, const std::vector<std::string_view>& lines) {
  settings.areaCount = 0;
  Str collected;
  for (std::string_view line : lines) {
    if (SubText(line, 1, 3) == "CFG") {
      if (settings.areaCount >= kMaxAreas) continue;  // the table has 100 slots
      ++settings.areaCount;
      settings.areas[settings.areaCount] = ParseAreaLine(line);
    } else {
      collected = collected + line + " ";
    }
  }
  for (int i = settings.areaCount + 1; i <= kMaxAreas; ++i) settings.areas[i] = WeatherArea{};

  if (collected.empty()) {
    settings.obsInputDir = "C:\\OBS";
    settings.advCompilerDir = "C:\\FLTSIM5\\ADV";
    settings.flightShopDir = "C:\\FLTSHOP";
    return false;
  }
  settings.obsInputDir = WordAt(collected, 1);
  settings.advCompilerDir = WordAt(collected, 2);
  settings.flightShopDir = WordAt(collected, 3);
  return true;
}

void LoadSettings(AppSettings& settings, MessageSink& messages) {
  std::vector<std::string> lines;
  dos::TextFile file;
  if (file.OpenRead(kSettingsFile) == dos::kOk) {
    while (!file.AtEnd()) {
      std::string line;
      dos::Check(file.ReadLine(line, kSettingsLineLength), "read", kSettingsFile);
      lines.push_back(std::move(line));
    }
    dos::Check(file.Close(), "close", kSettingsFile);
  }
  const std::vector<std::string_view> views(lines.begin(), lines.end());
  if (!ReadSettingsLines(settings, views)) ShowSetupMessage(messages);
}

}  // namespace nubis

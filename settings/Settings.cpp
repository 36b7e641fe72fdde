#include "settings/Settings.h"

#include <string>
#include <vector>

#include "dos/Drives.h"
#include "dos/Fatal.h"
#include "dos/FileSystem.h"
#include "dos/IoError.h"
#include "dos/TextFile.h"
#include "settings/WeatherAreas.h"
#include "text/Controls.h"
#include "text/TextUtil.h"

namespace nubis {

namespace {

constexpr std::string_view kSettingsFile = "NUBIS06.INI";
// The new settings are written here first and then renamed over the settings file.
constexpr std::string_view kNewSettingsFile = "NUBIS06.$$$";
// Of the areas left out for their numbers, a warning describes this many.
constexpr std::int32_t kRefusedShown = 5;
// Lines are read whole up to the longest path the host can open, so that a deep
// directory comes back as it was saved.
constexpr std::size_t kSettingsLineLength = 4096;

void ShowSetupMessage(MessageSink& messages) {
  messages.ShowError(
      "Check directory entries in NUBIS06.INI.\rClick /Options/Environment to specify.\r"
      "Also verify existence of directories",
      "Setup incomplete!");
}

// A failed save must not leave the half-written new file behind.
void CheckSave(int error, std::string_view operation, std::string_view file) {
  if (error == 0) return;
  dos::DeleteFile(kNewSettingsFile);
  dos::FatalIoError(error, operation, file);
}

}  // namespace

std::string SettingsNotesText(const SettingsNotes& n) {
  std::string text;
  const auto line = [&text](const std::string& l) {
    if (!text.empty()) text += '\r';
    text += l;
  };
  if (n.controlLines != 0) {
    line(std::to_string(n.controlLines) + " area line(s) hold control characters,");
    line("read as blanks. The first is line " + std::to_string(n.firstControlLine) + ".");
  }
  if (n.refusedCount != 0) {
    line(std::to_string(n.refusedCount) + " area(s) left out, their numbers out of range:");
    for (const std::string& r : n.refused) line(r);
    if (n.refusedCount > static_cast<std::int32_t>(n.refused.size())) {
      line("and " + std::to_string(n.refusedCount - static_cast<std::int32_t>(n.refused.size())) +
           " more.");
    }
  }
  if (n.beyondTable != 0) {
    line(std::to_string(n.beyondTable) + " area(s) beyond the " + std::to_string(kMaxAreas) +
         " of the table left out,");
    line("from line " + std::to_string(n.firstBeyondLine) + " on.");
  }
  if (n.refusedCount != 0 || n.beyondTable != 0) {
    line("The lines left out stay in the file when it is saved.");
  }
  return text;
}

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

Str AreaLine(const WeatherArea& a) {
  return "CFG " + PadRight(a.name, 10, ' ') + IntToText(a.advLatitude) + " " +
         IntToText(a.advLongitude) + " " + IntToText(a.options) + " " +
         PadLeft(a.fromLatitude, 8, ' ') + PadLeft(a.fromLongitude, 8, ' ') +
         PadLeft(a.toLatitude, 8, ' ') + PadLeft(a.toLongitude, 8, ' ') +
         PadLeft(a.width, 6, ' ') + " " + a.fromIcao + " " + a.toIcao;
}

bool ReadSettingsLines(AppSettings& settings, const std::vector<std::string_view>& lines,
                       SettingsNotes* notes) {
  SettingsNotes unused;
  SettingsNotes& n = notes != nullptr ? *notes : unused;
  n = SettingsNotes{};
  settings.areaCount = 0;
  settings.untakenAreaLines.clear();
  // Without the cut of a text: three deep directories are longer than 255 characters.
  std::string collected;
  std::int32_t lineNumber = 0;
  for (std::string_view line : lines) {
    ++lineNumber;
    if (SubText(line, 1, 3) != "CFG") {
      collected.append(line);
      collected.push_back(' ');
      continue;
    }
    // The name goes into the listing and the adventure; the blanks keep the columns.
    std::string areaLine(line);
    if (BlankControls(areaLine) != 0 && n.controlLines++ == 0) n.firstControlLine = lineNumber;
    if (settings.areaCount >= kMaxAreas) {
      if (n.beyondTable++ == 0) n.firstBeyondLine = lineNumber;
      settings.untakenAreaLines.push_back(std::move(areaLine));
      continue;
    }
    const WeatherArea area = ParseAreaLine(areaLine);
    if (const std::optional<std::string> problem = AreaNumbersProblem(area)) {
      if (n.refusedCount++ < kRefusedShown) {
        n.refused.push_back("line " + std::to_string(lineNumber) + ": " +
                            std::string(area.name.view()) + ", " + *problem);
      }
      settings.untakenAreaLines.push_back(std::move(areaLine));
      continue;
    }
    ++settings.areaCount;
    settings.areas[settings.areaCount] = area;
  }
  for (int i = settings.areaCount + 1; i <= kMaxAreas; ++i) settings.areas[i] = WeatherArea{};
  // A first start has an area to choose.
  if (settings.areaCount == 0) {
    settings.areas[1] = WorldArea();
    settings.areaCount = 1;
  }

  if (collected.empty()) {
    // The emulator's directories where its drive C: is mapped; without a mapping C: is
    // the host's root, and the same names below the start directory serve instead.
    const bool mapped = dos::FirstMappedDrive() == 'C';
    settings.obsInputDir = mapped ? "C:\\OBS" : "OBS";
    settings.advCompilerDir = mapped ? "C:\\FLTSIM5\\ADV" : "FLTSIM5\\ADV";
    settings.flightShopDir = mapped ? "C:\\FLTSHOP" : "FLTSHOP";
    return false;
  }
  Words words(collected);
  settings.obsInputDir = words.At(1);
  settings.advCompilerDir = words.At(2);
  settings.flightShopDir = words.At(3);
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
  SettingsNotes notes;
  const bool directories = ReadSettingsLines(settings, views, &notes);
  if (const std::string told = SettingsNotesText(notes); !told.empty()) {
    messages.ShowError(told, kSettingsFile);
  }
  if (!directories) {
    ShowSetupMessage(messages);
    return;
  }
  // All three are checked, so that every missing directory is offered for creation.
  const bool shop = CheckDirectory(settings.flightShopDir, messages);
  const bool compiler = CheckDirectory(settings.advCompilerDir, messages);
  const bool input = CheckDirectory(settings.obsInputDir, messages);
  if (!shop || !compiler || !input) ShowSetupMessage(messages);
}

void SaveSettings(const AppSettings& settings) {
  dos::TextFile file;
  CheckSave(file.CreateNew(kNewSettingsFile), "create", kNewSettingsFile);
  for (const std::string* directory :
       {&settings.obsInputDir, &settings.advCompilerDir, &settings.flightShopDir}) {
    std::string line = *directory;
    UpperCaseInPlace(line);
    CheckSave(file.WriteLine(line), "write", kNewSettingsFile);
  }
  for (int i = 1; i <= settings.areaCount && i <= kMaxAreas; ++i) {
    CheckSave(file.WriteLine(AreaLine(settings.areas[i])), "write", kNewSettingsFile);
  }
  for (const std::string& line : settings.untakenAreaLines) {
    CheckSave(file.WriteLine(line), "write", kNewSettingsFile);
  }
  // On the disk before it takes the old file's name: a power failure after the rename
  // must not leave an empty settings file.
  CheckSave(file.Sync(), "write", kNewSettingsFile);
  CheckSave(file.Close(), "close", kNewSettingsFile);
  CheckSave(dos::ReplaceFile(kNewSettingsFile, kSettingsFile), "replace", kSettingsFile);
  dos::Check(dos::SyncDirectory("."), "sync directory", dos::GetCurrentDirectory());
}

bool CheckDirectory(std::string_view path, MessageSink& messages) {
  if (path.empty()) return true;
  const std::string previous = dos::GetCurrentDirectory();
  if (dos::ChangeDirectory(path) == dos::kOk) {
    dos::Check(dos::ChangeDirectory(previous), "change to directory", previous);
    return true;
  }
  // Asked before anything is made, so that No leaves the disk as it was; a directory
  // that cannot be made is not offered.
  const std::string invalid = "Invalid Directory specified!\r" + std::string(path);
  if (!dos::CanMakeDirectory(path)) {
    messages.ShowError(invalid, "Error");
    return false;
  }
  if (!messages.Confirm(std::string(path) + "\rDirectory not found!\rCreate ?", "Problem")) {
    return false;
  }
  if (dos::MakeDirectory(path) != dos::kOk) {
    messages.ShowError(invalid, "Error");
    return false;
  }
  return true;
}

}  // namespace nubis

#include "ui/AreaDialog.h"

#include <memory>
#include <optional>

#include "context/DecodedReport.h"
#include "run/RunDriver.h"
#include "settings/WeatherAreas.h"
#include "text/TextUtil.h"
#include "tui/Label.h"
#include "tui/Program.h"
#include "ui/AppContext.h"
#include "ui/FramedButton.h"
#include "ui/HelpContexts.h"
#include "ui/Shell.h"

namespace nubis {

using namespace tui;

namespace {

using Field = AreaEditDialog::Field;

constexpr std::string_view kNotInList = "Not in List";
constexpr int kSummaryLineWidth = 49;

struct FieldPlace {
  Rect bounds;
  int maxLength;
  const char* label;
  std::uint16_t helpContext;
};

// The input fields in the order the Tab key visits them.
constexpr FieldPlace kFieldPlaces[] = {
    {{3, 3, 9, 5}, 4, "ICAO", kHelpAreaIcao},
    {{3, 6, 12, 8}, 9, "Lat", kHelpAreaPosition},
    {{13, 6, 23, 8}, 9, "Lon", kHelpAreaPosition},
    {{3, 10, 9, 12}, 4, "ICAO", kHelpAreaIcao},
    {{3, 13, 12, 15}, 9, "Lat", kHelpAreaPosition},
    {{13, 13, 23, 15}, 9, "Lon", kHelpAreaPosition},
    {{3, 15, 12, 17}, 5, "Width", kHelpAreaWidth},
    {{35, 15, 47, 17}, 9, "Save as", kHelpAreaName},
};

std::string_view TextOf(const LabelledInputLine* line) {
  return line->input()->text();
}

// A latitude from the station list ('-33.56', ' 47.28') in the dialog's form: a
// hemisphere letter, and the degrees zero-filled to five characters in the north.
Str StationLatitude(std::string_view text) {
  const Str t = Trim(text, 'B', ' ');
  if (TextToReal(t) < 0) return "S" + SubText(t, 2, 5);
  return "N" + PadLeft(t, 5, '0');
}

Str StationLongitude(std::string_view text) {
  const Str t = Trim(text, 'B', ' ');
  if (TextToReal(t) < 0) return "W" + SubText(t, 2, 6);
  return "E" + PadLeft(t, 6, '0');
}

// The one form every stored position has: the letter, then the number right-aligned
// and zero-filled ("N47.5" becomes "N047.5", "E8" becomes "E000008").
Str NormalPosition(std::string_view text, int digits) {
  return SubText(text, 1, 1) + PadLeft(SubText(text, 2, kMaxText), digits, '0');
}

// The name the station list gives a code; nothing for an empty or unknown one.
Str StationName(const StationDirectory& stations, std::string_view code) {
  if (code.empty()) return Str();
  DecodedReport report;
  if (stations.FindStation(code, report) == 0) return Str();
  return report.stationName;
}

// The texts one side of the area is made of, with the field each belongs to.
struct Side {
  Text<4>& icao;
  Text<9>& latitude;
  Text<9>& longitude;
  Field icaoField, latitudeField, longitudeField;
};

// Checks one side: a known ICAO code gives the position, an unknown one is marked
// beside its field; then the position itself. The first fault is returned. The from
// side's texts are blank-filled to nine characters, the to side's trimmed: the checks
// and the stored form come out the same either way.
std::optional<Field> CheckSide(AppContext& app, Side side, bool fillToNine, Str& stationText) {
  side.icao = Trim(UpperCase(side.icao), 'B', ' ');
  if (side.icao.empty()) {
    stationText.clear();
  } else {
    DecodedReport report;
    if (app.stations.FindStation(side.icao, report) == 0) {
      stationText = kNotInList;
      return side.icaoField;
    }
    stationText = report.stationName;
    side.latitude = StationLatitude(report.latitudeText);
    side.longitude = StationLongitude(report.longitudeText);
  }
  if (fillToNine) {
    side.latitude = PadRight(UpperCase(side.latitude), 9, ' ');
    side.longitude = PadRight(UpperCase(side.longitude), 9, ' ');
  } else {
    side.latitude = UpperCase(Trim(side.latitude, 'B', ' '));
    side.longitude = UpperCase(Trim(side.longitude, 'B', ' '));
  }
  MessageBoxes& boxes = app.shell.boxes();
  if (!ValidLatitude(side.latitude)) {
    boxes.ShowError("Set Fields to Nxx.yy or Sxx.yy, Range 0-90", "Invalid Value for Latitude");
    return side.latitudeField;
  }
  if (!ValidLongitude(side.longitude)) {
    boxes.ShowError("Set Fields to Exxx.yy or Wxxx.yy, Range 0-180", "Invalid Value for Longitude");
    return side.longitudeField;
  }
  return std::nullopt;
}

// All checks in their order, up to the first fault; the station texts follow the codes.
std::optional<Field> CheckArea(AppContext& app, Str& fromText, Str& toText) {
  CurrentArea& a = app.areas.currentArea;
  if (auto fault = CheckSide(app,
                             {a.fromIcao, a.fromLatitude, a.fromLongitude, Field::kFromIcao,
                              Field::kFromLatitude, Field::kFromLongitude},
                             true, fromText)) {
    return fault;
  }
  if (auto fault = CheckSide(app,
                             {a.toIcao, a.toLatitude, a.toLongitude, Field::kToIcao,
                              Field::kToLatitude, Field::kToLongitude},
                             false, toText)) {
    return fault;
  }
  a.width = Trim(a.width, 'B', ' ');
  // The run reads the width as a whole number; a fraction would give it width 0.
  if (!IsNumeric(a.width) || TextToInt(a.width) < 10) {
    app.shell.boxes().ShowError("Area Width must have a numeric value >= 10",
                                "Invalid Value for Area-Width");
    return Field::kWidth;
  }
  // Wider than the settings file takes back.
  if (TextToReal(a.width) > kMaxAreaWidth) {
    app.shell.boxes().ShowError("Area Width must have a numeric value <= 32767",
                                "Invalid Value for Area-Width");
    return Field::kWidth;
  }
  return std::nullopt;
}

// Brings the positions to their one form and stores the area; false when the name was
// refused (its message has been shown) and nothing was stored. `saved` tells whether
// the settings file took it too (a failure has been told; the table keeps it).
bool StoreCurrentArea(AppContext& app, bool& saved) {
  CurrentArea& a = app.areas.currentArea;
  a.fromLatitude = NormalPosition(a.fromLatitude, 5);
  a.fromLongitude = NormalPosition(a.fromLongitude, 6);
  a.toLatitude = NormalPosition(a.toLatitude, 5);
  a.toLongitude = NormalPosition(a.toLongitude, 6);
  a.name = UpperCase(a.name);

  WeatherArea values;
  values.name = a.name;
  values.advLatitude = static_cast<std::uint8_t>(a.advLatitude);
  values.advLongitude = static_cast<std::uint8_t>(a.advLongitude);
  values.options = static_cast<std::uint8_t>(a.options);
  values.fromLatitude = a.fromLatitude;
  values.fromLongitude = a.fromLongitude;
  values.toLatitude = a.toLatitude;
  values.toLongitude = a.toLongitude;
  values.width = a.width;
  values.fromIcao = a.fromIcao;
  values.toIcao = a.toIcao;
  BoxedSink sink(app.shell.boxes());
  if (!StoreArea(app.settings, values, app.areas.areaIndex, sink)) return false;
  // Stored in the table even where the file cannot be written: it is saved later.
  saved = SaveSettingsOrTell(app, "The area " + std::string(Trim(values.name, 'B', ' ')) + " is");
  return true;
}

// Runs the dialog until it is cancelled or its area is stored.
void EditArea(AppContext& app) {
  CurrentArea& area = app.areas.currentArea;
  Program& program = app.shell;
  Group* desktop = program.desktop();
  Str fromText = StationName(app.stations, area.fromIcao);
  Str toText = StationName(app.stations, area.toIcao);
  auto dialog = std::make_unique<AreaEditDialog>(area.name, &app.stations);
  dialog->Load(area);
  dialog->SetStationTexts(fromText, toText);
  for (;;) {
    if (program.ExecView(dialog.get()) != kCmOk || program.quitting()) return;
    dialog->Store(area);
    // The dialog stays on the screen behind the messages of the checks.
    AreaEditDialog* shown = dialog.get();
    desktop->Insert(std::move(dialog));
    std::optional<Field> fault = CheckArea(app, fromText, toText);
    bool saved = false;
    if (!fault && !StoreCurrentArea(app, saved)) fault = Field::kName;
    dialog.reset(static_cast<AreaEditDialog*>(desktop->Remove(shown).release()));
    if (!fault) {
      // Short, for the little room an 80-column status line leaves.
      app.shell.SetStatusHint(area.name.str() +
                              (saved ? " saved" : " kept, not saved in NUBIS06.INI"));
      return;
    }
    dialog->Load(area);
    dialog->SetStationTexts(fromText, toText);
    dialog->FocusField(*fault);
  }
}

}  // namespace

AreaEditDialog::AreaEditDialog(std::string_view title, const StationDirectory* stations)
    : Dialog(Rect{15, 0, 76, 22}, title), stations_(stations) {
  auto text = [this](Rect r, std::string_view s) {
    return Add(std::make_unique<StaticText>(r, s));
  };
  auto field = [this](Field f) {
    const FieldPlace& p = kFieldPlaces[static_cast<int>(f)];
    fields_[static_cast<int>(f)] =
        Add(std::make_unique<LabelledInputLine>(p.bounds, p.maxLength, p.label));
    fields_[static_cast<int>(f)]->helpContext = p.helpContext;
  };
  helpContext = kHelpWeatherArea;
  text({3, 1, 25, 2}, "Set Weather Area...");
  text({3, 2, 18, 4}, "from:");
  field(Field::kFromIcao);
  fromStation_ = text({10, 4, 30, 5}, "");
  text({3, 5, 25, 7}, "or from Position:");
  field(Field::kFromLatitude);
  field(Field::kFromLongitude);
  text({3, 9, 18, 11}, "to:");
  field(Field::kToIcao);
  toStation_ = text({10, 11, 30, 12}, "");
  text({3, 12, 25, 14}, "or to Position:");
  field(Field::kToLatitude);
  field(Field::kToLongitude);
  field(Field::kWidth);
  text({13, 16, 15, 17}, "NM");

  advLatitude_ = Add(std::make_unique<RadioButtons>(
      Rect{35, 2, 56, 4}, std::vector<std::string>{"North [default]", "South"}));
  Add(std::make_unique<Label>(Rect{35, 1, 56, 2}, "ADV-Latitude", advLatitude_));
  advLongitude_ = Add(std::make_unique<RadioButtons>(
      Rect{35, 7, 56, 9}, std::vector<std::string>{"East [default]", "West"}));
  Add(std::make_unique<Label>(Rect{35, 6, 56, 7}, "ADV-Longitude", advLongitude_));
  options_ = Add(std::make_unique<CheckBoxes>(
      Rect{35, 11, 56, 13}, std::vector<std::string>{"Standalone run", "Soundcheck"}));
  Add(std::make_unique<Label>(Rect{35, 10, 56, 11}, "Misc. Settings", options_));
  advLatitude_->helpContext = kHelpAreaHemispheres;
  advLongitude_->helpContext = kHelpAreaHemispheres;
  options_->helpContext = kHelpAreaOptions;
  field(Field::kName);

  Add(std::make_unique<FramedButton>(Rect{17, 18, 32, 21}, "~O~k", kCmOk, kButtonDefault));
  Add(std::make_unique<FramedButton>(Rect{37, 18, 50, 21}, "Cancel", kCmCancel, kButtonNormal));
  FocusField(Field::kFromIcao);
}

void AreaEditDialog::Load(const CurrentArea& a) {
  // A checked position is blank-filled to nine characters; shown so, it would scroll its
  // field to the blanks.
  auto position = [this](Field f, std::string_view text) {
    field(f)->input()->SetText(Trim(text, 'T', ' '));
  };
  field(Field::kFromIcao)->input()->SetText(a.fromIcao);
  position(Field::kFromLatitude, a.fromLatitude);
  position(Field::kFromLongitude, a.fromLongitude);
  field(Field::kToIcao)->input()->SetText(a.toIcao);
  position(Field::kToLatitude, a.toLatitude);
  position(Field::kToLongitude, a.toLongitude);
  field(Field::kWidth)->input()->SetText(a.width);
  field(Field::kName)->input()->SetText(a.name);
  advLatitude_->SetValue(static_cast<std::uint16_t>(a.advLatitude));
  advLongitude_->SetValue(static_cast<std::uint16_t>(a.advLongitude));
  options_->SetValue(static_cast<std::uint16_t>(a.options));
}

void AreaEditDialog::Store(CurrentArea& a) const {
  a.fromIcao = TextOf(field(Field::kFromIcao));
  a.fromLatitude = TextOf(field(Field::kFromLatitude));
  a.fromLongitude = TextOf(field(Field::kFromLongitude));
  a.toIcao = TextOf(field(Field::kToIcao));
  a.toLatitude = TextOf(field(Field::kToLatitude));
  a.toLongitude = TextOf(field(Field::kToLongitude));
  a.width = TextOf(field(Field::kWidth));
  a.name = TextOf(field(Field::kName));
  a.advLatitude = static_cast<std::int16_t>(advLatitude_->value());
  a.advLongitude = static_cast<std::int16_t>(advLongitude_->value());
  a.options = static_cast<std::int16_t>(options_->value());
}

void AreaEditDialog::SetStationTexts(std::string_view from, std::string_view to) {
  fromStation_->SetText(from);
  toStation_->SetText(to);
  // The texts stand for the codes the fields hold now.
  shownCodes_[0] = Trim(UpperCase(TextOf(field(Field::kFromIcao))), 'B', ' ').str();
  shownCodes_[1] = Trim(UpperCase(TextOf(field(Field::kToIcao))), 'B', ' ').str();
}

void AreaEditDialog::HandleEvent(Event& event) {
  View* before = current();
  Dialog::HandleEvent(event);
  if (current() == before) return;
  if (before == field(Field::kFromIcao)) ShowStation(true);
  if (before == field(Field::kToIcao)) ShowStation(false);
}

void AreaEditDialog::ShowStation(bool fromSide) {
  if (stations_ == nullptr) return;
  const Field icao = fromSide ? Field::kFromIcao : Field::kToIcao;
  const std::string code = Trim(UpperCase(TextOf(field(icao))), 'B', ' ').str();
  std::string& shown = shownCodes_[fromSide ? 0 : 1];
  if (code == shown) return;
  shown = code;
  StaticText* text = fromSide ? fromStation_ : toStation_;
  if (code.empty()) {
    text->SetText("");
    return;
  }
  DecodedReport report;
  if (stations_->FindStation(code, report) == 0) {
    text->SetText(kNotInList);
    return;
  }
  // The position Ok takes from the station, in the form it is stored in, shown at once.
  text->SetText(report.stationName);
  field(fromSide ? Field::kFromLatitude : Field::kToLatitude)
      ->input()
      ->SetText(NormalPosition(StationLatitude(report.latitudeText), 5));
  field(fromSide ? Field::kFromLongitude : Field::kToLongitude)
      ->input()
      ->SetText(NormalPosition(StationLongitude(report.longitudeText), 6));
}

void AreaEditDialog::FocusField(Field f) {
  SetCurrent(field(f));
}

std::string DataSelectedText(SummaryLayout layout, const CurrentArea& a,
                             std::string_view obsFileName, std::string_view moduleName) {
  struct Labels {
    const char* input;
    const char* area;
    const char* from;
    const char* to;
    const char* width;
    const char* tail;
  };
  // Rows: no code, only the from code, only the to code, both codes.
  static constexpr Labels kAreaDialog[] = {
      {"Input...: ", "Area....: ", "   From.: ", "   to...: ", "Width...: ", "    "},
      {"Input...: ", "Area....: ", "   From.: ", "   to...: ", "Width...: ", "    "},
      {"Input...: ", "Area....: ", "   from.: ", "   to...: ", "Width...: ", "    "},
      {"Input...: ", "Area....: ", "   from.: ", "   to...: ", "Width...: ", "    "},
  };
  static constexpr Labels kSelectObs[] = {
      {"Input: ", "Area.: ", " from: ", " to..: ", "Width: ", " "},
      {"Input...: ", "Area....: ", "   From.: ", "   to...: ", "Width...: ", "    "},
      {"Input...: ", "Area....: ", "   from.: ", "   to...: ", "Width...: ", "    "},
      {"Input...: ", "Area....: ", "   from.: ", "   to...: ", "Width...: ", "   "},
  };
  const bool fromCode = !a.fromIcao.empty();
  const bool toCode = !a.toIcao.empty();
  const int row = (fromCode ? 1 : 0) + (toCode ? 2 : 0);
  const Labels& l = (layout == SummaryLayout::kAreaDialog ? kAreaDialog : kSelectObs)[row];

  std::string text;
  auto line = [&text](const char* label, const Str& value) {
    text += PadRight(label + value, kSummaryLineWidth, ' ').view();
    text.push_back('\r');
  };
  // The line has room for the end of a path, where the file's name is.
  const std::size_t room = kSummaryLineWidth - std::string_view(l.input).size();
  line(l.input, Str(PathEnd(obsFileName, room)));
  line(l.area, Str(a.name));
  line(l.from, fromCode ? Str(a.fromIcao) : a.fromLatitude + "/" + a.fromLongitude);
  line(l.to, toCode ? Str(a.toIcao) : a.toLatitude + "/" + a.toLongitude);
  // The module beside the width, in the room the line has: the box keeps its size.
  std::string width = (a.width + " NM").str();
  if (!moduleName.empty()) {
    const std::size_t slash = moduleName.find_last_of("\\/:");
    const std::string_view file =
        slash == std::string_view::npos ? moduleName : moduleName.substr(slash + 1);
    width += "   Module: " + std::string(file);
  }
  line(l.width, Str(width));
  text += l.tail;
  return text;
}

bool DeleteAreaAsked(AppContext& app, int n) {
  MessageBoxes& boxes = app.shell.boxes();
  const Str name = AreaName(app.settings, n);
  if (name.empty()) return false;
  if (app.settings.areaCount <= 1) {
    boxes.ShowError("The only area cannot be deleted:\ra run needs one.", "Area not deleted",
                    kHelpDeleteArea);
    return false;
  }
  if (!boxes.Confirm("Delete the weather area\r" + name.str() + " ?", "Delete Area",
                     kHelpDeleteArea)) {
    return false;
  }
  DeleteArea(app.settings, n, app.areas.areaIndex);
  const bool saved = SaveSettingsOrTell(app, "The deletion of area " + name.str() + " is");
  app.shell.SetStatusHint(name.str() + (saved ? " deleted" : " deleted, not saved in NUBIS06.INI"));
  return true;
}

void AreaDialog(AppContext& app) {
  MessageBoxes& boxes = app.shell.boxes();
  AreaSelection& sel = app.areas;
  const ListAction deleteArea{"~D~elete", kKeyDel, kHelpDeleteArea,
                              [&app](int n) { return DeleteAreaAsked(app, n); }};
  sel.areaIndex = boxes.SelectFromList("Flight Area Settings", "Choose Area layout", "Area Name",
                                       [&app](int n) { return AreaName(app.settings, n).str(); },
                                       kHelpAreaChooser, &deleteArea);
  if (app.shell.quitting()) return;
  if (sel.areaIndex != 0) {
    LoadCurrentArea(app.settings, sel.areaIndex, sel.currentArea);
    EditArea(app);
    if (app.shell.quitting()) return;
    if (StandaloneOption(app.settings.areas[static_cast<std::size_t>(sel.areaIndex)].options)) {
      EnableEntryCommand(app.shell, kInsertModuleEntry);
    } else {
      DisableEntryCommand(app.shell, kInsertModuleEntry);
      app.customModuleName.clear();
    }
  }
  const CurrentArea& a = sel.currentArea;
  boxes.ShowInfo(DataSelectedText(SummaryLayout::kAreaDialog, a, app.obsFileName,
                                  app.customModuleName),
                 "Data Selected");
  if (!a.fromIcao.empty() || !a.toIcao.empty()) app.summaryShown = true;
  if (app.summaryShown) {
    boxes.CloseInfo();
    app.summaryShown = false;
  }
}

}  // namespace nubis

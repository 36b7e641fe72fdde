#pragma once
// The Weather-Area dialog: the user picks a stored area, edits its positions (typed, or
// taken from a station's ICAO code), its width, hemispheres and options, and stores it
// under a name; the settings file is rewritten at once. Its end decides whether a custom
// module can be inserted and shows the "Data Selected" summary.

#include <string>
#include <string_view>

#include "decode/StationDirectory.h"
#include "settings/WeatherAreas.h"
#include "tui/CheckBoxes.h"
#include "tui/Dialog.h"
#include "tui/RadioButtons.h"
#include "tui/StaticText.h"
#include "ui/LabelledInputLine.h"

namespace nubis {

struct AppContext;

// The window with its controls, filled from and read back into the area being edited.
class AreaEditDialog : public tui::Dialog {
 public:
  // The fields a check can find at fault, in the order the checks run; the dialog that
  // opens again puts the focus there.
  enum class Field {
    kFromIcao,
    kFromLatitude,
    kFromLongitude,
    kToIcao,
    kToLatitude,
    kToLongitude,
    kWidth,
    kName,
  };

  // With `stations`, a code typed into an ICAO field is looked up as soon as the field
  // is left: the station's name goes beside it and its position into the side's fields.
  explicit AreaEditDialog(std::string_view title, const StationDirectory* stations = nullptr);

  void HandleEvent(tui::Event& event) override;

  void Load(const CurrentArea& area);
  void Store(CurrentArea& area) const;
  // The texts beside the two ICAO fields: a station's name, "Not in List", or nothing.
  void SetStationTexts(std::string_view from, std::string_view to);
  void FocusField(Field field);

  LabelledInputLine* field(Field f) const { return fields_[static_cast<int>(f)]; }
  tui::StaticText* fromStation() const { return fromStation_; }
  tui::StaticText* toStation() const { return toStation_; }
  tui::RadioButtons* advLatitude() const { return advLatitude_; }
  tui::RadioButtons* advLongitude() const { return advLongitude_; }
  tui::CheckBoxes* options() const { return options_; }

 private:
  // Looks the side's code up, when it is not the one looked up last.
  void ShowStation(bool fromSide);

  const StationDirectory* stations_;
  // The codes whose stations the texts beside the fields show.
  std::string shownCodes_[2];
  LabelledInputLine* fields_[8] = {};
  tui::StaticText* fromStation_ = nullptr;
  tui::StaticText* toStation_ = nullptr;
  tui::RadioButtons* advLatitude_ = nullptr;
  tui::RadioButtons* advLongitude_ = nullptr;
  tui::CheckBoxes* options_ = nullptr;
};

// Which "Data Selected" text: the area dialog's, or Select Obs's, whose labels and tail
// differ when the area names no ICAO code.
enum class SummaryLayout { kAreaDialog, kSelectObs };

// Five lines of exactly 49 characters, each ended by a carriage return, and a tail of
// blanks; a line names the ICAO code of its side when the area has one.
// A custom module is named by its file name after the width.
std::string DataSelectedText(SummaryLayout layout, const CurrentArea& area,
                             std::string_view obsFileName, std::string_view moduleName = {});

// The whole dialog, from the area chooser to the summary.
void AreaDialog(AppContext& app);

// Deletes area n of the chooser after the user has said yes to a question that names
// it, and saves the settings; the only area there is stays. True when it was deleted.
bool DeleteAreaAsked(AppContext& app, int n);

}  // namespace nubis

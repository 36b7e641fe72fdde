#include "adventure/AdventureFrame.h"

#include <algorithm>
#include <string>

#include "dos/Fatal.h"
#include "dos/IoError.h"
#include "text/Controls.h"
#include "text/TextUtil.h"

namespace nubis {

namespace {

constexpr std::string_view kAdventureFile = "NUBIS00.TXT";
// Custom module lines are copied up to this many characters.
constexpr std::size_t kModuleLineLength = 255;

void Put(Run& run, std::string_view line) {
  dos::Check(run.adventureFile.WriteLine(line), "write", kAdventureFile);
}

bool HasCustomModule(const Run& run) { return !run.parameters.customModuleName.empty(); }

// Only -1 selects south or west; any other sign value, 0 included, is written as north or east.
void WriteHemispheres(Run& run) {
  Put(run, run.state.latitudeSign == -1 ? "  SOUTH_LATITUDE" : "  NORTH_LATITUDE");
  Put(run, run.state.longitudeSign == -1 ? "  WEST_LONGITUDE" : "  EAST_LONGITUDE");
  Put(run, ";");
  Put(run, "NUBIS_MAIN:");
}

// Station blocks call this subroutine for a clear sky, so both forms of the closing must write it.
void WriteCloudClearing(Run& run) {
  Put(run, "Hauweg:");
  Put(run, "  CLOUDS 3, DELETE");
  Put(run, "  CLOUDS 2, DELETE");
  Put(run, "  CLOUDS 1, DELETE");
  Put(run, "RETURN");
}

// The user's module, copied line by line into a subroutine (as ReadCustomModule read it).
void WriteCustomModule(Run& run) {
  Put(run, "CUSTOM:");
  for (const std::string& line : run.customModule) Put(run, line);
  Put(run, "RETURN");
}

}  // namespace

void ReadCustomModule(Run& run) {
  run.customModule.clear();
  if (!HasCustomModule(run)) return;
  const std::string_view name = run.parameters.customModuleName;
  dos::TextFile module;
  dos::Check(module.OpenRead(name), "open", name);
  // The adventure holds only printable characters: a control character of the module
  // (a tab too) is copied as a blank, and the user is told once.
  std::int32_t controlLines = 0;
  std::int32_t firstControlLine = 0;
  while (!module.AtEnd()) {
    std::string line;
    const int error = module.ReadLine(line, kModuleLineLength);
    // A read that a signal ended (a pipe whose writer stalls) ends the run as the signal
    // does, before anything is written.
    if (error != dos::kOk) dos::EndRunOnBreak();
    dos::Check(error, "read", name);
    run.customModule.push_back(std::move(line));
    if (BlankControls(run.customModule.back()) != 0 && controlLines++ == 0) {
      firstControlLine = static_cast<std::int32_t>(run.customModule.size());
    }
  }
  dos::Check(module.Close(), "close", name);
  if (controlLines != 0) {
    run.messages.ShowError(std::to_string(controlLines) + " line(s) of " + std::string(name) +
                               " hold control characters,\rcopied as blanks. The first is line " +
                               std::to_string(firstControlLine) + ".",
                           "Custom module");
  }
}

Str RunDateTimeText(const RunStartTime& t) {
  return TwoDigits(t.day) + "/" + TwoDigits(t.month) + "/" + IntToText(t.year) + " " +
         IntToText(t.hour) + ":" + TwoDigits(t.minute);
}

void WriteAdventureHeader(Run& run) {
  const RunState& s = run.state;
  if (s.standaloneRun) {
    // The title is a quoted text of the adventure: a double quote in the area's name
    // would end it, so it becomes an apostrophe, as in a station's name.
    std::string area(run.parameters.areaName.view());
    std::replace(area.begin(), area.end(), '"', '\'');
    Put(run, "TITLE \"" + area + " NUBIS " + s.bulletinTime + "\"");
    Put(run, ";");
    Put(run, "DESCRIPTION \"Significant Weather Observations at " + s.bulletinTime + "\"");
    Put(run, "DESCRIPTION \"NUBIS06 generated Real WX-Adv at (dd/mm/yyyy) " +
                 RunDateTimeText(s.runStartTime) + "\"");
    Put(run, ";");
    Put(run, "; BAO(tm) Flight Shop required");
    Put(run, "; For MS-Flight Simulator 5.1 ");
    Put(run, "START_NUBIS:");
    Put(run, "  DECLARE WMO        ; area with WMO-Id.    ");
    Put(run, "  DECLARE vAD        ; Air-Distance      ");
    Put(run, "  DECLARE vADlast    ; last Air-Distance ");
    if (HasCustomModule(run)) {
      Put(run, "  DECLARE vCUSTOM      ; use this for your control");
      Put(run, "  vCustom = 1          ");
    }
    Put(run, "  WMO     = 0");
    // A station block takes over only when vAD < vADlast: starting from 50, a station at 40 does
    // and one at 60 does not. These lines stand before NUBIS_MAIN, so the loop back does not reset
    // them.
    Put(run, "  vADlast = 50");
  } else {
    // The closing sets k=1, so a later pass skips the declarations and keeps the current WMO and
    // vADlast.
    Put(run, "  IF k = 0  THEN                              ");
    Put(run, "       DECLARE WMO        ; area with WMO-Id.    ");
    Put(run, "       DECLARE vAD        ; Air-Distance      ");
    Put(run, "       DECLARE vADlast    ; last Air-Distance ");
    Put(run, "       WMO     = 0");
    Put(run, "       vADlast = 50");
    Put(run, "  ENDIF");
  }
  WriteHemispheres(run);
}

void WriteAdventureClosing(Run& run) {
  Put(run, "  WAIT 5");
  if (run.state.standaloneRun) {
    if (HasCustomModule(run)) Put(run, "     GOSUB CUSTOM");
    // The subroutines must follow this jump, or the main loop would run into them without a GOSUB.
    Put(run, "GOTO NUBIS_MAIN");
    WriteCloudClearing(run);
    if (HasCustomModule(run)) WriteCustomModule(run);
  } else {
    Put(run, "  k=1                                   ");
    // Jumps over the Hauweg subroutine, which would otherwise run once more and meet a RETURN with
    // no caller.
    Put(run, "GOTO ATC_BACK   ; back to ATC gen flight");
    WriteCloudClearing(run);
    Put(run, ";");
    Put(run, "ATC_BACK:   ; und tschuess");
  }
}

}  // namespace nubis

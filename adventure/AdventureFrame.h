#pragma once
// The frame of the adventure source around the station blocks: the header with title,
// declarations and hemisphere statements, and the closing section with the loop back,
// the cloud-clearing subroutine and the custom module. Two forms: a standalone
// adventure, or a module for a flight that Flight Shop generated.

#include "context/Run.h"

namespace nubis {

// Written once per run, just before the block of the first selected station.
void WriteAdventureHeader(Run& run);
// Written once per run, after the last line of the observation file; a standalone run
// copies its custom module (as ReadCustomModule read it) into the closing section.
void WriteAdventureClosing(Run& run);

// Reads the custom module of the run's parameters (none when no name is given) into
// the run: before anything is written, so that a module that cannot be read fails the
// run while nothing has been changed.
void ReadCustomModule(Run& run);

// The run date and time as the header shows it: "05/03/1997 9:07".
Str RunDateTimeText(const RunStartTime& t);

}  // namespace nubis

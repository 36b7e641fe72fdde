#pragma once
// The weather block of one station: when the aircraft comes nearer to this station than
// to the one whose weather is in force, the block switches the simulator's weather to
// this station's report.

#include "context/Run.h"

namespace nubis {

// Appends the block of the current report to the adventure file.
void WriteStationBlock(Run& run);

}  // namespace nubis

#pragma once
// Generations of the adventure source: each run writes NUBIS00.TXT and first renumbers
// the earlier ones (NUBIS00.TXT becomes NUBIS01.TXT, ...), deleting those beyond the
// number kept. A standalone run renumbers the compiled NUBIS??.ADV beside them too.

#include <string_view>

#include "context/Run.h"

namespace nubis {

// Renumbers the older outputs in the run's output directory and creates NUBIS00.TXT
// there, left open as the run's adventure file. The current directory is the same
// afterwards.
void OpenAdventureFile(Run& run);

// Renumbers the generation files NUBIS??<extension> of one directory, keeping
// generations below `keepCount` (moved up by one) and deleting the others. Every
// failure is a fatal file error; nothing is ever overwritten.
void RotateOutputs(std::string_view directory, std::string_view extension, int keepCount);

}  // namespace nubis

#pragma once
// Generations of the adventure source: each run writes NUBIS00.TXT and renumbers the
// earlier ones (NUBIS00.TXT becomes NUBIS01.TXT, ...), deleting those beyond the number
// kept. A standalone run renumbers the compiled NUBIS??.ADV beside them too, each
// together with the source of its generation.
//
// The renumbering comes at the end of a run that has succeeded, once the new files are
// written whole under temporary names (RunOutputs.h). It goes from the highest number
// down and moves a generation only when the one below needs its number: the first free
// number stops it. A generation's files get their new names as second names (hard
// links) before they lose the old ones. So a run killed half-way leaves at most one free
// number between the generations, or one generation under two numbers, never a lost
// file or a source beside another generation's compiled adventure; the next run puts
// the generation together and fills the gap.

#include <string_view>

#include "context/Run.h"

namespace nubis {

// Makes sure that RotateOutputs can do all of its work in `directory` and that
// NUBIS00.TXT is free after it: no generation beyond the kept ones is read-only, no
// name a generation moves to is taken by something that is not a generation (a
// directory). Ends the program with the DOS error number (5) otherwise, before anything
// has been changed.
void CheckRotation(std::string_view directory, bool standalone, int keepCount);

// Renumbers the generation files NUBIS??.TXT (and with `standalone` NUBIS??.ADV) of
// one directory: moves generations 0, 1, ... up by one as far as the first number that
// no generation holds, deleting first those numbered above `keepCount` and, when the
// move reaches it, the one numbered `keepCount`. Every failure is a fatal file error;
// nothing is ever overwritten.
void RotateOutputs(std::string_view directory, bool standalone, int keepCount);

// Finishes the move of a generation that a killed run left under two numbers (its
// files linked under both): the lower number gives its files up to the higher one.
// Nothing is lost either way; this only puts the pair back together.
void FinishInterruptedMove(std::string_view directory);

// "NUBIS07.TXT" for 7 and ".TXT".
std::string GenerationName(int n, std::string_view extension);

}  // namespace nubis

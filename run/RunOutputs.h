#pragma once
// A run commits whole or changes nothing. Its two outputs, the adventure source in the
// output directory and the listing in the start directory, are written under names no
// generation has (NUBIS00.$$$ and NUBIS.$$$); only when the run has succeeded are the
// older generations renumbered and the new files renamed into place. A run that fails
// or is interrupted before that deletes its temporary files; one that is killed leaves
// them for the next run to delete. While a run goes, it holds a lock on both
// directories, so a second run there fails at once and touches nothing.

#include "context/Run.h"

namespace nubis {

// Takes the locks on the start directory (the current one) and the output directory;
// another run holding either ends the program with DOS error 32, having changed
// nothing.
void LockRunDirectories(Run& run);

// Everything a run reads is opened before anything is written: the observation file,
// the custom module of a standalone run (read whole). Then the renumbering and the
// listing's replacement are checked, leftovers of a killed run deleted, and the
// temporary outputs created and opened as the run's adventure and listing files.
void OpenRunOutputs(Run& run);

// After the last line: the temporary outputs written out, synced and closed.
void FinishRunOutputs(Run& run);

// A run that has nothing to put in place: the temporary outputs closed and deleted, the
// locks released; every file is as it was before the run.
void DiscardRunOutputs(Run& run);

// After a file error the program goes on from: every file of the run closed, its locks
// released (FatalIoError has deleted the temporaries already). Reports nothing.
void CloseFailedRun(Run& run);

// The generations renumbered, the new files renamed into place, both directories
// synced; then the locks are released.
void CommitRunOutputs(Run& run);

// "DIR\NAME", or NAME alone for an empty directory.
std::string PathInDirectory(std::string_view directory, std::string_view name);

}  // namespace nubis

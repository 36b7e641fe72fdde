/*
 * Takes a run's two outputs from temporary names to their final ones while the directories are
 * locked. The order of calls is LockRunDirectories, OpenRunOutputs, then either DiscardRunOutputs,
 * or FinishRunOutputs followed by CommitRunOutputs. They share the Run, which holds the locks, the
 * open files and the full temporary paths. Each temporary is registered for deletion at an
 * abnormal end from its creation until it is renamed or discarded.
 */
#include "run/RunOutputs.h"

#include <string>
#include <utility>

#include "adventure/AdventureFrame.h"
#include "dos/Fatal.h"
#include "dos/FileSystem.h"
#include "dos/IoError.h"
#include "run/OutputRotation.h"

namespace nubis {

namespace {

constexpr std::string_view kListingFile = "NUBIS.RPT";
constexpr std::string_view kListingTemporary = "NUBIS.$$$";
constexpr std::string_view kAdventureFile = "NUBIS00.TXT";
constexpr std::string_view kAdventureTemporary = "NUBIS00.$$$";

void LockOrEnd(dos::DirectoryLock& lock, std::string_view directory) {
  const int error = lock.Lock(directory);
  // Told apart from other errors so that the message can give the directory's full path: the start
  // directory comes in as just ".".
  if (error == dos::kSharingViolation) {
    dos::FatalIoError(error, "", "another run is writing in " + dos::ExpandPath(directory));
  }
  dos::Check(error, "open directory", directory);
}

// A temporary file left by a run that was killed: it never becomes a generation. A
// link of that name goes, not the file it points to.
void DeleteLeftover(std::string_view path) {
  dos::Check(dos::RemoveLeftover(path), "delete", path);
}

// The listing is replaced at the end; what could stop that is found now.
void CheckListingReplaceable() {
  std::uint8_t attributes = 0;
  // Attributes that cannot be read, as when there is no listing yet, count as no obstacle.
  if (dos::GetAttributes(kListingFile, attributes) != dos::kOk) return;
  if ((attributes & (dos::kReadOnly | dos::kDirectory)) != 0) {
    dos::FatalIoError(dos::kAccessDenied, "create", kListingFile);
  }
}

void CreateTemporary(dos::TextFile& file, std::string& fullPath, std::string_view path) {
  fullPath = dos::ExpandPath(path);
  dos::Check(file.CreateNew(path), "create", path);
  // Registered only once the file has been created, and by its full path, which still fits if the
  // current directory changes.
  dos::DeleteAtAbnormalEnd(fullPath);
}

// Synced before the rename, so that a final name does not come to stand for data not yet on disk.
// Errors show the final name, not the temporary one.
void SyncAndClose(dos::TextFile& file, std::string_view shownName) {
  dos::Check(file.Sync(), "write", shownName);
  dos::Check(file.Close(), "close", shownName);
}

}  // namespace

std::string PathInDirectory(std::string_view directory, std::string_view name) {
  std::string path(directory);
  // "OUT" gives "OUT\NUBIS00.TXT", but "C:" gives "C:NUBIS00.TXT": a backslash there would turn
  // the drive's current directory into its root.
  if (!path.empty() && path.back() != '\\' && path.back() != '/' && path.back() != ':') {
    path += '\\';
  }
  path += name;
  return path;
}

void LockRunDirectories(Run& run) {
  LockOrEnd(run.startLock, ".");
  const std::string_view output = run.parameters.outputDirectory;
  // One directory for both: its lock is held already, and a second would fail on it.
  if (run.startLock.Holds(output)) return;
  LockOrEnd(run.outputLock, output);
}

void OpenRunOutputs(Run& run) {
  const std::string_view output = run.parameters.outputDirectory;
  const std::string_view obsName = run.parameters.obsFileName;
  dos::Check(run.obsFile.OpenRead(obsName), "open", obsName);
  if (run.state.standaloneRun) ReadCustomModule(run);

  // A run killed while it renumbered may have left a generation under two numbers.
  FinishInterruptedMove(output);
  // Takes the same arguments as RotateOutputs at the commit, and runs after the interrupted move
  // is finished, so it judges the numbering that the commit will meet.
  CheckRotation(output, run.state.standaloneRun, run.parameters.keepCount);
  CheckListingReplaceable();

  const std::string adventureTemporary = PathInDirectory(output, kAdventureTemporary);
  DeleteLeftover(adventureTemporary);
  DeleteLeftover(kListingTemporary);
  CreateTemporary(run.adventureFile, run.adventureTemporary, adventureTemporary);
  CreateTemporary(run.listingFile, run.listingTemporary, kListingTemporary);
}

void FinishRunOutputs(Run& run) {
  SyncAndClose(run.adventureFile, kAdventureFile);
  SyncAndClose(run.listingFile, kListingFile);
}

void DiscardRunOutputs(Run& run) {
  // Closed unwritten: what they hold is thrown away.
  for (auto [file, path] : {std::pair{&run.adventureFile, &run.adventureTemporary},
                            std::pair{&run.listingFile, &run.listingTemporary}}) {
    file->Close();
    DeleteLeftover(*path);
    // Unregistered only after the delete: if that fails, the path is still listed for deletion.
    dos::KeepAtAbnormalEnd(*path);
  }
  run.outputLock.Release();
  run.startLock.Release();
}

void CloseFailedRun(Run& run) {
  run.obsFile.Close();
  run.adventureFile.Close();
  run.listingFile.Close();
  run.outputLock.Release();
  run.startLock.Release();
}

void CommitRunOutputs(Run& run) {
  run.committing = true;
  const std::string_view output = run.parameters.outputDirectory;

  // Older generations move first, to clear the name the new adventure takes.
  RotateOutputs(output, run.state.standaloneRun, run.parameters.keepCount);
  const std::string adventure = PathInDirectory(output, kAdventureFile);
  dos::Check(dos::RenameFile(run.adventureTemporary, adventure),
             "rename " + PathInDirectory(output, kAdventureTemporary) + " to", adventure);
  dos::KeepAtAbnormalEnd(run.adventureTemporary);
  dos::Check(dos::ReplaceFile(run.listingTemporary, kListingFile),
             "rename " + std::string(kListingTemporary) + " to", kListingFile);
  dos::KeepAtAbnormalEnd(run.listingTemporary);

  dos::Check(dos::SyncDirectory(output), "sync directory", output);
  // With one directory for both outputs, the sync above has covered the listing's rename too.
  if (!run.startLock.Holds(output)) {
    const std::string start = dos::GetCurrentDirectory();
    dos::Check(dos::SyncDirectory(start), "sync directory", start);
  }
  run.outputLock.Release();
  run.startLock.Release();
}

}  // namespace nubis

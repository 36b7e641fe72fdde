#include "run/OutputRotation.h"

#include <array>
#include <cctype>
#include <string>

#include "dos/Fatal.h"
#include "dos/IoError.h"
#include "dos/FileFind.h"
#include "dos/FileSystem.h"
#include "text/TextUtil.h"

namespace nubis {

namespace {

// Generation numbers are two digits; the flags leave room for keepCount up to 98.
constexpr int kGenerations = 100;

std::string GenerationName(int n, std::string_view extension) {
  return "NUBIS" + PadLeft(IntToText(n), 2, '0').str() + std::string(extension);
}

// Changes to a directory and back, whatever happens in between short of the end of
// the program.
class DirectoryVisit {
 public:
  explicit DirectoryVisit(std::string_view directory) : previous_(dos::GetCurrentDirectory()) {
    dos::Check(dos::ChangeDirectory(directory), "change to directory", directory);
  }
  ~DirectoryVisit() { Return(); }
  void Return() {
    if (returned_) return;
    returned_ = true;
    dos::Check(dos::ChangeDirectory(previous_), "change to directory", previous_);
  }

 private:
  std::string previous_;
  bool returned_ = false;
};

}  // namespace

void RotateOutputs(std::string_view directory, std::string_view extension, int keepCount) {
  if (keepCount < 0) keepCount = 0;
  if (keepCount > kGenerations - 2) keepCount = kGenerations - 2;
  std::array<bool, kGenerations> present{};

  DirectoryVisit visit(directory);
  dos::FileFinder finder;
  const std::string pattern = "NUBIS??" + std::string(extension);
  for (int found = finder.First(pattern, 0); found == dos::kOk; found = finder.Next()) {
    const std::string& name = finder.found().name;
    // The pattern also matches NUBIS.TXT and NUBIS5.TXT: only two digits count.
    if (name.size() < 7 || !std::isdigit(static_cast<unsigned char>(name[5])) ||
        !std::isdigit(static_cast<unsigned char>(name[6]))) {
      continue;
    }
    const int n = (name[5] - '0') * 10 + (name[6] - '0');
    if (n < keepCount) {
      present[n] = true;
    } else {
      const std::string doomed = GenerationName(n, extension);
      dos::Check(dos::DeleteFile(doomed), "delete", doomed);
    }
  }

  // From the highest number down, so that every new name is free.
  for (int i = keepCount; i >= 0; --i) {
    if (!present[i]) continue;
    const std::string from = GenerationName(i, extension);
    const std::string to = GenerationName(i + 1, extension);
    dos::Check(dos::RenameFile(from, to), "rename " + from + " to", to);
    present[i + 1] = true;
    present[i] = false;
  }
  visit.Return();
}

void OpenAdventureFile(Run& run) {
  const std::string_view directory = run.parameters.outputDirectory.view();
  const int keep = run.parameters.keepCount;
  if (run.state.standaloneRun) RotateOutputs(directory, ".ADV", keep);
  RotateOutputs(directory, ".TXT", keep);

  DirectoryVisit visit(directory);
  dos::Check(run.adventureFile.Create("NUBIS00.TXT"), "create", "NUBIS00.TXT");
  visit.Return();
}

}  // namespace nubis

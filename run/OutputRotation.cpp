#include "run/OutputRotation.h"

#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "dos/Fatal.h"
#include "dos/FileFind.h"
#include "dos/FileSystem.h"
#include "dos/IoError.h"
#include "text/TextUtil.h"

namespace nubis {

namespace {

// Generation numbers are two digits; the flags leave room for keepCount up to 98.
constexpr int kGenerations = 100;
constexpr std::array<std::string_view, 2> kExtensions = {".TXT", ".ADV"};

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

// What a directory holds of the generations, and what the renumbering does there.
struct Plan {
  // present[e][n]: generation n has its file of extension kExtensions[e].
  std::array<std::array<bool, kGenerations>, kExtensions.size()> present{};
  std::vector<std::string> deletions;
  // The generations that move up by one, the highest first.
  std::vector<int> moves;
  std::size_t extensionCount = 1;
};

// Looks at the current directory.
Plan MakePlan(bool standalone, int keepCount) {
  Plan plan;
  plan.extensionCount = standalone ? 2 : 1;
  std::vector<std::string> oldest;  // the files numbered keepCount
  for (std::size_t e = 0; e < plan.extensionCount; ++e) {
    dos::FileFinder finder;
    const std::string pattern = "NUBIS??" + std::string(kExtensions[e]);
    for (int found = finder.First(pattern, 0); found == dos::kOk; found = finder.Next()) {
      const std::string& name = finder.found().name;
      // The pattern also matches NUBIS.TXT and NUBIS5.TXT: only two digits count.
      if (name.size() < 7 || !std::isdigit(static_cast<unsigned char>(name[5])) ||
          !std::isdigit(static_cast<unsigned char>(name[6]))) {
        continue;
      }
      const int n = (name[5] - '0') * 10 + (name[6] - '0');
      if (n < keepCount) {
        plan.present[e][n] = true;
      } else if (n == keepCount) {
        oldest.push_back(GenerationName(n, kExtensions[e]));
      } else {
        plan.deletions.push_back(GenerationName(n, kExtensions[e]));
      }
    }
  }
  int firstFree = 0;
  while (firstFree < keepCount) {
    bool taken = false;
    for (std::size_t e = 0; e < plan.extensionCount; ++e) {
      taken = taken || plan.present[e][firstFree];
    }
    if (!taken) break;
    ++firstFree;
  }
  // The oldest kept generation goes only when the one below needs its number: after a
  // run killed half-way, the gap it left is filled instead, and no second generation
  // is lost for the one run.
  if (firstFree == keepCount) {
    plan.deletions.insert(plan.deletions.end(), oldest.begin(), oldest.end());
  }
  for (int i = firstFree - 1; i >= 0; --i) plan.moves.push_back(i);
  return plan;
}

// Moves generation i up by one, its files together: each gets its new name as a second
// name first, and loses the old one only when all have theirs. A kill in between leaves
// a generation under two numbers, which FinishInterruptedMove recognises; a file system
// without links renames each file at once.
void MoveGeneration(const Plan& plan, int i) {
  std::vector<std::pair<std::string, std::string>> linked;
  for (std::size_t e = 0; e < plan.extensionCount; ++e) {
    if (!plan.present[e][i]) continue;
    const std::string from = GenerationName(i, kExtensions[e]);
    const std::string to = GenerationName(i + 1, kExtensions[e]);
    if (dos::LinkFile(from, to) == dos::kOk) {
      linked.emplace_back(from, to);
    } else {
      dos::Check(dos::RenameFile(from, to), "rename " + from + " to", to);
    }
  }
  for (const auto& [from, to] : linked) {
    dos::Check(dos::UnlinkSecondName(from, to), "rename " + from + " to", to);
  }
}

int ClampKeep(int keepCount) {
  if (keepCount < 0) return 0;
  if (keepCount > kGenerations - 2) return kGenerations - 2;
  return keepCount;
}

// A name that the finder did not report but that exists all the same: a directory.
bool NameTaken(std::string_view name) {
  return dos::FileExists(name) || dos::DirectoryExists(name);
}

}  // namespace

std::string GenerationName(int n, std::string_view extension) {
  return "NUBIS" + PadLeft(IntToText(n), 2, '0').str() + std::string(extension);
}

void CheckRotation(std::string_view directory, bool standalone, int keepCount) {
  keepCount = ClampKeep(keepCount);
  DirectoryVisit visit(directory);
  const Plan plan = MakePlan(standalone, keepCount);
  for (const std::string& doomed : plan.deletions) {
    std::uint8_t attributes = 0;
    if (dos::GetAttributes(doomed, attributes) == dos::kOk && (attributes & dos::kReadOnly) != 0) {
      dos::FatalIoError(dos::kAccessDenied, "delete", doomed);
    }
  }
  // Only the top move goes to a number that no generation holds; every other target is
  // freed by the move before it.
  if (!plan.moves.empty()) {
    const int top = plan.moves.front();
    for (std::size_t e = 0; e < plan.extensionCount; ++e) {
      if (!plan.present[e][top]) continue;
      const std::string from = GenerationName(top, kExtensions[e]);
      const std::string to = GenerationName(top + 1, kExtensions[e]);
      // A name at keepCount is deleted first, unless it is no file.
      const bool deleted = top + 1 == keepCount && dos::FileExists(to);
      if (!deleted && NameTaken(to)) {
        dos::FatalIoError(dos::kAccessDenied, "rename " + from + " to", to);
      }
    }
  }
  const std::string newest = GenerationName(0, ".TXT");
  if (!plan.present[0][0] && NameTaken(newest)) {
    dos::FatalIoError(dos::kAccessDenied, "create", newest);
  }
  visit.Return();
}

void RotateOutputs(std::string_view directory, bool standalone, int keepCount) {
  keepCount = ClampKeep(keepCount);
  DirectoryVisit visit(directory);
  const Plan plan = MakePlan(standalone, keepCount);
  for (const std::string& doomed : plan.deletions) {
    dos::Check(dos::DeleteFile(doomed), "delete", doomed);
  }
  // From the highest number down, so that every new name is free.
  for (const int i : plan.moves) MoveGeneration(plan, i);
  visit.Return();
}

void FinishInterruptedMove(std::string_view directory) {
  DirectoryVisit visit(directory);
  // Only numbers where a file is can be the two ends of a move.
  const Plan found = MakePlan(true, kGenerations - 1);
  for (int n = 0; n + 1 < kGenerations - 1; ++n) {
    bool interrupted = false;
    for (std::size_t e = 0; e < kExtensions.size(); ++e) {
      interrupted = interrupted ||
                    (found.present[e][n] && found.present[e][n + 1] &&
                     dos::SameFile(GenerationName(n, kExtensions[e]),
                                   GenerationName(n + 1, kExtensions[e])));
    }
    if (!interrupted) continue;
    // Generation n was on its way to n + 1: the files that have no new name yet get
    // one, then the old names go.
    for (std::size_t e = 0; e < kExtensions.size(); ++e) {
      if (!found.present[e][n] || found.present[e][n + 1]) continue;
      const std::string from = GenerationName(n, kExtensions[e]);
      const std::string to = GenerationName(n + 1, kExtensions[e]);
      if (dos::LinkFile(from, to) != dos::kOk) {
        dos::Check(dos::RenameFile(from, to), "rename " + from + " to", to);
      }
    }
    for (const std::string_view extension : kExtensions) {
      const std::string from = GenerationName(n, extension);
      const std::string to = GenerationName(n + 1, extension);
      if (dos::SameFile(from, to)) {
        dos::Check(dos::UnlinkSecondName(from, to), "rename " + from + " to", to);
      }
    }
  }
  visit.Return();
}

}  // namespace nubis

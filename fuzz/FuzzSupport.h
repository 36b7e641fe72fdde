#pragma once
// What the fuzz targets share: a scratch directory made once per process, a message sink
// that shows nothing, a clock that stands still, and a fixed station directory of real
// stations in both hemispheres, at sea level and high up.
//
// A fatal file error ends the program with its DOS number. For a fuzz target that can
// only mean a real file failure in the scratch directory, never an input that is merely
// bad, so the targets turn it into an abort, which libFuzzer reports with the input.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "decode/StationDirectory.h"
#include "dos/Clock.h"
#include "dos/MessageSink.h"
#include "context/Run.h"

namespace nubis::fuzz {

// The input as the bytes of a text.
inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

// The process's scratch directory: made on first use (below $TMPDIR or /tmp), with the
// fatal hook installed; removed with all it holds when the process ends normally.
class Scratch {
 public:
  static Scratch& Get();

  const std::string& path() const { return path_; }
  // Writes `bytes` to a file in the scratch directory; `name` may hold a subdirectory.
  void WriteFile(std::string_view name, std::string_view bytes) const;
  void MakeDir(std::string_view name) const;
  // The bytes of a file in the scratch directory ("" when it cannot be read).
  std::string ReadFile(std::string_view name) const;

 private:
  Scratch();
  ~Scratch();
  std::string path_;
};

// The scratch directory as the current directory for as long as it lives, so that a
// crash report written by libFuzzer after an input lands where the fuzzer was started.
class InScratch {
 public:
  InScratch();
  InScratch(const InScratch&) = delete;
  InScratch& operator=(const InScratch&) = delete;
  ~InScratch();

 private:
  std::string previous_;
};

// Aborts, naming the line, when an adventure source holds a statement out of its form:
// whatever the input, the statements hold only numbers and their fixed words.
void CheckStatements(std::string_view adventure);

// Shows nothing and answers every question with no, as the batch front end does.
class QuietSink : public MessageSink {
 public:
  void ShowInfo(std::string_view, std::string_view) override {}
  void CloseInfo() override {}
  void ShowError(std::string_view, std::string_view) override {}
  bool Confirm(std::string_view, std::string_view) override { return false; }
};

// 5 March 1997, 9:07:30.00, standing still: every input decodes the same way each time.
dos::FixedClock MakeClock();

// A fresh directory of the fixed stations.
StationDirectory FixedStations();

// The parameters of a run over an area so wide that every station lies in it; the
// choices pick the hemispheres and the options of the adventure.
RunParameters WholeWorld(std::uint8_t latitudeChoice, std::uint8_t longitudeChoice,
                         std::uint8_t runOptions);

}  // namespace nubis::fuzz

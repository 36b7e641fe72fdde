#pragma once
// The report filter on several threads, for a large observation file.
//
// Helper threads look at the file ahead of the run, each a window of it at a time, read
// on its own (ReadAt), and find stretches: [begin, end) offsets with the counts that the
// filter, starting at a report at `begin`, gives for every report up to `end`. They know
// of each station only what holds for the rest of the run: outside the area, or written
// already. A helper stops at any other report and guesses where the next one begins, as
// the plain way would read it.
//
// The run stays the judge: it reads the file in order as always, and where a stretch
// begins exactly at the run's offset it adds the stretch's counts and moves past it;
// anywhere else it reads on its own way, the filter and the plain way, up to the next
// stretch. A stretch it has passed is dropped, so a wrong guess costs time, never a byte
// of output. Every report the run keeps is decoded by the run's own thread, in order, and
// so is every random draw.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "context/Run.h"
#include "run/StationVerdicts.h"
#include "run/ReportFilter.h"

namespace nubis {

class ParallelFilter {
 public:
  // For a run whose file is worth it (Run::parallelReading), with the helpers started;
  // null for any other run, which reads on one thread.
  static std::unique_ptr<ParallelFilter> For(Run& run);

  ParallelFilter(const ParallelFilter&) = delete;
  ParallelFilter& operator=(const ParallelFilter&) = delete;
  // Stops the helpers and waits for them.
  ~ParallelFilter();

  // At the file's offset: when a stretch begins there, adds its counts to the run, moves
  // the file past it and returns true. Otherwise false, and `most` becomes how many
  // characters from the offset on the run may read its own way before the next stretch
  // begins (no limit when none is known).
  bool Take(Run& run, std::size_t& most);

  // The run has written station n: its later reports are duplicates.
  void Written(std::uint16_t n);

 private:
  struct Stretch {
    std::uint64_t begin;
    std::uint64_t end;
    FilterTally tally;
  };
  // Reports between stretches that the run reads its own way, with their text, which
  // the run then need not read from the file again.
  struct Gap {
    std::uint64_t begin;
    std::uint64_t end;
    std::size_t text;  // where its text begins in the window's `texts`
  };
  // The stretches and gaps of one window, each in the order of the file.
  struct Window {
    std::uint64_t index = 0;
    bool done = false;  // the stretches of window `index` are here
    bool busy = false;  // a helper looks at a window for this slot
    std::vector<Stretch> stretches;
    std::vector<Gap> gaps;
    std::string texts;
  };

  ParallelFilter(const Run& run, std::uint64_t windowSize, std::uint64_t windows,
                 unsigned helpers);
  void Help();
  // The stretches of window k into `out`; `buffer` holds a window and its slack.
  void Look(std::uint64_t k, char* buffer, Window& out) const;
  // When the run is to read its own way from `at` and a gap begins there, hands the
  // gap's text to the file as what it reads next.
  void Hand(Run& run, std::uint64_t at);
  // Window k, done (waits for it); null when the helpers have failed.
  const Window* WaitFor(std::uint64_t k);
  // Lets the helpers reuse the windows before k.
  void Release(std::uint64_t k);

  const dos::TextFile& file_;
  // What the helpers may count: outside the area and written already (set by the run's
  // thread, read by the helpers); a station the run may keep for the rest.
  StationVerdicts verdicts_;
  const std::uint64_t windowSize_;
  const std::uint64_t windows_;  // how many windows the file holds

  std::mutex mutex_;
  // Told only when someone waits: the run for a window (`runWaits_`), a helper for a
  // slot (`helpersWaiting_`). A wake that nobody needs costs more than the work saved.
  std::condition_variable windowDone_;
  std::condition_variable slotFree_;
  bool runWaits_ = false;
  unsigned helpersWaiting_ = 0;
  std::vector<Window> slots_;  // window k in slot k % slots_.size()
  std::uint64_t next_ = 0;     // the next window a helper takes
  std::uint64_t oldest_ = 0;   // the first window the run has not let go
  bool stopping_ = false;
  bool failed_ = false;  // a helper could not go on: the run reads on its own
  std::vector<std::thread> helpers_;

  // The run's side: the window it is in and the first of its stretches not yet passed.
  std::uint64_t current_ = 0;
  const Window* window_ = nullptr;
  std::size_t cursor_ = 0;
  std::size_t gapCursor_ = 0;
};

}  // namespace nubis

#include "run/ParallelFilter.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "decode/StationDirectory.h"
#include "decode/StationSelection.h"
#include "dos/Break.h"
#include "dos/Fatal.h"
#include "dos/IoError.h"
#include "dos/Processors.h"
#include "run/RunDriver.h"

namespace nubis {

namespace {

// Helpers taken when the count is left to the program: more gain little, since the
// run's own thread reads the file in order and reads the reports the helpers leave.
constexpr unsigned kMostHelpers = 8;
// What a helper reads beyond its window, for the report that crosses the window's end.
constexpr std::size_t kSlack = 2048;
// What a helper reads before its window, for the line the window begins in.
constexpr std::size_t kBefore = 128;
constexpr char kEndOfText = 0x1A;  // Ctrl-Z
// A report the plain way would read as more lines than this is not followed.
constexpr int kMostPlainLines = 64;
// The longest run of reports between two stretches whose text the run is handed.
constexpr std::size_t kMostGapText = 16384;

// Where the report at `at` ends as the plain way reads it (ReadObsLine, JoinLines): a
// bulletin header line and the line after it, or the lines up to the first that holds
// "=" among the characters the run reads of it; null when that end is not before `end`.
const char* PlainReportEnd(const char* at, const char* end) {
  const char* p = at;
  for (int k = 0; k < kMostPlainLines; ++k) {
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    if (lf == nullptr) return nullptr;
    const std::size_t length = std::min(static_cast<std::size_t>(lf - p), kObsLineLength);
    const bool header = k == 0 && length >= 2 && p[0] == '#' && p[1] == '#';
    const bool ends = !header && std::memchr(p, '=', length) != nullptr;
    p = lf + 1;
    if (ends) return p;
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<ParallelFilter> ParallelFilter::For(Run& run) {
  const Run::ParallelReading& settings = run.parallelReading;
  const dos::TextFile& file = run.obsFile;
  if (!file.IsRegularFile() || file.SizeAtOpen() < settings.minimumSize ||
      run.messages.ShowsProgress() || settings.windowSize == 0) {
    return nullptr;
  }
  unsigned helpers = settings.threads;
  if (helpers == 0) helpers = std::min(dos::UsableProcessors() - 1, kMostHelpers);
  if (helpers == 0) return nullptr;
  const std::uint64_t windows = (file.SizeAtOpen() + settings.windowSize - 1) / settings.windowSize;
  std::unique_ptr<ParallelFilter> filter;
  try {
    filter.reset(new ParallelFilter(run, settings.windowSize, windows, helpers));
  } catch (...) {
    return nullptr;  // without the memory for it: the run reads on one thread
  }
  // What the helpers may count: the area test, asked here once for every station, holds
  // for the whole run; a written station is written for the rest of it.
  for (std::uint16_t n = 1; n <= run.stations.stationCount(); ++n) {
    if (run.stations.station(n).written) {
      filter->verdicts_.SetWritten(n);
    } else if (!StationInRunArea(run, n)) {
      filter->verdicts_.SetOutside(n);
    }
  }
  // The helpers leave the signals to this thread, which looks at the break.
  const dos::BreakSignalsBlocked blocked;
  try {
    for (unsigned k = 0; k < helpers; ++k) filter->helpers_.emplace_back(&ParallelFilter::Help, filter.get());
  } catch (...) {
    // Fewer helpers than asked for, or none: the run is the same either way.
  }
  if (filter->helpers_.empty()) return nullptr;
  return filter;
}

ParallelFilter::ParallelFilter(const Run& run, std::uint64_t windowSize, std::uint64_t windows,
                               unsigned helpers)
    : file_(run.obsFile),
      verdicts_(run.stations),
      windowSize_(windowSize),
      windows_(windows),
      slots_(3 * helpers + 3) {}

ParallelFilter::~ParallelFilter() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  slotFree_.notify_all();
  for (std::thread& helper : helpers_) helper.join();
}

void ParallelFilter::Written(std::uint16_t n) {
  verdicts_.SetWritten(n);
}

void ParallelFilter::Help() {
  try {
    const std::unique_ptr<char[]> buffer(new char[kBefore + windowSize_ + kSlack]);
    Window found;
    for (;;) {
      std::uint64_t k = 0;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        ++helpersWaiting_;
        slotFree_.wait(lock, [this] {
          return stopping_ || next_ >= windows_ ||
                 (next_ < oldest_ + slots_.size() && !slots_[next_ % slots_.size()].busy);
        });
        --helpersWaiting_;
        if (stopping_ || next_ >= windows_) return;
        k = next_++;
        Window& slot = slots_[k % slots_.size()];
        slot.busy = true;
        slot.done = false;
      }
      const auto clear = [&found] {
        found.stretches.clear();
        found.gaps.clear();
        found.texts.clear();
      };
      clear();
      try {
        Look(k, buffer.get(), found);
      } catch (...) {
        clear();  // no stretches: the run reads this window its own way
      }
      bool wake = false;
      bool wakeHelper = false;
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        Window& slot = slots_[k % slots_.size()];
        slot.index = k;
        slot.stretches.swap(found.stretches);
        slot.gaps.swap(found.gaps);
        slot.texts.swap(found.texts);
        slot.done = true;
        slot.busy = false;
        wake = runWaits_;
        // A helper may wait for this very slot, released meanwhile.
        wakeHelper = helpersWaiting_ != 0 && k < oldest_;
      }
      if (wake) windowDone_.notify_one();
      if (wakeHelper) slotFree_.notify_one();
    }
  } catch (...) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      failed_ = true;
    }
    windowDone_.notify_all();
  }
}

void ParallelFilter::Look(std::uint64_t k, char* buffer, Window& out) const {
  // The window, the characters before it (the line it begins in) and the slack after it.
  const std::uint64_t base = k * windowSize_;
  const std::uint64_t from = base - std::min<std::uint64_t>(base, kBefore);
  std::size_t got = 0;
  if (file_.ReadAt(from, buffer, static_cast<std::size_t>(base - from + windowSize_ + kSlack),
                   got) != dos::kOk) {
    return;  // the run reads it its own way, and sees the error there
  }
  const char* end = buffer + got;
  // A Ctrl-Z ends the text.
  if (const void* eot = std::memchr(buffer, kEndOfText, got)) end = static_cast<const char*>(eot);
  const char* const windowBegin = buffer + (base - from);
  if (windowBegin >= end) return;
  const char* const windowEnd = std::min(end, windowBegin + windowSize_);
  const auto offset = [&](const char* p) { return from + static_cast<std::uint64_t>(p - buffer); };

  // Where the window's first report begins, as the walk through the window before ends
  // the report it is in: after the line the window begins in (after the report that
  // follows it too when that line is a bulletin header), and then after the lines that
  // begin with blanks, which go on a report.
  const char* at = windowBegin;
  if (windowBegin != buffer && windowBegin[-1] != '\n') {
    const char* line = windowBegin;
    while (line != buffer && line[-1] != '\n') --line;
    const bool lineKnown = line != buffer || from == 0;
    const bool header = lineKnown && end - line >= 2 && line[0] == '#' && line[1] == '#';
    const void* lf = std::memchr(windowBegin, '\n', static_cast<std::size_t>(end - windowBegin));
    if (lf == nullptr) return;
    at = static_cast<const char*>(lf) + 1;
    if (header && (at = PlainReportEnd(at, end)) == nullptr) return;
  }
  while (at < windowEnd && *at == ' ') {
    const void* lf = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
    if (lf == nullptr) return;
    at = static_cast<const char*>(lf) + 1;
  }
  FilterStops stops;
  stops.onBreak = true;
  stops.after = windowEnd;
  // The reports left since the last stretch, from `gap` on.
  const char* gap = nullptr;
  const auto closeGap = [&](const char* to) {
    if (gap == nullptr) return;
    const auto size = static_cast<std::size_t>(to - gap);
    if (size <= kMostGapText) {
      out.gaps.push_back(Gap{offset(gap), offset(to), out.texts.size()});
      out.texts.append(gap, size);
    }
    gap = nullptr;
  };
  while (at < windowEnd && dos::BreakGuard::Pending() == 0) {
    FilterTally tally;
    std::uint16_t ask = 0;
    const char* stop = TakeCountedFrom(at, end, verdicts_, stops, tally, ask);
    if (stop != at) {
      closeGap(at);
      out.stretches.push_back(Stretch{offset(at), offset(stop), tally});
      at = stop;
      continue;
    }
    // A report the run reads its own way: the next begins where the plain way ends it.
    const char* next = PlainReportEnd(at, end);
    if (next == nullptr) return;
    if (gap == nullptr) gap = at;
    at = next;
  }
  closeGap(at);
}

const ParallelFilter::Window* ParallelFilter::WaitFor(std::uint64_t k) {
  std::unique_lock<std::mutex> lock(mutex_);
  const Window& slot = slots_[k % slots_.size()];
  if (!(slot.done && slot.index == k) && helpersWaiting_ != 0) slotFree_.notify_all();
  runWaits_ = true;
  windowDone_.wait(lock, [&] { return failed_ || (slot.done && slot.index == k); });
  runWaits_ = false;
  if (failed_) return nullptr;
  return &slot;
}

void ParallelFilter::Release(std::uint64_t k) {
  bool wake = false;
  {
    // A slot's stretches stay until a helper takes it for a later window. The helpers
    // that wait are woken once half the slots are free (or when the run waits itself),
    // not for every window: a wake costs the run more than a window's work.
    const std::lock_guard<std::mutex> lock(mutex_);
    oldest_ = std::max(oldest_, k);
    wake = helpersWaiting_ != 0 && 2 * (oldest_ + slots_.size() - next_) >= slots_.size();
  }
  if (wake) slotFree_.notify_all();
}

void ParallelFilter::Hand(Run& run, std::uint64_t at) {
  // Only where the file's buffer is all taken: the text would be read next.
  if (!run.obsFile.Unread().empty()) return;
  const std::vector<Gap>& gaps = window_->gaps;
  while (gapCursor_ < gaps.size() && gaps[gapCursor_].begin < at) ++gapCursor_;
  if (gapCursor_ == gaps.size() || gaps[gapCursor_].begin != at) return;
  const Gap& gap = gaps[gapCursor_];
  run.obsFile.Provide(std::string_view(window_->texts)
                          .substr(gap.text, static_cast<std::size_t>(gap.end - gap.begin)));
}

bool ParallelFilter::Take(Run& run, std::size_t& most) {
  most = static_cast<std::size_t>(-1);
  const std::uint64_t at = run.obsFile.Offset();
  const std::uint64_t k = at / windowSize_;
  if (k >= windows_) return false;
  if (window_ == nullptr || current_ != k) {
    if (k > oldest_) Release(k);
    window_ = WaitFor(k);
    current_ = k;
    cursor_ = 0;
    gapCursor_ = 0;
    if (window_ == nullptr) return false;
  }
  const std::vector<Stretch>& stretches = window_->stretches;
  while (cursor_ < stretches.size() && stretches[cursor_].begin < at) ++cursor_;
  if (cursor_ < stretches.size()) {
    const Stretch& stretch = stretches[cursor_];
    if (stretch.begin == at) {
      ++cursor_;
      ++run.parallelReading.stretchesTaken;
      stretch.tally.AddTo(run);
      dos::Check(run.obsFile.SkipTo(stretch.end), "read", run.parameters.obsFileName);
      return true;
    }
    most = static_cast<std::size_t>(stretch.begin - at);
    Hand(run, at);
    return false;
  }
  // Past this window's last stretch: up to the next window's first.
  if (k + 1 < windows_) {
    const Window* next = WaitFor(k + 1);
    if (next != nullptr && !next->stretches.empty() && next->stretches.front().begin > at) {
      most = static_cast<std::size_t>(next->stretches.front().begin - at);
    }
  }
  Hand(run, at);
  return false;
}

}  // namespace nubis

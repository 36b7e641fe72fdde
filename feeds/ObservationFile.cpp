#include "feeds/ObservationFile.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <set>

#include "feeds/Report.h"

namespace nubis::feeds {

namespace {

constexpr std::string_view kIndent = "     ";

std::string TwoDigits(int n) {
  return std::string{static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

}  // namespace

std::vector<std::string> ReportLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  auto room = [&] { return kMaxObsLineLength - (lines.empty() ? 0 : kIndent.size()); };
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = text.find(' ', i);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(i, end - i);
    i = end + 1;
    // The last word carries the "=" and must have room for it.
    const std::size_t need = word.size() + (i >= text.size() ? 1 : 0);
    if (!line.empty() && line.size() + 1 + need > room()) {
      lines.push_back((lines.empty() ? "" : std::string(kIndent)) + line);
      line.clear();
    }
    // A word longer than a line (no report has one) is cut where the line ends.
    while (word.size() + 1 > room() && line.empty()) {
      const std::size_t take = room() - 1;
      lines.push_back((lines.empty() ? "" : std::string(kIndent)) + std::string(word.substr(0, take)));
      word.remove_prefix(take);
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  line += '=';
  lines.push_back((lines.empty() ? "" : std::string(kIndent)) + line);
  return lines;
}

int ObservationFile::Begin(std::string_view inputName, Format format) {
  InputCounts c;
  c.name = std::string(inputName);
  c.format = format;
  counts_.push_back(std::move(c));
  dropped_.push_back(0);
  return static_cast<int>(counts_.size()) - 1;
}

void ObservationFile::AddCounts(int input, const ReadResult& read) {
  counts_[input].unreadable += read.unreadable;
  counts_[input].longLines += read.longLines;
}

void ObservationFile::Add(std::string_view inputName, Format format, const ReadResult& read) {
  const int input = Begin(inputName, format);
  for (const SourceReport& s : read.reports) Add(input, s);
  AddCounts(input, read);
}

void ObservationFile::Add(int input, const SourceReport& s) {
  // An "=" ends a report wherever it stands: text after it is another report (two
  // pasted on one line) or none, never part of this one, which the run would end
  // there.
  std::vector<std::string_view> pieces;
  for (std::string_view rest = s.text; !rest.empty();) {
    const std::size_t end = rest.find('=');
    const std::string_view piece = rest.substr(0, end);
    if (piece.find_first_not_of(" \t\r\n") != std::string_view::npos) pieces.push_back(piece);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  if (pieces.empty()) ++counts_[input].unreadable;
  // A time given beside the text is the first report's.
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    AddPiece(pieces[i], i == 0 ? s.time : std::nullopt, input);
  }
}

void ObservationFile::AddPiece(std::string_view text, const std::optional<UtcTime>& time,
                               int input) {
  InputCounts& c = counts_[input];
  const std::optional<Report> r = ReadReport(text);
  if (!r || r->nil) {
    ++c.unreadable;
    return;
  }
  if (r->forecast) {
    ++c.forecasts;
    return;
  }
  ++c.read;
  c.controls += CountControls(text);
  Entry e;
  e.station = r->station;
  e.text = r->text;
  e.input = input;
  e.order = read_++;
  std::optional<UtcTime> t = time;
  if (!t) t = ResolveDayTime(r->timeGroup, reference_);
  if (t) {
    e.dated = true;
    e.time = *t;
  }
  // The newest stays; of two of the same time, the one read first. Undated ones lose to
  // dated ones.
  const std::string_view key = keepAll_ ? std::string_view(e.text) : std::string_view(e.station);
  const auto it = byKey_.find(key);
  if (it == byKey_.end()) {
    entries_.push_back(std::move(e));
    const Entry& kept = entries_.back();
    byKey_.emplace(keepAll_ ? std::string_view(kept.text) : std::string_view(kept.station),
                   entries_.size() - 1);
    return;
  }
  const std::size_t slot = it->second;
  Entry& old = entries_[slot];
  const bool newer = e.dated && (!old.dated || e.time > old.time);
  if (!newer) {
    ++dropped_[input];
    return;
  }
  ++dropped_[old.input];
  byKey_.erase(it);
  old = std::move(e);
  byKey_.emplace(keepAll_ ? std::string_view(old.text) : std::string_view(old.station), slot);
}

std::vector<std::string> ObservationFile::Lines() {
  for (std::size_t i = 0; i < counts_.size(); ++i) {
    InputCounts& c = counts_[i];
    c.kept = c.undated = c.tooOld = 0;
    c.duplicates = dropped_[i];
  }
  newest_.reset();
  for (const Entry& e : entries_) {
    if (e.dated && (!newest_ || e.time > *newest_)) newest_ = e.time;
  }
  const std::int64_t oldest =
      newest_ && maxAgeHours_ > 0 ? newest_->Minutes() - std::int64_t{maxAgeHours_} * 60 : INT64_MIN;
  // Newest first, undated last; among equal times the one read first.
  std::vector<const Entry*> kept;
  std::set<std::string_view> stations;
  for (const Entry& e : entries_) {
    if (e.dated && e.time.Minutes() < oldest) {
      ++counts_[e.input].tooOld;
      continue;
    }
    kept.push_back(&e);
  }
  std::sort(kept.begin(), kept.end(), [](const Entry* a, const Entry* b) {
    if (a->dated != b->dated) return a->dated;
    if (a->dated && a->time != b->time) return a->time > b->time;
    return a->order < b->order;
  });
  for (const Entry* e : kept) {
    ++counts_[e->input].kept;
    if (!e->dated) ++counts_[e->input].undated;
    stations.insert(e->station);
  }
  stations_ = static_cast<int>(stations.size());

  std::vector<std::string> lines;
  bulletins_ = 0;
  bool undated = false;
  std::optional<UtcTime> hour;
  for (const Entry* e : kept) {
    if (e->dated) {
      UtcTime h = e->time;
      h.minute = 0;
      if (!hour || h != *hour) {
        lines.push_back("##" + TwoDigits(h.day) + TwoDigits(h.hour) + "00");
        hour = h;
        ++bulletins_;
      }
    } else {
      // Reports of no known time have no header line to carry: they come last, as a
      // bulletin of their own.
      undated = true;
    }
    for (std::string& l : ReportLines(e->text)) lines.push_back(std::move(l));
  }
  if (undated) ++bulletins_;
  return lines;
}

}  // namespace nubis::feeds

// Micro-benchmarks of the weather run's hot path, on real reports.
//
// Usage: nubis_bench [benchmark flags] START_DIR CORPUS [OBS_FILE]
//
// START_DIR is a start directory of make_bench_data.py (ICAO.DAT of 2000 stations and a
// NUBIS06.INI whose first area keeps a few hundred of them); CORPUS the real reports,
// one a line; OBS_FILE an observation file for the report filter's benchmark. Output
// goes to /dev/null: the adventure file keeps its own buffering and its write calls, and
// no disk takes part.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "adventure/StationBlock.h"
#include "decode/ReportDecoder.h"
#include "decode/StationDirectory.h"
#include "decode/StationSelection.h"
#include "dos/Clock.h"
#include "dos/MessageSink.h"
#include "context/Run.h"
#include "run/ReportFilter.h"
#include "run/RunDriver.h"
#include "run/StationVerdicts.h"
#include "settings/Settings.h"
#include "text/TextUtil.h"

namespace nubis {
namespace {

constexpr std::string_view kSink = "/dev/null";

// The clock of a batch run: the real time of day (the cloud decoder reads it for its
// seeds), and no pauses.
class BenchClock : public dos::SystemClock {
 public:
  void Delay(unsigned) override {}
};

class SilentSink : public MessageSink {
 public:
  void ShowInfo(std::string_view, std::string_view) override {}
  void CloseInfo() override {}
  void ShowError(std::string_view, std::string_view) override {}
  bool Confirm(std::string_view, std::string_view) override { return false; }
};

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "nubis_bench: cannot read " << path << "\n";
    std::exit(2);
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The lines of a file, CR LF or LF, empty lines left out.
std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(ReadWholeFile(path));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// What every benchmark shares, read once: the station lines, the area and the reports.
struct Data {
  std::vector<std::string> stationLines;
  RunParameters parameters;
  std::vector<std::string> reports;  // upper-cased and cut as the run hands them over
};

Data& TheData() {
  static Data data;
  return data;
}

void LoadData(const std::string& startDir, const std::string& corpus) {
  Data& d = TheData();
  d.stationLines = Lines(startDir + "/ICAO.DAT");
  AppSettings settings;
  const std::vector<std::string> settingLines = Lines(startDir + "/NUBIS06.INI");
  ReadSettingsLines(settings, std::vector<std::string_view>(settingLines.begin(), settingLines.end()));
  const WeatherArea& area = settings.areas[1];
  RunParameters& p = d.parameters;
  p.obsFileName = "BENCH.OBS";
  p.areaName = area.name;
  p.adventureLatitudeChoice = area.advLatitude;
  p.adventureLongitudeChoice = area.advLongitude;
  p.runOptions = area.options;
  p.fromLatitudeText = area.fromLatitude;
  p.fromLongitudeText = area.fromLongitude;
  p.toLatitudeText = area.toLatitude;
  p.toLongitudeText = area.toLongitude;
  p.widthText = area.width;
  for (const std::string& line : Lines(corpus)) d.reports.push_back(UpperCase(line).str());
}

// A run context as RunWeather sets it up, writing its adventure to the sink.
struct BenchRun {
  BenchRun() : run(stations, clock, sink) {
    std::vector<std::string_view> lines(TheData().stationLines.begin(),
                                        TheData().stationLines.end());
    stations.LoadLines(lines);
    run.parameters = TheData().parameters;
    run.standardOutput = &discarded;
    run.random.SeedFromTime(clock.GetTime());
    StartRun(run);
    run.state.adventureHeaderWritten = true;  // the header is not what is measured
    if (run.adventureFile.Create(kSink) != 0) {
      std::cerr << "nubis_bench: cannot write " << kSink << "\n";
      std::exit(2);
    }
  }

  StationDirectory stations;
  BenchClock clock;
  SilentSink sink;
  std::ostringstream discarded;
  Run run;
};

// The reports of the corpus whose station the run writes: those of a first pass that
// made a block.
std::vector<std::string> KeptReports() {
  BenchRun b;
  std::vector<std::string> kept;
  for (const std::string& report : TheData().reports) {
    const std::int32_t before = b.run.counters.stationsWritten;
    DecodeReport(b.run, report);
    b.run.report.listingLine.clear();
    if (b.run.counters.stationsWritten != before) kept.push_back(report);
  }
  return kept;
}

// DecodeReport with WriteStationBlock for reports of kept stations: the work of every
// report that makes a block. The written flags are cleared after each pass over the
// reports, so that each is kept again (a pass has each station once).
void BM_DecodeKeptReport(benchmark::State& state) {
  static const std::vector<std::string> kept = KeptReports();
  BenchRun b;
  std::size_t i = 0;
  for (auto _ : state) {
    DecodeReport(b.run, kept[i]);
    b.run.report.listingLine.clear();
    if (++i == kept.size()) {
      i = 0;
      b.run.stations.ClearWritten();
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.counters["kept_reports"] = static_cast<double>(kept.size());
}
BENCHMARK(BM_DecodeKeptReport);

// DecodeReport over the whole corpus again and again: after the first pass every station
// has been written, so this is the cost of a report of a large file, a duplicate or a
// station outside the area.
void BM_DecodeMixedReport(benchmark::State& state) {
  const std::vector<std::string>& reports = TheData().reports;
  BenchRun b;
  for (const std::string& report : reports) DecodeReport(b.run, report);
  std::size_t i = 0;
  for (auto _ : state) {
    DecodeReport(b.run, reports[i]);
    b.run.report.listingLine.clear();
    if (++i == reports.size()) i = 0;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_DecodeMixedReport);

// The decoded reports of the kept stations as their blocks were written (the run resets
// a report's values after its block).
class KeptReportRecorder : public RunObserver {
 public:
  void StationWritten(std::uint16_t, const DecodedReport& report) override {
    reports.push_back(report);
  }
  std::vector<DecodedReport> reports;
};

// WriteStationBlock alone, for the decoded values of kept reports: each of the first 64
// in a run context of its own, taken in turn, so that the blocks differ from one call
// to the next as they do in a run.
void BM_WriteStationBlock(benchmark::State& state) {
  constexpr std::size_t kRuns = 64;
  KeptReportRecorder recorder;
  {
    BenchRun b;
    b.run.observer = &recorder;
    for (const std::string& report : TheData().reports) {
      DecodeReport(b.run, report);
      b.run.report.listingLine.clear();
      if (recorder.reports.size() == kRuns) break;
    }
  }
  BenchRun b;
  std::vector<std::unique_ptr<Run>> runs;
  for (const DecodedReport& report : recorder.reports) {
    runs.push_back(std::make_unique<Run>(b.stations, b.clock, b.sink));
    Run& run = *runs.back();
    run.state = b.run.state;
    run.report = report;
    if (run.adventureFile.Create(kSink) != 0) {
      std::cerr << "nubis_bench: cannot write " << kSink << "\n";
      std::exit(2);
    }
  }
  std::size_t i = 0;
  for (auto _ : state) {
    WriteStationBlock(*runs[i]);
    if (++i == runs.size()) i = 0;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_WriteStationBlock);

// FindStation over 2000 stations with the station codes of the corpus, found or not.
void BM_FindStation(benchmark::State& state) {
  BenchRun b;
  std::vector<Text<4>> codes;
  for (const std::string& report : TheData().reports) {
    const int n = WordCount(report);
    for (int k = 1; k <= n; ++k) {
      if (WordAt(report, k).size() == 4) {
        codes.push_back(WordAt(report, k));
        break;
      }
    }
  }
  std::size_t i = 0;
  std::int64_t found = 0;
  for (auto _ : state) {
    found += b.stations.FindStation(codes[i], b.run.report) != 0;
    if (++i == codes.size()) i = 0;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.counters["found_share"] =
      static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FindStation);

// FindStation of the last station of the table: the longest walk of a linear search.
void BM_FindLastStation(benchmark::State& state) {
  BenchRun b;
  const Text<4> code = b.stations.station(b.stations.stationCount()).icaoCode;
  for (auto _ : state) benchmark::DoNotOptimize(b.stations.FindStation(code, b.run.report));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_FindLastStation);

// The area test for the positions of all 2000 stations, in seconds of arc.
void BM_IsInsideArea(benchmark::State& state) {
  BenchRun b;
  const RunState& s = b.run.state;
  const double fromLat = PositionToSeconds(s.areaFromLatitude);
  const double fromLon = PositionToSeconds(s.areaFromLongitude);
  const double toLat = PositionToSeconds(s.areaToLatitude);
  const double toLon = PositionToSeconds(s.areaToLongitude);
  const auto width = static_cast<std::int16_t>(TextToInt(s.areaWidthText));
  std::vector<std::pair<double, double>> positions;
  for (std::uint16_t n = 1; n <= b.stations.stationCount(); ++n) {
    const StationRecord& r = b.stations.station(n);
    positions.emplace_back(PositionToSeconds(r.latitudeText), PositionToSeconds(r.longitudeText));
  }
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(IsInsideArea(fromLat, fromLon, toLat, toLon, positions[i].first,
                                          positions[i].second, width));
    if (++i == positions.size()) i = 0;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_IsInsideArea);

// JoinReport of a report on one line: nothing more to read.
void BM_JoinReportOneLine(benchmark::State& state) {
  const std::vector<std::string>& reports = TheData().reports;
  std::vector<std::string> lines;
  for (const std::string& r : reports) {
    if (r.size() < 79) lines.push_back(r + "=");
  }
  BenchRun b;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(JoinReport(b.run, lines[i]));
    if (++i == lines.size()) i = 0;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_JoinReportOneLine);

// JoinReport of a report over two lines: the second comes from the observation file, a
// file of continuation lines that is opened again when it runs out.
void BM_JoinReportTwoLines(benchmark::State& state) {
  const std::string path = "bench-join.obs";
  {
    std::ofstream out(path, std::ios::binary);
    for (int k = 0; k < 10000; ++k) out << "      BKN020 OVC080 12/08 Q1013 NOSIG=\r\n";
  }
  const std::string first = "EDDF 121350Z 27012KT 240V300 9999 -RA FEW012 SCT025";
  BenchRun b;
  b.run.obsFile.OpenRead(path);
  for (auto _ : state) {
    if (b.run.obsFile.AtEnd()) {
      state.PauseTiming();
      b.run.obsFile.OpenRead(path);
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(JoinReport(b.run, first));
  }
  b.run.obsFile.Close();
  std::remove(path.c_str());
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_JoinReportTwoLines);

// The report filter alone, over an observation file in memory handed to it in pieces of
// the observation buffer's size, as nubis-run hands it the file on one thread: no reading,
// no decoding, no progress. Every station counts as one outside the area once the filter
// has asked (a run asks the selection once a station); what the filter leaves for the
// plain way is passed over a line at a time. Items: the reports the filter counted.
void BM_FilterCountedReports(benchmark::State& state, const std::string* obs) {
  StationDirectory stations;
  std::vector<std::string_view> lines(TheData().stationLines.begin(),
                                      TheData().stationLines.end());
  stations.LoadLines(lines);
  StationVerdicts verdicts(stations);
  constexpr std::size_t kPiece = 128 * 1024;
  const FilterStops stops;
  std::int64_t counted = 0;
  for (auto _ : state) {
    FilterTally tally;
    for (std::size_t at = 0; at < obs->size();) {
      const char* const begin = obs->data() + at;
      const char* const end = begin + std::min(kPiece, obs->size() - at);
      const char* p = begin;
      for (;;) {
        std::uint16_t ask = 0;
        p = TakeCountedFrom(p, end, verdicts, stops, tally, ask);
        if (ask == 0) break;
        verdicts.SetOutside(ask);
      }
      if (p == end) {
        at += static_cast<std::size_t>(end - begin);
      } else {
        const void* lineEnd = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        const char* next = lineEnd != nullptr ? static_cast<const char*>(lineEnd) + 1 : end;
        at += static_cast<std::size_t>(next - begin);
      }
    }
    counted += tally.linesRead;
    benchmark::DoNotOptimize(tally);
    // Each pass asks again, so that each measures the same.
    for (std::uint16_t n = 1; n <= stations.stationCount(); ++n) verdicts.SetAsk(n);
  }
  state.SetItemsProcessed(counted);
}

}  // namespace
}  // namespace nubis

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: nubis_bench [benchmark flags] START_DIR CORPUS [OBS_FILE]\n";
    return 2;
  }
  nubis::LoadData(argv[1], argv[2]);
  // The filter's benchmark, over OBS_FILE when one is given.
  static std::string obs;
  if (argc == 4) {
    obs = nubis::ReadWholeFile(argv[3]);
    benchmark::RegisterBenchmark("BM_FilterCountedReports", nubis::BM_FilterCountedReports, &obs)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

#pragma once
// Today's reports from the services: the aviation weather data service's API, asked by
// box in tiles of at most as many reports as it answers at once, or by station list;
// or NOAA's cycle file of one hour of the whole world, kept to the area.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "feeds/Area.h"
#include "feeds/Http.h"
#include "feeds/ReportFormats.h"
#include "feeds/StationPositions.h"

namespace nubis::feeds {

enum class Source { kAviationWeather, kNoaa };

inline constexpr const char* kAviationWeatherUrl = "https://aviationweather.gov";
inline constexpr const char* kNoaaUrl = "https://tgftp.nws.noaa.gov";

struct FetchRequest {
  Source source = Source::kAviationWeather;
  std::string baseUrl;                // without a trailing "/"
  std::vector<Box> boxes;             // within -180..180 (WrapBoxes)
  std::vector<std::string> stations;  // instead of boxes
  int hours = 2;
  int noaaHour = 0;                   // UTC hour of the cycle file
  int answerLimit = 400;              // the service's most reports in one answer
  double tileSize = 20.0;             // degrees: the largest tile asked for at first
  double smallestTile = 0.25;         // degrees: no tile is cut smaller
  int maxRequests = 500;              // requests at most, the tiles cut smaller included
};

struct FetchProgress {
  int done = 0;
  int total = 0;
  int reports = 0;
};

struct FetchResult {
  ReadResult counts;  // the reports went to the sink
  Format format = Format::kPlain;
  std::vector<std::string> warnings;
};

// The format of the answers of a request.
Format FetchFormat(const FetchRequest& request);

// Throws FetchError. Each answer's reports go to `sink` as soon as it is read, and the
// answer is let go: nothing of it is held until the end. `positions` (the station
// list) keeps NOAA's reports to the boxes; `progress` is told after every request.
FetchResult Fetch(const FetchRequest& request, PoliteClient& client,
                  const std::map<std::string, Position>& positions, const ReportSink& sink,
                  const std::function<void(const FetchProgress&)>& progress);

// The URL of one request to the data service.
std::string AviationWeatherUrl(const std::string& base, const std::string& selection, int hours);

}  // namespace nubis::feeds

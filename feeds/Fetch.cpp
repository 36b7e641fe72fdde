/*
 * Turns a request into GETs through PoliteClient and hands the reports to the sink. The box and
 * station way works off a queue: an answer as large as the service gives is dropped unread and
 * smaller pieces take its place at the front, as long as the limits on size and requests allow.
 * The NOAA way reads one file and filters it by station or position. A FetchError from the client
 * passes straight through, so reports handed over before it stay with the sink, while counts and
 * warnings are lost.
 */
#include "feeds/Fetch.h"

#include <deque>
#include <set>

#include "feeds/Report.h"

namespace nubis::feeds {

namespace {

// Counts lines with at least one character above a space: blank lines and a lone CR add nothing,
// and a last line without LF still counts.
int CountLines(std::string_view body) {
  int n = 0;
  bool content = false;
  for (char c : body) {
    if (c == '\n') {
      n += content ? 1 : 0;
      content = false;
    } else if (static_cast<unsigned char>(c) > ' ') {
      content = true;
    }
  }
  return n + (content ? 1 : 0);
}

void AddCounts(ReadResult& to, const ReadResult& from) {
  to.unreadable += from.unreadable;
  to.longLines += from.longLines;
}

std::string Join(const std::vector<std::string>& codes, std::size_t from, std::size_t to) {
  std::string s;
  for (std::size_t i = from; i < to; ++i) {
    if (!s.empty()) s += ',';
    s += codes[i];
  }
  return s;
}

FetchResult FetchAviationWeather(const FetchRequest& request, PoliteClient& client,
                                 const ReportSink& sink,
                                 const std::function<void(const FetchProgress&)>& progress) {
  FetchResult result;
  result.format = Format::kPlain;
  // Work items: a box, or a run of the station list.
  struct Item {
    bool byStations = false;
    Box box;
    std::size_t from = 0, to = 0;
  };
  std::deque<Item> work;
  if (request.stations.empty()) {
    for (const Box& b : request.boxes) {
      for (const Box& t : Tiles(b, request.tileSize)) work.push_back({false, t, 0, 0});
    }
  } else {
    // Each station gives a report or more an hour; a run of them that answers with as
    // many as the service gives at most is halved.
    const std::size_t chunk = std::max<std::size_t>(
        1, static_cast<std::size_t>(request.answerLimit / (3 * std::max(1, request.hours))));
    // With the defaults, 400 / (3 * 2) makes runs of 66 stations. The lower bound of 1 matters
    // when many hours bring the division to 0, since a step of 0 would never end this loop.
    for (std::size_t i = 0; i < request.stations.size(); i += chunk) {
      work.push_back({true, {}, i, std::min(request.stations.size(), i + chunk)});
    }
  }
  FetchProgress p;
  p.total = static_cast<int>(work.size());
  int fullTiles = 0;  // answers at the service's most that are not asked again smaller
  int asked = 0;      // requests made
  // Whether `more` further requests keep the fetch within its most.
  auto room = [&](std::size_t more) {
    // The item just answered is in asked and no longer in work. With 500 requests at most and 100
    // asked, 396 waiting still leave room for 4 quarters, 397 do not.
    return static_cast<std::size_t>(asked) + work.size() + more <=
           static_cast<std::size_t>(request.maxRequests);
  };
  while (!work.empty()) {
    const Item item = work.front();
    work.pop_front();
    const std::string selection = item.byStations
                                      ? "ids=" + Join(request.stations, item.from, item.to)
                                      : "bbox=" + BoxText(item.box);
    std::string body = client.Get(AviationWeatherUrl(request.baseUrl, selection, request.hours));
    ++asked;
    const int answered = CountLines(body);
    if (answered >= request.answerLimit) {
      // The service stopped at its limit: ask again in smaller pieces, as long as the
      // pieces are not too small and the requests not too many.
      if (item.byStations && item.to - item.from > 1 && room(2)) {
        const std::size_t mid = item.from + (item.to - item.from) / 2;
        // The later half goes in first so that the earlier one is asked next. Nothing of the full
        // answer has reached the sink, so asking again repeats no report. The total grows by one
        // because two items replace one that is not counted as done.
        work.push_front({true, {}, mid, item.to});
        work.push_front({true, {}, item.from, mid});
        ++p.total;
        continue;
      }
      // The test is on the halved side, and the small allowance keeps rounding from refusing a
      // half of exactly smallestTile. With 0.25, a tile of 20 degrees can go down to 0.3125, whose
      // half is too small.
      const double tiny = request.smallestTile - 1e-9;
      if (!item.byStations && (item.box.north - item.box.south) / 2 >= tiny &&
          (item.box.east - item.box.west) / 2 >= tiny && room(4)) {
        const std::vector<Box> q = Quarters(item.box);
        for (auto it = q.rbegin(); it != q.rend(); ++it) work.push_front({false, *it, 0, 0});
        p.total += 3;
        continue;
      }
      ++fullTiles;
    }
    // A full answer that cannot be cut is read here too. BoxText rounds outwards, so neighbouring
    // tiles can overlap and the sink may get the same report twice.
    const ReadResult read = ReadReports(body, Format::kPlain, [&](SourceReport&& s) {
      ++p.reports;
      sink(std::move(s));
    });
    body = std::string();
    AddCounts(result.counts, read);
    ++p.done;
    if (progress) progress(p);
  }
  if (fullTiles > 0) {
    result.warnings.push_back("the service keeps answering full: " + std::to_string(fullTiles) +
                              (request.stations.empty() ? " tiles" : " requests") +
                              " may miss reports");
  }
  return result;
}

FetchResult FetchNoaa(const FetchRequest& request, PoliteClient& client,
                      const std::map<std::string, Position>& positions, const ReportSink& sink,
                      const std::function<void(const FetchProgress&)>& progress) {
  FetchResult result;
  result.format = Format::kNoaa;
  char name[16];
  std::snprintf(name, sizeof name, "%02dZ.TXT", request.noaaHour);
  std::string body = client.Get(request.baseUrl + "/data/observations/metar/cycles/" + name);
  const std::set<std::string> wanted(request.stations.begin(), request.stations.end());
  int unknown = 0;
  int kept = 0;
  int notReports = 0;
  // A station list takes precedence over the boxes; positions are looked up only without one, so
  // unknown stays 0 when stations are named.
  result.counts = ReadReports(body, Format::kNoaa, [&](SourceReport&& s) {
    const std::optional<Report> r = ReadReport(s.text);
    if (!r) {
      ++notReports;
      return;
    }
    bool keep = false;
    if (!wanted.empty()) {
      keep = wanted.contains(r->station);
    } else if (const auto it = positions.find(r->station); it != positions.end()) {
      for (const Box& b : request.boxes) {
        keep = keep || Contains(b, it->second.latitude, it->second.longitude);
      }
    } else {
      ++unknown;
    }
    if (keep) {
      ++kept;
      sink(std::move(s));
    }
  });
  body = std::string();
  // Added after ReadReports has returned, because its result replaces counts as a whole.
  result.counts.unreadable += notReports;
  if (unknown > 0) {
    result.warnings.push_back(std::to_string(unknown) +
                              " reports of stations that ICAO.DAT does not list were left out");
  }
  if (progress) progress({1, 1, kept});
  return result;
}

}  // namespace

std::string AviationWeatherUrl(const std::string& base, const std::string& selection, int hours) {
  return base + "/api/data/metar?format=raw&hours=" + std::to_string(hours) + "&" + selection;
}

// Must agree with the format that the two fetch functions put into their results.
Format FetchFormat(const FetchRequest& request) {
  return request.source == Source::kNoaa ? Format::kNoaa : Format::kPlain;
}

FetchResult Fetch(const FetchRequest& request, PoliteClient& client,
                  const std::map<std::string, Position>& positions, const ReportSink& sink,
                  const std::function<void(const FetchProgress&)>& progress) {
  if (request.source == Source::kNoaa) return FetchNoaa(request, client, positions, sink, progress);
  return FetchAviationWeather(request, client, sink, progress);
}

}  // namespace nubis::feeds

/*
 * Asks one of two sources for reports through the client, one request after another, and gathers
 * what is read from the answers. The data service is asked piece by piece from a work queue, and a
 * piece whose answer reaches the limit is replaced by smaller ones where it can be cut. The NOAA
 * path makes a single request for one hour and filters the reports afterwards by station or box. A
 * FetchError from the client ends the run, and what was gathered until then is lost.
 */
#include "feeds/Fetch.h"

#include <deque>
#include <set>

#include "feeds/Report.h"

namespace nubis::feeds {

namespace {

// Lines with nothing above a space are not counted, and a last line needs no line end. The result
// is compared with the answer limit, so it relies on the raw format giving one report a line.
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

void Append(ReadResult& to, ReadResult&& from) {
  to.unreadable += from.unreadable;
  for (SourceReport& r : from.reports) to.reports.push_back(std::move(r));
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
  // A station list takes the place of the boxes, which are then ignored.
  if (request.stations.empty()) {
    for (const Box& b : request.boxes) {
      for (const Box& t : Tiles(b, request.tileSize)) work.push_back({false, t, 0, 0});
    }
  } else {
    // Each station gives a report or more an hour; a run of them that answers with as
    // many as the service gives at most is halved.
    const std::size_t chunk = std::max<std::size_t>(
        1, static_cast<std::size_t>(request.answerLimit / (3 * std::max(1, request.hours))));
    // With a limit of 400 and 2 hours a chunk is 400 / 6 = 66 stations. The inner max keeps zero
    // hours from dividing by zero, the outer one keeps i moving when the quotient is 0.
    for (std::size_t i = 0; i < request.stations.size(); i += chunk) {
      work.push_back({true, {}, i, std::min(request.stations.size(), i + chunk)});
    }
  }
  FetchProgress p;
  p.total = static_cast<int>(work.size());
  while (!work.empty()) {
    const Item item = work.front();
    work.pop_front();
    const std::string selection = item.byStations
                                      ? "ids=" + Join(request.stations, item.from, item.to)
                                      : "bbox=" + BoxText(item.box);
    const std::string body = client.Get(AviationWeatherUrl(request.baseUrl, selection, request.hours));
    const int answered = CountLines(body);
    if (answered >= request.answerLimit) {
      // The service stopped at its limit: ask again in smaller pieces.
      if (item.byStations && item.to - item.from > 1) {
        // The capped answer is dropped, so its reports do not come in twice. The halves go to the
        // front, the second one first, so that they are asked for in list order.
        const std::size_t mid = item.from + (item.to - item.from) / 2;
        work.push_front({true, {}, mid, item.to});
        work.push_front({true, {}, item.from, mid});
        ++p.total;
        continue;
      }
      // Both sides must still be larger than smallestTile. With 0.25, a tile of 20 degrees is
      // halved down to 0.3125, cut once more to 0.15625 and then left whole, so the cutting ends.
      if (!item.byStations && item.box.north - item.box.south > request.smallestTile &&
          item.box.east - item.box.west > request.smallestTile) {
        const std::vector<Box> q = Quarters(item.box);
        for (auto it = q.rbegin(); it != q.rend(); ++it) work.push_front({false, *it, 0, 0});
        // Four items replace one, hence 3 more. done is not raised for a piece that was cut, so it
        // meets total when the queue runs empty.
        p.total += 3;
        continue;
      }
      // This piece cannot be cut further: its answer is kept as it is, with a warning.
      result.warnings.push_back("the service gave its most (" + std::to_string(answered) +
                                " reports) for " + selection + "; some may be missing");
    }
    ReadResult read = ReadReports(body, Format::kPlain);
    p.reports += static_cast<int>(read.reports.size());
    Append(result.reports, std::move(read));
    ++p.done;
    if (progress) progress(p);
  }
  return result;
}

FetchResult FetchNoaa(const FetchRequest& request, PoliteClient& client,
                      const std::map<std::string, Position>& positions,
                      const std::function<void(const FetchProgress&)>& progress) {
  FetchResult result;
  result.format = Format::kNoaa;
  char name[16];
  // Two digits with a leading zero: hour 6 asks for 06Z.TXT.
  std::snprintf(name, sizeof name, "%02dZ.TXT", request.noaaHour);
  const std::string body =
      client.Get(request.baseUrl + "/data/observations/metar/cycles/" + name);
  ReadResult all = ReadReports(body, Format::kNoaa);
  result.reports.unreadable = all.unreadable;
  const std::set<std::string> wanted(request.stations.begin(), request.stations.end());
  int unknown = 0;
  for (SourceReport& s : all.reports) {
    const std::optional<Report> r = ReadReport(s.text);
    if (!r) {
      ++result.reports.unreadable;
      continue;
    }
    bool keep = false;
    if (!wanted.empty()) {
      // A station list decides alone; positions are not looked up, so no station counts as
      // unknown.
      keep = wanted.contains(r->station);
    } else if (const auto it = positions.find(r->station); it != positions.end()) {
      for (const Box& b : request.boxes) {
        // The boxes are joined by "or", so a report on the shared edge of two boxes is still kept
        // once.
        keep = keep || Contains(b, it->second.latitude, it->second.longitude);
      }
    } else {
      ++unknown;
    }
    if (keep) result.reports.reports.push_back(std::move(s));
  }
  if (unknown > 0) {
    result.warnings.push_back(std::to_string(unknown) +
                              " reports of stations that ICAO.DAT does not list were left out");
  }
  if (progress) progress({1, 1, static_cast<int>(result.reports.reports.size())});
  return result;
}

}  // namespace

// The selection goes in as it stands, so it must already be fit for a URL, such as
// "ids=LOWW,LOWI".
std::string AviationWeatherUrl(const std::string& base, const std::string& selection, int hours) {
  return base + "/api/data/metar?format=raw&hours=" + std::to_string(hours) + "&" + selection;
}

FetchResult Fetch(const FetchRequest& request, PoliteClient& client,
                  const std::map<std::string, Position>& positions,
                  const std::function<void(const FetchProgress&)>& progress) {
  if (request.source == Source::kNoaa) return FetchNoaa(request, client, positions, progress);
  return FetchAviationWeather(request, client, progress);
}

}  // namespace nubis::feeds

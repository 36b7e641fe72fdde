#include "briefing/MapProjection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace nubis {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSecondsPerDegree = 3600.0;
constexpr double kSecondsPerMile = 60.0;
// Near a pole a degree of longitude is next to nothing; the map keeps it at a twentieth
// of a degree of latitude, which still shows the area.
constexpr double kLeastLongitudeScale = 0.05;

// The area's ellipse in degrees: its centre, its half axes and the route's direction.
struct Ellipse {
  MapPoint centre;
  double semiMajor = 0;  // along the route
  double semiMinor = 0;
  double focus = 0;          // the centre's distance to either position
  double east = 1, north = 0;  // the route's direction, a unit vector
  bool empty = false;        // no point inside
};

Ellipse AreaEllipse(const AreaSeconds& a, const MapProjection& p) {
  const double fromLon = p.Continuous(a.fromLongitude / kSecondsPerDegree);
  const double toLon = p.Continuous(a.toLongitude / kSecondsPerDegree);
  const double dLon = toLon - fromLon;
  const double dLat = (a.toLatitude - a.fromLatitude) / kSecondsPerDegree;
  const double d = std::hypot(dLat, dLon);
  const double w = a.width / 2.0 * kSecondsPerMile / kSecondsPerDegree;
  const double limit = w + std::sqrt(d * d + w * w);
  Ellipse e;
  e.centre = {(a.fromLatitude + a.toLatitude) / 2 / kSecondsPerDegree, (fromLon + toLon) / 2};
  e.semiMajor = limit / 2;
  e.focus = d / 2;
  e.semiMinor = std::sqrt(std::max(0.0, e.semiMajor * e.semiMajor - e.focus * e.focus));
  // A negative width leaves no point inside: the distances to the two positions add up
  // to their distance at least, more than the limit.
  e.empty = limit < d;
  if (d > 0) {
    e.east = dLon / d;
    e.north = dLat / d;
  }
  return e;
}

}  // namespace

double MapProjection::Continuous(double longitude) const {
  if (!shortWay_) return longitude;
  return reference_ + ShortLongitudeDifference(longitude * kSecondsPerDegree,
                                               reference_ * kSecondsPerDegree) /
                          kSecondsPerDegree;
}

MapProjection MapProjection::ForArea(const AreaSeconds& area) {
  MapProjection p;
  p.shortWay_ = CrossesDateLine(area.fromLongitude, area.toLongitude);
  p.reference_ = area.fromLongitude / kSecondsPerDegree;
  p.middleLatitude_ = (area.fromLatitude + area.toLatitude) / 2 / kSecondsPerDegree;
  const double k = std::max(std::cos(p.middleLatitude_ * kPi / 180), kLeastLongitudeScale);

  const Ellipse e = AreaEllipse(area, p);
  const double halfLon = std::hypot(e.semiMajor * e.east, e.semiMinor * e.north);
  const double halfLat = std::hypot(e.semiMajor * e.north, e.semiMinor * e.east);
  // A margin around everything that is drawn, and at least a degree of latitude across,
  // as much east-west.
  const double spanLon = std::max(2 * halfLon, 1.0 / k);
  const double spanLat = std::max(2 * halfLat, 1.0);
  const double marginLon = std::max(spanLon * 0.08, 0.3 / k);
  const double marginLat = std::max(spanLat * 0.08, 0.3);
  p.scale_ = std::min(MapFrame::kMapWidth / ((spanLon + 2 * marginLon) * k),
                      MapFrame::kMapHeight / (spanLat + 2 * marginLat));
  p.xScale_ = p.scale_ * k;
  p.west_ = e.centre.longitude - MapFrame::kMapWidth / 2 / p.xScale_;
  p.north_ = e.centre.latitude + MapFrame::kMapHeight / 2 / p.scale_;
  return p;
}

std::vector<MapPoint> AreaOutline(const AreaSeconds& area, const MapProjection& p) {
  const Ellipse e = AreaEllipse(area, p);
  std::vector<MapPoint> ring;
  if (e.empty) return ring;
  constexpr int kPoints = 180;
  for (int i = 0; i < kPoints; ++i) {
    const double t = 2 * kPi * i / kPoints;
    const double along = e.semiMajor * std::cos(t);
    const double across = e.semiMinor * std::sin(t);
    ring.push_back({e.centre.latitude + along * e.north + across * e.east,
                    e.centre.longitude + along * e.east - across * e.north});
  }
  return ring;
}

double GraticuleStep(double span) {
  static constexpr std::array<double, 10> kSteps = {0.25, 0.5, 1, 2, 5, 10, 15, 20, 30, 45};
  for (double s : kSteps) {
    if (span / s <= 9) return s;
  }
  return 90;
}

std::string DegreeLabel(double value, char plus, char minus) {
  // A map that runs past 180 degrees, even more than once round, names each meridian
  // as it is on the earth.
  if (std::fabs(value) > 180) value = std::remainder(value, 360);
  if (value == -180) value = 180;
  const double a = std::fabs(value);
  char text[32];
  if (std::fabs(a - std::round(a)) < 1e-9) {
    std::snprintf(text, sizeof text, "%d", static_cast<int>(std::round(a)));
  } else {
    std::snprintf(text, sizeof text, "%.2f", a);
    // 0.50 -> 0.5, 0.25 stays
    std::string t = text;
    while (t.back() == '0') t.pop_back();
    std::snprintf(text, sizeof text, "%s", t.c_str());
  }
  std::string label = text;
  label += "\xC2\xB0";  // degree sign, UTF-8
  if (a > 1e-9 && std::fabs(a - 180) > 1e-9) label += value > 0 ? plus : minus;
  return label;
}

}  // namespace nubis

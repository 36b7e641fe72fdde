#pragma once
// Where the weather map shows a position. Latitudes are drawn at one scale and
// longitudes at their true scale for the area's middle latitude, so that a mile east is
// as long on the map as a mile north there; an area across the 180th meridian takes every
// longitude the short way round from its "from" position, as its area test does, and so
// the map runs on past 180 degrees instead of across the world.

#include <string>
#include <utility>
#include <vector>

#include "decode/StationSelection.h"

namespace nubis {

// The picture: a title band, the map, and a band for the legend and the scale.
struct MapFrame {
  static constexpr int kWidth = 1000;
  static constexpr int kHeight = 760;
  static constexpr double kLeft = 20;
  static constexpr double kTop = 64;
  static constexpr double kMapWidth = 960;
  static constexpr double kMapHeight = 580;
  static constexpr double kRight = kLeft + kMapWidth;
  static constexpr double kBottom = kTop + kMapHeight;
  static constexpr double kLegendTop = kBottom + 14;
};

// A position in degrees as the map takes it: the latitude, and the longitude made
// continuous across the 180th meridian for an area that crosses it.
struct MapPoint {
  double latitude = 0;
  double longitude = 0;
};

class MapProjection {
 public:
  // The projection that shows the whole of the area's outline with a margin.
  static MapProjection ForArea(const AreaSeconds& area);

  // A longitude in degrees as the map runs: as it is, or for an area across the 180th
  // meridian its difference to the "from" position's taken the short way round.
  double Continuous(double longitude) const;
  double X(double longitude) const { return XAt(Continuous(longitude)); }
  // The x of a longitude that is continuous already (an outline's, or one moved by 360).
  double XAt(double continuous) const { return MapFrame::kLeft + (continuous - west_) * xScale_; }
  double Y(double latitude) const { return MapFrame::kTop + (north_ - latitude) * scale_; }

  double west() const { return west_; }  // the continuous longitude at the left edge
  double east() const { return west_ + MapFrame::kMapWidth / xScale_; }
  double north() const { return north_; }
  double south() const { return north_ - MapFrame::kMapHeight / scale_; }
  double scale() const { return scale_; }    // pixels per degree of latitude
  double xScale() const { return xScale_; }  // pixels per degree of longitude
  double middleLatitude() const { return middleLatitude_; }
  // Pixels per nautical mile, a minute of latitude; east-west alike at the middle latitude.
  double PixelsPerMile() const { return scale_ / 60; }

 private:
  bool shortWay_ = false;
  double reference_ = 0;  // the "from" longitude, degrees
  double west_ = 0;
  double north_ = 0;
  double scale_ = 1;
  double xScale_ = 1;
  double middleLatitude_ = 0;
};

// The outline of the area as its test bounds it: the ellipse whose foci are the two
// positions and whose points' distances to them add up to the test's limit, in the
// plane of degrees the test measures in (longitudes continuous as the map takes them).
// Empty when no point is inside (a negative width); a flat ring along the route when
// the width is 0.
std::vector<MapPoint> AreaOutline(const AreaSeconds& area, const MapProjection& p);

// The step of graticule lines for a span of degrees: at most nine lines.
double GraticuleStep(double span);

// "47°N", "8.5°E", "0°": a latitude or longitude (taken within -180..180) for the margin.
std::string DegreeLabel(double value, char plus, char minus);

}  // namespace nubis

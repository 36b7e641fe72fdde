/*
 * Checks the projection that MapProjection::ForArea builds for a route area. Areas are held in arc
 * seconds while the projection takes degrees, so the tests divide by 3600 before asking for a
 * position and multiply again before calling IsInsideArea. Map distances are compared with a
 * spherical formula worked out here, independently of the projection. AreaOutline is held first
 * against the map frame, then against the area test itself.
 */
#include "briefing/MapProjection.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nubis {
namespace {

constexpr double kPi = 3.14159265358979323846;

double Radians(double degrees) { return degrees * kPi / 180; }

// The distance on the earth, a sphere on which a minute of arc is a nautical mile.
double GreatCircleMiles(double lat1, double lon1, double lat2, double lon2) {
  // The spherical law of cosines: c is the cosine of the angle between the two points as seen from
  // the earth's centre.
  const double c = std::sin(Radians(lat1)) * std::sin(Radians(lat2)) +
                   std::cos(Radians(lat1)) * std::cos(Radians(lat2)) * std::cos(Radians(lon2 - lon1));
  // Rounding can lift c just above 1 for points that nearly coincide, and acos would then give
  // NaN. The angle in degrees times 60 is the distance in nautical miles.
  return std::acos(std::fmin(1.0, c)) * 180 / kPi * 60;
}

AreaSeconds Area(double fromLat, double fromLon, double toLat, double toLon, int width) {
  AreaSeconds a;
  a.fromLatitude = fromLat * 3600;
  a.fromLongitude = fromLon * 3600;
  a.toLatitude = toLat * 3600;
  a.toLongitude = toLon * 3600;
  a.width = static_cast<std::int16_t>(width);
  return a;
}

// Distances measured on the map with its own scale, against the earth's: a mile east is
// as long as a mile north at the area's middle latitude, and across the 180th meridian
// the map runs on.
TEST(MapProjection, KeepsKnownDistancesAroundTheMiddleLatitude) {
  // The latitude 49.465 is the mean of 51.47 and 47.46, where east-west scale should be true: six
  // degrees there are about 6 * 60 * cos(49.465) = 234 miles.
  const struct {
    const char* what;
    AreaSeconds area;
    double lat1, lon1, lat2, lon2;
    double tolerance;  // of the distance
  } cases[] = {
      {"London to Zurich", Area(51.47, -0.46, 47.46, 8.55, 200), 51.47, -0.46, 47.46, 8.55, 0.005},
      {"east-west at the middle", Area(51.47, -0.46, 47.46, 8.55, 200), 49.465, 0, 49.465, 6,
       0.005},
      {"north-south", Area(51.47, -0.46, 47.46, 8.55, 200), 46, 3, 51, 3, 0.001},
      {"Santiago to Bogota", Area(-33.39, -70.79, 4.70, -74.15, 400), -33.39, -70.79, 4.70,
       -74.15, 0.005},
      {"Nadi to Apia", Area(-17.76, 177.44, -13.83, -171.77, 100), -17.76, 177.44, -13.83,
       -171.77, 0.005},
      {"Apia to Nadi", Area(-13.83, -171.77, -17.76, 177.44, 100), -17.76, 177.44, -13.83,
       -171.77, 0.005},
      {"across the meridian", Area(52.71, 174.11, 51.88, -176.64, 100), 52.3, 179.5, 52.3,
       -179.5, 0.005},
      {"near the equator", Area(1, 30, -1, 32, 100), 0, 30, 0, 32, 0.001},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const MapProjection p = MapProjection::ForArea(c.area);
    // X must put both longitudes on the same turn: 177.44 and -171.77 have to come out 10.79
    // degrees apart, not 349.21.
    const double miles = std::hypot(p.X(c.lon2) - p.X(c.lon1), p.Y(c.lat2) - p.Y(c.lat1)) /
                         p.PixelsPerMile();
    const double earth = GreatCircleMiles(c.lat1, c.lon1, c.lat2, c.lon2);
    // The tolerance is a fraction, so 0.005 allows about 1.2 miles on 234.
    EXPECT_NEAR(earth, miles, earth * c.tolerance);
  }
}

// Both ends of the route and the whole outline are inside the map, whatever the area.
TEST(MapProjection, ShowsTheWholeArea) {
  // Edge cases include routes over the 180th meridian, points at or near the poles, a width of
  // zero and a route whose ends coincide.
  const AreaSeconds areas[] = {
      Area(51.47, -0.46, 47.46, 8.55, 200),     Area(40.64, -73.78, 51.47, -0.46, 600),
      Area(-17.76, 177.44, -13.83, -171.77, 100), Area(-13.83, -171.77, -17.76, 177.44, 100),
      Area(50, 179, 50, -179, 60),              Area(0, 100, 0, -100, 60),
      Area(89, 0, 89, 90, 100),                 Area(-89.5, -10, -89.5, 10, 30),
      Area(90, 0, -90, 0, 1000),                Area(20, 40, 20, 41, 0),
      Area(60, 10, 60, 10, 100),                Area(0, -179, 0.01, 179, 100),
  };
  for (const AreaSeconds& a : areas) {
    SCOPED_TRACE(::testing::Message() << a.fromLatitude / 3600 << "/" << a.fromLongitude / 3600
                                      << " to " << a.toLatitude / 3600 << "/"
                                      << a.toLongitude / 3600 << " width " << a.width);
    const MapProjection p = MapProjection::ForArea(a);
    // The slack of 0.01 absorbs rounding for points that lie exactly on the frame.
    auto inside = [](double x, double y) {
      return x >= MapFrame::kLeft - 0.01 && x <= MapFrame::kRight + 0.01 &&
             y >= MapFrame::kTop - 0.01 && y <= MapFrame::kBottom + 0.01;
    };
    EXPECT_TRUE(inside(p.X(a.fromLongitude / 3600), p.Y(a.fromLatitude / 3600)));
    EXPECT_TRUE(inside(p.X(a.toLongitude / 3600), p.Y(a.toLatitude / 3600)));
    const std::vector<MapPoint> outline = AreaOutline(a, p);
    // An empty outline would let the loop below pass without checking a point.
    ASSERT_FALSE(outline.empty());
    for (const MapPoint& q : outline) {
      // Outline longitudes may run on past 180, so they go to XAt rather than X.
      ASSERT_TRUE(inside(p.XAt(q.longitude), p.Y(q.latitude))) << q.latitude << "/" << q.longitude;
    }
  }
}

// The outline is where the area test draws its bound: points just inside it are inside
// the area, points just outside are not, through the test itself.
TEST(MapProjection, TheOutlineIsTheAreaTestsBound) {
  const AreaSeconds areas[] = {Area(51.47, -0.46, 47.46, 8.55, 200),
                               Area(-17.76, 177.44, -13.83, -171.77, 100),
                               Area(60, 10, 60, 10, 100), Area(10, 30, 13, 34, 100)};
  for (const AreaSeconds& a : areas) {
    const MapProjection p = MapProjection::ForArea(a);
    const std::vector<MapPoint> outline = AreaOutline(a, p);
    const double centreLat = (a.fromLatitude + a.toLatitude) / 2 / 3600;
    // Half the short way is added to the start because a plain mean fails across the 180th
    // meridian: for 177.44 to -171.77 it gives 2.835, on the far side of the earth, instead of
    // 177.44 + 10.79 / 2 = 182.835.
    const double centreLon =
        p.Continuous(a.fromLongitude / 3600) +
        ShortLongitudeDifference(a.toLongitude, a.fromLongitude) / 3600 / 2;
    for (const MapPoint& q : outline) {
      // Each point is moved one percent towards the centre and one percent away: 2 degrees off
      // becomes 1.98, then 2.02. This works because a ray from the centre crosses the bound once.
      for (const double f : {0.99, 1.01}) {
        const double lat = centreLat + (q.latitude - centreLat) * f;
        const double lon = centreLon + (q.longitude - centreLon) * f;
        // Longitudes beyond half a round reach IsInsideArea unwrapped here, so it has to accept
        // them.
        EXPECT_EQ(f < 1, IsInsideArea(a.fromLatitude, a.fromLongitude, a.toLatitude,
                                      a.toLongitude, lat * 3600, lon * 3600, a.width))
            << lat << "/" << lon << " scaled " << f;
      }
    }
  }
  // A negative width leaves nothing to outline.
  const AreaSeconds none = Area(10, 20, 10, 22, -10);
  EXPECT_TRUE(AreaOutline(none, MapProjection::ForArea(none)).empty());
}

TEST(MapProjection, LabelsDegreesWithinHalfARound) {
  // Whole rounds are removed first, so 182 becomes -178 and reads 178 W; 0 and 180 carry no
  // letter. The literals are split before the letter because E is a hex digit and would otherwise
  // be read as part of the escape.
  const struct {
    double value;
    char plus, minus;
    const char* label;
  } cases[] = {
      {47, 'N', 'S', "47\xC2\xB0" "N"},   {-33.5, 'N', 'S', "33.5\xC2\xB0" "S"},
      {0, 'E', 'W', "0\xC2\xB0"},      {180, 'E', 'W', "180\xC2\xB0"},
      {182, 'E', 'W', "178\xC2\xB0" "W"}, {-185, 'E', 'W', "175\xC2\xB0" "E"},
      {8.25, 'E', 'W', "8.25\xC2\xB0" "E"},  {-630, 'E', 'W', "90\xC2\xB0" "E"},
      {540, 'E', 'W', "180\xC2\xB0"},        {-540, 'E', 'W', "180\xC2\xB0"},
      {-450, 'E', 'W', "90\xC2\xB0" "W"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.label, DegreeLabel(c.value, c.plus, c.minus));
}

}  // namespace
}  // namespace nubis

/*
 * Finds room for labels by trying offsets in the caller's order against the bounds and the
 * rectangles already taken. Place and PlaceAnyway build a box for each candidate, test it with
 * Inside and Covered, and add the chosen one to taken_, so earlier labels win over later ones.
 * Whatever labels should keep clear of must be passed to Take first.
 */
#include "briefing/LabelPlacer.h"

#include <algorithm>
#include <limits>

namespace nubis {

// Y grows downwards. With x 100, dx -8 and width 30 the text starts at 62 and ends at 92, 8 left
// of the dot.
LabelPlacer::Rect LabelPlacer::Box(double x, double y, double width, double height,
                                   std::pair<double, double> offset, double& tx,
                                   double& ty) const {
  const auto [dx, dy] = offset;
  tx = dx < 0 ? x + dx - width : x + dx;
  ty = y + dy;
  // The text's ink: its width, its cap height above the baseline and the descenders
  // below it, and the halo around.
  return {tx - 1, ty - height, tx + width + 1, ty + 3};
}

bool LabelPlacer::Inside(const Rect& r) const {
  return r.x0 >= left_ && r.y0 >= top_ && r.x1 <= right_ && r.y1 <= bottom_;
}

// Where taken rectangles overlap each other the shared part counts once for each, so a crowded
// spot costs more.
double LabelPlacer::Covered(const Rect& r) const {
  double area = 0;
  for (const Rect& t : taken_) {
    const double w = std::min(r.x1, t.x1) - std::max(r.x0, t.x0);
    const double h = std::min(r.y1, t.y1) - std::max(r.y0, t.y0);
    // Both sides must be positive: two negative ones, from boxes apart in both directions, would
    // multiply to a positive area.
    if (w > 0 && h > 0) area += w * h;
  }
  return area;
}

LabelPlacer::Spot LabelPlacer::Place(double x, double y, double width, double height,
                                     const Offsets& candidates) {
  for (const auto& offset : candidates) {
    Spot s;
    s.box = Box(x, y, width, height, offset, s.x, s.y);
    if (Inside(s.box) && Covered(s.box) == 0) {
      s.found = true;
      taken_.push_back(s.box);
      return s;
    }
  }
  // A label that found no spot leaves taken_ unchanged.
  return {};
}

LabelPlacer::Spot LabelPlacer::PlaceAnyway(double x, double y, double width, double height,
                                           const Offsets& candidates) {
  Spot best;
  double least = std::numeric_limits<double>::infinity();
  for (const auto& offset : candidates) {
    Spot s;
    s.box = Box(x, y, width, height, offset, s.x, s.y);
    if (!Inside(s.box)) continue;
    const double covered = Covered(s.box);
    // Strictly less, so among equals the earlier candidate stays.
    if (covered < least) {
      least = covered;
      best = s;
      best.found = true;
      if (covered == 0) break;
    }
  }
  // Reads the first candidate, so the list must not be empty.
  if (!best.found) {
    // Too close to a corner for every candidate: the first, moved inside the bounds.
    best.box = Box(x, y, width, height, candidates.front(), best.x, best.y);
    // With the left bound at 20 and a box starting at 15 the shift is 5 to the right.
    const double shiftX = std::max(0.0, left_ - best.box.x0) - std::max(0.0, best.box.x1 - right_);
    const double shiftY = std::max(0.0, top_ - best.box.y0) - std::max(0.0, best.box.y1 - bottom_);
    best.x += shiftX;
    best.y += shiftY;
    best.box = {best.box.x0 + shiftX, best.box.y0 + shiftY, best.box.x1 + shiftX,
                best.box.y1 + shiftY};
    best.found = true;
  }
  taken_.push_back(best.box);
  return best;
}

}  // namespace nubis

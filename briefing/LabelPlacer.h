#pragma once
// Where the station codes go on the weather map: beside their dot, where they cover no
// other dot, symbol or code, and inside the map, so that a crowded map stays readable.

#include <utility>
#include <vector>

namespace nubis {

class LabelPlacer {
 public:
  struct Rect {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };
  struct Spot {
    double x = 0, y = 0;  // the text's start and baseline
    Rect box;             // what the text covers
    bool found = false;   // false: no spot was free
  };
  // Offsets of the text's start and baseline from the dot; a negative x puts the text's
  // end that far left of the dot.
  using Offsets = std::vector<std::pair<double, double>>;

  // Labels stay within these bounds.
  LabelPlacer(double left, double top, double right, double bottom)
      : left_(left), top_(top), right_(right), bottom_(bottom) {}

  void Take(const Rect& r) { taken_.push_back(r); }

  // The first free spot of the candidates; found is false when none is free.
  Spot Place(double x, double y, double width, double height, const Offsets& candidates);

  // A spot for a code that must be shown: the first free one, else the one inside the
  // bounds that covers the least of what is taken (found is true either way).
  Spot PlaceAnyway(double x, double y, double width, double height, const Offsets& candidates);

 private:
  Rect Box(double x, double y, double width, double height, std::pair<double, double> offset,
           double& tx, double& ty) const;
  bool Inside(const Rect& r) const;
  double Covered(const Rect& r) const;  // the area of r that taken rectangles cover

  double left_, top_, right_, bottom_;
  std::vector<Rect> taken_;
};

}  // namespace nubis

#include "briefing/LabelPlacer.h"

#include <gtest/gtest.h>

namespace nubis {
namespace {

bool Overlap(const LabelPlacer::Rect& a, const LabelPlacer::Rect& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

bool Within(const LabelPlacer::Rect& r, double left, double top, double right, double bottom) {
  return r.x0 >= left && r.y0 >= top && r.x1 <= right && r.y1 <= bottom;
}

TEST(LabelPlacer, TakesTheFirstFreeSpotInsideTheBounds) {
  const LabelPlacer::Offsets spots = {{9, -6}, {-9, -6}, {9, 14}};
  const struct {
    const char* what;
    double x, y;
    bool takeRight;  // something already to the right of the dot
    bool found;
    double textX, textY;
  } cases[] = {
      {"free: the first", 100, 100, false, true, 109, 94},
      {"the right taken: the left", 100, 100, true, true, 100 - 9 - 30, 94},
      {"at the right edge: the left", 195, 100, false, true, 195 - 9 - 30, 94},
      {"at the top edge: below", 100, 12, false, true, 109, 26},
      {"at the top edge, the right taken: none", 100, 12, true, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LabelPlacer placer(0, 0, 200, 200);
    if (c.takeRight) placer.Take({c.x + 5, c.y - 30, c.x + 60, c.y + 30});
    const LabelPlacer::Spot s = placer.Place(c.x, c.y, 30, 9, spots);
    EXPECT_EQ(c.found, s.found);
    if (!c.found) continue;
    EXPECT_DOUBLE_EQ(c.textX, s.x);
    EXPECT_DOUBLE_EQ(c.textY, s.y);
    EXPECT_TRUE(Within(s.box, 0, 0, 200, 200));
    // What is placed is taken: the same spot is not given twice.
    const LabelPlacer::Spot again = placer.Place(c.x, c.y, 30, 9, {{9, -6}});
    EXPECT_FALSE(again.found && Overlap(again.box, s.box));
  }
}

TEST(LabelPlacer, AMustShowCodeGoesWhereItCoversLeast) {
  const LabelPlacer::Offsets spots = {{9, -6}, {-9, -6}, {9, 14}};
  LabelPlacer placer(0, 0, 200, 200);
  // Everything around the dot taken, below it only half as much.
  placer.Take({60, 60, 140, 96});
  placer.Take({110, 100, 125, 120});
  const LabelPlacer::Spot s = placer.PlaceAnyway(100, 100, 30, 9, spots);
  EXPECT_TRUE(s.found);
  EXPECT_DOUBLE_EQ(109, s.x);
  EXPECT_DOUBLE_EQ(114, s.y);

  // In a corner where no candidate fits: moved inside the bounds.
  LabelPlacer corner(0, 0, 200, 200);
  const LabelPlacer::Spot c = corner.PlaceAnyway(198, 2, 30, 9, {{9, -6}, {9, 14}});
  EXPECT_TRUE(c.found);
  EXPECT_TRUE(Within(c.box, 0, 0, 200, 200)) << c.box.x0 << "," << c.box.y0;
}

}  // namespace
}  // namespace nubis

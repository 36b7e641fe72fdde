#include "briefing/RunMap.h"

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace nubis {
namespace {

// The map file is always a whole one: the new picture, or the one that was there.
TEST(WriteRunMap, ReplacesTheMapWholeOrLeavesTheOldOne) {
  testing::TempDir dir;
  EXPECT_EQ(0, WriteRunMap(dir.Dos("NUBIS.SVG"), "<svg>first</svg>"));
  EXPECT_EQ("<svg>first</svg>", dir.ReadFile("NUBIS.SVG"));
  EXPECT_EQ(0, WriteRunMap(dir.Dos("NUBIS.SVG"), "<svg>second</svg>"));
  EXPECT_EQ("<svg>second</svg>", dir.ReadFile("NUBIS.SVG"));
  EXPECT_FALSE(dir.Exists("NUBIS.SVG.$$$"));

  // A map the user made read-only is not replaced, and no temporary file stays.
  dir.ClearOwnerWrite("NUBIS.SVG");
  EXPECT_EQ(5, WriteRunMap(dir.Dos("NUBIS.SVG"), "<svg>third</svg>"));
  EXPECT_EQ("<svg>second</svg>", dir.ReadFile("NUBIS.SVG"));
  EXPECT_FALSE(dir.Exists("NUBIS.SVG.$$$"));

  // A directory that is not there: nothing is written anywhere.
  EXPECT_NE(0, WriteRunMap(dir.Dos("NOWHERE/MAP.SVG"), "<svg/>"));
  EXPECT_FALSE(dir.Exists("NOWHERE"));
}

}  // namespace
}  // namespace nubis

// Nine-slice cutting: corners keep their size, edges stretch one way, the middle both ways, and small
// rectangles shrink the borders in proportion.
#include <gtest/gtest.h>

#include "engine/render/NineSlice.h"

namespace engine {
namespace {

TEST(NineSliceTest, CornersKeepTheirSizeAndFractionsMatchTheBorders) {
  // A 40x20 sprite with borders left 10, bottom 4, right 6, top 8 stretched over 100x50 at 2 units/pixel.
  const SliceResult r = NineSlice({0, 0}, {100, 50}, {40, 20}, {10, 4, 6, 8}, 2.0f);
  ASSERT_EQ(r.count, 9);
  const SliceQuad& bottomLeft = r.quads[0];
  EXPECT_EQ(bottomLeft.min, glm::vec2(0, 0));
  EXPECT_EQ(bottomLeft.max, glm::vec2(20, 8));
  EXPECT_EQ(bottomLeft.spriteMax, glm::vec2(0.25f, 0.2f));
  const SliceQuad& middle = r.quads[4];
  EXPECT_EQ(middle.min, glm::vec2(20, 8));
  EXPECT_EQ(middle.max, glm::vec2(88, 34));
  EXPECT_EQ(middle.spriteMin, glm::vec2(0.25f, 0.2f));
  EXPECT_EQ(middle.spriteMax, glm::vec2(1.0f - 6.0f / 40.0f, 1.0f - 8.0f / 20.0f));
  const SliceQuad& topRight = r.quads[8];
  EXPECT_EQ(topRight.min, glm::vec2(88, 34));
  EXPECT_EQ(topRight.max, glm::vec2(100, 50));
  EXPECT_EQ(topRight.spriteMax, glm::vec2(1, 1));
}

TEST(NineSliceTest, EdgeCases) {
  struct Case {
    const char* name;
    glm::vec2 max;
    SpriteBorder border;
    int quads;
    float firstColumnWidth; // width of the left column, target units
  };
  const Case cases[] = {
      {"no border: one quad", {30, 30}, {}, 1, 30},
      {"narrower than the borders: they shrink in proportion", {10, 40}, {15, 5, 5, 5}, 6, 7.5f},
      {"exactly the borders: no middle column", {20, 40}, {10, 5, 10, 5}, 6, 10},
      {"only a left border", {50, 10}, {8, 0, 0, 0}, 2, 8},
      {"empty rectangle", {0, 0}, {4, 4, 4, 4}, 0, 0},
  };
  for (const Case& c : cases) {
    const SliceResult r = NineSlice({0, 0}, c.max, {32, 32}, c.border, 1.0f);
    EXPECT_EQ(r.count, c.quads) << c.name;
    if (r.count > 0) {
      EXPECT_FLOAT_EQ(r.quads[0].max.x - r.quads[0].min.x, c.firstColumnWidth) << c.name;
    }
    // However it is cut, the pieces tile the rectangle exactly.
    float area = 0;
    for (int i = 0; i < r.count; ++i) {
      area += (r.quads[static_cast<size_t>(i)].max.x - r.quads[static_cast<size_t>(i)].min.x) *
              (r.quads[static_cast<size_t>(i)].max.y - r.quads[static_cast<size_t>(i)].min.y);
    }
    EXPECT_FLOAT_EQ(area, c.max.x * c.max.y) << c.name;
  }
}

} // namespace
} // namespace engine

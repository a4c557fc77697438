#include "engine/render/Damage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {
namespace {

constexpr glm::ivec2 kScreen{100, 200};

TEST(ScreenRectTest, PixelBoxesGrowAPixelAndStayOnTheScreen) {
  struct Case {
    const char* what;
    glm::vec2 min, max;
    ScreenRect expected;
  };
  // Expected bounds are rounded outwards, widened by 2 and then clipped: 10.2 goes to 10 and then
  // 8, 30.5 to 31 and then 33. Near the corner, 95 becomes 93 while 140 is cut to 100.
  const Case cases[] = {
      {"inside", {10.2f, 20.7f}, {30.5f, 40.0f}, {8, 18, 33, 42}},
      {"over the left and bottom edges", {-5, -5}, {4, 4}, {0, 0, 6, 6}},
      {"over the right and top edges", {95, 195}, {140, 260}, {93, 193, 100, 200}},
      {"wholly off the screen", {150, 10}, {160, 20}, {}},
      {"inverted", {30, 30}, {10, 10}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ScreenRect r = ScreenRect::OfPixels(c.min, c.max, kScreen);
    // Empty rectangles are compared only by being empty, so their coordinates are left open.
    EXPECT_EQ(r.Empty(), c.expected.Empty());
    if (!c.expected.Empty()) {
      EXPECT_EQ(r, c.expected);
    }
  }
}

TEST(ScreenRectTest, ABoxIsWhereTheCameraSeesItAndEverywhereWhenBehindTheEye) {
  // Looking down +Z from the origin: a unit box 10 ahead is a small rectangle round the middle.
  const glm::mat4 projection = glm::perspectiveLH(glm::radians(60.0f), 0.5f, 0.1f, 100.0f);
  const glm::mat4 view = glm::lookAtLH(glm::vec3(0), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));
  const glm::mat4 vp = projection * view;
  // At this depth the half height of the view is about 5.5 units, so the box reaches roughly 9
  // pixels either side of the centre (50, 100), far below the quarter of the screen allowed.
  const ScreenRect ahead = ScreenRect::OfBox({-0.5f, -0.5f, 9.5f}, {0.5f, 0.5f, 10.5f}, vp, kScreen);
  EXPECT_FALSE(ahead.Empty());
  EXPECT_LT(ahead.x0, 50);
  EXPECT_GT(ahead.x1, 50);
  EXPECT_LT(ahead.y0, 100);
  EXPECT_GT(ahead.y1, 100);
  EXPECT_LT(ahead.Area(), 100 * 200 / 4);
  // A box reaching behind the eye cannot be projected: all of the screen may show it.
  EXPECT_EQ(ScreenRect::OfBox({-1, -1, -1}, {1, 1, 5}, vp, kScreen), (ScreenRect{0, 0, 100, 200}));
}

// A matrix that maps world x and y straight to pixels of a screen (z into the depth range).
glm::mat4 PixelMatrix(glm::ivec2 screen) {
  return glm::ortho(0.0f, static_cast<float>(screen.x), 0.0f, static_cast<float>(screen.y), -10.0f, 10.0f);
}

TEST(ScreenHullTest, ATurnedBarMarksTheBlocksAlongItNotTheBoxRoundIt) {
  // A bar 400 x 8 pixels turned by each angle: the damage covers every pixel of it, and for a slanted bar
  // far less than its bounding rectangle.
  constexpr glm::ivec2 screen{512, 512};
  for (const float degrees : {0.0f, 10.0f, 45.0f, 80.0f, 135.0f}) {
    SCOPED_TRACE(degrees);
    const glm::mat4 model =
        glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(256, 256, 0)), glm::radians(degrees), glm::vec3(0, 0, 1));
    const ScreenHull hull = ScreenHull::OfBox({-200, -4, -1}, {200, 4, 1}, PixelMatrix(screen) * model, screen);
    ASSERT_FALSE(hull.whole);
    ASSERT_GE(hull.count, 4);
    Damage damage;
    damage.Reset(screen);
    damage.Add(hull);
    ASSERT_FALSE(damage.All());
    const glm::mat4 toBar = glm::inverse(model);
    for (int y = 0; y < screen.y; ++y) {
      for (int x = 0; x < screen.x; ++x) {
        const glm::vec4 local = toBar * glm::vec4(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, 0, 1);
        if (std::abs(local.x) <= 200 && std::abs(local.y) <= 4) {
          ASSERT_TRUE(damage.Touches({x, y, x + 1, y + 1})) << "pixel " << x << ", " << y << " left out";
        }
      }
    }
    Damage round; // the rectangle round the bar
    round.Reset(screen);
    round.Add(hull.Bounds(screen));
    EXPECT_LE(damage.Area(), round.Area());
    if (degrees == 45.0f) {
      EXPECT_LT(damage.Area(), round.Area() / 2) << "a slanted bar redraws a strip, not a square";
    }
  }
}

TEST(ScreenHullTest, ABoxBehindTheEyeIsTheWholeScreenAndAnEmptyHullAddsNothing) {
  const glm::mat4 projection = glm::perspectiveLH(glm::radians(60.0f), 0.5f, 0.1f, 100.0f);
  const ScreenHull behind = ScreenHull::OfBox({-1, -1, -1}, {1, 1, 5}, projection, kScreen);
  EXPECT_TRUE(behind.whole);
  EXPECT_EQ(behind.Bounds(kScreen), (ScreenRect{0, 0, 100, 200}));
  Damage damage;
  damage.Reset(kScreen);
  damage.Add(ScreenHull{});
  EXPECT_TRUE(damage.None());
  damage.Add(behind);
  EXPECT_TRUE(damage.All());
}

TEST(DamageTest, RectanglesGrowToBlocksAndOverlappingOnesMerge) {
  Damage damage;
  damage.Reset(kScreen);
  EXPECT_TRUE(damage.None());
  damage.Add({10, 10, 20, 21});
  ASSERT_EQ(damage.Rects().size(), 1u);
  EXPECT_EQ(damage.Rects()[0], (ScreenRect{8, 8, 24, 24}));
  damage.Add({40, 40, 48, 48});
  damage.Add({16, 16, 32, 32}); // overlaps the first
  ASSERT_EQ(damage.Rects().size(), 2u);
  EXPECT_NE(std::find(damage.Rects().begin(), damage.Rects().end(), ScreenRect{8, 8, 32, 32}), damage.Rects().end());
  EXPECT_EQ(damage.Area(), 24 * 24 + 8 * 8);
  EXPECT_TRUE(damage.Touches({30, 30, 34, 34}));
  EXPECT_FALSE(damage.Touches({33, 33, 39, 39}));
  // A union that reaches a third rectangle takes it in too.
  damage.Add({24, 24, 44, 44});
  ASSERT_EQ(damage.Rects().size(), 1u);
  EXPECT_EQ(damage.Rects()[0], (ScreenRect{8, 8, 48, 48}));
}

TEST(DamageTest, ManyRectanglesMergeTheClosestAndNeverOverlap) {
  Damage damage;
  damage.Reset({1000, 1000});
  for (int i = 0; i < 40; ++i) {
    // Eight columns by five rows, 120 pixels apart. Even rounded to 16 pixels wide they stay clear
    // of each other, so overlap gives no cause to merge; only the limit on the count does.
    const int x = (i % 8) * 120, y = (i / 8) * 120;
    damage.Add({x, y, x + 10, y + 10});
  }
  ASSERT_LE(damage.Rects().size(), Damage::kMaxRects);
  for (size_t i = 0; i < damage.Rects().size(); ++i) {
    for (size_t j = i + 1; j < damage.Rects().size(); ++j) {
      // Merging two rectangles can cover a third, which must then be absorbed too, or Area would
      // count shared pixels twice.
      EXPECT_FALSE(damage.Rects()[i].Intersects(damage.Rects()[j]));
    }
  }
  for (int i = 0; i < 40; ++i) { // every rectangle added is still covered
    const int x = (i % 8) * 120, y = (i / 8) * 120;
    EXPECT_TRUE(damage.Touches({x + 4, y + 4, x + 5, y + 5})) << i;
  }
}

// Every pixel of what was added is redrawn, no pixel is redrawn twice, and the merge wastes at most the
// allowance per rectangle.
void ExpectCoversExactly(const Damage& damage, std::span<const ScreenRect> added, glm::ivec2 screen) {
  std::vector<int> covered(static_cast<size_t>(screen.x * screen.y), 0);
  for (const ScreenRect& r : damage.Rects()) {
    for (int y = r.y0; y < r.y1; ++y) {
      for (int x = r.x0; x < r.x1; ++x) {
        ++covered[static_cast<size_t>(y * screen.x + x)];
      }
    }
  }
  std::vector<bool> wanted(covered.size(), false);
  for (const ScreenRect& r : added) {
    for (int y = std::max(r.y0, 0); y < std::min(r.y1, screen.y); ++y) {
      for (int x = std::max(r.x0, 0); x < std::min(r.x1, screen.x); ++x) {
        wanted[static_cast<size_t>(y * screen.x + x)] = true;
      }
    }
  }
  long long wasted = 0;
  for (size_t i = 0; i < covered.size(); ++i) {
    ASSERT_LE(covered[i], 1) << "pixel " << i << " drawn twice";
    ASSERT_TRUE(!wanted[i] || covered[i] == 1) << "pixel " << i << " left out";
    wasted += covered[i] == 1 && !wanted[i] ? 1 : 0;
  }
  EXPECT_LE(wasted, Damage::kMergeWastePixels * static_cast<long long>(added.size()));
}

TEST(DamageTest, ARectangleTouchingABigOneAddsItsOwnPixelsNotTheBoxRoundBoth) {
  // A turning part's big rectangle and small moving ones at its edges: their bounding boxes would cover
  // most of the screen, their pixels do not.
  constexpr glm::ivec2 screen{544, 960};
  struct Case {
    const char* what;
    std::vector<ScreenRect> rects; // block-aligned already
    size_t expectedRects;
  };
  const Case cases[] = {
      {"poking out below", {{0, 256, 544, 704}, {64, 192, 128, 288}}, 2},
      {"across a corner", {{0, 256, 544, 704}, {512, 680, 544, 960}}, 2},
      {"reaching through", {{0, 256, 544, 704}, {256, 0, 320, 960}}, 3},
      {"nearly the same (merged)", {{64, 64, 192, 192}, {72, 64, 200, 192}}, 1},
      {"inside (nothing new)", {{0, 256, 544, 704}, {64, 320, 128, 384}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Damage damage;
    damage.Reset(screen);
    for (const ScreenRect& r : c.rects) {
      damage.Add(r);
    }
    ASSERT_FALSE(damage.All());
    EXPECT_EQ(damage.Rects().size(), c.expectedRects);
    ExpectCoversExactly(damage, c.rects, screen);
  }
}

TEST(DamageTest, OverlappingRectanglesInAnyOrderStayExactAndDisjoint) {
  constexpr glm::ivec2 screen{256, 256};
  std::uint32_t seed = 12345;
  const auto next = [&seed](int bound) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(bound));
  };
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE(round);
    Damage damage;
    damage.Reset(screen);
    std::vector<ScreenRect> added;
    for (int i = 0; i < 6; ++i) { // few enough to stay under the count limit and the full-screen rule
      const int x = next(24) * 8, y = next(24) * 8;
      const ScreenRect r{x, y, x + 8 + next(6) * 8, y + 8 + next(6) * 8};
      added.push_back(r);
      damage.Add(r);
    }
    ASSERT_FALSE(damage.All());
    ASSERT_LE(damage.Rects().size(), Damage::kMaxRects);
    ExpectCoversExactly(damage, added, screen);
  }
}

TEST(DamageTest, MostOfTheScreenCountsAsAllOfIt) {
  Damage damage;
  damage.Reset(kScreen);
  damage.Add({0, 0, 100, 100}); // half
  EXPECT_FALSE(damage.All());
  damage.Add({0, 100, 100, 130}); // 65 %
  // The two rectangles join into one of full width. The switch to the whole screen happens
  // somewhere between the first coverage and this one.
  EXPECT_TRUE(damage.All());
  // This corner was never added; it counts as touched because the whole screen is now damaged, and
  // Area follows suit.
  EXPECT_TRUE(damage.Touches({99, 199, 100, 200}));
  EXPECT_EQ(damage.Area(), 100 * 200);
  damage.Reset(kScreen); // a new frame starts clean
  EXPECT_TRUE(damage.None());
  damage.MarkAll();
  EXPECT_TRUE(damage.All());
}

} // namespace
} // namespace engine

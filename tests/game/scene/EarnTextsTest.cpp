// The floating earnings in a crowd: payments of one source within the merge window add up in one text,
// an area keeps a few texts at full strength and sends its oldest away with a quick fade, and a pooled
// text that lives again in another area is not counted, merged or sent away by its old one.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MineWorld.h"
#include "engine/core/Frame.h"
#include "engine/core/GameObject.h"
#include "game/scene/EarnTexts.h"
#include "game/scene/FxEarnProxy.h"

namespace game {
namespace {

using testing_scene::kFrame;

class EarnTextsTest : public testing_scene::MineWorld {
protected:
  void SetUp() override { UseGameResources(); }

  // Frames of the whole loop (the texts count down in their updates).
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      m_loop.RunFrame(kFrame);
    }
  }
  void StepFor(float seconds) { Step(static_cast<int>(seconds / kFrame + 0.999f)); }

  std::vector<FxEarnProxy*> Texts(bool legibleOnly) {
    std::vector<FxEarnProxy*> out;
    for (FxEarnProxy* text : m_scene.FindObjectsOfType<FxEarnProxy>()) {
      if (text->IsShown() && (!legibleOnly || !text->IsLeaving())) {
        out.push_back(text);
      }
    }
    return out;
  }

  engine::FrameLoop m_loop{m_scene};
};

TEST_F(EarnTextsTest, PaymentsMergeWithinTheWindowAndEachAreaKeepsAFew) {
  struct Case {
    const char* name;
    int areas;       // areas paying, each with `sources` sources
    int sources;     // sources per area, each paying 25 once per pass
    int passes;      // passes of every source
    int framesApart; // frames between two passes
    int legible;     // texts at full strength after the last pass
    double largest;  // the largest amount one of them shows
    double total;    // what they show together
  };
  const int cap = EarnTexts::kMaxPerArea;
  const Case cases[] = {
      {"one line, every frame for a quarter second", 1, 1, 15, 1, 1, 375, 375},
      {"one line, passes just inside the window", 1, 1, 2, 17, 1, 50, 50},
      {"one line, passes further apart than the window", 1, 1, 3, 21, 3, 25, 75},
      {"eight lines at once: the newest shows the rest", 1, 8, 1, 1, cap, 150, 200},
      {"eight lines, each twice in the window", 1, 8, 2, 3, cap, 300, 400},
      {"four lines, again after the oldest has been read", 1, 4, 2, 40, cap, 50, 100},
      {"two mines of four lines", 2, 4, 1, 1, 2 * cap, 50, 200},
  };
  std::int64_t nextId = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::int64_t> areas;
    for (int a = 0; a < c.areas; ++a) {
      areas.push_back(nextId++);
    }
    const std::int64_t firstSource = nextId;
    nextId += c.sources;
    for (int pass = 0; pass < c.passes; ++pass) {
      for (const std::int64_t area : areas) {
        for (int s = 0; s < c.sources; ++s) {
          ASSERT_NE(EarnTexts::Instance().Show(area, firstSource + s, {}, 25.0), nullptr);
        }
      }
      for (int f = 0; f < c.framesApart; ++f) {
        Step();
      }
    }
    const std::vector<FxEarnProxy*> legible = Texts(true);
    EXPECT_EQ(static_cast<int>(legible.size()), c.legible);
    double largest = 0;
    double total = 0;
    for (const FxEarnProxy* text : legible) {
      largest = std::max(largest, text->Gain());
      total += text->Gain();
    }
    EXPECT_DOUBLE_EQ(largest, c.largest);
    EXPECT_DOUBLE_EQ(total, c.total);
    // The ones sent away are gone within their short fade; the rest keep their time.
    StepFor(FxEarnProxy::kLeaveSeconds + kFrame);
    EXPECT_EQ(Texts(false).size(), Texts(true).size());
    StepFor(FxEarnProxy::kShowSeconds);
    EXPECT_TRUE(Texts(false).empty());
  }
}

TEST_F(EarnTextsTest, ATextFadesOverItsLastHalfSecondAndFasterWhenSentAway) {
  FxEarnProxy* old = EarnTexts::Instance().Show(1, 1, {}, 25.0);
  ASSERT_NE(old, nullptr);
  ASSERT_NE(old->Label(), nullptr);
  const float full = old->Label()->GetColor().a;
  StepFor(1.0f);
  EXPECT_FLOAT_EQ(old->Label()->GetColor().a, full);
  for (int s = 2; s <= EarnTexts::kMaxPerArea + 1; ++s) {
    EarnTexts::Instance().Show(1, s, {}, 25.0);
  }
  EXPECT_TRUE(old->IsLeaving());
  Step();
  const float leaving = old->Label()->GetColor().a;
  EXPECT_LT(leaving, full);
  EXPECT_GT(leaving, 0.0f);
  StepFor(FxEarnProxy::kLeaveSeconds);
  EXPECT_FALSE(old->IsShown());
  EXPECT_FALSE(old->gameObject().ActiveSelf());
}

TEST_F(EarnTextsTest, APooledTextShownInAnotherAreaIsNotTheOldAreasToMergeOrSendAway) {
  FxEarnProxy* first = EarnTexts::Instance().Show(1, 1, {}, 25.0);
  ASSERT_NE(first, nullptr);
  StepFor(FxEarnProxy::kShowSeconds + kFrame); // back to the pool
  FxEarnProxy* elsewhere = EarnTexts::Instance().Show(2, 9, {}, 7.0);
  ASSERT_EQ(elsewhere, first) << "the pool gives the same text again";
  for (int s = 1; s <= EarnTexts::kMaxPerArea; ++s) {
    EarnTexts::Instance().Show(1, s, {}, 25.0);
  }
  EXPECT_FALSE(elsewhere->IsLeaving());
  EXPECT_DOUBLE_EQ(elsewhere->Gain(), 7.0);
}

} // namespace
} // namespace game

// The full mine (every place filled, every line lit) as the player sees it: the floating earnings stay few
// and the level badges stay readable and apart, measured through the main camera's projection.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "LiveGame.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "game/scene/FxEarnProxy.h"
#include "game/scene/Worker.h"
#include "game/scene/WorkerBadges.h"

namespace {

using livegame::LiveGame;

// MILLSTONE_SOURCE_DIR must be set, as a null from getenv can't become a string. An unreadable
// file gives an empty string, for which Start loads no store; the worker count at the end of the
// test then catches it.
std::string FullMine() {
  std::ifstream file(std::string(std::getenv("MILLSTONE_SOURCE_DIR")) + "/bench/sim/full-mine.txt");
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

using CrowdTest = LiveGame;

TEST_F(CrowdTest, OnTheFullMineAFewEarningsShowAtOnceAndEveryBadgeShownIsLargeAndApart) {
  Start(FullMine());
  // An ASSERT inside Start returns from Start alone, so a failed start has to be stopped here
  // before the scene is used.
  ASSERT_FALSE(HasFatalFailure());
  const engine::Camera* camera = engine::Camera::Main();
  ASSERT_NE(camera, nullptr);
  int mostLegible = 0;
  for (int frame = 0; frame < 6 * 60; ++frame) {
    // RunFor rounds to whole frames: 1/60 s over a 1/60 s frame, plus 0.5, truncates to one.
    RunFor(livegame::kFrame);
    int legible = 0;
    for (const game::FxEarnProxy* text : engine::Scene::Active().FindObjectsOfType<game::FxEarnProxy>()) {
      const glm::vec3 at = camera->WorldToViewportPoint(text->transform().Position());
      // A point behind the camera can still project into 0..1, hence the depth test.
      const bool onScreen = at.z > 0 && at.x >= 0 && at.x <= 1 && at.y >= 0 && at.y <= 1;
      legible += onScreen && text->IsShown() && !text->IsLeaving() ? 1 : 0;
    }
    mostLegible = std::max(mostLegible, legible);
  }
  // The lower bound keeps the test from passing when no earnings show at all.
  EXPECT_GE(mostLegible, 2);
  EXPECT_LE(mostLegible, 3); // the floors, below, keep their own few

  game::WorkerBadges::Layout(*camera);
  std::vector<game::WorkerBadges::ScreenPlate> shown;
  int workers = 0;
  for (const game::Worker* worker : engine::Scene::Active().FindObjectsOfType<game::Worker>()) {
    ++workers;
    if (worker->Badge() == nullptr || !worker->Badge()->ActiveInHierarchy()) {
      continue;
    }
    const auto plate = game::WorkerBadges::Plate(*worker, *camera);
    ASSERT_TRUE(plate.has_value());
    EXPECT_GE(plate->digits, game::WorkerBadges::kMinPixels - 0.01f);
    for (const auto& other : shown) {
      // Plates count as circles: radii 10 and 12 need centres at least 21.99 apart. Comparing with
      // earlier plates only covers each pair once.
      EXPECT_GE(glm::length(plate->centre - other.centre), plate->radius + other.radius - 0.01f)
          << "badges at " << plate->centre.x << "," << plate->centre.y << " and " << other.centre.x << ","
          << other.centre.y;
    }
    shown.push_back(*plate);
  }
  EXPECT_GE(workers, 24);
  EXPECT_GE(shown.size(), 8u) << "the front of the crowd shows its levels";
}

} // namespace

// The new-worker window's preview: the mine's own worker of the new level, on a stage far from the mine,
// seen by a camera drawn over the window's picture rectangle, turning, and gone with the window.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include <glm/geometric.hpp>

#include "UiGameWorld.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderRegistry.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/ObjectPool.h"
#include "game/scene/Worker.h"
#include "game/ui/NewWorkerWindow.h"

namespace game {
namespace {

using testing_ui::UiGameWorld;

// Opens the new-worker window and checks the three-dimensional preview behind its picture: a
// pooled worker on a stage of its own, seen by a camera of its own. The window owns the stage,
// camera and worker, and the tests reach them through its accessors, which give null for the stage
// once the window has closed. Half a second is run after opening or closing before the preview is
// read. Closing must undo it all: the stage and camera go away, while the worker returns to the
// shared pool.
class NewWorkerPreviewTest : public UiGameWorld {
protected:
  NewWorkerPreviewTest() {
    UseGameResources();
    StartEconomy();
    MakeRoot();
  }
  static NewWorkerWindow& Window() { return NewWorkerWindow::Instance(); }
  // Null when there is no preview object or it carries no Worker, so tests assert on it before
  // use.
  static Worker* PreviewWorker() {
    engine::GameObject* go = Window().PreviewWorker();
    return go != nullptr ? go->GetComponent<Worker>() : nullptr;
  }
  // Degrees the worker faces away from +Z about y, 0 ... 360.
  static float Heading() {
    const glm::vec3 forward = Window().PreviewWorker()->transform().Forward();
    const float degrees = glm::degrees(std::atan2(forward.x, forward.z));
    return degrees < 0 ? degrees + 360.0f : degrees;
  }
};

TEST_F(NewWorkerPreviewTest, TheWindowShowsTheWorkerOfTheNewLevelInItsLevelMaterialOutOfTheMinesSight) {
  // The window is not closed between levels, so each later pass also checks that an open window
  // swaps its worker.
  for (int level : {1, 4, 9}) {
    SCOPED_TRACE(level);
    Window().OpenWindow(level);
    RunFor(0.5f);
    Worker* worker = PreviewWorker();
    ASSERT_NE(worker, nullptr);
    ASSERT_NE(worker->Body(), nullptr);
    // Compares with the level's own material, so a worker taken from the pool must not keep the
    // look of an earlier level.
    EXPECT_EQ(worker->Body()->GetMaterial(), Worker::LevelMaterial(level));
    EXPECT_TRUE(worker->gameObject().ActiveInHierarchy());
    EXPECT_FALSE(worker->transform().Find("Character_18/Badge")->gameObject().ActiveSelf()) << "the label says it";
    EXPECT_EQ(Window().PreviewStage()->transform().Parent(), nullptr) << "a root object, not under the UI";

    // The camera draws over the UI into the picture's rectangle, and looks at the worker.
    engine::Camera* camera = Window().PreviewCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->overUi);
    // Corner 0 is used as the lower left and corner 2 as the upper right of the picture.
    std::array<glm::vec3, 4> corners{};
    Window()
        .transform()
        .Find("Root/Model/Lv/Character_18/Character_18")
        ->gameObject()
        .GetComponent<engine::RectTransform>()
        ->GetWorldCorners(corners);
    const glm::vec2 screen = engine::Camera::ScreenSize();
    // viewportRect holds x, y, width and height as fractions of the screen. With x 0.25 and width
    // 0.5 on a screen 1000 pixels wide, the edges would be at 250 and 750.
    EXPECT_NEAR(camera->viewportRect.x * screen.x, corners[0].x, 0.5f);
    EXPECT_NEAR(camera->viewportRect.y * screen.y, corners[0].y, 0.5f);
    EXPECT_NEAR((camera->viewportRect.x + camera->viewportRect.z) * screen.x, corners[2].x, 0.5f);
    EXPECT_NEAR((camera->viewportRect.y + camera->viewportRect.w) * screen.y, corners[2].y, 0.5f);
    // Matching corners alone would also hold for a collapsed rectangle, so a real width is
    // required.
    EXPECT_GT(camera->viewportRect.z, 0.2f);
    const glm::vec3 toWorker = worker->transform().Position() - camera->transform().Position();
    // The dot product of two unit vectors is the cosine of their angle; above 0.95 the worker lies
    // within about 18 degrees of the view's centre.
    EXPECT_GT(glm::dot(glm::normalize(toWorker), camera->transform().Forward()), 0.95f);
    EXPECT_LT(glm::length(toWorker), camera->farClip);
    // The mine's cameras never reach it.
    for (const engine::Camera* other : engine::RenderRegistry::Cameras()) {
      if (other != camera) {
        // Being beyond the far clip distance keeps the worker out of these views whichever way the
        // cameras turn.
        EXPECT_GT(glm::distance(other->transform().Position(), worker->transform().Position()), other->farClip);
      }
    }
  }
}

TEST_F(NewWorkerPreviewTest, TheWorkerTurnsSlowlyWhileTheGameIsPaused) {
  Window().OpenWindow(2);
  RunFor(0.5f);
  engine::Time::SetTimeScale(0); // the window turns on unscaled time
  const float before = Heading();
  RunFor(1.0f);
  // Adding 360 before the remainder handles a turn past zero: from 350 to 20 gives 20 - 350 + 360
  // = 30.
  const float turned = std::fmod(Heading() - before + 360.0f, 360.0f);
  EXPECT_NEAR(turned, NewWorkerWindow::kTurnDegreesPerSecond, 2.0f);
  // The time scale is global, so it is put back for whatever runs next.
  engine::Time::SetTimeScale(1);
}

TEST_F(NewWorkerPreviewTest, ClosingTheWindowRemovesTheStageAndHandsTheWorkerBack) {
  Window().OpenWindow(2);
  RunFor(0.5f);
  // Kept across the close, because the worker goes back to the pool and is inspected there.
  engine::GameObject* worker = Window().PreviewWorker();
  ASSERT_NE(worker, nullptr);
  // Used only as an address to compare with the registered cameras; it is not dereferenced after
  // the close.
  const engine::Camera* camera = Window().PreviewCamera();
  WindowMgr::Instance().CloseWindow<NewWorkerWindow>();
  RunFor(0.5f);
  EXPECT_EQ(Window().PreviewStage(), nullptr);
  EXPECT_EQ(m_scene.FindRoot(NewWorkerWindow::kStageName), nullptr);
  for (const engine::Camera* registered : engine::RenderRegistry::Cameras()) {
    EXPECT_NE(registered, camera) << "the preview camera is gone";
  }
  EXPECT_FALSE(worker->ActiveSelf()) << "back in the pool, waiting";
  EXPECT_EQ(worker->transform().Parent(), ObjectPool::Instance().PoolTrans());
  // The preview switches the badge off, so it must be on again before the pool gives this worker
  // out.
  EXPECT_TRUE(worker->transform().Find("Character_18/Badge")->gameObject().ActiveSelf())
      << "the mine's next unit from the pool wears its badge";

  // Opened again, one stage stands, with the worker of the new level.
  Window().OpenWindow(5);
  // Changes the level straight after opening, before any frame has run: the preview must end with
  // level 6 and must not leave a second stage behind.
  Window().ShowAnimal(6);
  RunFor(0.5f);
  int stages = 0;
  for (engine::GameObject* root : m_scene.Roots()) {
    stages += root->Name() == NewWorkerWindow::kStageName ? 1 : 0;
  }
  EXPECT_EQ(stages, 1);
  ASSERT_NE(PreviewWorker(), nullptr);
  EXPECT_EQ(PreviewWorker()->Body()->GetMaterial(), Worker::LevelMaterial(6));
}

} // namespace
} // namespace game

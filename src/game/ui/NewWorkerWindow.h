// NewWorkerWindow: celebrates a worker level the player sees for the first time on the current map.
//
// OpenWindow(level): shows the worker of that level, opens the window (a second call while it is open only
// changes the worker), sends the analytics event "NewWorkerUnlock:{map id}:{level}" through the SDK bundle
// (SDKBundle::TrackCustomEvent, no properties) and marks the level as seen (MapMgr::SetNewAnimal), so the
// window does not come again for it. OK ("Root/btnOK") closes it, and after level 3 the rating window opens.
//
// The worker is the mine's own unit, not a picture of it: a preview stage (the scene root object
// "NewWorkerPreview", far from the mine where the mine's camera never looks) holds a turntable with a worker
// from the pool wearing its level ("Lv N" material, that level's look: SetDressWorker) and a camera marked overUi,
// which the renderer draws after the UI into the screen rectangle of "Root/Model/Lv/Character_18/Character_18", under
// the mine's light. A camera with a viewport over the window was chosen over a render texture: the renderer already
// draws every camera with the scene's light, so the preview needs no off-screen target, no texture in the UI atlas and
// no second copy of the scene's buffers. The turntable turns kTurnDegreesPerSecond on unscaled time (the window is
// shown while the game's time may be paused), and the camera follows the picture's rectangle every frame, through the
// opening animation too. The stage is made at the first OpenWindow/ShowAnimal and removed (the worker back to the pool)
// when the window has closed or is destroyed; while it stands the worker's level disc is hidden (the window's
// label says the level) and it is shown again when the worker goes back. Headless, the stage and its camera exist all
// the same; nothing draws them. "Root/Model/txtLevel" reads "Lv " + level. Callers: the upgrade buttons (the tutorial's
// first press, level 1) and the mine after a merge makes a new level. The run's thread only.
#pragma once

#include <string_view>

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/BaseWindow.h"

namespace game {

class NewWorkerWindow : public BaseWindowWrapper<NewWorkerWindow> {
public:
  static constexpr std::string_view kTypeName = "NewWorkerWindow";
  static void DescribeFields(engine::FieldTable<NewWorkerWindow>& /*fields*/) {}

  static constexpr std::string_view kStageName = "NewWorkerPreview";
  static constexpr float kTurnDegreesPerSecond = 40.0f;
  static constexpr glm::vec3 kStagePosition{-4000.0f, 0.0f, 0.0f}; // beyond the mine camera's far plane

  void InitCtrl() override;
  void InitMsg() override;
  void ClearMsg() override;
  void OnClose() override;

  // What makes a worker from the pool the unit of a level (its material and look, standing idle): the mine's
  // Worker, which this layer may not include; boot sets it. Unset, the preview shows the template as it is.
  using DressWorker = void (*)(engine::GameObject& worker, int level);
  static void SetDressWorker(DressWorker dress) { s_dressWorker = dress; }

  void OpenWindow(int _id);
  void ShowAnimal(int _id);
  void OnBtnOKClick();

  [[nodiscard]] int Id() const { return id; }
  // The preview's parts while the stage stands (null otherwise).
  [[nodiscard]] engine::GameObject* PreviewWorker() const { return m_worker.Get(); }
  [[nodiscard]] engine::Camera* PreviewCamera() const { return m_camera.Get(); }
  [[nodiscard]] engine::GameObject* PreviewStage() const { return m_stage.Get(); }

private:
  void Update() override;
  void OnDestroy() override;
  void BuildStage();
  void RemoveStage();
  void FitCameraToPicture();

  engine::WeakRef<engine::Button> btnOK;
  engine::WeakRef<engine::RectTransform> picture; // where the worker is drawn
  engine::WeakRef<engine::Text> txtLevel;
  engine::WeakRef<engine::GameObject> m_stage;
  engine::WeakRef<engine::GameObject> m_turntable;
  engine::WeakRef<engine::GameObject> m_worker;
  engine::WeakRef<engine::Camera> m_camera;
  static inline DressWorker s_dressWorker = nullptr; // the same for every run: it holds no state
  engine::Button::ClickEvent::Handle m_okHandle = 0;
  float m_turn = 0.0f; // degrees about y
  int id = 0;
};

} // namespace game

/*
 * Shows a pooled worker on a small 3D stage of its own while the window is up. OpenWindow goes
 * through ShowAnimal, which builds the stage if needed, dresses the worker and fits the camera;
 * Update then turns the worker and refits the camera each frame. RemoveStage undoes it all from
 * OnClose or OnDestroy. The worker is only borrowed, so what BuildStage switches off on it must be
 * switched on again before it returns to the pool.
 */
#include "game/ui/NewWorkerWindow.h"

#include <array>
#include <string>

#include <glm/common.hpp>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/economy/MapMgr.h"
#include "game/frame/ObjectPool.h"
#include "game/frame/SoundMgr.h"
#include "game/sdkbundle/SDKBundle.h"
#include "game/ui/RateWindow.h"

namespace game {

namespace {

// The camera frames the largest worker (about 1.8 units tall, 1.5 times the first) whole, from the front.
constexpr glm::vec3 kCameraPosition{0.0f, 1.15f, 4.2f};
constexpr glm::vec3 kCameraTarget{0.0f, 0.9f, 0.0f};
// The worker's level disc: the window has its own level label, and the disc's number is not drawn here.
constexpr std::string_view kBadgePath = "Character_18/Badge";

// A worker without a child at this path is left as it is.
void ShowBadge(engine::GameObject& worker, bool shown) {
  if (engine::Transform* badge = worker.transform().Find(kBadgePath)) {
    badge->gameObject().SetActive(shown);
  }
}

} // namespace

void NewWorkerWindow::InitCtrl() {
  btnOK = FindControl<engine::Button>("Root/btnOK", "Button");
  picture = FindControl<engine::RectTransform>("Root/Model/Lv/Character_18/Character_18", "RectTransform");
  txtLevel = FindControl<engine::Text>("Root/Model/txtLevel", "Text");
}

void NewWorkerWindow::InitMsg() {
  if (engine::Button* button = btnOK.Get()) {
    m_okHandle = button->AddListener([this] { OnBtnOKClick(); });
  }
}

void NewWorkerWindow::ClearMsg() {
  if (engine::Button* button = btnOK.Get()) {
    button->RemoveListener(m_okHandle);
  }
  m_okHandle = 0;
}

void NewWorkerWindow::OnClose() {
  RemoveStage();
  BaseWindow::OnClose();
}

// Covers destruction without a preceding close. After a normal close the references are already
// null, so this second RemoveStage does nothing.
void NewWorkerWindow::OnDestroy() { RemoveStage(); }

void NewWorkerWindow::OpenWindow(int _id) {
  id = _id;
  // The preview is dressed and framed before the window opens, so it never opens on the previous
  // level's worker.
  ShowAnimal(id);
  SoundMgr::Play("levelup");
  WindowMgr::Instance().OpenWindow<NewWorkerWindow>();
  MapMgr& maps = MapMgr::Instance();
  SDKBundle::TrackCustomEvent("NewWorkerUnlock:" + std::to_string(maps.CurMapId()) + ":" + std::to_string(id),
                              std::optional<EventProperties>());
  maps.SetNewAnimal(id);
}

// BuildStage returns early when the stage stands, so a repeated call dresses the same worker again
// instead of taking another from the pool. The camera is fitted here as well, so that it has its
// rectangle before the first Update.
void NewWorkerWindow::ShowAnimal(int _id) {
  BuildStage();
  if (engine::GameObject* worker = m_worker.Get(); worker != nullptr && s_dressWorker != nullptr) {
    s_dressWorker(*worker, _id);
  }
  if (engine::Text* label = txtLevel.Get()) {
    label->SetText("Lv " + std::to_string(_id));
  }
  FitCameraToPicture();
}

void NewWorkerWindow::OnBtnOKClick() {
  WindowMgr::Instance().CloseWindow<NewWorkerWindow>();
  // id keeps the level last passed to OpenWindow, and closing does not reset it, so it can still
  // be read here.
  if (id == 3) {
    WindowMgr::Instance().OpenWindow<RateWindow>();
  }
}

void NewWorkerWindow::Update() {
  m_turn += kTurnDegreesPerSecond * engine::Time::UnscaledDeltaTime();
  // Keeps the angle small over a long stay: 350 plus a 20 degree step gives 370, which becomes 10.
  // One subtraction is enough for a frame shorter than 9 s at 40 degrees a second.
  if (m_turn >= 360.0f) {
    m_turn -= 360.0f;
  }
  if (engine::GameObject* turntable = m_turntable.Get()) {
    turntable->transform().SetLocalEulerAngles({0.0f, m_turn, 0.0f});
  }
  FitCameraToPicture();
}

void NewWorkerWindow::BuildStage() {
  if (m_stage) {
    return;
  }
  engine::Scene& scene = engine::Scene::Active();
  engine::GameObject& stage = scene.CreateGameObject(std::string(kStageName));
  stage.transform().SetPosition(kStagePosition);
  m_stage = &stage;
  engine::GameObject& turntable = scene.CreateGameObject("Turntable", &stage.transform());
  m_turntable = &turntable;
  // m_turn is not reset between openings, so a new stage carries on from the angle where the last
  // one stopped.
  turntable.transform().SetLocalEulerAngles({0.0f, m_turn, 0.0f});
  if (engine::GameObject* worker = ObjectPool::Instance().GetGO("Worker", "Lv", &turntable.transform(), true)) {
    worker->SetActive(true);
    if (auto* collider = worker->GetComponent<engine::Collider>()) {
      collider->SetEnabled(false); // a show piece: it touches no income line
    }
    ShowBadge(*worker, false);
    m_worker = worker;
  }
  engine::GameObject& cameraObject = scene.CreateGameObject("Camera", &stage.transform());
  cameraObject.transform().SetLocalPosition(kCameraPosition);
  // The position above is relative to the stage, but LookAt is given a world point, so the stage
  // position is added: the target is (-4000, 0.9, 0). The camera must be placed first, because its
  // direction depends on where it stands.
  cameraObject.transform().LookAt(kStagePosition + kCameraTarget);
  engine::Camera& camera = cameraObject.AddComponent<engine::Camera>();
  camera.overUi = true;
  camera.clearMode = engine::Camera::ClearMode::DepthOnly; // the window's glow stays behind the worker
  camera.fieldOfView = 30.0f;
  // The camera stands 4.2 units in front of the turntable's axis, so the worker falls well within
  // the range of 1 to 12.
  camera.nearClip = 1.0f;
  camera.farClip = 12.0f;
  m_camera = &camera;
}

// The worker goes back to the pool before the stage is destroyed. It hangs beneath the turntable,
// so the reverse order would destroy it together with its parents. Each part is checked for null,
// which lets this run on a stage that is partly built or already gone.
void NewWorkerWindow::RemoveStage() {
  if (engine::GameObject* go = m_worker.Get()) {
    if (auto* collider = go->GetComponent<engine::Collider>()) {
      collider->SetEnabled(true);
    }
    ShowBadge(*go, true); // the mine's units wear it
    ObjectPool::Instance().Recycle(go, true);
  }
  if (engine::GameObject* stage = m_stage.Get()) {
    engine::Object::Destroy(stage);
  }
  m_worker = nullptr;
  m_turntable = nullptr;
  m_camera = nullptr;
  m_stage = nullptr;
}

// The camera's viewport is the picture's rectangle on the screen, as a part of the screen.
void NewWorkerWindow::FitCameraToPicture() {
  engine::Camera* camera = m_camera.Get();
  engine::RectTransform* rect = picture.Get();
  if (camera == nullptr || rect == nullptr) {
    return;
  }
  std::array<glm::vec3, 4> corners{};
  rect->GetWorldCorners(corners); // screen pixels on a screen-space canvas
  const glm::vec2 screen = engine::Camera::ScreenSize();
  // Corners 0 and 2 are diagonally opposite. On a 1000 x 2000 screen, corners (250, 500) and (750,
  // 1500) give low (0.25, 0.25) and high (0.75, 0.75), hence a viewport of 0.25, 0.25, 0.5, 0.5.
  const glm::vec2 low = glm::vec2(corners[0]) / screen;
  const glm::vec2 high = glm::vec2(corners[2]) / screen;
  // The clamp keeps width and height from going negative when the rectangle is mirrored or
  // collapsed.
  camera->viewportRect = {low.x, low.y, glm::max(high.x - low.x, 0.0f), glm::max(high.y - low.y, 0.0f)};
}

} // namespace game

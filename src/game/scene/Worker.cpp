#include "game/scene/Worker.h"

#include <algorithm>
#include <map>
#include <string>

#include "engine/core/EngineContext.h"
#include "engine/core/Frame.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/MaterialReader.h"
#include "game/economy/WorkerInfo.h"
#include "game/frame/LocalAssetMgr.h"
#include "game/frame/Util.h"
#include "game/scene/EarnTexts.h"
#include "game/scene/WorkerBadges.h"

namespace game {

namespace {

constexpr std::string_view kIncomeTag = "Income";
constexpr float kTrailSpeed = 2; // the speed trail shows from this animation speed up
constexpr float kEarnHeight = 2; // units over the unit's origin where the earning text appears
// The earning text's x offset is drawn between minus and plus this value.
constexpr float kEarnJitter = 0.1f;

// The level materials of this run, by level; a level whose asset could not be used holds null, so it
// is reported once.
engine::RunLocal<std::map<int, std::shared_ptr<engine::Material>>> s_levelMaterials;

} // namespace

void Worker::DescribeFields(engine::FieldTable<Worker>& fields) {
  fields.Field("add", &Worker::add)
      .Field("earnEul", &Worker::earnEul)
      .Field("earnScale", &Worker::earnScale)
      .Field("levelScale", &Worker::m_levelScale)
      .Range(0.01, 100)
      .Field("looks", &Worker::m_looks)
      .Field("badge", &Worker::m_badge)
      .Field("badgeText", &Worker::m_badgeText);
}

std::shared_ptr<engine::Material> Worker::LevelMaterial(int lv) {
  auto& cache = *s_levelMaterials;
  if (const auto found = cache.find(lv); found != cache.end()) {
    return found->second;
  }
  const std::string name = "Lv " + std::to_string(lv);
  std::shared_ptr<engine::Material> material;
  if (std::optional<std::string> text = LocalAssetMgr::Instance().Load_Asset("Materials", name)) {
    material = engine::ReadMaterialText(*text, name, "Materials/" + name);
  }
  // A null result is stored too, so the next call for that level ends at the find above without
  // reading or parsing the asset again.
  cache.emplace(lv, material);
  return material;
}

void Worker::Awake() {
  anim = Util::GetChildControl<engine::Animator>(&gameObject(), "Character_18");
  if (engine::Transform* trail = transform().Find("Trail")) {
    goFxSpeed = &trail->gameObject();
    trail->gameObject().SetActive(false);
  }
}

engine::MeshRenderer* Worker::Body() const {
  if (renderer.Get() == nullptr) {
    renderer = Util::GetChildControl<engine::MeshRenderer>(&gameObject(), "Character_18/Character_18");
  }
  return renderer.Get();
}

void Worker::SetIdle() {
  if (engine::Animator* animator = anim.Get()) {
    animator->SetTrigger("Idle");
  }
}

void Worker::SetPush() {
  if (engine::Animator* animator = anim.Get()) {
    animator->SetTrigger("Push");
  }
}

void Worker::SetVictory() {
  if (engine::Animator* animator = anim.Get()) {
    animator->SetTrigger("Victory");
  }
}

void Worker::ChangeLV(int lv) {
  // The slot has just placed the unit: contacts start from here, not along the jump from the pool.
  if (auto* collider = gameObject().GetComponent<engine::Collider>()) {
    collider->ResetMotion();
  }
  engine::MeshRenderer* body = Body();
  // This must run before the level material is set below: afterwards the body wears that material
  // and the comparison would no longer find the fur. The flag survives a trip through the pool, so
  // a reused unit keeps its first list.
  if (body != nullptr && !m_furCollected) {
    // The parts that wear the body's material now are the fur; they change with it from here on.
    m_furCollected = true;
    const std::shared_ptr<engine::Material> fur = body->GetMaterial();
    // The walk uses its own stack and starts at the animated model, or at the body when there is
    // no Animator. Testing fur for null keeps parts without a material from matching a body
    // without one.
    engine::Transform* model = anim.Get() != nullptr ? &anim->transform() : &body->transform();
    std::vector<engine::Transform*> open{model};
    while (!open.empty()) {
      engine::Transform* at = open.back();
      open.pop_back();
      if (auto* part = at->gameObject().GetComponent<engine::MeshRenderer>();
          part != nullptr && part != body && fur != nullptr && part->GetMaterial() == fur) {
        m_furRenderers.emplace_back(part);
      }
      for (int i = 0; i < at->ChildCount(); ++i) {
        open.push_back(at->GetChild(i));
      }
    }
  }
  // With no usable material the body and fur stay as they are, but the scale, accessories and
  // badge still follow the level.
  if (std::shared_ptr<engine::Material> material = LevelMaterial(lv); material != nullptr && body != nullptr) {
    body->SetMaterial(material);
    for (const auto& part : m_furRenderers) {
      if (engine::MeshRenderer* partRenderer = part.Get()) {
        partRenderer->SetMaterial(material);
      }
    }
  }
  ShowLevelLook(lv);
}

void Worker::ShowLevelLook(int lv) {
  // Level 1 gives index 0 and level 3 gives index 2; zero and negative levels are raised to 1
  // first, so the subtraction cannot wrap around.
  const size_t index = static_cast<size_t>(std::max(lv, 1) - 1);
  if (engine::Animator* animator = anim.Get()) {
    // A level past the end of the list gets scale 1: with two entries, level 3 has index 2 and
    // falls back.
    const float scale = index < m_levelScale.size() ? m_levelScale[index] : 1.0f;
    animator->transform().SetLocalScale(glm::vec3(scale));
  }
  // Everything else off first, so a look listed for several levels stays on.
  for (size_t i = 0; i < m_looks.size(); ++i) {
    // With looks A, A, B and level 1, the second entry switches A off here and the step after the
    // loop switches it on again. Activating first would leave A hidden.
    if (engine::GameObject* look = m_looks[i].Get(); look != nullptr && i != index) {
      look->SetActive(false);
    }
  }
  if (index < m_looks.size()) {
    if (engine::GameObject* look = m_looks[index].Get()) {
      look->SetActive(true);
    }
  }
  // The text is rebuilt only when the number differs from the one last written.
  if (engine::Text* text = m_badgeText.Get(); text != nullptr && m_badgeLevel != lv) {
    m_badgeLevel = lv;
    text->SetText(std::to_string(lv));
  }
}

void Worker::StartRotate() {
  // Each spin counts from zero, but the transform itself turns only at the next Update.
  eul = glm::vec3(0);
  isRotate = true;
}

// The unit keeps the angles it has reached; whoever places it next sets new ones.
void Worker::EndRotate() { isRotate = false; }

void Worker::SetSpeed(float speed) {
  if (engine::Animator* animator = anim.Get()) {
    animator->SetSpeed(speed);
  }
  if (engine::GameObject* trail = goFxSpeed.Get()) {
    trail->SetActive(speed >= kTrailSpeed);
  }
}

void Worker::OnEnable() { WorkerBadges::Join(*this); }

void Worker::OnDisable() { WorkerBadges::Leave(*this); }

void Worker::Update() {
  if (isRotate) {
    // At 720 degrees per second, a frame of 1/60 s adds 12 degrees.
    eul += engine::Time::DeltaTime() * add;
    transform().SetLocalEulerAngles(eul);
  }
  // Runs after the spin, so the world rotation given to the badge already makes up for this
  // frame's turn of the unit.
  FaceBadgeToCamera();
}

void Worker::FaceBadgeToCamera() {
  if (!engine::FrameLoop::FramesDrawn()) {
    return;
  }
  WorkerBadges::LayoutOncePerFrame(); // may hide this badge, so before the check below
  engine::GameObject* shown = m_badge.Get();
  if (shown == nullptr || !shown->ActiveInHierarchy()) {
    return;
  }
  if (const engine::Camera* camera = engine::Camera::Main()) {
    shown->transform().SetRotation(camera->transform().Rotation());
  }
}

void Worker::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().CompareTag(kIncomeTag) || info == nullptr) {
    return;
  }
  // 1. The pass paid by the model.
  const double earn = info->PayPass();
  // 2. The floating text over the unit: a line's markers (one per row) are its children, the map is the root.
  engine::Transform& marker = other.transform();
  const engine::Transform* line = marker.Parent() != nullptr ? marker.Parent() : &marker;
  const std::int64_t area = marker.Root().gameObject().InstanceId();
  const float r = engine::Random::Range(-kEarnJitter, kEarnJitter);
  EarnTexts::Instance().Show(area, line->gameObject().InstanceId(),
                             {transform().Position() + glm::vec3(r, kEarnHeight, 0), earnEul, earnScale}, earn);
}

} // namespace game

/*
 * Connects one floor's data to the scene objects that display it. Resolve looks the children up
 * once and keeps weak references; SetData stores the floor, picks its effect and model by index,
 * and calls the model refreshes, which the owner can also call later when the level changes. A
 * missing child is logged and leaves an empty reference, so the later steps test for it. Earnings
 * are not drawn here but handed to EarnTexts.
 */
#include "game/scene/FloorView.h"

#include <string>

#include "engine/anim/TweenManager.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/economy/FloorInfo.h"
#include "game/economy/MapMgr.h"
#include "game/frame/ParticleMgr.h"
#include "game/frame/Util.h"
#include "game/scene/EarnTexts.h"
#include "game/scene/LvModelProxy.h"

namespace game {

namespace {

using Util::SetShown;
// Overload for the weak references kept by the view; an expired one reaches Util::SetShown as
// null.
void SetShown(const engine::WeakRef<engine::GameObject>& go, bool shown) { Util::SetShown(go.Get(), shown); }

constexpr float kGrowSeconds = 0.5f;                     // a floor that opens grows to full size
constexpr glm::vec3 kUnlockSmokeOffset{0, -5.0f, -5.0f}; // from a newly shown model
constexpr glm::vec3 kEarnOffset{0, -4.0f, -7.0f};        // from the floor's origin: mid-height, in front

} // namespace

void FloorView::DescribeFields(engine::FieldTable<FloorView>& fields) {
  fields.Field("earnEul", &FloorView::earnEul).Field("earnScale", &FloorView::earnScale);
}

// Defined here, where LvModelProxy is a complete type; the header only declares it.
FloorView::FloorView() = default;
FloorView::~FloorView() = default;

void FloorView::Resolve() {
  // Awake and SetData both call this, in either order. Without the flag the second call would
  // append every model and effect to the lists again.
  if (m_resolved) {
    return;
  }
  m_resolved = true;
  const engine::Transform& self = transform();
  auto child = [&](std::string_view path) -> engine::GameObject* {
    engine::Transform* found = self.Find(path);
    if (found == nullptr) {
      engine::Log::Error("FloorView " + gameObject().Name() + ": no child \"" + std::string(path) +
                         "\"; the floor goes on without it");
      return nullptr;
    }
    return &found->gameObject();
  };
  modelRoot = child("Models");
  if (engine::GameObject* models = modelRoot.Get()) {
    for (engine::Transform* model : models->transform().Children()) {
      // Both lists get one entry per child, even for a child without an LvModelProxy, so an index
      // means the same model in each. Skipping such a child would shift all the later ones.
      modelList.emplace_back(&model->gameObject());
      lvModels.emplace_back(model->gameObject().GetComponent<LvModelProxy>());
    }
  }
  if (engine::GameObject* fxRoot = child("FxRoot")) {
    for (engine::Transform* fx : fxRoot->transform().Children()) {
      fxList.emplace_back(&fx->gameObject());
    }
  }
  floorUI = std::make_unique<FloorUI>(child("FloorUI"));
  outPoint = child("OutPoint");
  goFxSpeed = child("Fx_cyclone");
  trCamera = std::make_unique<PanelCamera>();
}

void FloorView::SetData(FloorInfo* _floorInfo) {
  Resolve();
  floorInfo = _floorInfo;
  // Passed on before the null test, so clearing the floor also clears the panel's pointer and the
  // panel does not keep the old one.
  floorUI->SetData(floorInfo);
  if (floorInfo == nullptr) {
    return;
  }
  // Ids start at 1 and children at 0: floor 3 shows child 2. An id outside the list matches no
  // index, so everything in that list is hidden.
  const int shown = floorInfo->Id() - 1;
  for (int i = 0; i < static_cast<int>(fxList.size()); ++i) {
    SetShown(fxList[i], i == shown);
  }
  for (int i = 0; i < static_cast<int>(modelList.size()); ++i) {
    engine::GameObject* model = modelList[i].Get();
    if (model == nullptr) {
      continue;
    }
    // Read before SetActive changes it. Setting the same floor again finds its model already
    // active and makes no second puff of smoke.
    const bool wasShown = model->ActiveSelf();
    model->SetActive(i == shown);
    if (i == shown && !wasShown) {
      ParticleMgr::Instance().CreateParticle(ParticleType::Fx_smoke_Unlock,
                                             model->transform().Position() + kUnlockSmokeOffset);
    }
  }
  RefreshModel();
  RefreshLvModel();
}

void FloorView::RefreshModel() {
  if (floorInfo == nullptr) {
    return;
  }
  // The old state decides whether to animate: only a change from hidden to open grows the floor.
  // Otherwise each refresh of an open floor would shrink it to nothing and grow it again.
  const bool wasShown = gameObject().ActiveSelf();
  const bool open = floorInfo->Level() > 0;
  gameObject().SetActive(open);
  if (open && !wasShown) {
    transform().SetLocalScale(glm::vec3(0.0f));
    engine::Tweens::Scale(transform(), glm::vec3(1.0f), kGrowSeconds);
  }
}

void FloorView::RefreshLvModel() {
  if (floorInfo == nullptr) {
    return;
  }
  const int index = floorInfo->Id() - 1;
  // An id of 0 gives index -1 and is rejected before the list is read; the last test catches a
  // model child that has no LvModelProxy.
  if (index < 0 || index >= static_cast<int>(lvModels.size()) || !lvModels[index]) {
    engine::Log::Error("FloorView " + gameObject().Name() + ": no level model for floor " +
                       std::to_string(floorInfo->Id()) + "; the floor keeps its look");
    return;
  }
  lvModels[index]->ChangeLv(floorInfo->GetStepLevel());
}

void FloorView::RefreshUI() {
  if (floorUI) {
    floorUI->Refresh();
  }
}

void FloorView::RefreshSpeed(float /*speed*/) { SetShown(goFxSpeed, MapMgr::Instance().BoostOpen()); }

void FloorView::RefreshActive() {
  // Resolve creates the panel and trCamera together, so this test also covers a call made before
  // either exists.
  if (floorUI == nullptr) {
    return;
  }
  if (engine::GameObject* panel = floorUI->ItemGO()) {
    panel->SetActive(floorInfo != nullptr && trCamera->IsUnderground());
  }
}

void FloorView::ShowFloorEarn(double earn) {
  // The floors of a mine share their few texts: their parent is the area.
  const engine::Transform* floors = transform().Parent() != nullptr ? transform().Parent() : &transform();
  // The source is this floor's own id, so two of its sales 0.2 s apart fall within the 0.3 s merge
  // window and add up in one text. The offset is added to the world position, so it does not turn
  // or scale with the floor.
  EarnTexts::Instance().Show(floors->gameObject().InstanceId(), gameObject().InstanceId(),
                             {transform().Position() + kEarnOffset, earnEul, earnScale}, earn);
}

engine::Transform* FloorView::OutPoint() const {
  engine::GameObject* point = outPoint.Get();
  return point != nullptr ? &point->transform() : nullptr;
}

} // namespace game

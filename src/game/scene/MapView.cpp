/*
 * Builds one map's view from its scene object and keeps it in step with the map model. The
 * constructor looks up the parts once; SetData then hands the model to the factory panel, poles
 * and floors and refreshes the whole view. From there m_Update moves things frame by frame, while
 * the Refresh methods carry over single changes. CanWork gates both the millstone and the workers'
 * speed.
 */
#include "game/scene/MapView.h"

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/economy/FloorInfo.h"
#include "game/economy/MapInfo.h"
#include "game/economy/MapMgr.h"
#include "game/frame/ObjectPool.h"
#include "game/frame/ParticleMgr.h"
#include "game/frame/Util.h"
#include "game/scene/FactoryUI.h"
#include "game/scene/FloorView.h"
#include "game/scene/IncomeLine.h"
#include "game/scene/Porter.h"

namespace game {

namespace {

constexpr float kTurnDegreesPerSecond = 30.0f;
constexpr float kFullBoxTurnFactor = 0.3f;

} // namespace

// Both paths share the point (5.86, 0, 10.95): the enter path ends there and the leave path starts
// there, so move both together.
MapView::MapView(engine::GameObject* go)
    : ItemGO(go), Trans(go != nullptr ? &go->transform() : nullptr),
      carLeavePath{{{5.86f, 0.0f, 10.95f}, {5.86f, 0.0f, 15.06f}, {10.75f, 0.0f, 17.06f}, {18.22f, 0.0f, 17.06f}}},
      carEnterPath{{{18.22f, 0.0f, 6.95f},
                    {10.75f, 0.0f, 7.95f},
                    {6.86f, 0.0f, 8.95f},
                    {5.86f, 0.0f, 9.95f},
                    {5.86f, 0.0f, 10.95f}}} {
  if (Trans == nullptr) {
    return;
  }
  millstone = Part("Ground/Product/millstone");
  MineFloors::Parts floorParts;
  floorParts.drill = Part("Underground/Drill");
  floorParts.drillEx = Part("Underground/Drill/axle extend");
  // Lines are looked up by child name, "1" up to the child count; a name that finds nothing leaves
  // a gap in the keys.
  if (engine::Transform* lines = Part("IncomeLine")) {
    for (int k = 1; k <= lines->ChildCount(); ++k) {
      if (auto* line = Util::GetChildControl<IncomeLine>(&lines->gameObject(), std::to_string(k))) {
        incomeLineDic[k] = line;
      }
    }
  }
  poleRoot = Part("Ground/Product/millstone/PoleRoot");
  // Poles are keyed from 1 by child order, not by name, so their order in the template matters.
  if (poleRoot != nullptr) {
    int key = 1;
    for (engine::Transform* pole : poleRoot->Children()) {
      poleDic[key++] = std::make_unique<Pole>(&pole->gameObject());
    }
  }
  if (engine::Transform* floors = Part("Underground/Floors")) {
    int key = 1;
    for (engine::Transform* floor : floors->Children()) {
      floorParts.views[key++] = &Util::AddMissingComponent<FloorView>(floor->gameObject());
    }
  }
  if (engine::Transform* earth = Part("Scene/terrain/Earth")) {
    floorParts.earths = earth->Children();
  }
  engine::Transform* factoryPanel = Part("Underground/FactoryUI");
  // Built even without a panel, because SetData and m_Update count on factoryUI being set.
  factoryUI = std::make_unique<FactoryUI>(factoryPanel != nullptr ? &factoryPanel->gameObject() : nullptr);
  shootPoint = Part("Underground/ShootPoint");
  midPoint = Part("Ground/Factory/MidPoint");
  inPoint = Part("Ground/Factory/InPoint");
  createPoint = Part("Ground/Factory/CreatePoint");
  toBoxPoint = Part("Ground/Factory/ToBoxPoint");
  animProduct = millstone != nullptr ? millstone->gameObject().GetComponent<engine::Animator>() : nullptr;
  porterEnterPoint = Part("Ground/Factory/PorterEnterPoint");
  porterCreatePoint = Part("Ground/Factory/PorterCreatePoint");
  sellPoint = Part("Ground/Factory/SellPoint");
  rockRoot = Part("Ground/Rock");
  txtCapacity = Util::GetChildControl<engine::Text>(go, "Ground/Factory/Box_Text/Capacity");
  if (engine::Transform* box = Part("Ground/Factory/box")) {
    animBox = box->gameObject().GetComponent<engine::Animator>();
  }
  if (engine::Transform* factory = Part("Ground/Factory/Factory")) {
    animFactory = factory->gameObject().GetComponent<engine::Animator>();
  }
  trCar = Part("Ground/Factory/Car");
  mergeStage = MergeStage(Part("MergeRoot"));
  floorParts.factoryUI = factoryUI.get();
  // Moves floorParts away, so every part must be filled in above. floors is declared after
  // factoryUI and so is destroyed before the panel it was given.
  floors = std::make_unique<MineFloors>(std::move(floorParts));
}

// Defaulted here because the header only forward-declares FactoryUI, and unique_ptr needs the full
// type to delete it.
MapView::~MapView() = default;

engine::Transform* MapView::Part(std::string_view path) const {
  engine::Transform* found = Trans->Find(path);
  if (found == nullptr) {
    engine::Log::Error("MapView: the map \"" + Trans->gameObject().Name() + "\" has no \"" + std::string(path) + "\"");
  }
  return found;
}

void MapView::Show() {
  if (engine::GameObject* go = ItemGO.Get()) {
    go->SetActive(true);
  }
}

void MapView::Hide() {
  if (engine::GameObject* go = ItemGO.Get()) {
    go->SetActive(false);
  }
}

int MapView::OpenRows() const { return mapInfo != nullptr ? mapInfo->Level() : 0; }

// isEmpty is set by Merge when no free-standing worker is left beside the merging three, and
// cleared once the new worker is back.
bool MapView::CanWork() const {
  return mapInfo != nullptr && mapInfo->GetUpgradeInfo(UpgradeType::Add).Level() > 0 && !isEmpty;
}

void MapView::m_Update() {
  if (CanWork() && millstone != nullptr) {
    const float factor = mapInfo->IsBoxRockMax() ? kFullBoxTurnFactor : 1.0f;
    // Frame time keeps the rate steady: at 0.02 s, speed 2 and a box not full, the step is -30 *
    // 0.02 * 2 = -1.2 degrees.
    const float degrees = -kTurnDegreesPerSecond * engine::Time::DeltaTime() * MapMgr::Instance().BoostSpeed() * factor;
    millstone->SetLocalRotation(millstone->LocalRotation() *
                                engine::Transform::EulerToQuat(glm::vec3(0.0f, degrees, 0.0f)));
  }
  // Porters are stepped only while the root is active; the calls after this block run either way.
  if (engine::GameObject* go = ItemGO.Get(); go != nullptr && go->ActiveSelf()) {
    for (Porter* porter : porterList) {
      porter->m_Update();
    }
  }
  factoryUI->RefreshActive();
  floors->RefreshActive();
  PrepareRocks();
}

// Null only drops the model and leaves the display as it was. Poles need their key and view before
// RefreshPole and RefreshWorker.
void MapView::SetData(MapInfo* info) {
  mapInfo = info;
  if (mapInfo == nullptr) {
    return;
  }
  factoryUI->SetData(mapInfo);
  for (const auto& [key, pole] : poleDic) {
    pole->SetData(key, this);
  }
  floors->SetData(mapInfo);
  RefreshPole();
  floors->Refresh();
  RefreshIncomeLine();
  RefreshRockNumber();
  RefreshPorter(false);
  RefreshWorker();
}

void MapView::RefreshMapUI() { factoryUI->Refresh(); }

void MapView::RefreshFactoryUIState() { factoryUI->RefreshUIState(); }

// Porters keep the given speed while the mine stands; only the workers on the poles drop to 0.
void MapView::RefreshSpeed(float speed) {
  for (Porter* porter : porterList) {
    porter->SetSpeed(speed);
  }
  const float workerSpeed = CanWork() ? speed : 0.0f;
  for (const auto& [key, pole] : poleDic) {
    pole->SetSpeed(workerSpeed);
  }
  floors->RefreshSpeed(speed);
}

void MapView::RefreshWorkerSpeed() {
  const float workerSpeed = CanWork() ? MapMgr::Instance().BoostSpeed() : 0.0f;
  for (const auto& [key, pole] : poleDic) {
    pole->SetSpeed(workerSpeed);
  }
}

void MapView::RefreshIncomeLine() {
  if (mapInfo == nullptr) {
    return;
  }
  const int areas = mapInfo->Level();
  const int incomeLevel = mapInfo->GetUpgradeInfo(UpgradeType::Income).Level();
  for (const auto& [k, line] : incomeLineDic) {
    int markers = 0;
    if (k == 1) {
      markers = areas;
    } else {
      for (const int j : {0, 7, 14}) {
        markers += k + j < incomeLevel + 2 ? 1 : 0;
      }
    }
    line->RefreshIncomeLine(markers);
  }
}

void MapView::ShowIncomeEffect() {
  for (const auto& [k, line] : incomeLineDic) {
    line->ShowUpgradeEffect();
  }
}

// Adds porters up to the model's number: counting starts at the list's size, so a repeated call
// adds none.
void MapView::RefreshPorter(bool isAdd) {
  engine::Transform* place = isAdd ? porterCreatePoint : porterEnterPoint;
  for (int a = static_cast<int>(porterList.size()); mapInfo != nullptr && a < mapInfo->WorkerNumber(); ++a) {
    engine::GameObject* go = ObjectPool::Instance().GetGO("Worker", "Porter", Trans, false);
    if (go == nullptr) {
      // Stopping keeps list index and porter id equal; the next call resumes at this index.
      break;
    }
    Porter& porter = Util::AddMissingComponent<Porter>(*go);
    const glm::vec3 base = place != nullptr ? place->Position() : glm::vec3(0.0f);
    const glm::vec3 at = isAdd ? base : base + glm::vec3(static_cast<float>(a), 0.0f, 0.0f);
    go->transform().SetPosition(at);
    if (isAdd) {
      ParticleMgr::Instance().CreateParticle(ParticleType::Fx_smoke, at);
    }
    porter.SetData(this, a);
    porterList.push_back(&porter);
  }
  for (Porter* porter : porterList) {
    porter->RefreshAnim();
  }
  RefreshRockNumber();
}

} // namespace game

// The ore flow of a map view: a rock's journey from floor 1 to the box, the box, and the car. Each rock's
// step is taken on the map's OreBox at the moment the rock makes it, so the box counts what the view shows.
// Journey times follow the distances and not the speed factor: 1 s per 10 units up the shaft and along the
// arc past the millstone, 1 s per 3 units along the conveyor.
#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string_view>

#include <glm/geometric.hpp>

#include "engine/anim/TweenManager.h"
#include "engine/core/Color.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/data/LanguageMgr.h"
#include "game/data/RefLanguage.h"
#include "game/economy/FloorInfo.h"
#include "game/economy/MapInfo.h"
#include "game/frame/CoDelegator.h"
#include "game/frame/ObjectPool.h"
#include "game/frame/SoundMgr.h"
#include "game/frame/Util.h"
#include "game/scene/FloorView.h"
#include "game/scene/MapView.h"
#include "game/scene/Porter.h"
#include "game/scene/Rock.h"

namespace game {

namespace {

// Ordered by kind: kind n, counted from 1, is at index n - 1.
constexpr std::array<std::string_view, 5> kRockNames = {"Rock_1", "Rock_2", "Rock_3", "Rock_4", "Rock_5"};
constexpr float kRockScale = 0.26f;
constexpr float kShaftUnitsPerSecond = 10.0f;
constexpr float kConveyorUnitsPerSecond = 3.0f;
constexpr float kMillstoneActLead = 0.167f; // the millstone shudders this long before the rock reaches the top
constexpr float kBodyHiddenAfter = 0.3f;    // seconds on the conveyor before only the item shows
constexpr float kLandSeconds = 0.5f;
constexpr float kCarLeaveSeconds = 2.0f;
constexpr float kCarEnterSeconds = 1.0f;

// Shared by the curved flights. Only the cars ask to face along the path; rocks keep their own
// rotation.
engine::PathOptions CurvedPath(bool faceAlongPath = false) {
  engine::PathOptions options;
  options.type = engine::PathType::CatmullRom;
  options.samplesPerSegment = 10;
  options.faceAlongPath = faceAlongPath;
  return options;
}

// Stacks rocks 3 across in x and 4 deep in z, 12 to a layer, with layers 0.3 apart. For n = 17: 17
// % 3 = 2 gives x +0.2, 17 / 12 = 1 gives y +0.4, and (17 % 12) / 3 = 1 gives z -0.2.
glm::vec3 BoxSlot(glm::vec3 box, int n) {
  return box + glm::vec3(static_cast<float>(n % 3) * 0.2f - 0.2f, 0.1f + static_cast<float>(n / 12) * 0.3f,
                         static_cast<float>((n % 12) / 3) * 0.3f - 0.5f);
}

// The same scheme with 5 across and 9 deep, 45 to a layer. For n = 52: column 2 gives x -0.1,
// layer 1 gives y +1.4, and row 7 / 5 = 1 gives z -0.8.
glm::vec3 CarSlot(glm::vec3 car, int n) {
  return car + glm::vec3(-0.9f + static_cast<float>(n % 5) * 0.4f, 1.1f + static_cast<float>(n / 45) * 0.3f,
                         -0.5f - static_cast<float>((n % 45) / 5) * 0.3f);
}

} // namespace

void MapView::PrepareRocks() {
  // Not in the first frames: the first picture is not to wait for rocks.
  constexpr std::int64_t kFirstFrame = 3;
  if (rocksPrepared || !CanWork() || engine::Time::FrameCount() < kFirstFrame) {
    return;
  }
  // A full car, a full box and those on their way (porters' hands, the shaft, the conveyor), shared by
  // the kinds the mine makes, with a fifth more for chance: half an hour of the full mine had at most 31
  // of one kind out of five.
  const FloorInfo* firstLocked = mapInfo->GetLastFloor();
  const int kinds = std::clamp(firstLocked != nullptr ? firstLocked->Id() : static_cast<int>(kRockNames.size()), 1,
                               static_cast<int>(kRockNames.size()));
  const int inPlay = OreBox::CarCapacity + mapInfo->Box().Capacity() + 10;
  const int perKind = (inPlay * 6 + kinds * 5 - 1) / (kinds * 5);
  bool more = false;
  for (int i = 0; i < kinds; ++i) {
    engine::GameObject* rock =
        ObjectPool::Instance().MakeAhead("Map/Rock", kRockNames[static_cast<size_t>(i)], perKind);
    if (rock == nullptr) {
      continue;
    }
    // Each ore it may carry is woken once (a part builds its model when it first becomes active).
    for (engine::Transform* item : rock->transform().Children()) {
      if (!item->gameObject().ActiveSelf()) {
        item->gameObject().SetActive(true);
        item->gameObject().SetActive(false);
      }
    }
    ObjectPool::Instance().Recycle(rock, false);
    more = true;
  }
  rocksPrepared = !more;
}

void MapView::ProductMine() {
  const std::map<int, FloorView*>& floorViews = floors->Views();
  if (!CanWork() || floorViews.empty() || floorViews.begin()->second->OutPoint() == nullptr) {
    return;
  }
  const FloorInfo* firstLocked = mapInfo->GetLastFloor();
  const int kinds = firstLocked != nullptr ? firstLocked->Id() : static_cast<int>(kRockNames.size());
  const int n = engine::Random::Range(1, std::clamp(kinds, 1, static_cast<int>(kRockNames.size())) + 1);
  engine::GameObject* go =
      ObjectPool::Instance().GetGO("Map/Rock", kRockNames[static_cast<size_t>(n - 1)], rockRoot, false);
  if (go == nullptr) {
    return;
  }
  Rock& rock = Util::AddMissingComponent<Rock>(*go);
  engine::Transform& t = go->transform();
  t.SetPosition(floorViews.begin()->second->OutPoint()->Position());
  t.SetLocalScale(glm::vec3(kRockScale));
  rock.SetItem();
  rock.ShowMine(false);
  CoDelegator::StartRoutine(MineMove(&rock));
}

engine::Routine MapView::MineMove(Rock* rock) {
  mapInfo->Box().Make();
  rockList.push_back(rock);
  engine::Transform& t = rock->transform();
  if (shootPoint != nullptr && midPoint != nullptr && inPoint != nullptr && createPoint != nullptr &&
      toBoxPoint != nullptr) {
    const glm::vec3 shoot = shootPoint->Position();
    const float rise = std::max(0.0f, (shoot.y - t.Position().y) / kShaftUnitsPerSecond);
    engine::Tweens::Move(t, shoot, rise).SetEase(engine::Ease::Linear);
    co_await engine::WaitForSeconds(rise - kMillstoneActLead);
    if (engine::Animator* anim = animProduct.Get()) {
      anim->SetTrigger("Act");
    }
    co_await engine::WaitForSeconds(kMillstoneActLead);

    const std::array<glm::vec3, 3> arc = {shoot, midPoint->Position(), inPoint->Position()};
    const float arcTime = (glm::distance(arc[0], arc[1]) + glm::distance(arc[1], arc[2])) / kShaftUnitsPerSecond;
    engine::Tweens::Path(t, arc, arcTime, CurvedPath()).SetEase(engine::Ease::Linear);
    co_await engine::WaitForSeconds(arcTime);

    const std::array<glm::vec3, 3> line = {arc[2], createPoint->Position(), toBoxPoint->Position()};
    const float lineTime =
        (glm::distance(line[0], line[1]) + glm::distance(line[1], line[2])) / kConveyorUnitsPerSecond;
    engine::Tweens::Path(t, line, lineTime).SetEase(engine::Ease::Linear);
    co_await engine::WaitForSeconds(kBodyHiddenAfter);
    rock->ShowMine(true);
    co_await engine::WaitForSeconds(lineTime - kBodyHiddenAfter);
  }
  std::erase(rockList, rock);
  BoxAddMine(rock);
}

void MapView::BoxAddMine(Rock* rock) {
  mapInfo->Box().Land();
  const int n = static_cast<int>(boxRocks.size() + waitRocks.size());
  const glm::vec3 slot = BoxSlot(GetBoxPos(), n);
  engine::Transform& t = rock->transform();
  const glm::vec3 from = t.Position();
  const std::array<glm::vec3, 3> path = {from, glm::vec3((from.x + slot.x) / 2, from.y, (from.z + slot.z) / 2), slot};
  engine::Tweens::Path(t, path, kLandSeconds, CurvedPath()).SetEase(engine::Ease::Linear);
  boxRocks.push_back(rock);
  if (engine::Animator* anim = animBox.Get()) {
    anim->SetTrigger("Act");
  }
  RefreshRockNumber();
}

Rock* MapView::GetMine() {
  if (boxRocks.empty() || !mapInfo->Box().Claim()) {
    return nullptr;
  }
  Rock* rock = boxRocks.back();
  boxRocks.pop_back();
  waitRocks.push_back(rock);
  RefreshRockNumber();
  return rock;
}

void MapView::RemoveWaitRock(Rock* rock) {
  std::erase(waitRocks, rock);
  mapInfo->Box().PickUp();
  RefreshRockNumber();
}

glm::vec3 MapView::GetBoxPos() const {
  const engine::Animator* box = animBox.Get();
  return box != nullptr ? box->transform().Position() : glm::vec3(0.0f);
}

glm::vec3 MapView::GetSellPos() const { return sellPoint != nullptr ? sellPoint->Position() : glm::vec3(0.0f); }

void MapView::AddCarRock(Rock* rock) {
  if (trCar == nullptr) {
    return;
  }
  engine::Transform& t = rock->transform();
  // A car takes a full load in play: room for it from its first rock, so loading it never grows a list.
  if (carRocks.empty()) {
    trCar->ReserveChildren(trCar->ChildCount() + OreBox::CarCapacity + 1);
    carRocks.reserve(OreBox::CarCapacity + 1);
  }
  t.SetParent(trCar, true);
  const glm::vec3 slot = CarSlot(trCar->Position(), static_cast<int>(carRocks.size()));
  const glm::vec3 from = t.Position();
  const glm::vec3 up = from + glm::vec3(0.0f, 2.0f, 0.0f);
  const std::array<glm::vec3, 4> path = {from, up, (up + slot) * 0.5f + glm::vec3(0.0f, 0.5f, 0.0f), slot};
  engine::Tweens::Path(t, path, kLandSeconds, CurvedPath()).SetEase(engine::Ease::Linear).OnComplete([this, rock] {
    carRocks.push_back(rock);
    if (mapInfo->Box().Load()) {
      ChangeCar();
    }
  });
}

void MapView::ChangeCar() {
  if (onAnim || trCar == nullptr) {
    return;
  }
  engine::GameObject* newCar = ObjectPool::Instance().GetGO("Map", "Car", Trans, false);
  if (newCar == nullptr) {
    // No car to bring (the pool has logged why): the load is taken away and the old car stays.
    ClearCarRocks();
    return;
  }
  onAnim = true;
  SoundMgr::Play("carleave");
  engine::Transform* oldCar = trCar;
  engine::Tweens::Path(*oldCar, carLeavePath, kCarLeaveSeconds, CurvedPath(true))
      .SetEase(engine::Ease::Linear)
      .OnComplete([oldCar] { ObjectPool::Instance().Recycle(&oldCar->gameObject(), true); });
  trCar = &newCar->transform();
  trCar->SetPosition(carEnterPath[0]);
  engine::Tweens::Path(*trCar, carEnterPath, kCarEnterSeconds, CurvedPath(true))
      .SetEase(engine::Ease::Linear)
      .OnComplete([this] {
        ClearCarRocks();
        onAnim = false;
        for (Porter* porter : porterList) {
          if (porter->State() == PorterState::WaitSell) {
            porter->ChangeState(PorterState::Sell);
          }
        }
      });
}

void MapView::ClearCarRocks() {
  for (Rock* rock : carRocks) {
    ObjectPool::Instance().Recycle(&rock->gameObject(), true);
  }
  carRocks.clear();
  mapInfo->Box().EmptyCar();
}

void MapView::RefreshRockNumber() {
  if (mapInfo == nullptr) {
    return;
  }
  if (engine::Text* label = txtCapacity.Get()) {
    if (!mapInfo->Box().IsFull()) {
      label->SetText(mapInfo->GetRockNumberDesc());
      label->SetColor(engine::Color::White());
    } else {
      label->SetText(RefLanguage::GetValue("Max", LanguageMgr::Instance().CurLang()));
      label->SetColor(engine::Color::Red());
    }
  }
  RefreshWorkerSpeed();
}

} // namespace game

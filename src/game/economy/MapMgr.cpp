/*
 * Keeps the clocks shared by the maps: boost, gold-offer and payout timers advance each frame,
 * then the maps step with the speed factor those timers left behind. Bus messages only start a
 * boost or recompute the income sums; the frame phases end what has run out and tell the
 * listeners. Init has to come before any use of the current map, because that lookup needs both
 * the maps and a valid id.
 */
#include "game/economy/MapMgr.h"

#include <array>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/data/TextFormat.h"
#include "game/economy/CurrencyMgr.h"
#include "game/frame/LocalSave.h"
#include "game/frame/Send.h"

namespace game {

namespace {

constexpr int kMapCount = 2;

// The map id is part of the key, so a level seen on map 1 is still new on map 2: map 2, level 3
// gives "Worker_2_3".
std::string NewAnimalKey(int mapId, int level) {
  const std::array<std::string, 2> args = {std::to_string(mapId), std::to_string(level)};
  return FormatComposite(MapMgr::NEW_ANIMAL_KEY, args);
}

} // namespace

void MapMgr::Init() {
  m_curMapId = LocalSave::GetInt(CURRENT_MAP_ID_KEY, 1);
  goldTime = baseGoldTime;
  CreateMapInfo();
  if (GetMapInfoByID(m_curMapId) == nullptr) {
    engine::Log::Error("MapMgr.Init: the stored \"" + std::string(CURRENT_MAP_ID_KEY) + "\" is " +
                       std::to_string(m_curMapId) + ", which names no map; map 1 is shown and stored in its place");
    SetCurMapId(1);
  }
  // Runs after the id has been settled: with an id that names no map, both maps would count as
  // background and be summed into the payout.
  RefreshPerSecondIncome();
  InitMsg();
}

void MapMgr::Clear() { ClearMsg(); }

void MapMgr::InitMsg() {
  m_msgs.Subscribe({
      {SendType::OpenBoost, {this, &MapMgr::OnOpenBoost}},
      {SendType::OpenIncomeBoost, {this, &MapMgr::OnOpenIncomeBoost}},
      {SendType::UpgradeInfoChange, {this, &MapMgr::OnUpgradeInfoChange}},
      {SendType::AnimalChange, {this, &MapMgr::OnAnimalChange}},
      {SendType::PointerDown, {this, &MapMgr::OnPointerDown}},
  });
}

void MapMgr::ClearMsg() { m_msgs.Unsubscribe(); }

void MapMgr::CreateMapInfo() {
  for (int id = 1; id <= kMapCount; ++id) {
    // Assigning over an existing entry destroys the old map, so pointers taken before a repeated
    // Init dangle.
    mapDic[id] = std::make_unique<MapInfo>(id);
  }
}

MapInfo* MapMgr::GetMapInfoByID(int id) const {
  const auto it = mapDic.find(id);
  return it != mapDic.end() ? it->second.get() : nullptr;
}

// Throws std::out_of_range when the id names no map, which is why Init replaces a bad stored id.
MapInfo& MapMgr::GetCurMapInfo() const { return *mapDic.at(m_curMapId); }

void MapMgr::SetCurMapId(int value) {
  m_curMapId = value;
  LocalSave::SetInt(CURRENT_MAP_ID_KEY, value);
}

// ---- per frame ----

void MapMgr::Update() {
  UpdateSpeedBoost();  // 1. the 180 s speed boost
  UpdateClickBoost();  // 2. the 1 s tap speed-up
  UpdateIncomeBoost(); // 3. the 180 s income boost
  UpdateTipGold();     // 4. the gold offer
  UpdateIncome();      // 5. background income of the maps not on screen
  // 6. every map, shown or not
  for (auto& [id, map] : mapDic) {
    map->Update(boostSpeed);
  }
}

void MapMgr::UpdateSpeedBoost() {
  if (!m_boostOpen) {
    return;
  }
  boostTime += engine::Time::DeltaTime();
  if (boostTime >= MAX_BOOST_TIME) {
    m_boostOpen = false;
    boostTime = 0;
    boostSpeed = 1.0f;
    Send::SendMsg(SendType::RefreshSpeed, {1.0f});
    Send::SendMsg(SendType::SpeedBoostOpen, {false});
  }
}

void MapMgr::UpdateClickBoost() {
  if (!m_clickBoostOpen) {
    return;
  }
  clickBoostTimer += engine::Time::DeltaTime();
  if (clickBoostTimer >= clickBoostTime) {
    m_clickBoostOpen = false;
    clickBoostTimer = 0;
    // The speed boost was stepped earlier in this frame, so if both run out together its flag is
    // already false and the factor falls to 1.
    boostSpeed = m_boostOpen ? 2.0f : 1.0f;
    Send::SendMsg(SendType::RefreshSpeed, {boostSpeed});
  }
}

void MapMgr::UpdateIncomeBoost() {
  if (!m_incomeOpen) {
    return;
  }
  incomeBoostTime += engine::Time::DeltaTime();
  if (incomeBoostTime >= MAX_INCOME_BOOST_TIME) {
    m_incomeOpen = false;
    incomeBoostTime = 0;
    incomeBoostMul = 1.0f;
    Send::SendMsg(SendType::IncomeBoostOpen, {false});
  }
}

void MapMgr::UpdateTipGold() {
  const float deltaTime = engine::Time::DeltaTime();
  // Counts down ahead of the pending check, so the opening phase also passes while an offer waits.
  if (gameTime > 0) {
    gameTime -= deltaTime;
  }
  if (isShowTipGold) {
    return; // an offer is pending
  }
  curGoldTime += deltaTime;
  if (curGoldTime >= goldTime) {
    isShowTipGold = true;
    // Starting at 120 of 180 leaves 60 s to the next offer, against the full 180 s later on.
    curGoldTime = gameTime > 0 ? 120.0f : 0.0f;
    Send::SendMsg(SendType::ShowTipGold, MsgArgs::Empty());
  }
}

void MapMgr::UpdateIncome() {
  // The paying frame adds no time, so the period is slightly over a second: with 0.25 s frames,
  // four fill the timer and the fifth pays.
  if (incomeTimer < IncomeInterval) {
    incomeTimer += engine::Time::DeltaTime();
    return;
  }
  incomeTimer = 0;
  CurrencyMgr& wallet = CurrencyMgr::Instance();
  wallet.SetGold(m_otherPerSecondIncome + wallet.Gold());
}

// ---- boosts ----

void MapMgr::OnOpenBoost(const MsgArgs& /*_objs*/) {
  m_boostOpen = true;
  boostTime = 0;
  boostSpeed = 2.0f;
  Send::SendMsg(SendType::RefreshSpeed, {2.0f});
  Send::SendMsg(SendType::SpeedBoostOpen, {true});
}

// Opening it again during a boost restarts the 180 s; neither time nor multiplier adds up.
void MapMgr::OnOpenIncomeBoost(const MsgArgs& /*_objs*/) {
  m_incomeOpen = true;
  incomeBoostTime = 0;
  incomeBoostMul = 2.0f;
  Send::SendMsg(SendType::IncomeBoostOpen, {true});
}

void MapMgr::ClickSpeedUp() {
  boostSpeed = 2.0f;
  m_clickBoostOpen = true;
  clickBoostTimer = 0;
  Send::SendMsg(SendType::RefreshSpeed, {2.0f});
}

void MapMgr::OnPointerDown(const MsgArgs& /*_objs*/) { ClickSpeedUp(); }

void MapMgr::OnUpgradeInfoChange(const MsgArgs& /*_objs*/) { RefreshPerSecondIncome(); }

void MapMgr::OnAnimalChange(const MsgArgs& /*_objs*/) { RefreshPerSecondIncome(); }

// ---- income and maps ----

void MapMgr::RefreshPerSecondIncome() {
  m_perSecondIncome = 0;
  m_otherPerSecondIncome = 0;
  for (auto& [id, map] : mapDic) {
    map->RefreshPerSecondIncome();
    if (!map->IsCurMap()) {
      m_otherPerSecondIncome += map->PerSecondIncome();
    }
    m_perSecondIncome += map->PerSecondIncome();
  }
}

void MapMgr::ChangeMap(int mapId) {
  if (GetMapInfoByID(mapId) == nullptr) {
    engine::Log::Error("MapMgr.ChangeMap: there is no map " + std::to_string(mapId) + "; map " +
                       std::to_string(m_curMapId) + " stays on screen");
    return;
  }
  // The id changes before the message goes out, so listeners asking for the current map get the
  // new one.
  SetCurMapId(mapId);
  Send::SendMsg(SendType::MapChange, MsgArgs::Empty());
  if (m_views.mapShown) {
    m_views.mapShown();
  }
  Send::SendMsg(SendType::RefreshSpeed, {boostSpeed});
}

bool MapMgr::IsNewAnimal(int id) const { return LocalSave::GetInt(NewAnimalKey(m_curMapId, id), 1) == 1; }

void MapMgr::SetNewAnimal(int id) { LocalSave::SetInt(NewAnimalKey(m_curMapId, id), 0); }

} // namespace game

/*
 * Copies the running game's balances, offers, open dialogs and camera position into one plain
 * value. ObserveMine reads them afresh from the game's singletons on each call and keeps nothing
 * between calls, so a state describes the moment it was taken and must be read again after a move.
 * Where an object may be absent, the field keeps the default from MineState.
 */
#include "app/sim/MineState.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/services/AdNetwork.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/MapMgr.h"
#include "game/economy/TutorialMgr.h"
#include "game/ui/WindowMgr.h"
#include "game/ui/main/MainWindow.h"

namespace millstone::sim {

namespace {

// A possible offer may still be unaffordable; the strategy has to compare the cost. With 50 gold,
// a cost of 80 and level 2 the advert is offered; at level 0 it is not.
Offer Upgrade(const game::MapInfo& map, game::UpgradeType type, double gold) {
  const game::UpgradeInfo& info = map.GetUpgradeInfo(type);
  Offer offer;
  offer.possible = info.CanUpgrade();
  offer.cost = info.GetCost();
  // As the bottom panel shows it: unaffordable, possible and bought before.
  offer.advert = offer.possible && gold < offer.cost && info.Level() > 0;
  return offer;
}

} // namespace

MineState ObserveMine() {
  MineState state;
  const game::CurrencyMgr& wallet = game::CurrencyMgr::Instance();
  const game::MapMgr& maps = game::MapMgr::Instance();
  const game::MapInfo& map = maps.GetCurMapInfo();
  state.time = engine::Time::GameTime();
  state.gold = wallet.Gold();
  state.diamonds = wallet.Diamond();
  state.tutorial = game::TutorialMgr::Instance().TutorialID();
  state.mapId = map.Id();
  state.mapLevel = map.Level();
  state.incomePerSecond = map.PerSecondIncome();

  state.add = Upgrade(map, game::UpgradeType::Add, state.gold);
  state.merge = Upgrade(map, game::UpgradeType::Merge, state.gold);
  state.income = Upgrade(map, game::UpgradeType::Income, state.gold);
  state.porter = {!map.IsPorterMax(), map.GetPorterCost(), false};
  state.area = {!map.IsMax(), map.GetUnlockNewAreaCost(), false};
  // The factory's unlock sign is offered once the second area is open (the camera cannot look down before).
  const game::FloorInfo* next = map.GetLastFloor();
  // Without a next floor the offer is not possible and its cost is 0, a placeholder and not a
  // price.
  state.floorUnlock = {next != nullptr && map.Level() >= 2, next != nullptr ? next->GetUnlockCost() : 0, false};
  for (int k = 1; k <= MineState::kFloors; ++k) {
    const game::FloorInfo& floor = map.GetFloorInfo(k);
    state.floorLevel[static_cast<size_t>(k - 1)] = floor.Level();
    // Level 0 means still locked: such a floor is bought through floorUnlock, so its upgrade is
    // not possible yet. Floor k is stored at index k - 1.
    state.floorUpgrade[static_cast<size_t>(k - 1)] = {floor.Level() > 0 && !floor.IsMax(), floor.GetUpgradeCost(),
                                                      false};
  }
  // Without a map 2 the offer stays at its default, not possible.
  if (const game::MapInfo* second = maps.GetMapInfoByID(2)) {
    state.secondMapOpen = second->Level() > 0;
    state.secondMap = {!state.secondMapOpen, second->UnlockMapCost(), false};
  }

  const game::WindowMgr& windows = game::WindowMgr::Instance();
  state.newWorkerOpen = windows.IsOpen("NewWorkerWindow");
  state.rateOpen = windows.IsOpen("RateWindow");
  state.mapListOpen = windows.IsOpen("MapWindow");
  state.advertShowing = engine::AdNetwork::Current().Covering();
  // If the mask is not found, merging stays false.
  if (engine::Transform* mask = game::MainWindow::Instance().transform().Find("mask")) {
    state.merging = mask->gameObject().ActiveSelf();
  }
  if (const engine::Camera* camera = engine::Camera::Main()) {
    // Uses where the camera is now, not where it is heading, so a camera still gliding up counts
    // as under ground. The boundary height itself counts as under ground too.
    state.underground = camera->transform().Position().y <= game::MainWindow::CAMERA_SURFACE_HEIGHT;
  }
  return state;
}

} // namespace millstone::sim

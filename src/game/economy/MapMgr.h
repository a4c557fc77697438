// MapMgr: the maps and everything not tied to one map (a Singleton): which map is on screen, the speed factor
// with its two sources (a 180 s speed boost from a rewarded advert, a 1 s speed-up after every tap), the
// 180 s income boost, the background income of the maps not on screen, the tip-gold (gold offer) timer and
// the flags of the worker levels the player has not seen yet on a map.
//
// MapMgr is one per run (a manager of the run's game context, Singleton.h) and owns both maps (ids 1 and 2,
// made anew by each Init, destroyed with MapMgr at the end of the run). Stored: "Current_Map_ID_Key" (1 when
// absent; written by ChangeMap) and "Worker_{0}_{1}" (current map id, worker level: 1 = not yet seen when
// absent, SetNewAnimal writes 0). A stored current map id that names no map is logged, and map 1 is shown
// and written back. Boosts, timers and income sums are not stored: every run
// starts without boosts, with the tip-gold timer at 120 s of its 180 s and 300 s of opening phase.
//
// Order: Init() once at start-up (Launch: after BoostMgr, before TutorialMgr): the current map id, the
// tip-gold period, both maps, the income sums, then the listeners OpenBoost, OpenIncomeBoost,
// UpgradeInfoChange, AnimalChange, PointerDown (one subscription table). Clear() removes them, and so does
// MapMgr's end. Update() every frame, right after BoostMgr::Update and before the scene's step:
//   1. speed boost: after 180 s the factor drops to 1 -> RefreshSpeed {1.0f}, SpeedBoostOpen {false};
//   2. tap speed-up: 1 s after the last tap -> factor 2 while the boost runs, else 1 -> RefreshSpeed;
//   3. income boost: after 180 s the multiplier drops to 1 -> IncomeBoostOpen {false};
//   4. tip gold: every 180 s of the timer (the first after 60 s) -> ShowTipGold, then nothing until the
//      gold-offer window clears the flag; the timer restarts at 120 within the first 300 s of the run, else 0;
//   5. background income: once the timer has passed 1 s, the next frame pays gold += OtherPerSecondIncome
//      (also when that is 0) and the timer restarts;
//   6. every map's step, shown or not, in id order.
// The speed factor is 1 or 2, never the product of its sources. The income sums are those of the speed factor
// at their last recomputation (Init, UpgradeInfoChange, AnimalChange). The run's thread only.
#pragma once

#include <map>
#include <memory>
#include <string_view>
#include <utility>

#include "game/economy/MapInfo.h"
#include "game/economy/MapViews.h"
#include "game/frame/MsgArgs.h"
#include "game/frame/MsgSubscriptions.h"
#include "game/frame/Singleton.h"

namespace game {

class MapMgr : public Singleton<MapMgr> {
public:
  static constexpr std::string_view CURRENT_MAP_ID_KEY = "Current_Map_ID_Key";
  static constexpr std::string_view NEW_ANIMAL_KEY = "Worker_{0}_{1}";
  static constexpr float MAX_BOOST_TIME = 180.0f;        // seconds
  static constexpr float MAX_INCOME_BOOST_TIME = 180.0f; // seconds

  void Init();
  void Clear();
  void Update();

  // Null when no map has that id.
  [[nodiscard]] MapInfo* GetMapInfoByID(int id) const;
  // The map on screen; after Init always one of the maps.
  [[nodiscard]] MapInfo& GetCurMapInfo() const;
  [[nodiscard]] const std::map<int, std::unique_ptr<MapInfo>>& MapDic() const { return mapDic; }
  [[nodiscard]] int CurMapId() const { return m_curMapId; }
  void SetCurMapId(int value); // stores and writes

  // Shows the map `mapId`: stored, MapChange, the camera's limits and target (MapViews.mapShown),
  // RefreshSpeed {boostSpeed}.
  // An id that names no map is logged and ignored.
  void ChangeMap(int mapId);
  void RefreshPerSecondIncome(); // both sums, each map at the current speed factor

  // Seconds of boost left, truncated, as the main window shows them.
  [[nodiscard]] int GetSpeedBoostTime() const { return static_cast<int>(MAX_BOOST_TIME - boostTime); }
  [[nodiscard]] int GetIncomeBoostTime() const { return static_cast<int>(MAX_INCOME_BOOST_TIME - incomeBoostTime); }

  void ClickSpeedUp(); // a tap on the play area: factor 2 for the next second

  // Whether worker level `id` is still new to the player on the current map; SetNewAnimal marks it seen.
  [[nodiscard]] bool IsNewAnimal(int id) const;
  void SetNewAnimal(int id);

  [[nodiscard]] float BoostSpeed() const { return boostSpeed; }         // 1 or 2
  [[nodiscard]] float IncomeBoostMul() const { return incomeBoostMul; } // 1 or 2, on the workers' pay only
  [[nodiscard]] bool BoostOpen() const { return m_boostOpen; }
  void SetBoostOpen(bool value) { m_boostOpen = value; }
  [[nodiscard]] bool ClickBoostOpen() const { return m_clickBoostOpen; }
  void SetClickBoostOpen(bool value) { m_clickBoostOpen = value; }
  [[nodiscard]] bool IncomeOpen() const { return m_incomeOpen; }
  void SetIncomeOpen(bool value) { m_incomeOpen = value; }
  [[nodiscard]] double PerSecondIncome() const { return m_perSecondIncome; }
  void SetPerSecondIncome(double value) { m_perSecondIncome = value; }
  [[nodiscard]] double OtherPerSecondIncome() const { return m_otherPerSecondIncome; }
  void SetOtherPerSecondIncome(double value) { m_otherPerSecondIncome = value; }
  // A gold offer is pending; the gold-offer window clears it when it closes.
  [[nodiscard]] bool IsShowTipGold() const { return isShowTipGold; }
  void SetShowTipGold(bool value) { isShowTipGold = value; }
  [[nodiscard]] float CurGoldTime() const { return curGoldTime; }
  [[nodiscard]] float GameTime() const { return gameTime; }

  // The views the maps call into (start-up connects them; until then the calls do nothing).
  void SetViews(MapViews views) { m_views = std::move(views); }
  [[nodiscard]] const MapViews& Views() const { return m_views; }

private:
  friend class Singleton<MapMgr>;
  MapMgr() = default;

  void InitMsg();
  void ClearMsg();
  void CreateMapInfo();

  void OnOpenBoost(const MsgArgs& _objs);
  void OnOpenIncomeBoost(const MsgArgs& _objs);
  void OnUpgradeInfoChange(const MsgArgs& _objs);
  void OnAnimalChange(const MsgArgs& _objs);
  void OnPointerDown(const MsgArgs& _objs);

  // The phases of Update.
  void UpdateSpeedBoost();
  void UpdateClickBoost();
  void UpdateIncomeBoost();
  void UpdateTipGold();
  void UpdateIncome();

  std::map<int, std::unique_ptr<MapInfo>> mapDic;
  int m_curMapId = 0;
  bool m_clickBoostOpen = false;
  float clickBoostTime = 1.0f;  // seconds a tap speed-up lasts
  float clickBoostTimer = 1.0f; // seconds since the last tap
  bool m_boostOpen = false;
  float boostTime = 0; // seconds the speed boost has run
  float boostSpeed = 1.0f;
  bool m_incomeOpen = false;
  float incomeBoostTime = 0; // seconds the income boost has run
  float incomeBoostMul = 1.0f;
  float IncomeInterval = 1.0f; // seconds between background payouts
  float incomeTimer = 0;
  double m_perSecondIncome = 0;
  double m_otherPerSecondIncome = 0;
  float curGoldTime = 120.0f;  // seconds on the tip-gold timer
  float goldTime = 0;          // tip-gold period, baseGoldTime once Init ran
  float baseGoldTime = 180.0f; // seconds
  float gameTime = 300.0f;     // seconds left of the run's opening phase
  bool isShowTipGold = false;
  MapViews m_views;
  MsgSubscriptions m_msgs; // the bus listeners; declared last, so they go first
};

} // namespace game

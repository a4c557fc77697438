/*
 * Runs one floor: its level, its production timer and the products travelling on it. Update
 * advances the timer, whose action takes a product from the map's pool and puts it on the list,
 * then moves the listed products; AddCoin pays for a finished one. The earning is a cached value
 * derived from the level, so a level change has to be followed by GetEarn, as Unlock and Upgrade
 * do.
 */
#include "game/economy/FloorInfo.h"

#include <algorithm>
#include <array>

#include "engine/core/Time.h"
#include "game/data/TextFormat.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/MapInfo.h"
#include "game/economy/ProductInfo.h"
#include "game/economy/SinglePow.h"
#include "game/frame/LocalSave.h"
#include "game/frame/Send.h"
#include "game/sdkbundle/SDKBundle.h"

namespace game {

namespace {

// At speed 1 a floor has one product travelling at a time; the room covers any speed without growing.
constexpr std::size_t kReservedProducts = 8;

} // namespace

// The steps depend on each other: the key is needed to read the level, and the level to compute
// the earning. The map is still in its own constructor here, so only its id and multiplier, both
// already set, are read from it.
FloorInfo::FloorInfo(int _id, MapInfo* _mapInfo) : id(_id), mapInfo(_mapInfo) {
  const std::array<std::string, 2> args = {std::to_string(mapInfo->Id()), std::to_string(id)};
  m_saveKey = FormatComposite(FLOOR_LEVEL_KEY, args);
  productInfoList.reserve(kReservedProducts);
  m_produceAction = [this] { Produce(); };
  m_level = ReadLevel(m_saveKey);
  productTime = BASE_PRODUCT_TIME;
  GetEarn();
}

int FloorInfo::ReadLevel(const std::string& key) {
  return LocalSave::GetIntInRange("FloorInfo", key, 0, {0, MaxLevel});
}

void FloorInfo::SetLevel(int value) {
  m_level = value;
  LocalSave::SetInt(m_saveKey, value);
}

void FloorInfo::GetEarn() {
  // Floor 3 at level 4 on map 2 earns (10 + 40) * 4 * 5 = 1000 gold per product.
  const float power = SinglePow(2.0f, static_cast<float>(id - 1));
  earn = (BaseEarn + m_level * 10) * static_cast<double>(power) * static_cast<double>(mapInfo->MapMul());
}

double FloorInfo::GetUnlockCost() const {
  if (id == 1) {
    return 0;
  }
  // Floor 2 costs 4000 and floor 5 costs 32000.
  return static_cast<double>(1000.0f * SinglePow(2.0f, static_cast<float>(id)));
}

// The int product stays small: floor 5 at level 25 gives 1250.
double FloorInfo::GetUpgradeCost() const { return static_cast<double>(id * m_level * 10); }

double FloorInfo::GetPerSecondIncome() const { return earn / static_cast<double>(productTime); }

int FloorInfo::GetStepLevel() const {
  if (m_level < 5) {
    return 0;
  }
  if (m_level < 10) {
    return 1;
  }
  if (m_level < 15) {
    return 2;
  }
  if (m_level < 25) {
    return 3;
  }
  return 4;
}

bool FloorInfo::CanUpgrade() const {
  if (m_level >= MaxLevel) {
    return false;
  }
  return CurrencyMgr::Instance().Diamond() >= GetUpgradeCost();
}

void FloorInfo::Unlock() {
  CurrencyMgr& wallet = CurrencyMgr::Instance();
  wallet.SetGold(wallet.Gold() - GetUnlockCost());
  SetLevel(m_level + 1);
  // Recomputed before the message, so that listeners read the new earning.
  GetEarn();
  Send::SendMsg(SendType::UnlockNewFloor, MsgArgs::Empty());
  SDKBundle::GameProductionEvent(mapInfo->Id(), id);
}

void FloorInfo::Upgrade(bool isFree) {
  if (!isFree) {
    CurrencyMgr& wallet = CurrencyMgr::Instance();
    // The price is read before the level rises, because it grows with the level: floor 2 pays 60
    // at level 3 and 80 at level 4.
    wallet.SetDiamond(wallet.Diamond() - GetUpgradeCost());
  }
  SetLevel(m_level + 1);
  GetEarn();
  productTime = BASE_PRODUCT_TIME;
  Send::SendMsg(SendType::UpgradeFloor, MsgArgs::Empty());
}

void FloorInfo::Update(float speedMul) {
  // 1. Locked floors stand still, except floor 1.
  if (m_level == 0 && id != 1) {
    return;
  }
  // 2. Production timer.
  CutDown(speedMul, productTime, m_produceAction);
  // 3. Products on the conveyor; an arriving one leaves the list during its own step.
  for (std::size_t position = 0; position < productInfoList.size(); ++position) {
    productInfoList[position]->Update(m_conveyorSpeedMul * speedMul);
  }
}

void FloorInfo::CutDown(float mul, float targetTime, const std::function<void()>& action) {
  curTime += engine::Time::DeltaTime() * mul;
  if (curTime >= targetTime) {
    curTime = 0;
    action();
  }
}

void FloorInfo::Produce() {
  ProductInfo& product = mapInfo->GetProductInfo();
  // The product gets its floor before it joins the list, since joining can send ProductInfoChange
  // and listeners run inside that send.
  product.SetData(this);
  AddProductInfo(&product);
}

void FloorInfo::AddProductInfo(ProductInfo* product) {
  // Pool products are reused, and a pointer listed twice would be moved twice in each frame.
  if (std::find(productInfoList.begin(), productInfoList.end(), product) != productInfoList.end()) {
    return;
  }
  productInfoList.push_back(product);
  if (mapInfo->IsCurMap()) {
    Send::SendMsg(SendType::ProductInfoChange, {id});
  }
}

void FloorInfo::RemoveProductInfo(ProductInfo* product) {
  const auto it = std::find(productInfoList.begin(), productInfoList.end(), product);
  if (it == productInfoList.end()) {
    return;
  }
  // Erasing keeps the production order. It can happen while Update walks the list, which is why
  // that loop goes by position: an iterator would be invalidated here.
  productInfoList.erase(it);
  if (mapInfo->IsCurMap()) {
    Send::SendMsg(SendType::ProductInfoChange, {id});
  }
}

void FloorInfo::AddCoin() {
  // Floor 1 also produces while locked, and its earn is then already 10 * mapMul; this test keeps
  // it from being paid.
  if (m_level < 1) {
    return;
  }
  CurrencyMgr& wallet = CurrencyMgr::Instance();
  wallet.SetGold(wallet.Gold() + earn);
  if (mapInfo->IsCurMap()) {
    Send::SendMsg(SendType::FloorEarnCoin, {id, earn});
  }
}

} // namespace game

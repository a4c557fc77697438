/*
 * Runs the flying bonus with two tweens, one delayed routine and a per-frame check. Show picks the
 * kind and Reset starts the entry; the end of the entry calls RepeMove, which keeps itself going
 * through DelayRepeMove until Update finds the time is up and starts RecycleMove instead. A
 * finished exit and a tap both end in Hide. isRecycle marks the exit, dir holds the side of the
 * screen, and StopAnim has to break the drift loop before the exit may begin.
 */
#include "game/ui/main/FlyRewardProxy.h"

#include <string_view>

#include "engine/anim/TweenManager.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/economy/BoostMgr.h"
#include "game/economy/MapMgr.h"
#include "game/frame/CoDelegator.h"
#include "game/frame/Send.h"
#include "game/ui/ControlFinder.h"
#include "game/ui/FlyRewardWindow.h"

namespace game {

namespace {

std::string_view ModelNameOf(FlyRewardType type) {
  switch (type) {
  case FlyRewardType::IncomeBoost: return "Bonus_1";
  case FlyRewardType::Boost: return "Bonus_2";
  case FlyRewardType::Coin: return "Bonus_3";
  }
  return {};
}

// Turns HUD units into a local canvas position: (2, 2) becomes x = 2 * 60 = 120 and y = 2 * 60 +
// 150 = 270. Position() does the reverse, so the two have to change together.
glm::vec3 ToLocal(const glm::vec3& hudPoint) {
  return {hudPoint.x * FlyRewardProxy::kUnitPixels,
          hudPoint.y * FlyRewardProxy::kUnitPixels + FlyRewardProxy::kOriginPixels, 0.0f};
}

} // namespace

FlyRewardProxy::FlyRewardProxy(engine::GameObject& item) : m_itemGO(&item) {
  // The offset is applied once, here: spawnPos ends at (4, -1) and repePos at (2, 2). repePos then
  // still equals the first entry of posList, so the first RandomPos cannot pick that entry.
  spawnPos += offsetPos;
  repePos += offsetPos;
  for (glm::vec3& point : posList) {
    point += offsetPos;
  }
  const ControlFinder controls(item, "FlyRewardProxy", "; the bonus goes on without it");
  btnReward = controls.Find<engine::Button>("Button", "Button");
  if (engine::GameObject* fly = controls.FindChild("Button/fly")) {
    for (engine::Transform* child : fly->transform().Children()) {
      rewardModelList.emplace_back(&child->gameObject());
    }
  }
  item.SetActive(false);
  m_msgs.Subscribe({{SendType::ShowFlyReward, {this, &FlyRewardProxy::OnShowFlyReward}}});
}

FlyRewardProxy::~FlyRewardProxy() {
  m_msgs.Unsubscribe();
  // The completion callbacks of both tweens hold this, so neither tween may outlive the proxy.
  moveTW.Kill(false);
  repeTW.Kill(false);
  // The pending drift goes with its host; a scene that is being cleared must not get a new one.
  if (coDelay && CoDelegator::HasInstance()) {
    CoDelegator::StopRoutine(coDelay);
  }
}

bool FlyRewardProxy::IsShown() const {
  const engine::GameObject* item = m_itemGO.Get();
  return item != nullptr && item->ActiveSelf();
}

glm::vec3 FlyRewardProxy::Position() const {
  const engine::GameObject* item = m_itemGO.Get();
  if (item == nullptr) {
    return spawnPos;
  }
  const glm::vec3 local = item->transform().LocalPosition();
  return {local.x / kUnitPixels, (local.y - kOriginPixels) / kUnitPixels, Z_POS};
}

void FlyRewardProxy::SetPosition(const glm::vec3& hudPoint) {
  if (engine::GameObject* item = m_itemGO.Get()) {
    item->transform().SetLocalPosition(ToLocal(hudPoint));
  }
}

// ---- the window's hooks ----

void FlyRewardProxy::OnOpen() {
  if (engine::GameObject* item = m_itemGO.Get()) {
    // Visibility is taken from BoostMgr again at each opening, because OnClose hides the object
    // without ending the bonus.
    item->SetActive(BoostMgr::Instance().IsShowFly());
  }
  m_click = ListenClick(btnReward.Get(), [this] { OnRewardClick(); });
}

void FlyRewardProxy::OnClose() {
  if (engine::GameObject* item = m_itemGO.Get()) {
    item->SetActive(false);
  }
  m_click.Reset();
}

void FlyRewardProxy::Update() {
  engine::GameObject* item = m_itemGO.Get();
  if (item == nullptr) {
    return;
  }
  // 1. A bonus that is out shows, also when Show drew nothing (no income).
  if (!item->ActiveSelf() && BoostMgr::Instance().IsShowFly()) {
    item->SetActive(true);
  }
  // 2. After 30 s on screen it leaves.
  if (item->ActiveSelf() && !isRecycle && engine::Time::GameTime() - startTime >= REWARD_DISAPPEAR_TIME) {
    // Set first, so that the next frame does not start the exit again. StopAnim must come before
    // RecycleMove: a pending drift would otherwise begin a new wave in the middle of the exit.
    isRecycle = true;
    StopAnim();
    RecycleMove();
  }
}

// ---- showing and hiding ----

void FlyRewardProxy::OnShowFlyReward(const MsgArgs& /*_objs*/) {
  isRecycle = false;
  Show();
}

void FlyRewardProxy::Show() {
  // Runs before the income check, so a bonus without income still gets a new entry and a new 30 s,
  // while its kind and reward keep their earlier values.
  Reset();
  const MapMgr& maps = MapMgr::Instance();
  const double income = maps.PerSecondIncome();
  if (income <= 0) {
    return;
  }
  std::array<FlyRewardType, 3> candidates{};
  int count = 0;
  candidates[static_cast<size_t>(count++)] = FlyRewardType::Coin;
  if (!maps.BoostOpen()) {
    candidates[static_cast<size_t>(count++)] = FlyRewardType::Boost;
  }
  if (!maps.IncomeOpen()) {
    candidates[static_cast<size_t>(count++)] = FlyRewardType::IncomeBoost;
  }
  // The upper bound has to be exclusive: with both boosts running count is 1 and the only usable
  // index is 0, the coins.
  curRewardType = candidates[static_cast<size_t>(engine::Random::Range(0, count))];
  if (curRewardType == FlyRewardType::Coin) {
    // An income of 12 per second offers 12 * 300 = 3600. The boost kinds do not touch reward,
    // which then still holds the last coin amount.
    reward = income * COIN_SECONDS_OF_INCOME;
  }
  const std::string_view model = ModelNameOf(curRewardType);
  for (const auto& icon : rewardModelList) {
    if (engine::GameObject* go = icon.Get()) {
      go->SetActive(go->Name() == model);
    }
  }
  if (engine::GameObject* item = m_itemGO.Get()) {
    item->SetActive(true);
  }
}

void FlyRewardProxy::Reset() {
  RandomPos();
  SetPosition(spawnPos);
  isRecycle = false;
  dir = 1;
  startTime = engine::Time::GameTime();
  engine::GameObject* item = m_itemGO.Get();
  if (item == nullptr) {
    return;
  }
  // The drift loop hangs on the end of this tween, so no wave starts before the bonus has arrived.
  moveTW = engine::Tweens::LocalMove(item->transform(), ToLocal(repePos), ENTER_TIME)
               .SetEase(engine::Ease::InOutQuad)
               .OnComplete([this] { RepeMove(); });
}

void FlyRewardProxy::Hide() {
  // Update shows the object again while IsShowFly is true, so the bonus stays hidden only once
  // that has turned false.
  Send::SendMsg(SendType::HideFlyReward, MsgArgs::Empty());
  StopAnim();
  if (engine::GameObject* item = m_itemGO.Get()) {
    item->SetActive(false);
  }
}

void FlyRewardProxy::StopAnim() {
  moveTW.Kill(false);
  repeTW.Kill(false);
  if (coDelay) {
    CoDelegator::StopRoutine(coDelay);
    coDelay = {};
  }
}

void FlyRewardProxy::OnRewardClick() {
  // Hide leaves curRewardType and reward alone, so the offer opened next still gets the values of
  // the tapped bonus.
  Hide();
  FlyRewardWindow::Instance().OpenWindow(curRewardType, reward);
}

// ---- moving ----

void FlyRewardProxy::RandomPos() {
  if (posList.size() < 2) {
    return;
  }
  glm::vec3 next = repePos;
  // Draws again until the target differs from the last one. This needs at least two different
  // points in posList; if all were equal to repePos, the loop would not end.
  while (next == repePos) {
    next = posList[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(posList.size())))];
  }
  repePos = next;
}

void FlyRewardProxy::RepeMove() {
  RandomPos();
  // The side changes at the start of a wave: after the entry dir goes from 1 to -1, and a drawn
  // (2, 2) becomes the target (-2, 2).
  dir = -dir;
  const glm::vec3 target(repePos.x * static_cast<float>(dir), repePos.y, repePos.z);
  MoveAlong(GetMovePath(Position(), target, PATH_POINTS), ANIM_TIME, repeTW);
  if (coDelay) {
    CoDelegator::StopRoutine(coDelay);
  }
  coDelay = CoDelegator::StartRoutine(DelayRepeMove());
}

engine::Routine FlyRewardProxy::DelayRepeMove() {
  co_await engine::WaitForSeconds(ANIM_TIME + WAIT_TIME);
  // Cleared before RepeMove, which would otherwise stop the very routine that is calling it.
  coDelay = {};
  RepeMove();
}

void FlyRewardProxy::RecycleMove() {
  // Leaves on the side of the latest drift: with dir = -1 the exit is (-4, -1).
  const glm::vec3 exit(spawnPos.x * static_cast<float>(dir), spawnPos.y, spawnPos.z);
  MoveAlong(GetMovePath(Position(), exit, PATH_POINTS), ENTER_TIME, repeTW);
  repeTW.OnComplete([this] { Hide(); });
}

void FlyRewardProxy::MoveAlong(const std::vector<glm::vec3>& path, float duration, engine::Tween& handle) {
  engine::GameObject* item = m_itemGO.Get();
  if (item == nullptr) {
    return;
  }
  m_path.clear();
  for (const glm::vec3& point : path) {
    m_path.push_back(ToLocal(point));
  }
  engine::PathOptions options;
  options.type = engine::PathType::CatmullRom;
  options.local = true;
  // The tween is stored in the caller's handle, through which StopAnim can kill it later.
  handle = engine::Tweens::Path(item->transform(), m_path, duration, options).SetEase(engine::Ease::InOutQuad);
}

std::vector<glm::vec3> FlyRewardProxy::GetMovePath(const glm::vec3& StartVec, const glm::vec3& EndVec,
                                                   int number) const {
  std::vector<glm::vec3> points;
  if (number < 1) {
    return points;
  }
  points.reserve(static_cast<size_t>(number));
  // From (2, 2) to (-2, 2) with 5 points: y starts at 2 * 1.2 = 2.4 and x moves by -4 / 5 = -0.8
  // through 1.2, 0.4 and -0.4. The fifth point, at x = -1.2, is then replaced by the exact end, so
  // the last stretch is twice as long.
  points.emplace_back(StartVec.x, StartVec.y * 1.2f, StartVec.z);
  for (int k = 1; k < number; ++k) {
    const float x = points.back().x + (EndVec.x - StartVec.x) / static_cast<float>(number);
    points.emplace_back(x, StartVec.y * 1.2f + GetRamdomLength(k), Z_POS);
  }
  points.back() = EndVec;
  return points;
}

float FlyRewardProxy::GetRamdomLength(int i) {
  // Odd points lie above the base line and even ones below it, by 0.05 to 0.15 units (3 to 9
  // canvas units); this alternation makes the wave.
  return i % 2 == 1 ? engine::Random::Range(0.05f, 0.15f) : engine::Random::Range(-0.15f, -0.05f);
}

} // namespace game

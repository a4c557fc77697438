// EconomyFixture: a fresh economy over an in-memory store for each test, and a recorder of bus messages.
//
// Each test runs in a run of its own (the test main's), so every manager starts new; the fixture points LocalSave
// at the test's own store. StartGame() is the game's own start-up (Launch); Restart() ends the run's managers and
// starts them again over the same store, as a player's next session does; Frame()/RunUntil() run the economy's
// per-frame steps (BoostMgr, then MapMgr) with a fixed frame time.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/prefs/PrefStore.h"
#include "game/boot/Launch.h"
#include "game/economy/BoostMgr.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/MapMgr.h"
#include "game/economy/TutorialMgr.h"
#include "game/frame/GameContext.h"
#include "game/frame/MsgArgs.h"
#include "game/frame/Send.h"
#include "game/scene/CameraCtrl.h"
#include "game/ui/main/MainWindow.h"

namespace game::testing_economy {

inline constexpr float kFrame = 1.0f / 60.0f;

class EconomyFixture : public ::testing::Test {
protected:
  EconomyFixture() { engine::PrefStore::SetCurrent(m_store.get()); }

  // The game's start-up: every manager's Init in Launch's order, then the map views and the camera.
  static void StartGame() {
    Launch::InitLogic();
    Launch::InitView();
  }
  // The next session over the same store: every manager of the run ends, the clock starts again, start-up.
  static void Restart() {
    GameContext::Current().Clear();
    engine::Time::Reset();
    StartGame();
  }

  static void Frame(float dt = kFrame) {
    engine::Time::Advance(dt);
    BoostMgr::Instance().Update();
    MapMgr::Instance().Update();
  }
  // Frames until the game time has reached `seconds`.
  static void RunUntil(double seconds, float dt = kFrame) {
    while (engine::Time::GameTime() < seconds - 1e-6) {
      Frame(dt);
    }
  }
  static double Now() { return engine::Time::GameTime(); }

  static MapInfo& Map(int id) { return *MapMgr::Instance().GetMapInfoByID(id); }
  static CurrencyMgr& Wallet() { return CurrencyMgr::Instance(); }

  std::unique_ptr<engine::PrefStore> m_store = engine::PrefStore::InMemory();
};

// Records the messages of the given types, with the game time at which each was sent.
class MessageLog {
public:
  struct Message {
    SendType type;
    double time;
    MsgArgs args; // numbers, flags and enumerations stay readable; text is copied into `text`
    std::string text;
  };

  MessageLog(std::initializer_list<SendType> types) {
    for (const SendType type : types) {
      m_recorders.push_back(std::make_unique<Recorder>(Recorder{this, type}));
      Send::RegisterMsg(type, {m_recorders.back().get(), &Recorder::OnMsg});
    }
  }
  ~MessageLog() {
    for (const auto& recorder : m_recorders) {
      Send::UnregisterMsg(recorder->type, {recorder.get(), &Recorder::OnMsg});
    }
  }
  MessageLog(const MessageLog&) = delete;
  MessageLog& operator=(const MessageLog&) = delete;

  [[nodiscard]] std::vector<Message> Of(SendType type) const {
    std::vector<Message> found;
    for (const Message& message : messages) {
      if (message.type == type) {
        found.push_back(message);
      }
    }
    return found;
  }
  [[nodiscard]] int Count(SendType type) const { return static_cast<int>(Of(type).size()); }
  // The game times of every message of the type.
  [[nodiscard]] std::vector<double> Times(SendType type) const {
    std::vector<double> times;
    for (const Message& message : Of(type)) {
      times.push_back(message.time);
    }
    return times;
  }
  void Clear() { messages.clear(); }

  std::vector<Message> messages;

private:
  struct Recorder {
    MessageLog* log;
    SendType type;
    void OnMsg(const MsgArgs& _objs) {
      Message message{type, engine::Time::GameTime(), _objs, {}};
      if (type == SendType::ProductMoveComplete) {
        message.text = std::string(_objs.Get<std::string_view>(1));
      }
      log->messages.push_back(message);
    }
  };
  std::vector<std::unique_ptr<Recorder>> m_recorders;
};

// Puts workers straight into slots (the scene's job in the game), without messages.
inline void PlaceWorker(MapInfo& map, int poleId, int slotId, int level) {
  map.GetWorkerInfo(poleId, slotId).SetLevel(level);
}

} // namespace game::testing_economy

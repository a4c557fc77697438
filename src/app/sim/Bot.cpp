/*
 * Turns a strategy's moves into taps and camera drags, one small step per frame. Step first
 * empties the queue of taps left from an earlier move; otherwise, once m_nextLook has passed, it
 * observes the mine, asks the strategy and hands the move to Play. Play taps at once, queues a
 * sequence, or only drags the camera when the target is out of view. A move cut short is not
 * remembered: the next look starts from a new state, and the strategy has to choose it again. The
 * helpers share m_nextLook, which a drag pushes back so that the camera can settle.
 */
#include "app/sim/Bot.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Pointer.h"
#include "engine/core/Time.h"
#include "engine/platform/Runtime.h"
#include "engine/services/AdNetwork.h"
#include "game/economy/MapMgr.h"
#include "game/scene/CameraCtrl.h"
#include "game/scene/MapView.h"
#include "game/scene/MapViewMgr.h"

namespace millstone::sim {

namespace {

using Kind = Move::Kind;

constexpr float kScreenHeight = engine::PointerInput::ReferenceSize.y;
constexpr float kUnitsPerScreen = -50.0f; // the camera's target height per upward drag over the screen
constexpr float kSurfaceHeight = 13.0f;   // the camera's surface view
constexpr float kMaxDragPixels = 760.0f;  // one drag stays inside the play area

// A control on the shown map's world-space canvases, as a player's script names it: "Map_<id>" and the path.
std::optional<std::pair<std::string, std::string>> MapControl(std::string_view path) {
  // With no map view there is no canvas to tap; callers then let the move drop until a later look.
  if (game::MapViewMgr::Instance().CurMapView() == nullptr) {
    return std::nullopt;
  }
  return std::pair{"Map_" + std::to_string(game::MapMgr::Instance().CurMapId()), std::string(path)};
}

// The camera heights from which the panels are in view (the camera looks down at them from 5.75 above).
float FloorPanelView(int floor) { return 2.4f - 10.0f * static_cast<float>(floor - 1); }
// Floors lie 10 units apart, numbered from 1 downward: the sign view is -5 for floor 1 and -15 for
// floor 2, the panel view 2.4 and -7.6.
float FactorySignView(int floor) { return 5.0f - 10.0f * static_cast<float>(floor); }

} // namespace

void Bot::Step() {
  const bool covered = engine::AdNetwork::Current().Covering();
  // Counts the change from uncovered to covered, so an advert lasting 100 frames adds one. It runs
  // ahead of the returns below, which would otherwise hide adverts that start while taps are
  // queued or the bot is waiting.
  if (covered && !m_covered) {
    ++m_adverts;
  }
  m_covered = covered;
  const double now = engine::Time::GameTime();
  // Queued taps wait neither for m_nextLook nor for an advert to end; the next one goes out at the
  // next Step.
  if (!m_queue.empty()) {
    const Tap tap = m_queue.front();
    m_queue.pop_front();
    if (!TapNow(tap.window, tap.path)) {
      m_queue.clear(); // the screen is not what the sequence expected: look again
    }
    m_nextLook = After(kActSeconds);
    return;
  }
  // The small margin absorbs rounding: a look due at 1.0 still happens in a frame whose time came
  // out as 0.9999999999.
  if (now + 1e-9 < m_nextLook || covered) {
    return;
  }
  const MineState state = ObserveMine();
  const Move move = m_strategy.Next(state);
  // Set before Play, because Play may replace it with the longer camera pause; setting it
  // afterwards would undo that. An act pause falls between 0.125 and 0.375 seconds.
  m_nextLook = After(move.kind == Kind::Wait ? kThinkSeconds : kActSeconds);
  if (move.kind != Kind::Wait) {
    // Counts chosen moves, including those that end in a camera drag without a tap, so one
    // purchase can count more than once.
    ++m_moves;
    std::string line = "Bot " + std::string(m_strategy.Name()) + ": " + std::string(MoveName(move.kind));
    if (move.kind == Kind::UpgradeFloor) {
      line += " " + std::to_string(move.floor);
    }
    engine::Log::Info(line);
    Play(move, state);
  }
}

void Bot::Play(const Move& move, const MineState& state) {
  switch (move.kind) {
  case Kind::Wait: return;
  case Kind::CloseNewWorker: TapNow("NewWorkerWindow", "Root/btnOK"); return;
  case Kind::CloseRate: TapNow("RateWindow", "Root/BG/btnNo"); return;
  case Kind::CloseMapList: TapNow("MapWindow", "Root/BG/btnClose"); return;
  case Kind::LookDown:
    DragCamera(-25.0f);
    m_nextLook = After(kGlideSeconds);
    return;
  case Kind::UnlockFloor: {
    // The sign stands beside the first locked floor of the map on screen.
    int next = 1;
    // With levels 3, 1, 0, 0, 0 this stops at floor 3. It ends at the last floor even when all are
    // open, which keeps the index in range.
    while (next < MineState::kFloors && state.floorLevel[static_cast<size_t>(next - 1)] > 0) {
      ++next;
    }
    if (const auto control = MapControl("Underground/FactoryUI/Unlock/Button")) {
      if (Reach(control->first, control->second, FactorySignView(next))) {
        TapNow(control->first, control->second);
      }
    }
    return;
  }
  case Kind::UpgradeFloor: {
    const std::string path = "Underground/Floors/Floor" + std::to_string(move.floor) + "/FloorUI/upgrade";
    if (const auto control = MapControl(path)) {
      if (Reach(control->first, control->second, FloorPanelView(move.floor))) {
        TapNow(control->first, control->second);
      }
    }
    return;
  }
  default: break;
  }
  // Everything else is on the surface.
  if (!Surface(state)) {
    return;
  }
  // Reached only with the camera at the surface, so the HUD's buttons can be tapped directly.
  switch (move.kind) {
  case Kind::TapPlayArea: TapNow("MainWindow", "imgCtrl"); return;
  case Kind::Add: TapNow("MainWindow", "Root/BottomPanel/Add"); return;
  case Kind::Merge: TapNow("MainWindow", "Root/BottomPanel/Merge"); return;
  case Kind::Income: TapNow("MainWindow", "Root/BottomPanel/Income"); return;
  case Kind::AdvertAdd: TapNow("MainWindow", "Root/BottomPanel/Add/btnAD"); return;
  case Kind::AdvertMerge: TapNow("MainWindow", "Root/BottomPanel/Merge/btnAD"); return;
  case Kind::AdvertIncome: TapNow("MainWindow", "Root/BottomPanel/Income/btnAD"); return;
  case Kind::Porter: TapNow("MainWindow", "Root/btnPorter"); return;
  case Kind::Area: TapNow("MainWindow", "Root/btnMachine"); return;
  case Kind::UnlockSecondMap:
    Queue({{"MainWindow", "Root/btnMap"}, {"MapWindow", "Root/BG/Map/Map_2/btnUnlock"}});
    return;
  case Kind::ShowSecondMap:
    // With the list already open, the button that opens it is skipped and one tap is enough.
    if (state.mapListOpen) {
      TapNow("MapWindow", "Root/BG/Map/Map_2/btnSelect");
    } else {
      Queue({{"MainWindow", "Root/btnMap"}, {"MapWindow", "Root/BG/Map/Map_2/btnSelect"}});
    }
    return;
  default: return;
  }
}

double Bot::After(double seconds) {
  // Each call advances the generator, so an added or removed call shifts the later pauses of the
  // same seed.
  return engine::Time::GameTime() + seconds * std::uniform_real_distribution<double>(0.5, 1.5)(m_random);
}

bool Bot::TapNow(const std::string& window, const std::string& path) {
  if (!engine::PointerInput::Locate(window, path)) {
    return false;
  }
  engine::ScriptCommand tap;
  tap.kind = engine::ScriptCommand::Kind::Tap;
  tap.words = {window, path};
  m_runtime.PostCommand(std::move(tap));
  return true;
}

void Bot::Queue(std::initializer_list<Tap> taps) { m_queue.insert(m_queue.end(), taps.begin(), taps.end()); }

void Bot::DragCamera(float units) {
  // Going down 25 units is -25 / -50 = half a screen of upward drag. Longer ways are cut at the
  // limit and need another look and another drag.
  const float pixels = std::clamp(units / kUnitsPerScreen * kScreenHeight, -kMaxDragPixels, kMaxDragPixels);
  // Upward drags (the finger moving up) take the camera down; start where the finger has room to move.
  const float from = pixels > 0 ? 860.0f : 100.0f;
  engine::ScriptCommand drag;
  drag.kind = engine::ScriptCommand::Kind::Drag;
  // The finger keeps its x and moves vertically. With the limit of 760 the ends stay within 100
  // and 860: 860 - 760 = 100, and 100 + 760 = 860.
  drag.numbers = {270.0f, from, 270.0f, from - pixels, 0.25f};
  m_runtime.PostCommand(std::move(drag));
}

bool Bot::Reach(const std::string& window, const std::string& path, float height) {
  const game::CameraCtrl& camera = game::CameraCtrl::Instance();
  // Highest() serves as the lower bound here, and must not exceed kSurfaceHeight for the clamp to
  // be valid.
  height = std::clamp(height, camera.Highest(), kSurfaceHeight); // the camera goes no lower than its limit
  const float target = camera.TargetPos().y;
  // Both tests must hold. For a view at -7.6, a target of -5 is 2.6 away and near enough; a target
  // of -2 is 5.6 away, so the camera is dragged by -5.6 first.
  if (std::abs(target - height) < 3.0f && engine::PointerInput::Locate(window, path)) {
    return true;
  }
  DragCamera(height - target);
  m_nextLook = After(kGlideSeconds);
  return false;
}

bool Bot::Surface(const MineState& state) {
  const float target = game::CameraCtrl::Instance().TargetPos().y;
  if (!state.underground && target >= kSurfaceHeight - 0.01f) {
    return true;
  }
  // The target may already be at the surface while the camera is still gliding up; then no second
  // drag is sent and the bot just waits. The extra unit keeps a drag that lands slightly short
  // from missing the threshold.
  if (target < kSurfaceHeight - 0.01f) {
    DragCamera(kSurfaceHeight - target + 1.0f);
  }
  m_nextLook = After(kGlideSeconds);
  return false;
}

} // namespace millstone::sim

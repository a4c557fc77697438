// What the UI costs per frame on a HUD the size of the game's (four panel canvases, 320 elements with
// images, labels, buttons and canvas groups): the layout pass alone (a still UI, everything laid out, one
// element changed), an event-system tick with a still
// pointer, and a tick with a tap that clicks a button (two casts, handlers, a layout refresh); and the
// heap allocations of steady ticks (target: 0).
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/Pointer.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/AllocationCounter.h"
#include "support/BenchmarkMain.h"

namespace {

using namespace engine;

// Four panels; each holds 4 windows of 10 buttons with a label (1 + 4 x (1 + 10 x 2) = 85 objects).
struct Hud {
  Scene scene;
  int clicks = 0;

  Hud() {
    Scene::SetActive(&scene);
    GameObject& root = scene.CreateGameObject("UIRoot2D");
    const char* panels[] = {"NormalPanel", "ModalPanel", "TipsPanel", "SystemPanel"};
    for (int p = 0; p < 4; ++p) {
      GameObject& panel = CreateUiObject(panels[p], &root.transform());
      panel.AddComponent<Canvas>().SetSortOrder(p * 10);
      panel.AddComponent<GraphicRaycaster>();
      for (int w = 0; w < 4; ++w) {
        GameObject& window = CreateUiObject("Win_" + std::to_string(w), &panel.transform());
        window.GetComponent<RectTransform>()->Stretch();
        window.AddComponent<CanvasGroup>();
        window.AddComponent<Image>().SetRaycastTarget(p == 0 && w == 0);
        for (int b = 0; b < 10; ++b) {
          GameObject& button = CreateUiObject("btn" + std::to_string(b), &window.transform());
          button.GetComponent<RectTransform>()->PlaceAtTopLeft(
              {10.0f + static_cast<float>(b % 5) * 105, 10.0f + static_cast<float>(w * 2 + b / 5) * 65}, {100, 60});
          button.AddComponent<Image>().SetRaycastTarget(p == 0);
          button.AddComponent<Button>().AddListener([this] { ++clicks; });
          GameObject& label = CreateUiObject("Text", &button.transform());
          label.GetComponent<RectTransform>()->Stretch();
          Text& text = label.AddComponent<Text>();
          text.SetText("Lv <size=18>" + std::to_string(b) + "</size>");
          text.SetRaycastTarget(false);
        }
      }
    }
  }
  ~Hud() {
    scene.Clear();
    Scene::SetActive(nullptr);
    PointerInput::Clear();
  }
};

void Tick(EventSystem& events, bool tap) {
  Time::Advance(1.0f / 60.0f);
  PointerInput::Clear();
  if (tap) {
    PointerInput::Push({PointerEvent::Kind::Down, {60, 40}, 0});
    PointerInput::Push({PointerEvent::Kind::Up, {60, 40}, 0});
  }
  events.Process();
}

// A still UI: nothing a layout reads changed, so nothing is laid out.
void BM_LayoutPass(benchmark::State& state) {
  Hud hud;
  for (auto _ : state) {
    Canvas::UpdateAll();
  }
}
BENCHMARK(BM_LayoutPass);

// Every canvas laid out (a new screen size; what each frame cost before layout followed changes).
void BM_LayoutPassEverything(benchmark::State& state) {
  Hud hud;
  for (auto _ : state) {
    Canvas::MarkAllStale();
    Canvas::UpdateAll();
  }
}
BENCHMARK(BM_LayoutPassEverything);

// One button resized each frame: only its panel's canvas is laid out again.
void BM_LayoutPassOneChange(benchmark::State& state) {
  Hud hud;
  RectTransform& rect = *hud.scene.FindRoot("UIRoot2D")
                             ->transform()
                             .Find("TipsPanel/Win_2/btn3")
                             ->gameObject()
                             .GetComponent<RectTransform>();
  float width = 100;
  for (auto _ : state) {
    width = width == 100 ? 101 : 100;
    rect.SetSizeDelta({width, 60});
    Canvas::UpdateAll();
  }
}
BENCHMARK(BM_LayoutPassOneChange);

void BM_TickStillPointer(benchmark::State& state) {
  Hud hud;
  EventSystem events;
  PointerInput::Push({PointerEvent::Kind::Move, {300, 500}, 0}); // a present pointer: cast every tick
  events.Process();
  for (auto _ : state) {
    Tick(events, false);
  }
}
BENCHMARK(BM_TickStillPointer);

void BM_TickWithTap(benchmark::State& state) {
  Hud hud;
  EventSystem events;
  for (int i = 0; i < 5; ++i) {
    Tick(events, true); // warm-up: buffers reach their size
  }
  const support::CountAllocations allocations;
  const int clicksBefore = hud.clicks;
  for (auto _ : state) {
    Tick(events, true);
  }
  state.counters["allocs/tick"] = static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations());
  state.counters["clicks/tick"] =
      static_cast<double>(hud.clicks - clicksBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TickWithTap);

} // namespace

MILLSTONE_BENCHMARK_MAIN();

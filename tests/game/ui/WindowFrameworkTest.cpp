// The window framework: a window's life (open, close, their animations and interruptions), groups,
// masks, the close-on-empty button, the UI root and the panels' raycaster, and every error a missing or
// wrong template gives. The windows here are probes that record their hooks; their templates are written
// by each test.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UiGameWorld.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/ui/BaseWindow.h"
#include "game/ui/MaskItemView.h"

namespace game {
namespace {

using testing_ui::UiGameWorld;

// Checks WindowMgr and the window base class through three probe windows that append each hook to
// this one list. The fixture registers the probes, empties the list and sets up an in-memory store
// and a UI root. A test then adds its templates, opens and closes windows through the manager,
// moves the tweens on with PausedTime and compares what TakeHooks returns. A template has to be in
// the store before its window is first asked for, since that is when the window is built. The list
// is global because the probes are built from templates, which leaves a test no place to pass them
// a recorder.
std::vector<std::string> g_hooks; // "ProbeA:OnPreOpen", ... in call order

// The one name of a probe: its component type in the registry and the templates, its window name
// in the manager, and the prefix of its recorded hooks. An N other than 0 or 1 gives "ProbeC".
template <int N> constexpr std::string_view kProbeName = N == 0 ? "ProbeA" : N == 1 ? "ProbeB" : "ProbeC";

// A window that records its hooks; its CloseWindow hook is recorded too, so an override is seen to run.
template <int N> class Probe : public BaseWindowWrapper<Probe<N>> {
public:
  static constexpr std::string_view kTypeName = kProbeName<N>;
  void InitCtrl() override { Record("InitCtrl"); }
  void OnPreOpen() override { Record("OnPreOpen"); }
  void OnOpen() override { Record("OnOpen"); }
  void OnPreClose() override { Record("OnPreClose"); }
  void OnClose() override {
    Record("OnClose");
    BaseWindow::OnClose();
  }
  void InitMsg() override { Record("InitMsg"); }
  void ClearMsg() override { Record("ClearMsg"); }
  // Recorded before the base runs, so it stands ahead of the hooks that the closing sets off.
  // WindowMgr::CloseWindow does not come through here, so this entry tells a close by group, by a
  // tap beside the content or by Back from a direct one.
  void CloseWindow() override {
    Record("CloseWindow");
    BaseWindow::CloseWindow();
  }

private:
  static void Record(std::string_view hook) { g_hooks.push_back(std::string(kTypeName) + ":" + std::string(hook)); }
};
using ProbeA = Probe<0>;
using ProbeB = Probe<1>;
using ProbeC = Probe<2>;

// A window template: a full-screen root carrying the probe and its settings (JSON members of WindowInfo).
std::string WindowTemplate(std::string_view name, std::string_view info, std::string_view component = {}) {
  // A component that differs from the name gives a template whose window script is missing, as the
  // broken-template test needs.
  const std::string type = component.empty() ? std::string(name) : std::string(component);
  // The info text is spliced in behind the "type" member of WindowInfo, so it must be bare JSON
  // members without a leading comma; the comma is added only when info is not empty. The content
  // is 200 by 200 in a root that fills its panel, which leaves room beside it to tap.
  return R"({ "name": ")" + std::string(name) + R"(", "components": [
      { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
      { "type": ")" +
         type + R"(" },
      { "type": "WindowInfo" )" +
         (info.empty() ? "" : ", " + std::string(info)) + R"( } ],
    "children": [ { "name": "Content", "components": [
      { "type": "RectTransform", "sizeDelta": [200, 200] }, { "type": "Image" } ] } ] })";
}

constexpr const char* kMask = R"({ "name": "WindowMask", "components": [
    { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] }, { "type": "Image" } ] })";
// The image is fully transparent but still needed: it is the graphic that a tap hits, and so what
// lets the button be clicked.
constexpr const char* kClose = R"({ "name": "WindowClose", "components": [
    { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
    { "type": "Image", "color": "#00000000" }, { "type": "Button" } ] })";

class WindowFrameworkTest : public UiGameWorld {
protected:
  WindowFrameworkTest() {
    auto& registry = engine::ComponentRegistry::Current();
    // The three probes are registered together, so finding ProbeA stands for all of them.
    if (registry.Find("ProbeA") == nullptr) {
      registry.Register<ProbeA>();
      registry.Register<ProbeB>();
      registry.Register<ProbeC>();
    }
    // The list outlives a test, so hooks recorded while the previous fixture closed its windows
    // would otherwise show up here.
    g_hooks.clear();
    UseMemoryResources();
    m_memoryFiles->Add("ui/Prefab/WindowMask.json", kMask);
    m_memoryFiles->Add("ui/Prefab/WindowClose.json", kClose);
    m_root = &MakeRoot();
  }
  void AddWindow(std::string_view name, std::string_view info) {
    m_memoryFiles->Add("ui/Win_" + std::string(name) + ".json", WindowTemplate(name, info));
  }
  // Unscaled time only, as while the game is paused (time scale 0).
  static void PausedTime(float seconds) { engine::TweenManager::Default().Advance(0.0f, seconds); }
  // Returns the hooks and empties the list in one step, so each check sees only what happened
  // since the last one.
  static std::vector<std::string> TakeHooks() { return std::exchange(g_hooks, {}); }

  UIRootTwoD* m_root = nullptr;
};

using HookList = std::vector<std::string>;

TEST_F(WindowFrameworkTest, OpeningAndClosingRunTheHooksInOrderAndAnimateOnUnscaledTime) {
  struct Case {
    const char* anim;
    bool atOnce; // OnOpen / OnClose inside the call, no animation
  };
  // Every type runs with the same template settings. Custom acts like None, opening and closing
  // inside the call, but also logs that it is not implemented.
  const Case cases[] = {{"None", true},   {"Position", false},      {"Scale", false},
                        {"Alpha", false}, {"ScaleAndAlpha", false}, {"Custom", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.anim);
    // Each case needs a window built from its own template. The manager forgets the old one, the
    // store is replaced, and the object itself was destroyed at the end of the previous case; the
    // InitCtrl check below confirms the new build.
    WindowMgr::Instance().Clear();
    const std::string info = std::string(R"("openAnimType": ")") + c.anim + R"(", "closeAnimType": ")" + c.anim +
                             R"(", "animTime": 0.5, "defaultPos": [0, -300, 0], "openPos": [0, 40, 0])";
    m_store = nullptr;
    // The new store has no mask or close-button template. That is enough here, as these windows
    // ask for neither.
    UseMemoryResources();
    AddWindow("ProbeA", info);
    ProbeA& window = ProbeA::Instance();
    EXPECT_EQ(TakeHooks(), (HookList{"ProbeA:InitCtrl"})) << "made once, hidden, when Instance is first read";
    EXPECT_FALSE(window.gameObject().ActiveSelf());

    engine::LogCapture log;
    WindowMgr::Instance().OpenWindow<ProbeA>();
    EXPECT_TRUE(window.gameObject().ActiveSelf());
    EXPECT_EQ(TakeHooks(), (c.atOnce ? HookList{"ProbeA:OnPreOpen", "ProbeA:InitMsg", "ProbeA:OnOpen"}
                                     : HookList{"ProbeA:OnPreOpen", "ProbeA:InitMsg"}));
    // The text means "not implemented". Exactly one such message is expected for Custom and none
    // for the other types.
    EXPECT_EQ(log.Count("未实现"), std::string(c.anim) == "Custom" ? 1 : 0);
    const std::string anim = c.anim;
    // No time has passed since the call, so these are the start values that OpenWindow itself
    // sets.
    if (anim == "Position") {
      EXPECT_EQ(window.transform().LocalPosition(), glm::vec3(0, -300, 0)) << "starts at defaultPos";
    } else if (anim == "Scale" || anim == "ScaleAndAlpha") {
      EXPECT_EQ(window.transform().LocalScale(), glm::vec3(0));
    }
    if (anim == "Alpha" || anim == "ScaleAndAlpha") {
      EXPECT_EQ(window.canvasGroup()->Alpha(), 0);
    }
    // The animation lasts 0.5 s: 0.4 leaves it running, and the 0.2 that follow bring it to 0.6,
    // past its end. Scaled time stays at 0 throughout, so a tween on scaled time would never
    // finish.
    PausedTime(0.4f);
    EXPECT_TRUE(TakeHooks().empty()) << "still opening";
    PausedTime(0.2f);
    if (!c.atOnce) {
      EXPECT_EQ(TakeHooks(), (HookList{"ProbeA:OnOpen"}));
    }
    // The template sets defaultPos and openPos in every case, but only Position uses them; the
    // other types leave the window at the origin.
    EXPECT_EQ(window.transform().LocalPosition(), anim == "Position" ? glm::vec3(0, 40, 0) : glm::vec3(0));
    EXPECT_EQ(window.transform().LocalScale(), glm::vec3(1));
    EXPECT_EQ(window.canvasGroup()->Alpha(), 1);

    WindowMgr::Instance().CloseWindow<ProbeA>();
    EXPECT_EQ(TakeHooks(), (c.atOnce ? HookList{"ProbeA:ClearMsg", "ProbeA:OnPreClose", "ProbeA:OnClose"}
                                     : HookList{"ProbeA:ClearMsg", "ProbeA:OnPreClose"}));
    // The window leaves the open list within the call, although an animated one has not had its
    // OnClose yet.
    EXPECT_TRUE(WindowMgr::Instance().OpenList().empty());
    PausedTime(0.6f);
    if (!c.atOnce) {
      EXPECT_EQ(TakeHooks(), (HookList{"ProbeA:OnClose"}));
    }
    EXPECT_FALSE(window.gameObject().ActiveSelf()) << "hidden once closed";
    m_scene.DestroyImmediate(&window.gameObject()); // the next case makes its window anew
  }
}

TEST_F(WindowFrameworkTest, OpeningAnOpenWindowOrClosingAClosedOneDoesNothing) {
  AddWindow("ProbeA", "");
  AddWindow("ProbeB", "");
  WindowMgr::Instance().CloseWindow<ProbeA>(); // never opened: made hidden, nothing else
  EXPECT_EQ(TakeHooks(), (HookList{"ProbeA:InitCtrl"}));
  WindowMgr& windows = WindowMgr::Instance();
  windows.OpenWindow<ProbeA>();
  windows.OpenWindow<ProbeB>();
  // Drops the hooks of the first openings, so that the empty list below speaks for the repeated
  // call alone.
  TakeHooks();
  windows.OpenWindow<ProbeA>();
  EXPECT_TRUE(TakeHooks().empty());
  EXPECT_EQ(windows.OpenList(), (std::vector<std::string>{"ProbeA", "ProbeB"}));
  EXPECT_LT(ProbeA::Instance().transform().SiblingIndex(), ProbeB::Instance().transform().SiblingIndex())
      << "an open window is not brought to the top again";
  windows.CloseWindow<ProbeB>();
  TakeHooks();
  windows.CloseWindow<ProbeB>();
  EXPECT_TRUE(TakeHooks().empty());
}

TEST_F(WindowFrameworkTest, AnInterruptingAnimationKillsTheOtherOnesEnd) {
  // Opening moves the scale and closing the alpha, so neither animation overwrites the other's
  // values. Only stopping the old one keeps its end from being reported.
  AddWindow("ProbeA", R"("openAnimType": "Scale", "closeAnimType": "Alpha", "animTime": 0.5, "mask": true)");
  WindowMgr& windows = WindowMgr::Instance();
  ProbeA& window = ProbeA::Instance();
  // Closing while opening: that opening never ends, the closing does.
  windows.OpenWindow<ProbeA>();
  PausedTime(0.2f);
  windows.CloseWindow<ProbeA>();
  TakeHooks();
  // Long enough for both 0.5 s animations to finish. Had the opening survived, an OnOpen would be
  // in the list beside the OnClose.
  PausedTime(1.0f);
  EXPECT_EQ(TakeHooks(), (HookList{"ProbeA:OnClose"}));
  EXPECT_FALSE(window.gameObject().ActiveSelf());
  EXPECT_EQ(window.Mask(), nullptr);

  // Opening while closing: that closing never ends, so the window stays up, with a mask taken anew.
  windows.OpenWindow<ProbeA>();
  PausedTime(1.0f);
  MaskItemView* first = window.Mask();
  ASSERT_NE(first, nullptr);
  windows.CloseWindow<ProbeA>();
  PausedTime(0.2f);
  windows.OpenWindow<ProbeA>();
  TakeHooks();
  PausedTime(1.0f);
  EXPECT_EQ(TakeHooks(), (HookList{"ProbeA:OnOpen"}));
  EXPECT_TRUE(window.gameObject().ActiveSelf());
  ASSERT_NE(window.Mask(), nullptr);
  EXPECT_EQ(window.Mask()->State(), UIMaskState::Use);
  EXPECT_TRUE(window.Mask()->Item()->ActiveSelf());
  EXPECT_EQ(window.canvasGroup()->Alpha(), 1) << "the killed fade-out leaves no trace";
  // The count covers the whole pool, not the masks in use: this window has been opened three times
  // with a mask, and a single one served them all.
  EXPECT_EQ(windows.MaskCount(), 1) << "the freed mask was reused";
}

TEST_F(WindowFrameworkTest, AScaleAndAlphaCloseInterruptedByAScaleOpenLeavesTheWindowVisible) {
  // The fade of ScaleAndAlpha runs beside the scale; were it left running, the reopened window would
  // fade out to nothing while it is open.
  AddWindow("ProbeA", R"("openAnimType": "Scale", "closeAnimType": "ScaleAndAlpha", "animTime": 0.5)");
  WindowMgr& windows = WindowMgr::Instance();
  windows.OpenWindow<ProbeA>();
  PausedTime(1.0f);
  windows.CloseWindow<ProbeA>();
  // Stops 0.1 s into a 0.5 s fade. The 1.0 s after reopening would cover the remaining 0.4 s, so a
  // fade left running would have reached 0 by the check.
  PausedTime(0.1f);
  windows.OpenWindow<ProbeA>();
  PausedTime(1.0f);
  EXPECT_EQ(ProbeA::Instance().canvasGroup()->Alpha(), 1);
  EXPECT_EQ(ProbeA::Instance().transform().LocalScale(), glm::vec3(1));
}

TEST_F(WindowFrameworkTest, OpeningAWindowOfAGroupClosesTheGroupsOthers) {
  AddWindow("ProbeA", R"("group": 1)");
  AddWindow("ProbeB", R"("group": 1)");
  AddWindow("ProbeC", "");
  WindowMgr& windows = WindowMgr::Instance();
  windows.OpenWindow<ProbeC>();
  windows.OpenWindow<ProbeA>();
  // Builds ProbeB now, so that its InitCtrl is dropped here and not mixed into the hooks of the
  // opening.
  ProbeB::Instance();
  TakeHooks();
  windows.OpenWindow<ProbeB>();
  // ProbeA finishes closing before ProbeB's first hook. ProbeC sees nothing, because it is not in
  // group 1.
  EXPECT_EQ(TakeHooks(), (HookList{"ProbeA:CloseWindow", "ProbeA:ClearMsg", "ProbeA:OnPreClose", "ProbeA:OnClose",
                                   "ProbeB:OnPreOpen", "ProbeB:InitMsg", "ProbeB:OnOpen"}));
  EXPECT_EQ(windows.OpenList(), (std::vector<std::string>{"ProbeC", "ProbeB"}));
  // ProbeC names no group in its template and closes here, so 0 is the default. Windows of group 0
  // do not close each other: two of them stay open together in the open-twice test.
  windows.CloseGroupWindow(0); // the game state switch closes groups 0 to 4
  EXPECT_EQ(windows.OpenList(), (std::vector<std::string>{"ProbeB"}));
  windows.CloseGroupWindow(1);
  EXPECT_TRUE(windows.OpenList().empty());
}

TEST_F(WindowFrameworkTest, MasksArePooledAndLieDirectlyBeneathTheirWindows) {
  AddWindow("ProbeA", R"("windowType": "Modal", "mask": true)");
  AddWindow("ProbeB", R"("windowType": "Modal", "mask": true)");
  WindowMgr& windows = WindowMgr::Instance();
  windows.OpenWindow<ProbeA>();
  windows.OpenWindow<ProbeB>();
  engine::Transform& panel = m_root->modalCanvas()->transform();
  // Lists the panel's children in sibling order, back to front, with hidden ones marked, so one
  // comparison covers both the order and which masks are in use.
  auto names = [&] {
    std::vector<std::string> out;
    for (engine::Transform* child : panel.Children()) {
      out.push_back(child->gameObject().Name() + (child->gameObject().ActiveSelf() ? "" : "(hidden)"));
    }
    return out;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"Mask", "Win_ProbeA", "Mask", "Win_ProbeB"}));
  EXPECT_NE(ProbeA::Instance().Mask(), ProbeB::Instance().Mask());

  windows.CloseWindow<ProbeA>();
  // Closing hides the window and its mask where they are; neither leaves the panel.
  EXPECT_EQ(names(), (std::vector<std::string>{"Mask(hidden)", "Win_ProbeA(hidden)", "Mask", "Win_ProbeB"}));
  windows.OpenWindow<ProbeA>(); // on top again, with the freed mask
  // Reopening moves the pair to the end together. If only the window moved, its mask would lie
  // under ProbeB and leave ProbeB uncovered.
  EXPECT_EQ(names(), (std::vector<std::string>{"Mask", "Win_ProbeB", "Mask", "Win_ProbeA"}));
  EXPECT_EQ(windows.MaskCount(), 2);
}

TEST_F(WindowFrameworkTest, ATapBesideTheContentClosesThroughTheWindowsCloseHook) {
  AddWindow("ProbeA", R"("closeOnEmpty": true)");
  WindowMgr& windows = WindowMgr::Instance();
  windows.OpenWindow<ProbeA>();
  engine::GameObject* empty = ProbeA::Instance().EmptyClose();
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->Name(), "EmptyClose");
  EXPECT_EQ(empty->transform().SiblingIndex(), 0) << "behind the content";
  TakeHooks();
  ASSERT_TRUE(Tap("ProbeA", "Content")); // on the content: stays open
  EXPECT_TRUE(TakeHooks().empty());
  // Tap can only aim at a named element, so this press is put together by hand at a point near the
  // screen's corner, clear of the content.
  engine::PointerInput::Clear();
  // Starts a new frame without letting time pass; in the frame that Tap already used, these events
  // would not be handled.
  engine::Time::Advance(0);
  engine::PointerInput::Push({engine::PointerEvent::Kind::Down, {20, 20}});
  engine::PointerInput::Push({engine::PointerEvent::Kind::Up, {20, 20}});
  m_events.Process();
  EXPECT_EQ(TakeHooks(), (HookList{"ProbeA:CloseWindow", "ProbeA:ClearMsg", "ProbeA:OnPreClose", "ProbeA:OnClose"}));
  EXPECT_TRUE(windows.OpenList().empty());
}

// Escape: the newest open dialog closes through its own hook; the HUD under it never does.
TEST_F(WindowFrameworkTest, BackClosesTheNewestDialogThroughItsCloseHookAndLeavesOtherWindows) {
  AddWindow("ProbeA", "");
  AddWindow("ProbeB", R"("windowType": "Modal")");
  AddWindow("ProbeC", R"("windowType": "Modal")");
  WindowMgr& windows = WindowMgr::Instance();
  windows.OpenWindow<ProbeA>();
  // ProbeA has the default type, Normal, which Back passes over. The return value tells the caller
  // whether anything was closed.
  EXPECT_FALSE(windows.CloseTopWindow()) << "only the HUD is open";
  windows.OpenWindow<ProbeB>();
  windows.OpenWindow<ProbeC>();
  TakeHooks();
  EXPECT_TRUE(windows.CloseTopWindow());
  EXPECT_EQ(TakeHooks(), (HookList{"ProbeC:CloseWindow", "ProbeC:ClearMsg", "ProbeC:OnPreClose", "ProbeC:OnClose"}));
  EXPECT_TRUE(windows.CloseTopWindow());
  EXPECT_EQ(windows.OpenList(), (std::vector<std::string>{"ProbeA"}));
  EXPECT_FALSE(windows.CloseTopWindow());
  // The hooks since the last take are the four of ProbeB's closing: CloseWindow, ClearMsg,
  // OnPreClose and OnClose. The third call found no dialog and added none.
  EXPECT_TRUE(TakeHooks().size() == 4u) << "ProbeB closed, nothing after";
  EXPECT_EQ(windows.OpenList(), (std::vector<std::string>{"ProbeA"}));
}

TEST_F(WindowFrameworkTest, WindowsGoUnderThePanelOfTheirType) {
  const char* types[] = {"Normal", "Modal", "Tips", "System"};
  engine::Canvas* panels[] = {m_root->normalCanvas(), m_root->modalCanvas(), m_root->tipCanvas(),
                              m_root->systemCanvas()};
  for (int i = 0; i < 4; ++i) {
    WindowMgr::Instance().Clear();
    m_store = nullptr;
    UseMemoryResources();
    AddWindow("ProbeA", std::string(R"("windowType": ")") + types[i] + "\"");
    // The window is never opened here: reading Instance builds it, and it is placed under its
    // panel at that point.
    EXPECT_EQ(ProbeA::Instance().transform().Parent(), &panels[i]->transform()) << types[i];
    EXPECT_EQ(ProbeA::Instance().gameObject().Name(), "Win_ProbeA");
    // Without this the window of the previous type would still be in the scene when the next one
    // is built.
    m_scene.DestroyImmediate(&ProbeA::Instance().gameObject());
  }
}

TEST_F(WindowFrameworkTest, BrokenTemplatesAreReportedOnceAndNeverCrash) {
  // WindowInfo is present and the type that should be ProbeB is a plain Image, so the template
  // loads and only the search for the window's script fails.
  m_memoryFiles->Add("ui/Win_ProbeB.json", WindowTemplate("ProbeB", "", "Image")); // no window component
  engine::LogCapture log;
  WindowMgr& windows = WindowMgr::Instance();
  windows.OpenWindow("ProbeA"); // no template at all
  windows.OpenWindow("ProbeA");
  windows.CloseWindow("ProbeA");
  // The failure is remembered: two opens and a close try the file once, while the "window is null"
  // message comes with each of the three calls.
  EXPECT_EQ(log.Count("Failed UIPrb_Local from ui/Win_ProbeA"), 1) << "loaded once";
  EXPECT_EQ(log.Count("无法获得窗口ProbeA资源！"), 1);
  EXPECT_EQ(log.Count("open window fail window is null ProbeA"), 3);
  windows.OpenWindow("ProbeB");
  // The message says that the prefab does not carry the matching script.
  EXPECT_EQ(log.Count("预制上没有挂对应的脚本:ProbeB"), 1);
  EXPECT_TRUE(windows.OpenList().empty());

  // Code that reads Instance of such a window gets a stand-in that is never shown.
  ProbeA& standIn = ProbeA::Instance();
  EXPECT_FALSE(standIn.HasOpen());
  EXPECT_FALSE(standIn.gameObject().ActiveInHierarchy());
  windows.OpenWindow<ProbeA>();
  EXPECT_FALSE(standIn.HasOpen());
}

TEST_F(WindowFrameworkTest, ASecondUiRootIsDestroyedAndTheFirstStays) {
  engine::LogCapture log;
  UIRootTwoD& second = MakeRoot("UIRoot2");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, " UIRoot2D Already Awaked !!! "));
  EXPECT_EQ(UIRootTwoD::Instance(), m_root);
  // The second root is only marked for destruction and goes when destroys are processed, so the
  // reference can still be read here.
  EXPECT_TRUE(second.gameObject().IsDestroyPending());
}

TEST_F(WindowFrameworkTest, ThePanelsRaycasterReportsOnlyTheTopMostGraphic) {
  engine::Canvas& panel = *m_root->normalCanvas();
  // Each box is added after the earlier ones and covers the same 300 by 300 area, so a later box
  // lies in front.
  auto box = [&](const char* name) {
    engine::GameObject& object = engine::CreateUiObject(name, &panel.transform());
    object.GetComponent<engine::RectTransform>()->SetSizeDelta({300, 300});
    object.AddComponent<engine::Image>();
    return &object;
  };
  box("Back");
  engine::GameObject* front = box("Front");
  // The front-most box takes no raycasts, so the hit has to pass through it to Front and then stop
  // before Back.
  box("Hidden")->GetComponent<engine::Image>()->SetRaycastTarget(false);
  // No Frame runs in this test, so the canvases are brought up to date by hand before the rays are
  // cast.
  engine::Canvas::UpdateAll();
  std::vector<engine::RaycastResult> hits;
  panel.gameObject().GetComponent<VornGraphicRaycaster>()->Raycast({270, 480}, hits);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].Object(), front);
  // Emptied so that the hit on Front cannot be mistaken for a result of the second ray, which
  // passes beside all the boxes.
  hits.clear();
  panel.gameObject().GetComponent<VornGraphicRaycaster>()->Raycast({10, 10}, hits);
  EXPECT_TRUE(hits.empty());
}

} // namespace
} // namespace game

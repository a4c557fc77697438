/*
 * Brings the bundle up once per run and keeps its object across scene loads. Awake wraps
 * StartBundle, which checks position and settings, claims the per-run instance and then starts
 * logging, analytics and adverts in that order. Update needs only the loaded settings, while a
 * resume is passed on by the claimed instance alone.
 */
#include "game/sdkbundle/VornSDKBundleBehaviour.h"

#include <cmath>

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/frame/Util.h"
#include "game/sdkbundle/AdManager.h"
#include "game/sdkbundle/AnalyticsManager.h"
#include "game/sdkbundle/BundleCoDelegator.h"
#include "game/sdkbundle/VornSDKTime.h"

namespace game {

namespace {

engine::RunLocal<engine::WeakRef<VornSDKBundleBehaviour>> s_instance;

constexpr int kFpsSortOrder = 31000; // over the game's panels, under an advert

} // namespace

VornSDKBundleBehaviour* VornSDKBundleBehaviour::RunningInstance() { return s_instance->Get(); }

void VornSDKBundleBehaviour::Awake() {
  // Only BundleStartError is caught; any other exception leaves Awake. The message goes straight
  // to the engine's log, so VornLog's level and switch cannot hide it.
  try {
    StartBundle();
  } catch (const BundleStartError& error) {
    // The bundle stops here; the game goes on without adverts and analytics.
    engine::Log::Error(VornLog::Format(TAG, error.what()));
  }
}

void VornSDKBundleBehaviour::StartBundle() {
  if (transform().Parent() != nullptr) {
    throw BundleStartError("VornSDKBundle must be placed at the root level of the scene hierarchy (found under '" +
                           transform().Parent()->gameObject().Name() + "')");
  }
  _Settings = SDKBundleSettings::Load();
  if (!_Settings) {
    throw BundleStartError("Can't find VornSDKBundle Settings file.");
  }
  // This comes after the two checks, so a misplaced duplicate is reported as an error, while a
  // well-placed one is removed quietly and the first stays registered.
  if (s_instance->Get() != nullptr) {
    engine::Object::Destroy(&gameObject());
    return;
  }
  *s_instance = this;
  Util::AddMissingComponent<bundles::CoDelegator>(gameObject());
  Util::AddMissingComponent<VornSDKTime>(gameObject());
  gameObject().scene().DontDestroyOnLoad(gameObject());

  // The argument is the field of that name, not the enum. Logging is set up first so the lines
  // below obey the chosen level.
  VornLog::Initialize(VornLogLevel);
  AnalyticsManager::Initialize(*_Settings, true);
  VornLog::Log(TAG, "Initializing Analytics");
  AdManager::Instance().Init();
  VornLog::Log(TAG, "Initializing Ad");

  engine::Scene& scene = gameObject().scene();
  engine::GameObject* sdk = scene.FindRoot("AnalyticsSDK");
  if (sdk == nullptr) {
    sdk = &engine::GameObject::Create("AnalyticsSDK");
  }
  scene.DontDestroyOnLoad(*sdk);
  VornLog::Log(TAG, "Initializing the analytics SDK (JSON lines on this desktop)");

  if (_Settings->enableFPS) {
    engine::GameObject& label = engine::CreateUiObject("FPS");
    label.AddComponent<engine::Canvas>().SetSortOrder(kFpsSortOrder);
    engine::GameObject& textObject = engine::CreateUiObject("Text", &label.transform());
    textObject.GetComponent<engine::RectTransform>()->PlaceAtTopLeft({40, 0}, {100, 20});
    engine::Text& text = textObject.AddComponent<engine::Text>();
    text.SetFontSize(30);
    text.SetRaycastTarget(false);
    fpsText = &text;
    scene.DontDestroyOnLoad(label);
  }
}

void VornSDKBundleBehaviour::Update() {
  if (!_Settings || !_Settings->enableFPS) {
    return;
  }
  const double now = engine::Time::RealTime();
  // Guards the division when two frames read the same time. Frames 0.02 s apart give 1 / 0.02 =
  // 50, the rate of the latest frame and not an average over the second.
  if (now > lastUpdate) {
    fps = static_cast<float>(1.0 / (now - lastUpdate));
  }
  lastUpdate = now;
  curTime += engine::Time::DeltaTime();
  if (curTime >= 1) {
    curTime = 0;
    if (engine::Text* text = fpsText.Get()) {
      text->SetText("FPS: " + std::to_string(static_cast<int>(std::lround(fps))));
    }
  }
}

void VornSDKBundleBehaviour::OnApplicationPause(bool paused) {
  // A duplicate, or a bundle whose start-up failed, is not the claimed instance and stays silent
  // here.
  if (!paused && s_instance->Get() == this) {
    AnalyticsManager::OnApplicationResume();
  }
}

} // namespace game

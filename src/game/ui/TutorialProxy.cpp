/*
 * Shows or hides a hint child according to the current tutorial step. Awake picks the child and
 * subscribes to CheckTutorial, each message runs Refresh, and OnDestroy ends the subscription.
 */
#include "game/ui/TutorialProxy.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/frame/Send.h"

namespace game {

// Maps the step names a template may use to the enum values they select.
void TutorialProxy::DescribeFields(engine::FieldTable<TutorialProxy>& fields) {
  fields.Field("tutorialType", &TutorialProxy::tutorialType,
               {{"AddWorker", TutorialType::AddWorker},
                {"AddPorter", TutorialType::AddPorter},
                {"SpeedUp", TutorialType::SpeedUp},
                {"Factory", TutorialType::Factory}});
}

void TutorialProxy::Awake() {
  const auto& children = transform().Children();
  if (children.empty()) {
    engine::Log::Error("TutorialProxy on " + gameObject().Name() + ": no child to show as the hint; add one");
  } else {
    go = &children.front()->gameObject();
    // Hidden before the first Refresh, so the child stays off unless its step is the current one.
    go->SetActive(false);
  }
  Refresh();
  Send::RegisterMsg(SendType::CheckTutorial, {this, &TutorialProxy::CheckTutorial});
  m_listening = true;
}

void TutorialProxy::OnDestroy() {
  // The flag is set only at the end of Awake, so a component that never got that far has nothing
  // to unregister.
  if (m_listening) {
    Send::UnregisterMsg(SendType::CheckTutorial, {this, &TutorialProxy::CheckTutorial});
    m_listening = false;
  }
}

void TutorialProxy::CheckTutorial(const MsgArgs& /*_objs*/) { Refresh(); }

void TutorialProxy::Refresh() {
  engine::GameObject* hint = go.Get();
  if (hint == nullptr) {
    return;
  }
  // The test is for equality, so a hint disappears as soon as the tutorial moves to another step,
  // in either direction.
  const bool shown = TutorialMgr::Instance().CurTutorialType() == tutorialType;
  if (hint->ActiveSelf() != shown) {
    hint->SetActive(shown);
  }
}

} // namespace game

/*
 * Shows or hides one hint as the tutorial moves on. Awake picks the child and Refresh compares the
 * current step with tutorialType, both at once and on each CheckTutorial; OnDestroy ends the
 * subscription.
 */
#include "game/ui/TutorialProxy.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/frame/Send.h"

namespace game {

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
    go->SetActive(false);
  }
  // Sets the hint for the step already current, without waiting for the next CheckTutorial.
  Refresh();
  m_msgs.Subscribe({{SendType::CheckTutorial, {this, &TutorialProxy::CheckTutorial}}});
}

void TutorialProxy::OnDestroy() { m_msgs.Unsubscribe(); }

void TutorialProxy::CheckTutorial(const MsgArgs& /*_objs*/) { Refresh(); }

void TutorialProxy::Refresh() {
  engine::GameObject* hint = go.Get();
  // True when Awake found no child or the child has since been destroyed; messages then change
  // nothing.
  if (hint == nullptr) {
    return;
  }
  const bool shown = TutorialMgr::Instance().CurTutorialType() == tutorialType;
  if (hint->ActiveSelf() != shown) {
    hint->SetActive(shown);
  }
}

} // namespace game

// TutorialProxy: a tutorial hint on a window or scene template, shown only during its step.
//
// The component sits on the hint's holder object; its first child (go) is what shows — an arrow, a
// pointing hand, a short text. When created it takes that child, hides it, shows it when the tutorial's
// current step is tutorialType, and from then on follows every CheckTutorial (the step that is now
// current). After the last step (4) every hint stays hidden. Only a change of state touches the child's
// active flag. The listener goes with the component. The run's thread only.
#pragma once

#include <string_view>

#include "engine/core/Object.h"
#include "engine/resources/ComponentRegistry.h"
#include "game/economy/TutorialMgr.h"
#include "game/frame/MsgArgs.h"
#include "game/frame/MsgSubscriptions.h"

namespace game {

class TutorialProxy : public engine::RegisteredComponent<TutorialProxy> {
public:
  static constexpr std::string_view kTypeName = "TutorialProxy";
  static void DescribeFields(engine::FieldTable<TutorialProxy>& fields);

  TutorialType tutorialType = TutorialType::AddWorker; // the step this hint belongs to

  void Refresh();
  void CheckTutorial(const MsgArgs& _objs);
  [[nodiscard]] engine::GameObject* Go() const { return go.Get(); }

protected:
  void Awake() override;
  void OnDestroy() override;

private:
  engine::WeakRef<engine::GameObject> go;
  MsgSubscriptions m_msgs; // the bus listeners; declared last, so they go first
};

} // namespace game

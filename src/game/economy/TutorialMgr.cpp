/*
 * Restores, advances and announces the tutorial step, held both as the saved number and as an enum
 * value.
 */
#include "game/economy/TutorialMgr.h"

#include "game/frame/LocalSave.h"
#include "game/frame/Send.h"

namespace game {

void TutorialMgr::Init() {
  m_tutorialID = LocalSave::GetIntInRange("TutorialMgr.Init", TUTORIAL_ID_KEY, 0, {0, FINISHED});
  curTutorialType = static_cast<TutorialType>(m_tutorialID);
}

void TutorialMgr::StoreTutorialID(int value) {
  m_tutorialID = value;
  LocalSave::SetInt(TUTORIAL_ID_KEY, value);
}

void TutorialMgr::SetTutorialID(int index) {
  StoreTutorialID(index);
  // StoreTutorialID leaves the enum untouched, so it is refreshed here, before listeners of the
  // message can ask InTutorial.
  curTutorialType = static_cast<TutorialType>(m_tutorialID);
  Send::SendMsg(SendType::CheckTutorial, {curTutorialType});
}

void TutorialMgr::NextTutorial(TutorialType curType) {
  if (static_cast<int>(curType) == m_tutorialID) {
    SetTutorialID(static_cast<int>(curType) + 1);
  }
}

} // namespace game

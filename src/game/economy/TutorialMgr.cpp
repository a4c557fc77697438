/*
 * Keeps the stored step number and its enum form equal: Init loads both, and later changes pass
 * through SetTutorialID, which NextTutorial calls.
 */
#include "game/economy/TutorialMgr.h"

#include <string>

#include "engine/core/Log.h"
#include "game/frame/LocalSave.h"
#include "game/frame/Send.h"

namespace game {

void TutorialMgr::Init() {
  m_tutorialID = LocalSave::GetInt(TUTORIAL_ID_KEY, 0);
  if (m_tutorialID < 0) {
    engine::Log::Warning("TutorialMgr.Init: the stored \"" + std::string(TUTORIAL_ID_KEY) + "\" is " +
                         std::to_string(m_tutorialID) + ", below 0; the tutorial starts at its first step");
    m_tutorialID = 0;
  }
  curTutorialType = static_cast<TutorialType>(m_tutorialID);
}

void TutorialMgr::StoreTutorialID(int value) {
  m_tutorialID = value;
  LocalSave::SetInt(TUTORIAL_ID_KEY, value);
}

void TutorialMgr::SetTutorialID(int index) {
  StoreTutorialID(index);
  curTutorialType = static_cast<TutorialType>(m_tutorialID);
  // Sent after both fields are updated, so a listener that asks for the step gets the new one.
  Send::SendMsg(SendType::CheckTutorial, {curTutorialType});
}

void TutorialMgr::NextTutorial(TutorialType curType) {
  // At step 1, AddPorter (1) matches and leads to 2, while a repeated AddWorker (0) is ignored.
  if (static_cast<int>(curType) == m_tutorialID) {
    SetTutorialID(static_cast<int>(curType) + 1);
  }
}

} // namespace game

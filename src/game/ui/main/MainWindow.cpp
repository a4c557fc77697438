#include "game/ui/main/MainWindow.h"

#include "game/economy/TutorialMgr.h"

namespace game {

MainWindow& MainWindow::Instance() {
  static MainWindow instance;
  return instance;
}

void MainWindow::ShowTutorial() {
  if (TutorialMgr::Instance().InTutorial(TutorialType::Factory)) {
    tutorialSlideShown = true;
  }
}

} // namespace game

// MainWindow: the HUD of the mine.
//
// First stage: only what the economy calls. ShowTutorial() shows the new-area hint while the tutorial's
// current step is Factory (TutorialMgr); until the window is built from its template the hint is a flag
// (IsTutorialSlideShown). The window itself, its buttons and its listeners come with the window framework.
// Main thread only.
#pragma once

namespace game {

class MainWindow {
public:
  static MainWindow& Instance();

  void ShowTutorial();
  [[nodiscard]] bool IsTutorialSlideShown() const { return tutorialSlideShown; }

  // Tests only: back to the state of a new instance.
  void ResetForTests() { tutorialSlideShown = false; }

private:
  MainWindow() = default;

  bool tutorialSlideShown = false; // goTutorailSlide active
};

} // namespace game

// TutorialMgr: the step of the first-run tutorial (a Singleton), a line of four steps each finished by doing
// its action once: AddWorker (an upgrade press), AddPorter (a porter bought), SpeedUp (a tap on the play
// area), Factory (the camera dragged down to the factory); step 4 means finished.
//
// Stored under "TutorialID" (0 when absent), written on every change. Steps go 0 -> 1 -> 2 -> 3 -> 4, each by
// NextTutorial(the current step) (and 0 -> 1 by the upgrade button's SetTutorialID(1)); completing another
// step, or one again, changes nothing. Every change sends CheckTutorial {TutorialType now current}; Init sends
// nothing. A stored step outside 0 ... 4 is brought to the nearer end (above 4: finished) with a warning
// and written back (LocalSave::GetIntInRange).
//
// Order: Init() at start-up (Launch: after MapMgr). The run's thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "game/frame/Singleton.h"
#include "game/frame/TableEnum.h"

namespace game {

enum class TutorialType : std::int32_t { AddWorker = 0, AddPorter = 1, SpeedUp = 2, Factory = 3 };

template <> struct TableEnum<TutorialType> {
  static constexpr std::string_view TypeName = "TutorialType";
  static constexpr std::array<std::pair<std::string_view, TutorialType>, 4> Members = {
      {{"AddWorker", TutorialType::AddWorker},
       {"AddPorter", TutorialType::AddPorter},
       {"SpeedUp", TutorialType::SpeedUp},
       {"Factory", TutorialType::Factory}}};
};

class TutorialMgr : public Singleton<TutorialMgr> {
public:
  static constexpr std::string_view TUTORIAL_ID_KEY = "TutorialID";
  static constexpr int FINISHED = 4; // the step after Factory

  void Init();
  void Clear() {}
  void InitMsg() {}
  void ClearMsg() {}

  [[nodiscard]] int TutorialID() const { return m_tutorialID; }

  void SetTutorialID(int index); // stores, writes and sends CheckTutorial
  void NextTutorial(TutorialType curType);
  [[nodiscard]] bool InTutorial() const { return static_cast<int>(curTutorialType) < FINISHED; }
  [[nodiscard]] bool InTutorial(TutorialType type) const { return type == curTutorialType; }
  [[nodiscard]] TutorialType CurTutorialType() const { return curTutorialType; }

private:
  friend class Singleton<TutorialMgr>;
  TutorialMgr() = default;

  void StoreTutorialID(int value); // the step's setter: stores and writes, no message

  int m_tutorialID = 0;
  TutorialType curTutorialType = TutorialType::AddWorker;
};

} // namespace game

// ScoreMgr: the score of the current game and the best score (a Singleton).
//
// The score starts at 0 at every start and is not stored. The best score is stored under "BestScore" (the
// name of TaskType::BestScore, 0 when absent; a negative stored one is read and written back as 0), which is also the
// counter of the BestScore tasks. Setting the score above the best first sets the best score — written, then
// TaskValueChange (BestScore) sent, so the tasks and the shop items they unlock are done — and then sends ScoreChange
// (change, new score). Clear does nothing. Nothing in the mine game sets the score yet. The run's thread only.
#pragma once

#include <cstdint>

#include "game/frame/Singleton.h"

namespace game {

class ScoreMgr : public Singleton<ScoreMgr> {
public:
  void Init();
  void Clear() {}

  [[nodiscard]] std::int32_t Score() const { return m_score; }
  void SetScore(std::int32_t value);
  [[nodiscard]] std::int32_t BestScore() const { return m_bestScore; }
  void SetBestScore(std::int32_t value);

private:
  friend class Singleton<ScoreMgr>;
  ScoreMgr() = default;

  std::int32_t m_score = 0;
  std::int32_t m_bestScore = 0;
};

} // namespace game

/*
 * Keeps the running score in memory and the best score in the store, with messages that let tasks
 * and other listeners follow both.
 */
#include "game/meta/ScoreMgr.h"

#include "game/data/RefEnums.h"
#include "game/frame/LocalSave.h"
#include "game/frame/Send.h"
#include "game/meta/MetaSave.h"

namespace game {

void ScoreMgr::Init() { m_bestScore = MetaSave::GetCount("ScoreMgr.Init", TableEnumName(TaskType::BestScore)); }

void ScoreMgr::SetScore(std::int32_t value) {
  const std::int32_t old = m_score;
  m_score = value;
  // Strictly above: with a best of 50, a score of 50 sends only ScoreChange, while 51 is stored as
  // the best first.
  if (value > m_bestScore) {
    SetBestScore(value);
  }
  // The change wraps around at the integer's limits rather than overflowing.
  const auto change = static_cast<std::int32_t>(static_cast<std::int64_t>(value) - old);
  Send::SendMsg(SendType::ScoreChange, {change, value});
}

void ScoreMgr::SetBestScore(std::int32_t value) {
  m_bestScore = value;
  LocalSave::SetInt(TaskType::BestScore, value);
  Send::SendMsg(SendType::TaskValueChange, {TaskType::BestScore});
}

} // namespace game

// GradeMgr: the player's grade and the experience toward the next one (a Singleton).
//
// The grade is stored under "Grade" (1 when absent; a stored grade outside 1 ... 21474835, the highest whose
// need fits an int, is brought to the nearer end, warned and written back at Init); experience is not stored and starts
// at 0 at every start. Grade g needs g * GradeMaxExp + DefaultMaxExp experience (200 at grade 1). Setting the
// experience to a value that reaches the need keeps the remainder and raises the grade by one — one grade per
// assignment at most, so a remainder that still reaches the new need waits for the next assignment — then sends
// ExpChange (change, experience, need after any grade-up). Setting the grade writes it, works out the need again and
// sends GradeChange (change, new grade). OnExpAdd adds the message's integer to the experience; it is shaped
// as a bus listener but is registered for nothing. Clear does nothing. The run's thread only.
#pragma once

#include <cstdint>
#include <string_view>

#include "game/frame/MsgArgs.h"
#include "game/frame/Singleton.h"

namespace game {

class GradeMgr : public Singleton<GradeMgr> {
public:
  static constexpr std::int32_t DefaultMaxExp = 100;
  static constexpr std::int32_t GradeMaxExp = 100; // more experience needed per grade
  static constexpr std::string_view GRADE = "Grade";

  void Init();
  void Clear() {}
  void MaxExpCalculation();
  // int experience to add.
  void OnExpAdd(const MsgArgs& _objs);

  [[nodiscard]] std::int32_t CurGrade() const { return m_curGrade; }
  void SetCurGrade(std::int32_t value);
  [[nodiscard]] std::int32_t CurExp() const { return m_curExp; }
  void SetCurExp(std::int32_t value);
  // Experience needed for the next grade.
  [[nodiscard]] std::int32_t MaxExp() const { return m_maxExp; }

private:
  friend class Singleton<GradeMgr>;
  GradeMgr() = default;

  std::int32_t m_curGrade = 1;
  std::int32_t m_maxExp = 1 * GradeMaxExp + DefaultMaxExp;
  std::int32_t m_curExp = 0;
};

} // namespace game

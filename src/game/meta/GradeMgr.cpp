#include "game/meta/GradeMgr.h"

#include "game/frame/LocalSave.h"
#include "game/frame/Send.h"
#include "game/meta/MetaSave.h"

namespace game {

namespace {

// Integer steps that wrap around at the limits (a broken stored grade) instead of overflowing.
std::int32_t Wrap(std::int64_t value) { return static_cast<std::int32_t>(value); }

} // namespace

void GradeMgr::Init() {
  // Grades start at 1; the highest keeps the experience it needs (grade * 100 + 100) within an int.
  m_curGrade = MetaSave::GetIntInRange("GradeMgr.Init", GRADE, 1, 1, (INT32_MAX - DefaultMaxExp) / GradeMaxExp);
  MaxExpCalculation();
  m_curExp = 0;
}

void GradeMgr::MaxExpCalculation() {
  m_maxExp = Wrap(static_cast<std::int64_t>(m_curGrade) * GradeMaxExp + DefaultMaxExp);
}

void GradeMgr::SetCurGrade(std::int32_t value) {
  const std::int32_t old = m_curGrade;
  m_curGrade = value;
  LocalSave::SetInt(GRADE, value);
  MaxExpCalculation();
  Send::SendMsg(SendType::GradeChange, {Wrap(std::int64_t{value} - old), value});
}

void GradeMgr::SetCurExp(std::int32_t value) {
  const std::int32_t old = m_curExp;
  m_curExp = value;
  // At grade 1 with 150 experience, adding 100 passes 250: the need is 200, so 50 remains, the
  // grade becomes 2 and the need 300. ExpChange then carries 100, 50, 300, after GradeChange has
  // gone out.
  if (value >= m_maxExp) {
    m_curExp = Wrap(std::int64_t{value} - m_maxExp);
    SetCurGrade(Wrap(std::int64_t{m_curGrade} + 1));
  }
  Send::SendMsg(SendType::ExpChange, {Wrap(std::int64_t{value} - old), m_curExp, m_maxExp});
}

void GradeMgr::OnExpAdd(const MsgArgs& _objs) { SetCurExp(Wrap(std::int64_t{m_curExp} + _objs.Get<std::int32_t>(0))); }

} // namespace game

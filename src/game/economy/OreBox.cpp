/*
 * Moves rocks between the counts, asserting where a missing rock means a skipped step.
 */
#include "game/economy/OreBox.h"

#include "engine/core/Assert.h"

namespace game {

void OreBox::Land() {
  MILLSTONE_ASSERT(m_flying > 0, "a rock landed that was never made: call Make when a rock sets off");
  --m_flying;
  ++m_inBox;
}

bool OreBox::Claim() {
  if (m_inBox <= 0) {
    return false;
  }
  --m_inBox;
  ++m_waiting;
  return true;
}

void OreBox::PickUp() {
  MILLSTONE_ASSERT(m_waiting > 0, "a rock was picked up that no porter claimed: Claim it first");
  --m_waiting;
}

// Counts first, then compares: the 90th rock returns false, the 91st true, as does each later one
// until EmptyCar.
bool OreBox::Load() {
  ++m_inCar;
  return m_inCar > CarCapacity;
}

std::string OreBox::Describe() const { return std::to_string(m_inBox + m_waiting) + "/" + std::to_string(m_capacity); }

} // namespace game

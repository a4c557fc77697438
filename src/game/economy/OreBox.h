// OreBox: the counts of a map's ore on its way from the millstone to the car, as one value.
//
// A rock is made (flying to the box), lands in the box, is claimed by a porter (still in the box, waiting),
// is picked up (it leaves the box) and is loaded into the car. Each step moves one rock from one count to
// the next, so the counts cannot drift apart: a step that finds no rock where it takes one from is a fault
// of the caller's pairing (asserted in debug and test builds). The car is loaded from the porter's hands,
// which the box does not count.
//
// Rules:
//   - the box is full when the rocks in it, claimed or not, reach its capacity (15 + 5 * porters, set by the
//     map); a full box stops the mine;
//   - the car leaves with the rock that lands on top of CarCapacity: Load says so, EmptyCar starts the next.
// Nothing here is stored. The run's thread only.
#pragma once

#include <string>

namespace game {

class OreBox {
public:
  static constexpr int CarCapacity = 90;

  // ---- the steps of one rock, in order ----
  void Make() { ++m_flying; }
  void Land(); // flying -> in the box
  // In the box -> claimed by a porter; false (and nothing changes) when the box holds no unclaimed rock.
  bool Claim();
  void PickUp(); // claimed -> out of the box, in a porter's hands
  // One more rock in the car; true when that one is over the car's capacity (the car must leave).
  bool Load();
  void EmptyCar() { m_inCar = 0; }

  // ---- the box's size ----
  void SetCapacity(int capacity) { m_capacity = capacity; }
  [[nodiscard]] int Capacity() const { return m_capacity; }

  // ---- counts ----
  [[nodiscard]] int Flying() const { return m_flying; }
  [[nodiscard]] int InBox() const { return m_inBox; } // unclaimed
  [[nodiscard]] int Waiting() const { return m_waiting; }
  [[nodiscard]] int InCar() const { return m_inCar; }
  [[nodiscard]] bool IsFull() const { return m_inBox + m_waiting >= m_capacity; }
  [[nodiscard]] std::string Describe() const; // "7/20": rocks in the box, claimed or not / capacity

private:
  int m_flying = 0;
  int m_inBox = 0;
  int m_waiting = 0;
  int m_inCar = 0;
  int m_capacity = 15;
};

} // namespace game

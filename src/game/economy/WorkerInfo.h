// WorkerInfo: one worker slot of a map's millstone: slot `id` 1 ... 3 on pole `poleId` 1 ... 8.
//
// Owned by its MapInfo (kept in the map's pole lists); the pointer back to the map is not owned. Level 0 is an
// empty slot, 1 ... 9 a worker of that level; slot n is usable once the map's level is at least n. The level
// is stored as an int under "Animal_Key_{0}_{1}_{2}" (map id, pole id, slot id), 0 when absent, read by the
// constructor and written on every change. The map changes it (MapInfo::AddWorker: 0 -> 1; MapInfo::Merge
// empties three slots and fills one with the next level); the scene shows it and sends AnimalChange; the
// setter sends nothing. A stored level outside 0 ... 9 is brought to the nearer end with a warning and
// written back.
//
// GetPerSecondIncome() is, despite its name, the gold of one pass over an income line:
// 5^(level - 1) * mapMul in single precision (map 1: 1, 5, 25, ... 390625), widened to double. PayPass pays
// it times the income boost (MapMgr); MapInfo turns it into a rate. The run's thread only.
#pragma once

#include <string>
#include <string_view>

namespace game {

class MapInfo;
class WorkerPoint;

class WorkerInfo {
public:
  static constexpr std::string_view ANIMAL_KEY = "Animal_Key_{0}_{1}_{2}";
  static constexpr int MaxLevel = 9;

  WorkerInfo(int _id, MapInfo* _mapInfo, int _poleId);
  WorkerInfo(const WorkerInfo&) = delete;
  WorkerInfo& operator=(const WorkerInfo&) = delete;

  [[nodiscard]] const std::string& GetSaveKey() const { return m_saveKey; }
  [[nodiscard]] int Level() const { return m_level; }
  void SetLevel(int value); // stores and writes; no message
  void ClearAnimal() { SetLevel(0); }

  // The scene's slot object showing this worker (not owned); null until the scene exists.
  void SetWorkerPoint(WorkerPoint* _workerPoint) { workerPoint = _workerPoint; }
  [[nodiscard]] WorkerPoint* GetWorkerPoint() const { return workerPoint; }

  [[nodiscard]] double GetPerSecondIncome() const;
  // One pass over an income line: GetPerSecondIncome() times the income boost goes to the gold; returns the
  // pass's gold without the boost (what the floating text shows).
  double PayPass() const;

  [[nodiscard]] int Id() const { return id; }
  [[nodiscard]] int PoleId() const { return poleId; }

private:
  int id;
  int poleId;
  MapInfo* mapInfo;
  WorkerPoint* workerPoint = nullptr;
  std::string m_saveKey;
  int m_level = 0;
};

} // namespace game

// IncomeLine: one of the eight income lines fixed around the millstone's track. Its children are its
// markers, in row order: marker i lies on the track at row i's radius and carries a trigger tagged
// "Income", which pays a worker of that row each time it passes (Worker).
//
//   RefreshIncomeLine(lv)  marker i (from 0) is shown exactly when i < lv (lit markers pay, dark ones not)
//   ShowUpgradeEffect()    while the line is shown: the Fx_Income effect at every shown marker, turned as
//                          the line is
// The markers are the line's children when the component is created. The run's thread only.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/resources/ComponentRegistry.h"

namespace game {

class IncomeLine : public engine::RegisteredComponent<IncomeLine> {
public:
  static constexpr std::string_view kTypeName = "IncomeLine";
  static void DescribeFields(engine::FieldTable<IncomeLine>& /*fields*/) {}

  void RefreshIncomeLine(int lv);
  void ShowUpgradeEffect();

  [[nodiscard]] const std::vector<engine::WeakRef<engine::GameObject>>& Markers() const { return incomeList; }

private:
  void Awake() override;

  std::vector<engine::WeakRef<engine::GameObject>> incomeList;
};

} // namespace game

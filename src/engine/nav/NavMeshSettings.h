// NavMeshSettings: a template's build settings for one agent type (NavBuildSettings.h has the meaning).
//
//   { "type": "NavMeshSettings", "agentTypeId": 0, "agentRadius": 0.4, "agentHeight": 1.8, "maxSlope": 40,
//     "stepHeight": 0.3, "cellSize": 0.15, "cellHeight": 0.1 }
// When created (Awake) it gives its settings, clamped to their limits, to the run (NavMeshSystem::
// SetBuildSettings), so the builds after it use them; the last one created wins. It does nothing else.
#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/nav/NavBuildSettings.h"

namespace engine {

class NavMeshSettings final : public Component {
public:
  [[nodiscard]] std::string_view TypeName() const override { return "NavMeshSettings"; }

  NavBuildSettings settings;

protected:
  void Awake() override;
};

} // namespace engine

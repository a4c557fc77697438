// AnimatorControllerReader: animator controllers written as data files, and the run's cache of them.
//
// Files live under the resource root as "Anim/<name>.json" and are named without extension
// ("Anim/Worker"), as a template's Animator does: { "type": "Animator", "controller": "Anim/Worker" }.
// The format (JSON; // and /* */ comments allowed):
//   {
//     "parameters": [ { "name": "Push", "type": "Trigger" },            // "Trigger" or "Bool"
//                     { "name": "Happy", "type": "Bool", "default": false } ],
//     "entry": "Idle",                                                   // default: the first state
//     "states": [
//       { "name": "Idle", "length": 2, "loop": true, "speed": 1,         // seconds > 0; loop default true;
//         "tracks": [                                                    // speed >= 0, default 1
//           { "path": "Body", "property": "position",                    // "position", "rotation" (Euler
//             "keys": [ [0, 0, 0.6, 0], [1, 0, 0.65, 0] ] } ] }          // degrees) or "scale"; [time, x, y, z]
//     ],
//     "transitions": [
//       { "to": "Push", "conditions": [ { "trigger": "Push" } ] },       // no "from": from any state
//       { "from": "Act", "to": "Idle", "exitTime": 1 },                  // exit time in clip lengths
//       { "from": "Idle", "to": "Carry", "conditions": [ { "bool": "Happy", "is": true } ] } ]
//   }
// A file is taken whole or not at all: bad JSON, a missing or duplicate state, a transition naming a
// state or parameter that does not exist, a key that is not [time, x, y, z] with time >= 0, a length or
// speed out of range, each is one error line naming the file and what was wrong, and the caller gets
// null (an animator then stays without a controller). Unknown keys are a warning; the rest loads.
//
// AnimatorControllerReader::Load reads a file through ResourceStore::Active().LoadText once per run and
// path and hands every animator the same shared controller; a file that failed is remembered too, so a
// bad file is reported once per run, not once per unit. The run's thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/anim/AnimatorController.h"

namespace engine {

class AnimatorControllerReader {
public:
  // The description in text, or nothing after logging one line that names file.
  [[nodiscard]] static std::optional<AnimatorControllerDesc> Read(std::string_view text, std::string_view file);

  // The controller at resource path ("Anim/Worker"), from the run's cache; null when it cannot be used.
  [[nodiscard]] static std::shared_ptr<const AnimatorController> Load(std::string_view path);
};

} // namespace engine

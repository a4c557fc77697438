/*
 * Runs a state machine over animation clips and writes the current clip's values to the object and
 * its children. Once per frame AdvanceAll() steps the enabled animators; Step() binds the parts if
 * needed, takes at most one transition, moves the clock and then writes the pose. Parameters set
 * from outside just wait in m_parameters until the next step tests them. The bindings, rest pose
 * and parameters are arrays indexed as the controller numbers them, so they must be rebuilt
 * whenever the controller changes.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/AnimatorControllerReader.h"
#include "engine/core/Frame.h"
#include "engine/core/LiveList.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// Linear interpolation of a track's keys at time t (held before the first and after the last key).
glm::vec3 Sample(const std::vector<AnimKey>& keys, float t) {
  // The track needs at least one key, in order of time. These two tests also guarantee that the
  // search below finds a key with another before it.
  if (t <= keys.front().time) {
    return keys.front().value;
  }
  if (t >= keys.back().time) {
    return keys.back().value;
  }
  const auto next =
      std::upper_bound(keys.begin(), keys.end(), t, [](float time, const AnimKey& key) { return time < key.time; });
  const AnimKey& b = *next;
  const AnimKey& a = *(next - 1);
  const float span = b.time - a.time;
  // With keys at 0 s and 2 s, t = 0.5 gives f = 0.25, a quarter of the way from a to b.
  const float f = span > 0 ? (t - a.time) / span : 1.0f;
  return a.value + (b.value - a.value) * f;
}

} // namespace

// Leaves the list here too, so that no pointer to a destroyed animator stays in it if OnDisable()
// has not run.
Animator::~Animator() { LiveList<Animator>::Remove(this); }

void Animator::Awake() { LoadControllerPath(); }

void Animator::LoadControllerPath() {
  if (controllerPath.empty()) {
    return; // a path set later is loaded on the first step after it
  }
  // Set before the load, so a path that yields no controller is not read again each frame. A
  // controller given earlier through SetController() wins over the path.
  m_pathLoaded = true;
  if (!m_controller) {
    SetController(AnimatorControllerReader::Load(controllerPath));
  }
}

// Called by the setters, Play() and Step(), so they also work before Awake() or when the path was
// filled in later.
void Animator::EnsureController() {
  if (!m_pathLoaded && !controllerPath.empty()) {
    LoadControllerPath();
  }
}

void Animator::OnEnable() { LiveList<Animator>::Add(this); }
void Animator::OnDisable() { LiveList<Animator>::Remove(this); }

void Animator::RegisterFrameSystems(FrameLoop& loop) { loop.AddSystem(FramePhase::Animation, &AdvanceAll); }

void Animator::AdvanceAll() {
  // When no frames are drawn, clocks and transitions still run and just the pose is left out, so
  // the state logic behaves the same.
  const bool writePose = FrameLoop::FramesDrawn();
  LiveList<Animator>::ForEach([writePose](Animator& animator) {
    animator.Step(animator.unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime(), writePose);
  });
}

// The old pose is restored while the old bindings still exist; after the clear nobody would know
// which parts to put back. The new controller must be in place before ResetParameters(), which
// takes the array's size from it. Binding is left to the next Step().
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  if (m_bound) {
    RestorePose();
  }
  m_controller = std::move(controller);
  m_pathLoaded = true;
  m_bindings.clear();
  m_restPose.clear();
  m_restCaptured.clear();
  m_bound = false;
  ResetParameters();
  m_state = -1;
  if (m_controller) {
    EnterState(m_controller->EntryState(), 0);
  }
}

// Negative, infinite and NaN speeds all become 0, so an animation can stand still but not run
// backwards.
void Animator::SetSpeed(float speed) { m_speed = std::isfinite(speed) ? std::max(0.0f, speed) : 0.0f; }

// Returns the index, or -1 with a warning when the name is unknown, has the other type or there is
// no controller. `operation` serves just the message.
int Animator::Parameter(std::string_view name, AnimParameterType type, const char* operation) const {
  const int index = m_controller ? m_controller->FindParameter(name) : -1;
  if (index < 0 || m_controller->Parameters()[static_cast<size_t>(index)].type != type) {
    Log::Warning(std::string("Animator on '") + gameObject().Name() + "': " + operation + "(\"" + std::string(name) +
                 "\") names no " + (type == AnimParameterType::Trigger ? "trigger" : "bool") + " of " +
                 (m_controller ? m_controller->Source() : std::string("(no controller)")));
    return -1;
  }
  return index;
}

void Animator::SetTrigger(std::string_view name) {
  EnsureController();
  const int index = Parameter(name, AnimParameterType::Trigger, "SetTrigger");
  if (index >= 0) {
    // The trigger stays set until a transition uses it, ResetTrigger() clears it or the parameters
    // are reset.
    m_parameters[static_cast<size_t>(index)] = 1;
  }
}

void Animator::ResetTrigger(std::string_view name) {
  EnsureController();
  const int index = Parameter(name, AnimParameterType::Trigger, "ResetTrigger");
  if (index >= 0) {
    m_parameters[static_cast<size_t>(index)] = 0;
  }
}

void Animator::SetBool(std::string_view name, bool value) {
  EnsureController();
  const int index = Parameter(name, AnimParameterType::Bool, "SetBool");
  if (index >= 0) {
    m_parameters[static_cast<size_t>(index)] = value ? 1 : 0;
  }
}

// Being const, this cannot load a pending controller; asked before that load, it warns and returns
// false.
bool Animator::GetBool(std::string_view name) const {
  const int index = Parameter(name, AnimParameterType::Bool, "GetBool");
  return index >= 0 && m_parameters[static_cast<size_t>(index)] != 0;
}

// Unlike GetBool(), this gives no warning for an unknown name or a wrong type, just false.
bool Animator::IsTriggerSet(std::string_view name) const {
  const int index = m_controller ? m_controller->FindParameter(name) : -1;
  return index >= 0 && m_parameters[static_cast<size_t>(index)] != 0 &&
         m_controller->Parameters()[static_cast<size_t>(index)].type == AnimParameterType::Trigger;
}

// Jumps to the state without looking at transitions. The parts keep their present pose until the
// next step that writes one.
void Animator::Play(std::string_view stateName, float normalizedTime) {
  EnsureController();
  const int state = m_controller ? m_controller->FindState(stateName) : -1;
  if (state < 0) {
    Log::Warning("Animator on '" + gameObject().Name() + "': Play(\"" + std::string(stateName) +
                 "\") names no state of " + (m_controller ? m_controller->Source() : std::string("(no controller)")));
    return;
  }
  EnterState(state, normalizedTime);
}

// Looks the children up again and starts over from the entry state. m_restCaptured is kept, so
// parts known before keep their first rest pose, and a child that was missing earlier gets one
// now.
void Animator::Rebind() {
  if (m_bound) {
    RestorePose();
  }
  m_bound = false;
  ResetParameters();
  if (m_controller) {
    Bind();
    EnterState(m_controller->EntryState(), 0);
  }
}

std::string_view Animator::CurrentStateName() const {
  if (!m_controller || m_state < 0) {
    return {};
  }
  return m_controller->States()[static_cast<size_t>(m_state)].name;
}

float Animator::NormalizedTime() const {
  if (!m_controller || m_state < 0) {
    return 0;
  }
  const auto& state = m_controller->States()[static_cast<size_t>(m_state)];
  // Whole loops plus the fraction of the current one: 2 loops and 0.5 s into a 2 s clip give 2.25.
  return static_cast<float>(m_loops) + m_time / state.length;
}

void Animator::ResetParameters() {
  m_parameters.assign(m_controller ? m_controller->Parameters().size() : 0, 0);
  if (m_controller) {
    for (size_t i = 0; i < m_parameters.size(); ++i) {
      const AnimParameter& parameter = m_controller->Parameters()[i];
      // Triggers start cleared; the default value counts for bools alone.
      m_parameters[i] = parameter.type == AnimParameterType::Bool && parameter.defaultValue ? 1 : 0;
    }
  }
}

// `state` must be a valid index. A start of 2.25 in a looping 4 s clip gives 2 loops and 1 s; in a
// clip that does not loop it is cut to 1, the clip's end.
void Animator::EnterState(int state, float normalizedTime) {
  m_state = state;
  const auto& s = m_controller->States()[static_cast<size_t>(state)];
  const float start = std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) : 0.0f;
  if (s.loop) {
    m_loops = static_cast<int>(std::floor(start));
    m_time = (start - static_cast<float>(m_loops)) * s.length;
  } else {
    m_loops = 0;
    m_time = std::min(start, 1.0f) * s.length;
  }
}

void Animator::Bind() {
  const auto& paths = m_controller->BindingPaths();
  m_bindings.resize(paths.size());
  m_restPose.resize(paths.size());
  // resize() keeps the flags already there, so binding again does not forget which rest poses were
  // taken.
  m_restCaptured.resize(paths.size(), false);
  for (size_t i = 0; i < paths.size(); ++i) {
    Transform* found = paths[i].empty() ? &transform() : transform().Find(paths[i]);
    if (found == nullptr) {
      // The empty slot stays in the array because tracks refer to bindings by index; WritePose()
      // skips it.
      m_bindings[i] = nullptr;
      Log::Warning("Animator on '" + gameObject().Name() + "': child '" + paths[i] + "' of " + m_controller->Source() +
                   " not found; its tracks are skipped");
      continue;
    }
    m_bindings[i] = &found->gameObject();
    // Taken once per part: on a later Bind() the part may already be animated, and that pose must
    // not become the rest pose.
    if (!m_restCaptured[i]) {
      m_restPose[i] = {found->LocalPosition(), found->LocalRotation(), found->LocalScale()};
      m_restCaptured[i] = true;
    }
  }
  m_bound = true;
}

void Animator::RestorePose() {
  for (size_t i = 0; i < m_bindings.size(); ++i) {
    // Skips parts that are gone or were never found, as there is nothing to put back.
    if (GameObject* object = m_bindings[i].Get(); object != nullptr && m_restCaptured[i]) {
      Transform& t = object->transform();
      t.SetLocalPosition(m_restPose[i].position);
      t.SetLocalRotation(m_restPose[i].rotation);
      t.SetLocalScale(m_restPose[i].scale);
    }
  }
}

void Animator::CheckTransitions() {
  const auto& state = m_controller->States()[static_cast<size_t>(m_state)];
  const float normalized = NormalizedTime();
  for (const AnimatorController::Transition& transition : state.transitions) {
    // The time includes whole loops: with an exit time of 0.75 a looping state may leave from 0.75
    // on, and still may in later loops.
    if (transition.hasExitTime && normalized < transition.exitTime) {
      continue;
    }
    // all_of() is true for an empty list, so a transition with an exit time and no conditions is
    // taken as soon as that time is reached.
    const bool holds = std::all_of(transition.conditions.begin(), transition.conditions.end(), [&](const auto& c) {
      const bool value = m_parameters[static_cast<size_t>(c.parameter)] != 0;
      return c.kind == AnimConditionKind::IsFalse ? !value : value;
    });
    if (!holds) {
      continue;
    }
    for (const auto& condition : transition.conditions) {
      if (condition.kind == AnimConditionKind::Trigger) {
        // Just the transition that is taken uses up its triggers, so one SetTrigger() causes one
        // change of state. Triggers of transitions that did not hold stay set.
        m_parameters[static_cast<size_t>(condition.parameter)] = 0;
      }
    }
    EnterState(transition.to, 0);
    // The first match in list order wins, and the new state's own transitions wait for the next
    // step.
    return;
  }
}

void Animator::Step(float dt, bool writePose) {
  EnsureController();
  if (!m_controller || m_state < 0) {
    return;
  }
  if (!m_bound) {
    Bind();
  }
  // 1. At most one transition.
  CheckTransitions();
  // 2. The clock.
  const auto& state = m_controller->States()[static_cast<size_t>(m_state)];
  // The state was read after the transition, so a state entered in this step already advances by
  // this frame's time.
  m_time += std::max(0.0f, dt) * m_speed * state.speed;
  if (state.loop) {
    if (m_time >= state.length) {
      // A long frame can pass several loops at once: 5 s in a 2 s clip adds 2 loops and leaves 1
      // s.
      const float whole = std::floor(m_time / state.length);
      m_loops += static_cast<int>(whole);
      m_time = std::max(0.0f, m_time - whole * state.length);
      if (m_time >= state.length) { // rounding
        m_time = 0;
        ++m_loops;
      }
    }
  } else {
    // A clip that does not loop holds its end, so its normalized time stops at 1.
    m_time = std::min(m_time, state.length);
  }
  // 3. The pose.
  if (writePose) {
    WritePose();
  }
}

void Animator::WritePose() {
  const auto& state = m_controller->States()[static_cast<size_t>(m_state)];
  // Only the current state's tracks are written; a part that another state moved and this one does
  // not keeps its last value.
  for (const AnimatorController::Track& track : state.tracks) {
    GameObject* object = m_bindings[static_cast<size_t>(track.binding)].Get();
    if (object == nullptr) {
      continue;
    }
    // A value that did not change is not written: a write marks the part and all it carries as moved (to be
    // computed and drawn again), and many tracks hold still for much of a clip.
    const glm::vec3 value = Sample(track.keys, m_time);
    Transform& t = object->transform();
    switch (track.property) {
    case AnimProperty::LocalPosition:
      if (t.LocalPosition() != value) {
        t.SetLocalPosition(value);
      }
      break;
    case AnimProperty::LocalRotation:
      if (const glm::quat rotation = Transform::EulerToQuat(value); t.LocalRotation() != glm::normalize(rotation)) {
        t.SetLocalRotation(rotation); // which stores it normalised, as compared
      }
      break;
    case AnimProperty::LocalScale:
      if (t.LocalScale() != value) {
        t.SetLocalScale(value);
      }
      break;
    }
  }
}

} // namespace engine

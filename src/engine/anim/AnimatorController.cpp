/*
 * Turns a description that refers to everything by name into a controller whose transitions and
 * tracks use indexes. The Add helpers append to the description and return it, so calls can be
 * chained. Create takes parameters first, then states with their tracks, then transitions, because
 * transitions are resolved against the two lists before them. Faulty items are logged and then
 * dropped or given a usable value; a controller left without states gives null.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace engine {

// The Add helpers check nothing. Duplicates and unknown names are found in Create, so a transition
// may be added before the states or parameters it names.
AnimatorControllerDesc& AnimatorControllerDesc::AddTrigger(std::string name) {
  parameters.push_back({std::move(name), AnimParameterType::Trigger, false});
  return *this;
}

AnimatorControllerDesc& AnimatorControllerDesc::AddBool(std::string name, bool defaultValue) {
  parameters.push_back({std::move(name), AnimParameterType::Bool, defaultValue});
  return *this;
}

AnimatorControllerDesc& AnimatorControllerDesc::AddState(std::string name, AnimClip clip, float speed) {
  states.push_back({std::move(name), std::move(clip), speed});
  return *this;
}

AnimatorControllerDesc& AnimatorControllerDesc::AddTransition(std::string from, std::string to,
                                                              std::vector<AnimCondition> conditions, bool hasExitTime,
                                                              float exitTime) {
  transitions.push_back({std::move(from), std::move(to), std::move(conditions), hasExitTime, exitTime});
  return *this;
}

// Transitions store the index found here, so the order of m_states must not change once they are
// resolved. Create also calls this while the list is still growing, to spot duplicates.
int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < m_states.size(); ++i) {
    if (m_states[i].name == name) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < m_parameters.size(); ++i) {
    if (m_parameters[i].name == name) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

namespace {

// A length for messages, the same under any process locale.
std::string FloatText(float value) {
  char text[32];
  // to_chars writes no terminating null, so the string is built from the range up to end; a failed
  // conversion gives an empty string.
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return std::string(text, ec == std::errc{} ? end : text);
}

// Resolves a transition's conditions; false (after logging) when one names no fitting parameter.
bool ResolveConditions(const AnimatorController& controller, const AnimTransition& transition,
                       std::vector<AnimatorController::Condition>& out, const std::string& where) {
  // Stops at the first bad condition. out may then already hold earlier ones, so the caller has to
  // discard the whole transition.
  for (const AnimCondition& condition : transition.conditions) {
    const int parameter = controller.FindParameter(condition.parameter);
    if (parameter < 0) {
      Log::Error(where + ": condition on unknown parameter '" + condition.parameter +
                 "'; declare it as a trigger or bool. Transition dropped");
      return false;
    }
    const bool isTrigger = controller.Parameters()[static_cast<size_t>(parameter)].type == AnimParameterType::Trigger;
    // Only trigger against bool matters here: IsTrue and IsFalse both fit a bool parameter.
    if (isTrigger != (condition.kind == AnimConditionKind::Trigger)) {
      Log::Error(where + ": parameter '" + condition.parameter + "' is a " + (isTrigger ? "trigger" : "bool") +
                 " but the condition tests it as a " + (isTrigger ? "bool" : "trigger") + ". Transition dropped");
      return false;
    }
    out.push_back({parameter, condition.kind});
  }
  return true;
}

} // namespace

std::shared_ptr<const AnimatorController> AnimatorController::Create(AnimatorControllerDesc desc,
                                                                     std::string_view source) {
  auto controller = std::make_shared<AnimatorController>();
  AnimatorController& c = *controller;
  c.m_source = std::string(source);

  // Parameters: names must be unique (the first one wins).
  for (AnimParameter& parameter : desc.parameters) {
    if (c.FindParameter(parameter.name) >= 0) {
      Log::Warning(c.m_source + ": parameter '" + parameter.name + "' declared twice; the first one is kept");
      continue;
    }
    c.m_parameters.push_back(std::move(parameter));
  }

  // States and their clips.
  for (AnimStateDesc& stateDesc : desc.states) {
    // Built before the name is moved into the state below, since the later messages still need it.
    const std::string where = c.m_source + ", state '" + stateDesc.name + "'";
    if (c.FindState(stateDesc.name) >= 0) {
      Log::Warning(where + ": declared twice; the first one is kept");
      continue;
    }
    State state;
    state.name = std::move(stateDesc.name);
    state.loop = stateDesc.clip.loop;
    // Infinite or NaN speeds become 1 and negative ones 0, so -2 holds the clip still instead of
    // playing it backwards.
    state.speed = std::isfinite(stateDesc.speed) ? std::max(0.0f, stateDesc.speed) : 1.0f;
    float lastKey = 0;
    for (AnimTrack& track : stateDesc.clip.tracks) {
      // Dropping empty tracks makes keys.back() below valid and guarantees that each stored track
      // has at least one key.
      if (track.keys.empty()) {
        Log::Warning(where + ": track '" + track.path + "' has no keys; dropped");
        continue;
      }
      // Stable, so keys with the same time keep the order they were given in. The sort must come
      // before lastKey is taken, which reads the last key as the latest.
      std::stable_sort(track.keys.begin(), track.keys.end(),
                       [](const AnimKey& a, const AnimKey& b) { return a.time < b.time; });
      lastKey = std::max(lastKey, track.keys.back().time);
      const auto found = std::find(c.m_bindingPaths.begin(), c.m_bindingPaths.end(), track.path);
      // For a new path this equals the current size, which is the slot push_back fills next. It is
      // computed first because push_back may invalidate found. Paths are shared across tracks and
      // states: "arm", "leg", "arm" give bindings 0, 1, 0.
      const int binding = static_cast<int>(found - c.m_bindingPaths.begin());
      if (found == c.m_bindingPaths.end()) {
        c.m_bindingPaths.push_back(track.path);
      }
      state.tracks.push_back({binding, track.property, std::move(track.keys)});
    }
    state.length = stateDesc.clip.length;
    // Written as !(length > 0) so that NaN is caught too. With length 0 and a latest key at 2 s in
    // any track the clip lasts 2 s; with no key after 0 it lasts 1 s.
    if (!(state.length > 0) || !std::isfinite(state.length)) {
      state.length = lastKey > 0 ? lastKey : 1.0f;
      Log::Warning(where + ": clip length must be > 0 seconds; using " + FloatText(state.length));
    }
    c.m_states.push_back(std::move(state));
  }
  // Past this point there is a state 0, which the entry fallback at the end relies on.
  if (c.m_states.empty()) {
    Log::Error(c.m_source + ": animator controller has no states; nothing to play");
    return nullptr;
  }

  // Transitions, any-state ones first so each state's list is already in checking order.
  std::vector<const AnimTransition*> ordered;
  // Two passes keep the given order within each group: a -> b, (any) -> c, b -> a is handled as
  // (any) -> c, a -> b, b -> a. The pointers stay valid because desc.transitions is not changed
  // after this.
  for (const AnimTransition& t : desc.transitions) {
    if (t.from.empty()) {
      ordered.push_back(&t);
    }
  }
  for (const AnimTransition& t : desc.transitions) {
    if (!t.from.empty()) {
      ordered.push_back(&t);
    }
  }
  for (const AnimTransition* t : ordered) {
    const std::string where =
        c.m_source + ", transition '" + (t->from.empty() ? "(any)" : t->from) + "' -> '" + t->to + "'";
    const int to = c.FindState(t->to);
    // -1 means any state here but also an unknown name, so the check below looks at t->from again
    // to tell them apart.
    const int from = t->from.empty() ? -1 : c.FindState(t->from);
    if (to < 0 || (!t->from.empty() && from < 0)) {
      Log::Error(where + ": unknown state. Transition dropped");
      continue;
    }
    if (t->conditions.empty() && !t->hasExitTime) {
      Log::Error(where + ": needs a condition or an exit time (it would fire every frame). Transition dropped");
      continue;
    }
    // Negative exit times become 0, and so does NaN, because std::max returns its first argument
    // when the comparison is false.
    Transition transition{to, {}, t->hasExitTime, std::max(0.0f, t->exitTime)};
    if (!ResolveConditions(c, *t, transition.conditions, where)) {
      continue;
    }
    if (from >= 0) {
      c.m_states[static_cast<size_t>(from)].transitions.push_back(std::move(transition));
    } else {
      // Each state gets its own copy, so this one must not be moved. The target state gets one as
      // well, so the transition is also checked while that state is playing.
      for (State& state : c.m_states) {
        state.transitions.push_back(transition);
      }
    }
  }

  // Looked up only now, when duplicates are gone and the indexes are final.
  c.m_entry = desc.entryState.empty() ? 0 : c.FindState(desc.entryState);
  if (c.m_entry < 0) {
    Log::Error(c.m_source + ": entry state '" + desc.entryState + "' does not exist; using '" + c.m_states[0].name +
               "'");
    c.m_entry = 0;
  }
  return controller;
}

} // namespace engine

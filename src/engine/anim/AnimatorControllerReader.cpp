/*
 * Reads animator controllers from JSON text and caches the finished ones by resource path. Load
 * looks in the cache first; on a miss it fetches the text, passes it through Read to get a
 * description, and lets AnimatorController::Create turn that into the shared controller. Inside
 * Read, a Reader walks the JSON from the top and throws BadData at the first unusable value, which
 * Read turns into one log line and an empty result. Parameters and states are read before
 * transitions, since transitions are checked against both.
 */
#include "engine/anim/AnimatorControllerReader.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/resources/ResourceStore.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// What made the file unusable; thrown inside Read only, caught there and logged once.
struct BadData {
  std::string what;
};

// Walks one parsed document and fills a description. The static helpers check a value's type or
// range and throw through Expect; the where text passed down from caller to callee tells the log
// line which element was at fault. Unknown keys only warn, so they don't stop the walk.
class Reader {
public:
  explicit Reader(std::string_view file) : m_file(file) {}

  // The partly filled desc is passed to each Read call: parameters and states use it to find
  // duplicates among the earlier entries, and transitions use it to look up names. Moving the
  // transitions ahead of the other two lists would make valid names look unknown.
  AnimatorControllerDesc ReadRoot(const Json& root) {
    Expect(root.is_object(), "the file", "an object");
    WarnUnknown(root, "the file", {"parameters", "entry", "states", "transitions"});
    AnimatorControllerDesc desc;
    for (const Json& parameter : List(root, "parameters", "the file")) {
      desc.parameters.push_back(ReadParameter(parameter, desc));
    }
    const Json states = List(root, "states", "the file");
    Expect(!states.empty(), "\"states\"", "at least one state");
    for (const Json& state : states) {
      desc.states.push_back(ReadState(state, desc));
    }
    // Checked after the states are read, because the name must match one of them. Without the key
    // entryState stays empty, which Create takes as state 0.
    if (root.contains("entry")) {
      desc.entryState = Text(root["entry"], "\"entry\"");
      Expect(HasState(desc, desc.entryState), "\"entry\"", "the name of a state, found '" + desc.entryState + "'");
    }
    int index = 0;
    for (const Json& transition : List(root, "transitions", "the file")) {
      desc.transitions.push_back(ReadTransition(transition, desc, index++));
    }
    return desc;
  }

private:
  [[noreturn]] static void Fail(const std::string& where, const std::string& expected) {
    throw BadData{where + ": expected " + expected};
  }
  static void Expect(bool holds, const std::string& where, const std::string& expected) {
    if (!holds) {
      Fail(where, expected);
    }
  }

  // The known list only decides what is warned about. A key newly read by one of the methods below
  // must be added to its list too, or files using it load with a misleading warning.
  void WarnUnknown(const Json& object, const std::string& where, std::initializer_list<std::string_view> known) {
    for (const auto& [key, value] : object.items()) {
      if (std::find(known.begin(), known.end(), key) == known.end()) {
        Log::Warning(m_file + ": " + where + ": unknown key \"" + key + "\" ignored");
      }
    }
  }

  // The list under key; an absent key reads as an empty list.
  static Json List(const Json& object, const char* key, const std::string& where) {
    if (!object.contains(key)) {
      return Json::array();
    }
    // A key that is present but holds null is not an absent key: it fails the list check. The
    // result is a copy, so callers may loop over it directly or keep it.
    const Json& list = object[key];
    Expect(list.is_array(), where + ": \"" + key + "\"", "a list");
    return list;
  }
  static std::string Text(const Json& value, const std::string& where) {
    Expect(value.is_string(), where, "a text");
    return value.get<std::string>();
  }
  // The range is tested on the double, before narrowing, so the float stays finite. The upper
  // limit is fixed at 1e6 and the caller picks the lower one: 0 for times and speeds, -1e6 for key
  // values. A speed of -1 therefore fails, while a position of -1 passes.
  static float Number(const Json& value, const std::string& where, float min) {
    Expect(value.is_number(), where, "a number");
    const double number = value.get<double>();
    Expect(std::isfinite(number) && number >= min && number <= 1e6, where,
           "a number in [" + std::to_string(min) + ", 1e6], found " + value.dump());
    return static_cast<float>(number);
  }
  static bool Flag(const Json& value, const std::string& where) {
    Expect(value.is_boolean(), where, "true or false");
    return value.get<bool>();
  }
  static bool HasState(const AnimatorControllerDesc& desc, std::string_view name) {
    return std::any_of(desc.states.begin(), desc.states.end(), [&](const auto& s) { return s.name == name; });
  }
  static const AnimParameter* FindParameter(const AnimatorControllerDesc& desc, std::string_view name) {
    const auto found = std::find_if(desc.parameters.begin(), desc.parameters.end(),
                                    [&](const AnimParameter& p) { return p.name == name; });
    return found == desc.parameters.end() ? nullptr : &*found;
  }

  AnimParameter ReadParameter(const Json& json, const AnimatorControllerDesc& desc) {
    Expect(json.is_object(), "a parameter", "an object with \"name\" and \"type\"");
    AnimParameter parameter;
    // The null default makes a missing name fail in Text the same way as a name that is not a
    // text, so no separate presence check is needed. The "type", "property" and "to" keys are read
    // likewise.
    parameter.name = Text(json.value("name", Json()), "a parameter's \"name\"");
    const std::string where = "parameter '" + parameter.name + "'";
    WarnUnknown(json, where, {"name", "type", "default"});
    Expect(FindParameter(desc, parameter.name) == nullptr, where, "a name declared once");
    const std::string type = Text(json.value("type", Json()), where + ": \"type\"");
    Expect(type == "Trigger" || type == "Bool", where + ": \"type\"",
           "\"Trigger\" or \"Bool\", found \"" + type + "\"");
    parameter.type = type == "Trigger" ? AnimParameterType::Trigger : AnimParameterType::Bool;
    if (json.contains("default")) {
      // A trigger with a "default" is refused even when the value is false.
      Expect(parameter.type == AnimParameterType::Bool, where, "\"default\" on a Bool only");
      parameter.defaultValue = Flag(json["default"], where + ": \"default\"");
    }
    return parameter;
  }

  // Only "name" and "length" are required. Absent "loop" and "speed" keep the defaults of AnimClip
  // and AnimStateDesc, and a state without "tracks" is accepted with an empty list. Duplicates are
  // refused here, whereas Create would keep the first one and warn.
  AnimStateDesc ReadState(const Json& json, const AnimatorControllerDesc& desc) {
    Expect(json.is_object(), "a state", "an object with \"name\"");
    AnimStateDesc state;
    state.name = Text(json.value("name", Json()), "a state's \"name\"");
    const std::string where = "state '" + state.name + "'";
    WarnUnknown(json, where, {"name", "length", "loop", "speed", "tracks"});
    Expect(!HasState(desc, state.name), where, "a name declared once");
    Expect(json.contains("length"), where, "\"length\" (seconds)");
    state.clip.length = Number(json["length"], where + ": \"length\"", 0.001f);
    if (json.contains("loop")) {
      state.clip.loop = Flag(json["loop"], where + ": \"loop\"");
    }
    if (json.contains("speed")) {
      state.speed = Number(json["speed"], where + ": \"speed\"", 0);
    }
    for (const Json& track : List(json, "tracks", where)) {
      state.clip.tracks.push_back(ReadTrack(track, where));
    }
    return state;
  }

  AnimTrack ReadTrack(const Json& json, const std::string& state) {
    Expect(json.is_object(), state + ": a track", "an object with \"path\", \"property\" and \"keys\"");
    AnimTrack track;
    // An absent path stays empty, which addresses the animated object itself.
    track.path = json.contains("path") ? Text(json["path"], state + ": a track's \"path\"") : std::string();
    const std::string where = state + ", track '" + track.path + "'";
    WarnUnknown(json, where, {"path", "property", "keys"});
    const std::string property = Text(json.value("property", Json()), where + ": \"property\"");
    if (property == "position") {
      track.property = AnimProperty::LocalPosition;
    } else if (property == "rotation") {
      track.property = AnimProperty::LocalRotation;
    } else if (property == "scale") {
      track.property = AnimProperty::LocalScale;
    } else {
      Fail(where + ": \"property\"", "\"position\", \"rotation\" or \"scale\", found \"" + property + "\"");
    }
    const Json keys = List(json, "keys", where);
    Expect(!keys.empty(), where + ": \"keys\"", "at least one key");
    for (const Json& key : keys) {
      // The size is checked before indexing. [0.5, 0, 1, 0] becomes a key at 0.5 seconds with the
      // value (0, 1, 0); keys may come in any order, since Create sorts them.
      Expect(key.is_array() && key.size() == 4, where + ": a key",
             "[time, x, y, z], found " + Log::Excerpt(key.dump()));
      track.keys.push_back({Number(key[0], where + ": a key's time", 0),
                            {Number(key[1], where + ": x", -1e6f), Number(key[2], where + ": y", -1e6f),
                             Number(key[3], where + ": z", -1e6f)}});
    }
    return track;
  }

  // The position in messages counts from 1, so index 2 is reported as "transition 3". Once both
  // end names are read they are added to where, and the later errors name the transition by its
  // ends as well.
  AnimTransition ReadTransition(const Json& json, const AnimatorControllerDesc& desc, int index) {
    std::string where = "transition " + std::to_string(index + 1);
    Expect(json.is_object(), where, "an object with \"to\"");
    WarnUnknown(json, where, {"from", "to", "conditions", "exitTime"});
    AnimTransition transition;
    transition.from = json.contains("from") ? Text(json["from"], where + ": \"from\"") : std::string();
    transition.to = Text(json.value("to", Json()), where + ": \"to\"");
    where += " ('" + (transition.from.empty() ? std::string("any state") : transition.from) + "' -> '" + transition.to +
             "')";
    // An empty source is let through without a lookup because it means any state; the target has
    // no such exception.
    Expect(transition.from.empty() || HasState(desc, transition.from), where,
           "a known state in \"from\", found '" + transition.from + "'");
    Expect(HasState(desc, transition.to), where, "a known state in \"to\", found '" + transition.to + "'");
    for (const Json& condition : List(json, "conditions", where)) {
      transition.conditions.push_back(ReadCondition(condition, desc, where));
    }
    if (json.contains("exitTime")) {
      // The mere presence of the key turns the exit time on, so "exitTime": 0 counts as having one
      // and satisfies the check below without conditions.
      transition.hasExitTime = true;
      transition.exitTime = Number(json["exitTime"], where + ": \"exitTime\"", 0);
    }
    Expect(transition.hasExitTime || !transition.conditions.empty(), where, "a condition or an \"exitTime\"");
    return transition;
  }

  static AnimCondition ReadCondition(const Json& json, const AnimatorControllerDesc& desc, const std::string& where) {
    // The inequality demands exactly one of the two keys: a condition with both fails just like
    // one with neither.
    Expect(json.is_object() && (json.contains("trigger") != json.contains("bool")), where + ": a condition",
           "{ \"trigger\": name } or { \"bool\": name, \"is\": true }");
    AnimCondition condition;
    const bool isTrigger = json.contains("trigger");
    condition.parameter = Text(isTrigger ? json["trigger"] : json["bool"], where + ": a condition's parameter");
    const AnimParameter* parameter = FindParameter(desc, condition.parameter);
    const AnimParameterType type = isTrigger ? AnimParameterType::Trigger : AnimParameterType::Bool;
    // The name and the kind must both fit: { "trigger": "Happy" } fails when "Happy" is declared
    // as a Bool.
    Expect(parameter != nullptr && parameter->type == type, where,
           std::string("a declared ") + (isTrigger ? "trigger" : "bool") + " named '" + condition.parameter + "'");
    if (isTrigger) {
      condition.kind = AnimConditionKind::Trigger;
    } else {
      // Without "is" the condition tests for true; { "bool": "Happy", "is": false } becomes
      // IsFalse.
      const bool is = json.contains("is") ? Flag(json["is"], where + ": \"is\"") : true;
      condition.kind = is ? AnimConditionKind::IsTrue : AnimConditionKind::IsFalse;
    }
    return condition;
  }

  std::string m_file;
};

// The run's controllers by resource path; null for a path that could not be used.
struct ControllerCache {
  // The transparent comparison std::less<> lets Load search with a string_view without building a
  // string first.
  std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> byPath;
};

} // namespace

// Parsing and reading have separate try blocks so that a syntax error gets its own message.
// BadData does not derive from a standard exception, so it has to be caught by its own type here.
// The Json::exception handler covers errors the library raises while the values are read.
std::optional<AnimatorControllerDesc> AnimatorControllerReader::Read(std::string_view text, std::string_view file) {
  const std::string name(file);
  Json root;
  try {
    root = Json::parse(text, nullptr, true, true); // comments allowed
  } catch (const Json::parse_error& error) {
    Log::Error(name + ": animator controller is not valid JSON (" + error.what() +
               "); the animator gets no controller");
    return std::nullopt;
  }
  try {
    return Reader(name).ReadRoot(root);
  } catch (const BadData& bad) {
    Log::Error(name + ": " + bad.what + "; the animator gets no controller");
  } catch (const Json::exception& error) {
    Log::Error(name + ": " + error.what() + "; the animator gets no controller");
  }
  return std::nullopt;
}

// The resource is loaded by the bare path, while the name with ".json" serves only for log lines,
// also as the source given to Create. The cache key is the path exactly as passed, so two
// spellings of one path would be loaded separately.
std::shared_ptr<const AnimatorController> AnimatorControllerReader::Load(std::string_view path) {
  auto& cache = EngineContext::Current().Module<ControllerCache>().byPath;
  if (const auto found = cache.find(path); found != cache.end()) {
    return found->second;
  }
  std::shared_ptr<const AnimatorController> controller;
  const std::string file = std::string(path) + ".json";
  if (std::optional<std::string> text = ResourceStore::Active().LoadText(path)) { // logs a miss itself
    if (std::optional<AnimatorControllerDesc> desc = Read(*text, file)) {
      controller = AnimatorController::Create(std::move(*desc), file);
    }
  }
  // Stored on failure as well: a null entry is found by the next call and returned without loading
  // or logging again. The cache holds a shared reference, so a controller stays alive while its
  // entry exists, even when no animator uses it.
  cache.emplace(std::string(path), controller);
  return controller;
}

} // namespace engine

// Test components for the resources tests: Probe declares a field of every kind the registry knows and
// records what its Awake saw; Marker is a second type, to check component references by type.
#pragma once

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/resources/ComponentRegistry.h"

namespace engine::test {

// Supplies the components that the resource tests load from JSON, plus the helpers that register
// them and find the data folder. A template's field names are tied to Probe's members by
// DescribeFields; the members' initial values stand for fields a file leaves out, and Awake copies
// some of them so that a test can tell what was already filled in at that moment.
// RegisterTestComponents has to run before a template naming these types is loaded.
enum class Mood { Calm = 0, Busy = 3, Asleep = 7 };
// The order here is the order in which error messages list the names: "expected one of Calm, Busy,
// Asleep".
inline constexpr std::array<std::pair<std::string_view, Mood>, 3> kMoods = {
    {{"Calm", Mood::Calm}, {"Busy", Mood::Busy}, {"Asleep", Mood::Asleep}}};

class Marker : public RegisteredComponent<Marker> {
public:
  // The text a template gives as "type" to ask for this component.
  static constexpr std::string_view kTypeName = "Marker";
};

class Probe : public RegisteredComponent<Probe> {
public:
  static constexpr std::string_view kTypeName = "Probe";
  // Ties each JSON key to a member through a member pointer, so a new field needs both a member
  // and a line here.
  static void DescribeFields(FieldTable<Probe>& fields) {
    fields.Field("count", &Probe::count).Range(-5, 100);
    fields.Field("speed", &Probe::speed).Range(0, 20);
    fields.Field("big", &Probe::big);
    fields.Field("flag", &Probe::flag);
    fields.Field("text", &Probe::text);
    fields.Field("mood", &Probe::mood, kMoods);
    fields.Field("offset", &Probe::offset);
    fields.Field("point", &Probe::point);
    fields.Field("quad", &Probe::quad);
    fields.Field("tint", &Probe::tint);
    // On a list the range applies to each element, and an error names the index, as in
    // 'counts[1]'.
    fields.Field("counts", &Probe::counts).Range(0, 9);
    fields.Field("speeds", &Probe::speeds);
    fields.Field("flags", &Probe::flags);
    fields.Field("names", &Probe::names);
    fields.Field("moods", &Probe::moods, kMoods);
    fields.Field("points", &Probe::points);
    fields.Field("tints", &Probe::tints);
    fields.Field("target", &Probe::target);
    fields.Field("owner", &Probe::owner);
    fields.Field("objects", &Probe::objects);
    fields.Field("peer", &Probe::peer);
    fields.Field("probes", &Probe::probes);
    fields.Field("marker", &Probe::marker);
  }

  int count = -1;
  float speed = 1.5f;
  double big = 0.25;
  bool flag = false;
  std::string text = "default";
  Mood mood = Mood::Calm;
  glm::vec2 offset{0.0f};
  glm::vec3 point{0.0f};
  glm::vec4 quad{0.0f};
  Color tint = Color::White();
  std::vector<int> counts;
  std::vector<float> speeds;
  std::vector<bool> flags;
  std::vector<std::string> names;
  std::vector<Mood> moods;
  std::vector<glm::vec3> points;
  std::vector<Color> tints;
  WeakRef<GameObject> target;
  WeakRef<GameObject> owner;
  std::vector<WeakRef<GameObject>> objects;
  WeakRef<Probe> peer;
  std::vector<WeakRef<Probe>> probes;
  WeakRef<Marker> marker;

  // What Awake saw.
  int awakeCalls = 0;
  // Starts at -1, which is also the default of `count`; awakeCalls tells whether Awake ran at all.
  int countInAwake = -1;
  std::string nameInAwake;
  bool targetInAwake = false;
  int peerCountInAwake = -1;

protected:
  void Awake() override {
    ++awakeCalls;
    countInAwake = count;
    nameInAwake = gameObject().Name();
    targetInAwake = static_cast<bool>(target);
    // An empty peer gives -1, but so does a peer whose count was left at its default; give the
    // peer another count to tell them apart.
    peerCountInAwake = peer ? peer->count : -1;
  }
};

inline void RegisterTestComponents(ComponentRegistry& registry) {
  registry.Register<Probe>();
  registry.Register<Marker>();
}

// The test data folder, found through the source folder the test runner names.
inline std::filesystem::path TestData() {
  // The environment variable wins when set; otherwise the path compiled in as a macro is used.
  const char* source = std::getenv("MILLSTONE_SOURCE_DIR");
  return std::filesystem::path(source != nullptr ? source : MILLSTONE_TEST_SOURCE_DIR) / "tests/engine/resources/data";
}

} // namespace engine::test

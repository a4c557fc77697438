// The map templates the mine view wraps: both load without complaint and hold every child the view
// resolves; the worker places, income markers, floors and earth layers sit where the game's rules need
// them; and a worker's capsule carried once around by the millstone touches each marker of its own row
// exactly once and no other marker, at any frame time.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "MineWorld.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/TriggerDispatch.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/scene/FloorView.h"
#include "game/scene/IncomeLine.h"
#include "game/scene/LvModelProxy.h"

namespace game::testing_scene {
namespace {

// Checks the map templates as data, without running the view that uses them. One test walks the
// children by path and the components they carry, one measures positions in the world, and one
// turns the millstone and counts trigger contacts. They share the layout that child i of a pole
// and marker i of an income line belong to the same row. Where a test places several copies in
// turn, it destroys each before the next, so that only one map is in the scene at a time.
constexpr const char* kMaps[] = {"Prefab/Map/Map_1", "Prefab/Map/Map_2"};

// Gives null when the path leads nowhere; the callers that dereference the result directly rely on
// the first test for the path's existence.
engine::Transform* At(engine::GameObject* root, const std::string& path) { return root->transform().Find(path); }

// Distance from the vertical axis through centre, with height left out: an offset of (3, 7, 4)
// gives 5. Markers and worker places can thus be compared although they may stand at different
// heights.
float Radius(const glm::vec3& world, const glm::vec3& centre) {
  return glm::length(glm::vec2(world.x - centre.x, world.z - centre.z));
}

class MapTemplateTest : public MineWorld {
protected:
  // Runs after the base constructor, which has registered the components and made the scene
  // active, so a test body can place a template at once.
  MapTemplateTest() { UseGameResources(); }
};

TEST_F(MapTemplateTest, BothMapsLoadCleanlyWithEveryChildTheViewResolves) {
  const struct {
    const char* path;
    const char* component; // "" for a bare object
  } children[] = {
      {"Ground/Product/millstone", "Animator"},
      {"Ground/Product/millstone/PoleRoot", ""},
      {"IncomeLine", ""},
      {"Underground/Drill", ""},
      {"Underground/Drill/axle extend", ""},
      {"Underground/Floors", ""},
      {"Scene/terrain/Earth", ""},
      {"Underground/FactoryUI", ""},
      {"Underground/FactoryUI/Unlock/Button", "Button"},
      {"Underground/FactoryUI/Unlock/Button/Text", "Text"},
      {"Underground/FactoryUI/Unlock/Button/imgLack", "Image"},
      {"Underground/ShootPoint", ""},
      {"Ground/Factory/MidPoint", ""},
      {"Ground/Factory/InPoint", ""},
      {"Ground/Factory/CreatePoint", ""},
      {"Ground/Factory/ToBoxPoint", ""},
      {"Ground/Factory/PorterEnterPoint", ""},
      {"Ground/Factory/PorterCreatePoint", ""},
      {"Ground/Factory/SellPoint", ""},
      {"Ground/Rock", ""},
      {"Ground/Factory/Box_Text/Capacity", "Text"},
      {"Ground/Factory/box", "Animator"},
      {"Ground/Factory/Factory", "Animator"},
      {"Ground/Factory/Car", ""},
      {"MergeRoot", ""},
  };
  // These paths are relative to a floor and are looked up under each of the five, so a control
  // missing from a single floor is found.
  const char* floorControls[] = {"FloorUI/upgrade",
                                 "FloorUI/upgrade/Lv",
                                 "FloorUI/upgrade/txtCost",
                                 "FloorUI/upgrade/imgLack",
                                 "FloorUI/upgrade/arrow",
                                 "FloorUI/txtIncome",
                                 "OutPoint",
                                 "Fx_cyclone"};
  for (const char* map : kMaps) {
    SCOPED_TRACE(map);
    // Has to exist before Place, or the messages logged while the template loads would be missed.
    engine::LogCapture log;
    engine::GameObject* root = Place(map);
    ASSERT_NE(root, nullptr);
    for (const auto& line : log.Lines()) {
      EXPECT_LT(line.level, engine::LogLevel::Warning) << line.message;
    }
    for (const auto& child : children) {
      engine::Transform* t = At(root, child.path);
      // Fatal, because the component checks below dereference t.
      ASSERT_NE(t, nullptr) << child.path;
      const std::string component = child.component;
      // Each name in the table needs its own branch here: a component named there but not handled
      // would be reported as missing.
      const bool has = component.empty() ||
                       (component == "Animator" && t->gameObject().GetComponent<engine::Animator>()) ||
                       (component == "Button" && t->gameObject().GetComponent<engine::Button>()) ||
                       (component == "Text" && t->gameObject().GetComponent<engine::Text>()) ||
                       (component == "Image" && t->gameObject().GetComponent<engine::Image>());
      EXPECT_TRUE(has) << child.path << " carries no " << component;
    }
    // Eight poles of three segments, each with its worker place; eight income lines of three markers.
    engine::Transform* poles = At(root, "Ground/Product/millstone/PoleRoot");
    ASSERT_EQ(poles->ChildCount(), 8);
    for (engine::Transform* pole : poles->Children()) {
      ASSERT_EQ(pole->ChildCount(), 3) << pole->gameObject().Name();
      for (engine::Transform* segment : pole->Children()) {
        EXPECT_NE(segment->Find("workerPoint"), nullptr) << pole->gameObject().Name();
      }
    }
    for (int k = 1; k <= 8; ++k) {
      engine::Transform* line = At(root, "IncomeLine/" + std::to_string(k));
      ASSERT_NE(line, nullptr) << k;
      ASSERT_NE(line->gameObject().GetComponent<IncomeLine>(), nullptr) << k;
      ASSERT_EQ(line->ChildCount(), 3) << k;
      for (engine::Transform* marker : line->Children()) {
        auto* box = marker->gameObject().GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr) << k;
        EXPECT_TRUE(box->isTrigger);
        EXPECT_TRUE(marker->gameObject().CompareTag("Income"));
      }
    }
    // Five floors with their parts (five level models, five effects), five earth layers, three merge places.
    engine::Transform* floors = At(root, "Underground/Floors");
    ASSERT_EQ(floors->ChildCount(), 5);
    for (engine::Transform* floor : floors->Children()) {
      EXPECT_NE(floor->gameObject().GetComponent<FloorView>(), nullptr);
      for (const char* control : floorControls) {
        EXPECT_NE(floor->Find(control), nullptr) << floor->gameObject().Name() << " " << control;
      }
      ASSERT_EQ(floor->Find("Models")->ChildCount(), 5);
      for (engine::Transform* model : floor->Find("Models")->Children()) {
        auto* proxy = model->gameObject().GetComponent<LvModelProxy>();
        ASSERT_NE(proxy, nullptr);
        for (int lv = 0; lv < LvModelProxy::LevelCount; ++lv) {
          EXPECT_FALSE(proxy->List(lv).empty()) << lv;
        }
      }
      EXPECT_EQ(floor->Find("FxRoot")->ChildCount(), 5);
    }
    EXPECT_EQ(At(root, "Scene/terrain/Earth")->ChildCount(), 5);
    engine::Transform* merge = At(root, "MergeRoot");
    // Three places are the minimum. Each neighbouring pair must be at least 1.2 apart, with a
    // small allowance for float rounding.
    ASSERT_GE(merge->ChildCount(), 3);
    for (int i = 1; i < merge->ChildCount(); ++i) {
      EXPECT_GE(glm::length(merge->GetChild(i)->Position() - merge->GetChild(i - 1)->Position()), 1.2f - 1e-4f);
    }
    // The cart stands where its leave path starts.
    const glm::vec3 car = At(root, "Ground/Factory/Car")->Position();
    EXPECT_NEAR(glm::length(car - glm::vec3(5.86f, 0, 10.95f)), 0.0f, 1e-4f);
    // Destroy and ProcessDestroys go together so that the map is gone before the next one is
    // placed; no frame runs here that would process the destroy.
    engine::Object::Destroy(root);
    m_scene.ProcessDestroys();
  }
  engine::LogCapture log;
  EXPECT_NE(Place("Prefab/Map/Car"), nullptr);
  // Stricter than for the maps: a line of any level fails. Calling front() on an empty list would
  // be undefined, but the message is evaluated only when the check fails, and then there is a
  // line.
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().message;
}

TEST_F(MapTemplateTest, WorkerPlacesMarkersFloorsAndEarthSitWhereTheRulesNeedThem) {
  engine::GameObject* root = Place("Prefab/Map/Map_1");
  ASSERT_NE(root, nullptr);
  engine::Transform& millstone = *At(root, "Ground/Product/millstone");
  // Taken once before the turn; turning the millstone about its own origin leaves this point where
  // it is.
  const glm::vec3 centre = millstone.Position();
  // Worker places: on the ground, facing along the turn (the millstone's y angle decreasing), all the
  // places of a row at one radius, rows at least 1.2 apart.
  std::vector<std::vector<engine::Transform*>> rows(3);
  for (engine::Transform* pole : At(root, "Ground/Product/millstone/PoleRoot")->Children()) {
    for (int row = 0; row < 3; ++row) {
      rows[row].push_back(pole->GetChild(row)->Find("workerPoint"));
    }
  }
  // One flat list, row after row. The loop after the turn must visit the places in the same order,
  // because index only counts up: with eight poles, the first place of the second row is entry 8.
  std::vector<glm::vec3> before;
  for (const auto& row : rows) {
    for (engine::Transform* place : row) {
      before.push_back(place->Position());
    }
  }
  // A small step makes the straight line between old and new position nearly the direction of
  // travel. After one degree it differs by half a degree from the facing of a place that looks
  // exactly along the turn.
  millstone.SetLocalEulerAngles({0, -1.0f, 0});
  float rowRadius[3] = {};
  int index = 0;
  for (int row = 0; row < 3; ++row) {
    // The first place of a row gives the radius that the others, and later the markers, are
    // measured against.
    rowRadius[row] = Radius(rows[row][0]->Position(), centre);
    for (engine::Transform* place : rows[row]) {
      const glm::vec3 now = place->Position();
      EXPECT_NEAR(now.y, 0.0f, 1e-4f);
      EXPECT_NEAR(Radius(now, centre), rowRadius[row], 1e-3f) << "row " << row + 1;
      // The dot product of two unit vectors is the cosine of the angle between them. The half
      // degree from the step gives about 0.99996 and passes, while a place facing backwards gives
      // about -1.
      EXPECT_GT(glm::dot(glm::normalize(now - before[index]), place->Forward()), 0.999f) << "row " << row + 1;
      ++index;
    }
  }
  EXPECT_GE(rowRadius[1] - rowRadius[0], 1.2f);
  EXPECT_GE(rowRadius[2] - rowRadius[1], 1.2f);
  // Marker i of every line lies on row i's radius.
  for (engine::Transform* line : At(root, "IncomeLine")->Children()) {
    for (int row = 0; row < 3; ++row) {
      // The allowance is wider than the 0.001 used for the worker places.
      EXPECT_NEAR(Radius(line->GetChild(row)->Position(), centre), rowRadius[row], 0.02f)
          << "line " << line->gameObject().Name() << " marker " << row + 1;
    }
  }
  // Floor k's room spans the underground's local heights -10k ... 10 - 10k (its origin on top); earth layer
  // i covers floor i + 1 (its origin at that floor's bottom, right under the floor's origin).
  engine::Transform* underground = At(root, "Underground");
  engine::Transform* floors = At(root, "Underground/Floors");
  engine::Transform* earth = At(root, "Scene/terrain/Earth");
  for (int k = 1; k <= 5; ++k) {
    const glm::vec3 top = floors->GetChild(k - 1)->Position();
    // Converted to the underground's local space, so the rule holds wherever the underground
    // itself stands. Floor 1 is at 0 and floor 3 at 10 - 30 = -20.
    EXPECT_NEAR(underground->InverseTransformPoint(top).y, 10.0f - 10.0f * static_cast<float>(k), 1e-4f) << k;
    const glm::vec3 layer = earth->GetChild(k - 1)->Position();
    // Compared in world space, since the earth layers hang under another parent than the floors.
    // Layer 0 must lie 10 below the origin of floor 1.
    EXPECT_NEAR(glm::length(layer - (top - glm::vec3(0, 10, 0))), 0.0f, 1e-4f) << k;
  }
}

// Counts the enters a worker's capsule gets, by the object it touched.
class ContactProbe : public engine::Component {
public:
  // Keyed by the touched object. An object that was never touched has no entry, which the reader
  // of the map has to take as zero.
  std::map<engine::GameObject*, int> enters;

protected:
  // The index operator creates a missing entry with 0, so the first enter counts as 1; a second
  // enter of the same marker makes it 2 and shows up as an error.
  void OnTriggerEnter(engine::Collider& other) override { ++enters[&other.gameObject()]; }
};

TEST_F(MapTemplateTest, AWorkerTurnedOnceAroundTouchesEachMarkerOfItsRowOnce) {
  // The steps are 0.125, 0.5 and 7.5 degrees a frame. With the longest, a capsule moves far enough
  // between two frames that a check of the end positions alone could miss a marker.
  for (const float dt : {1.0f / 240.0f, 1.0f / 60.0f, 0.25f}) {
    SCOPED_TRACE("frame time " + std::to_string(dt));
    engine::GameObject* root = Place("Prefab/Map/Map_1");
    ASSERT_NE(root, nullptr);
    // A worker's capsule (centre 0.6 above its feet, radius 0.3, height 1.2) at every place.
    std::vector<std::pair<int, ContactProbe*>> workers; // row, probe
    for (engine::Transform* pole : At(root, "Ground/Product/millstone/PoleRoot")->Children()) {
      for (int row = 0; row < 3; ++row) {
        // The worker is a child of its place, so turning the millstone carries it along and
        // nothing else has to move it.
        engine::GameObject& worker = m_scene.CreateGameObject("Worker", pole->GetChild(row)->Find("workerPoint"));
        auto& capsule = worker.AddComponent<engine::CapsuleCollider>();
        capsule.center = {0, 0.6f, 0};
        capsule.radius = 0.3f;
        capsule.height = 1.2f;
        // Called once the centre, radius and height are set, and before the first contact search.
        capsule.ResetMotion();
        // The probe belongs to the worker object, which goes with the map, so these pointers may
        // be read only until root is destroyed.
        workers.emplace_back(row, &worker.AddComponent<ContactProbe>());
      }
    }
    // Records for each marker the row it belongs to, taken from its place among the line's
    // children.
    std::map<engine::GameObject*, int> markerRow;
    for (engine::Transform* line : At(root, "IncomeLine")->Children()) {
      for (int row = 0; row < 3; ++row) {
        markerRow[&line->GetChild(row)->gameObject()] = row;
      }
    }
    // One whole turn at the millstone's speed, 30 degrees a second.
    engine::Transform& millstone = *At(root, "Ground/Product/millstone");
    // A turn takes 360 / 30 = 12 seconds: 2880, 720 or 48 frames. Rounding matters because 1/60
    // has no exact float value; a quotient just below 720 would be cut to 719 and the turn would
    // stop short.
    const int frames = static_cast<int>(std::lround(12.0f / dt));
    for (int frame = 1; frame <= frames; ++frame) {
      // The angle is worked out from the frame number instead of being added up, so rounding
      // errors do not pile up. Frames count from 1, which makes the last one exactly the full
      // turn: 30 * 0.25 * 48 = 360.
      millstone.SetLocalEulerAngles({0, -30.0f * dt * static_cast<float>(frame), 0});
      // Run after every step, because this test calls the contact search itself and does not go
      // through Frame.
      engine::TriggerDispatch::FindContacts(m_scene);
    }
    // Gathers the mismatches so that a broken layout gives one message with a total instead of
    // hundreds of failures.
    std::vector<std::string> wrong;
    // Checks every worker against every marker, not just the recorded contacts, so a marker of its
    // own row that a worker never touched is found too.
    for (const auto& [row, probe] : workers) {
      for (const auto& [marker, markerOfRow] : markerRow) {
        const auto found = probe->enters.find(marker);
        const int count = found == probe->enters.end() ? 0 : found->second;
        // A worker of the second row must have 1 for the second marker of each line and 0 for the
        // first and third.
        if (count != (markerOfRow == row ? 1 : 0)) {
          wrong.push_back("row " + std::to_string(row + 1) + " worker, marker of row " +
                          std::to_string(markerOfRow + 1) + " on line " +
                          marker->transform().Parent()->gameObject().Name() + ": " + std::to_string(count));
        }
      }
    }
    // front() is reached only when the check fails, so the list then has an entry.
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " wrong counts, the first: " << wrong.front();
    // Comes after the counts are read, since it takes the workers, probes and markers away.
    // Without it the next frame time would run with two maps in the scene.
    engine::Object::Destroy(root);
    m_scene.ProcessDestroys();
  }
}

} // namespace
} // namespace game::testing_scene

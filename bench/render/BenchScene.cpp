/*
 * Builds a fixed, mine-like scene and moves a few parts of it frame by frame, giving a renderer a
 * repeatable load. The constructor fills the given scene through small lambdas that create, place
 * and count in one go, and keeps raw pointers to the things that change later. Step() works
 * through those pointers; AddEffects(), when called, appends emitters and a trail that Step() then
 * advances as well. The pointers refer to objects living in the scene, so Step() must not run once
 * those are destroyed.
 */
#include "BenchScene.h"

#include <cmath>
#include <string>

#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Trail.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace bench {

using namespace engine;

BenchScene::BenchScene(Scene& scene) {
  GameObject& cameraObject = scene.CreateGameObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  Camera& camera = cameraObject.AddComponent<Camera>();
  camera.fieldOfView = 50;
  cameraObject.transform().SetPosition({0, 6, -16});
  // Aimed after the position is set, since the direction depends on where the camera stands: 8
  // down over 16 forward, about 27 degrees below the horizontal, facing +z where the floors lie.
  cameraObject.transform().LookAt({0, -2, 0});
  GameObject& lightObject = scene.CreateGameObject("Light");
  lightObject.AddComponent<Light>();
  lightObject.transform().SetEulerAngles({50, -30, 0});

  // Counting happens here, so ObjectCount() leaves out the camera, the light, the canvas and the
  // emitters. The total is 405: the millstone, 24 track pieces, 45 objects on each of 8 floors and
  // 20 shaft pieces. The returned reference lets callers add components or keep the transform.
  auto add = [&](const char* name, PrimitiveDesc shape, const std::shared_ptr<Material>& material, glm::vec3 at,
                 glm::vec3 scale = glm::vec3(1.0f)) -> GameObject& {
    GameObject& object = scene.CreateGameObject(name);
    object.AddComponent<MeshRenderer>(Mesh::Primitive(shape), material);
    object.transform().SetPosition(at);
    object.transform().SetLocalScale(scale);
    ++m_objects;
    return object;
  };
  const auto stone = Material::Create("Stone", Color::FromRgb(0x8C8C8C));
  const auto earth = Material::Create("Earth", Color::FromRgb(0x7A5A3C));
  const auto ore = Material::Create("Ore", Color::FromRgb(0xE0B040));
  const auto wood = Material::Create("Wood", Color::FromRgb(0x9B6B3A));
  std::vector<std::shared_ptr<Material>> levels;
  for (int level = 1; level <= 8; ++level) {
    // Red rises and blue falls with the level: Lv 1 is (0.38, 0.5, 0.9), Lv 8 is (0.94, 0.5, 0.2).
    // Created once and shared, so 96 workers use eight materials.
    levels.push_back(
        Material::Create("Lv " + std::to_string(level), Color(0.3f + 0.08f * static_cast<float>(level), 0.5f,
                                                              1.0f - 0.1f * static_cast<float>(level))));
  }
  // Surface: the millstone and its track.
  m_millstone = &add("Millstone", {PrimitiveType::Cylinder, {1, 1, 1}, 2.0f, 0.8f, 24}, stone, {0, 4, 4}).transform();
  for (int i = 0; i < 24; ++i) {
    // 0.2618 radians is 15 degrees, so 24 pieces close a full circle of radius 4 around the
    // millstone's axis at x 0, z 4.
    const float a = static_cast<float>(i) * 0.2618f;
    add("Track", {PrimitiveType::Box, {0.6f, 0.2f, 0.6f}}, earth, {std::cos(a) * 4.0f, 3.5f, 4 + std::sin(a) * 4.0f});
  }
  // Eight floors under ground: slab, back wall, rocks, workers, a box and a car.
  for (int floor = 0; floor < 8; ++floor) {
    const float y = -static_cast<float>(floor) * 2.5f;
    add("Slab", {PrimitiveType::Box, {14, 0.4f, 5}}, earth, {0, y, 4});
    // Reaches from y - 0.05 to y + 2.45, overlapping its own slab and the one above (underside at
    // y + 2.3), so no gap shows between floors.
    add("Wall", {PrimitiveType::Box, {14, 2.5f, 0.4f}}, stone, {0, y + 1.2f, 6.5f});
    for (int rock = 0; rock < 16; ++rock) {
      add("Rock", {PrimitiveType::Sphere, {1, 1, 1}, 0.3f, 1, 10, 6}, rock % 3 == 0 ? ore : stone,
          {-6.5f + static_cast<float>(rock) * 0.85f, y + 0.45f, 5.8f});
    }
    for (int worker = 0; worker < 12; ++worker) {
      // The index shifts by one per floor and wraps at 8: floor 7, worker 1 gets levels[0]. Twelve
      // workers in a row therefore use all eight materials on each floor.
      GameObject& w = add("Worker", {PrimitiveType::Capsule, {1, 1, 1}, 0.25f, 0.9f, 12, 6},
                          levels[static_cast<size_t>((floor + worker) % 8)],
                          {-5.5f + static_cast<float>(worker) * 1.0f, y + 0.65f, 4.5f});
      // Placed from the worker's position at this moment, not parented to it: a worker moved later
      // would leave its pick behind. Step() leaves the workers where they are.
      add("Pick", {PrimitiveType::Cone, {1, 1, 1}, 0.1f, 0.3f, 8}, wood,
          w.transform().Position() + glm::vec3(0.25f, 0.2f, 0));
      if (worker % 4 == 0) {
        w.AddComponent<BlobShadow>().radius = 0.4f;
      }
    }
    add("Box", {PrimitiveType::Box, {0.8f, 0.6f, 0.8f}}, wood, {6, y + 0.5f, 3.5f});
    for (int porter = 0; porter < 2; ++porter) {
      GameObject& p = add("Porter", {PrimitiveType::Capsule, {1, 1, 1}, 0.22f, 0.8f, 12, 6}, levels[0],
                          {static_cast<float>(porter) * 2.0f, y + 0.6f, 3.0f});
      p.AddComponent<BlobShadow>().radius = 0.35f;
      // Stored floor by floor, two per floor, so index 0 is a porter on the top floor;
      // AddEffects() relies on that entry existing.
      m_porters.push_back(&p.transform());
    }
  }
  // The shaft beside the floors.
  for (int i = 0; i < 20; ++i) {
    // Pieces 1 unit high, 1 unit apart, form an unbroken column from y 3.5 down to -16.5.
    add("Shaft", {PrimitiveType::Box, {0.3f, 1.0f, 0.3f}}, wood, {7.5f, 3.0f - static_cast<float>(i), 3.0f});
  }

  // Screen-space UI: a top bar with counters, upgrade buttons at the bottom, side buttons.
  GameObject& canvasObject = CreateUiObject("Canvas");
  canvasObject.AddComponent<Canvas>();
  auto place = [&](const char* name, Transform& parent, glm::vec2 topLeft, glm::vec2 size) -> GameObject& {
    GameObject& object = CreateUiObject(name, &parent);
    // Dereferenced without a check, so CreateUiObject must supply the RectTransform.
    object.GetComponent<RectTransform>()->PlaceAtTopLeft(topLeft, size);
    return object;
  };

  auto image = [&](const char* name, glm::vec2 at, glm::vec2 size, const char* sprite, Color color) {
    engine::Image& i = place(name, canvasObject.transform(), at, size).AddComponent<engine::Image>();
    if (*sprite != '\0') {
      i.SetSprite(sprite);
    }
    i.SetColor(color);
    // Compared as std::string because == on two char pointers would compare addresses, not text.
    if (std::string(sprite) == "Atlas/UI/panel") {
      i.SetType(ImageType::Sliced);
    }
    ++m_images;
  };
  auto label = [&](const char* name, glm::vec2 at, glm::vec2 size, const std::string& text, float fontSize) -> Text& {
    // Labels are children of the canvas, not of the panel they sit on, so moving a panel means
    // moving its labels' coordinates too.
    Text& t = place(name, canvasObject.transform(), at, size).AddComponent<Text>();
    t.SetText(text);
    t.SetFontSize(fontSize);
    t.SetAlignment(HorizontalAlign::Center, VerticalAlign::Middle);
    ++m_labels;
    return t;
  };
  // Laid out as the game's main screen is: counters along the top, each floor's panel (level, income,
  // its upgrade button with a progress bar) beside the floor, the upgrade buttons along the bottom,
  // two floating earnings over the mine. The mine shows through everywhere else.
  const Color dark(0.15f, 0.2f, 0.3f, 0.85f);
  const Color cream = Color::FromRgb(0xFFF3DC);
  const Color green = Color::FromRgb(0x4CAF50);
  // Top bar: gold and diamonds, the map button.
  image("Gold Panel", {10, 10}, {260, 110}, "Atlas/UI/panel", dark);
  image("Gold Icon", {22, 22}, {48, 48}, "Atlas/UI/coin", Color::White());
  m_gold = &label("Gold", {80, 16}, {180, 60}, "12345", 40);
  label("Rate", {80, 72}, {180, 40}, "+120/s", 26);
  image("Diamond Panel", {325, 10}, {205, 72}, "Atlas/UI/panel", dark);
  image("Diamond Icon", {337, 22}, {48, 48}, "Atlas/UI/diamond", Color::White());
  label("Diamonds", {395, 16}, {130, 60}, "37", 36);
  image("Map Button", {425, 95}, {105, 105}, "Atlas/UI/panel", cream);
  image("Map Icon", {449, 105}, {56, 56}, "Atlas/UI/map", Color::White());
  label("Map", {425, 160}, {105, 36}, "Map", 24).SetColor(Color::FromRgb(0x3A3A3A));
  // Each floor: its panel at the left, its upgrade button at the right.
  for (int floor = 0; floor < 8; ++floor) {
    // Rows are 66 apart and 58 high; the last starts at 672 and ends at 730, clear of the buttons
    // at 742.
    const float y = 210.0f + static_cast<float>(floor) * 66.0f;
    image("Floor Panel", {10, y}, {150, 58}, "Atlas/UI/panel", dark);
    image("Floor Icon", {16, y + 5}, {48, 48}, "Atlas/UI/worker", Color::White());
    label("Floor Level", {66, y + 2}, {90, 28}, "Lv " + std::to_string(floor + 1), 22);
    label("Floor Income", {66, y + 28}, {90, 28}, "+" + std::to_string((floor + 1) * 37) + "/s", 20);
    image("Upgrade Button", {400, y}, {130, 58}, "Atlas/UI/panel", cream);
    image("Upgrade Icon", {406, y + 9}, {40, 40}, "Atlas/UI/coin", Color::White());
    label("Upgrade Cost", {446, y + 4}, {80, 34}, std::to_string((floor + 2) * 150), 24)
        .SetColor(Color::FromRgb(0x3A3A3A));
    image("Upgrade Bar", {450, y + 42}, {72, 10}, "", Color::FromRgb(0x3A3A3A));
    // Grows from 18 to 60 with the floor, staying within the 72 wide bar beneath.
    image("Upgrade Fill", {450, y + 42}, {18.0f + 6.0f * static_cast<float>(floor), 10}, "", green);
  }
  // Two buttons above the bottom bar, the bar and its three upgrade buttons.
  image("Area Button", {12, 742}, {252, 50}, "Atlas/UI/panel", cream);
  label("Area Title", {12, 742}, {150, 50}, "New Area", 24).SetColor(Color::FromRgb(0x3A3A3A));
  label("Area Cost", {162, 742}, {100, 50}, "2K", 28).SetColor(Color::FromRgb(0xB07030));
  image("Porter Button", {276, 742}, {252, 50}, "Atlas/UI/panel", cream);
  label("Porter Title", {276, 742}, {150, 50}, "Porter", 24).SetColor(Color::FromRgb(0x3A3A3A));
  label("Porter Cost", {426, 742}, {100, 50}, "Free", 28).SetColor(Color::FromRgb(0xB07030));
  image("Bottom Bar", {0, 800}, {540, 160}, "Atlas/UI/panel", Color::FromRgb(0x3A2E26));
  const char* titles[] = {"Worker", "Merge", "Income"};
  const char* costs[] = {"Free", "Max", "20"};
  for (int i = 0; i < 3; ++i) {
    // Three buttons 164 wide at x 12, 188 and 364; the last ends at 528, leaving the same margin
    // of 12 on the 540 wide layout.
    const float x = 12.0f + static_cast<float>(i) * 176.0f;
    image("Upgrade", {x, 812}, {164, 138}, "Atlas/UI/panel", cream);
    label("Upgrade Title", {x, 820}, {164, 40}, titles[i], 26).SetColor(Color::FromRgb(0x3A3A3A));
    label("Upgrade Cost", {x + 9, 880}, {146, 56}, costs[i], 32).SetColor(Color::FromRgb(0x2E7D32));
  }
  // Earnings floating over the mine.
  label("Earning", {200, 300}, {140, 40}, "+1.2K", 30);
  label("Earning", {220, 500}, {140, 40}, "+860", 30);
}

// Each call appends another three emitters and a trail, so a second call would double the load.
void BenchScene::AddEffects(Scene& scene) {
  auto emitter = [&](const char* name, glm::vec3 at, float rate, Color color, float size) {
    GameObject& object = scene.CreateGameObject(name);
    ParticleSystem& system = object.AddComponent<ParticleSystem>();
    ParticleSettings& s = system.settings;
    s.looping = true;
    s.rate = rate;
    s.startLifetime = 1.2f;
    s.startSpeed = {0.6f, 1.4f};
    s.startSize = {size * 0.6f, size};
    s.startColor = color;
    s.colorOverLifeEnd = Color(1, 1, 1, 0);
    s.sizeOverLifeEnd = 1.5f;
    s.gravity = 0.5f;
    object.transform().SetPosition(at);
    object.transform().SetEulerAngles({-90, 0, 0}); // the cone opens upwards
    system.Play();
    m_emitters.push_back(&system);
  };
  emitter("Millstone Dust", {0, 4.5f, 4}, 40, Color(0.8f, 0.75f, 0.65f, 0.6f), 0.6f);
  emitter("Ore Sparkle", {-3, 0.5f, 5.5f}, 25, Color(1, 0.85f, 0.3f, 0.9f), 0.3f);
  // Level with the rocks of the third floor, whose slab is at y -5; the sparkle before it belongs
  // to the first floor.
  emitter("Ore Sparkle", {2, -4.5f, 5.5f}, 25, Color(1, 0.85f, 0.3f, 0.9f), 0.3f);
  // Needs a porter that Step() moves, as a trail behind a still object would have no path to
  // follow.
  Trail& trail = m_porters[0]->gameObject().AddComponent<Trail>();
  trail.time = 0.5f;
  trail.startColor = Color(1, 1, 1, 0.8f);
  m_trails.push_back(&trail);
}

// Porters, millstone and gold are computed from the frame number, so the same number gives the
// same pose. Effects instead advance by a fixed 1/60 per call, whatever the number, so their state
// depends on how many calls came before.
void BenchScene::Step(int frame) {
  const float t = static_cast<float>(frame) / 60.0f;
  for (size_t i = 0; i < m_porters.size(); ++i) {
    glm::vec3 p = m_porters[i]->Position();
    // Swings between -5 and 5, inside the slab's half width of 7, with neighbours one radian apart
    // so they don't move in step. At frame 60, porter 0 is at about 4.2.
    p.x = std::sin(t + static_cast<float>(i)) * 5.0f;
    m_porters[i]->SetPosition(p);
  }
  m_millstone->SetLocalEulerAngles({0, t * 30.0f, 0});
  // Changes on each successive frame, so the label gets new text each time: frame 60 gives 12765.
  m_gold->SetText(std::to_string(12345 + frame * 7));
  for (ParticleSystem* system : m_emitters) {
    system->Advance(1.0f / 60.0f);
  }
  // Runs after the porters have moved, so the trail advances with this frame's position.
  for (Trail* trail : m_trails) {
    trail->Advance(1.0f / 60.0f);
  }
}

} // namespace bench

// The window host and the GL renderer end to end, off-screen: a small scene runs for a few frames, the
// quit writes a screenshot, and a few pixels of it are checked (with tolerance) against what the scene
// must show: the camera's background, a red box lit from the front, a blob shadow on the grey floor, a
// yellow box where it was moved to after the first frame (and not where it was drawn first). Particles
// and trails are checked the same way: where they are drawn, where they are hidden, and that a partial
// frame clears them once they are gone. Then frames that redraw only what changed are compared, pixel for
// pixel, with the same frames drawn in full, objects placed by the GPU with the same objects placed on the
// CPU, and steady frames are checked to allocate nothing.
// Skipped, with the reason, where no GL context can be made.
#include <SDL.h>
#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <unistd.h>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Trail.h"
#include "engine/platform/Runtime.h"
#include "engine/platform/WindowHost.h"
#include "engine/platform/WindowSurface.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/AllocationCounter.h"
#include "support/GlDriverLeaks.h"
#include "support/XServer.h"

namespace engine {
namespace {

// Whether this machine can make an off-screen GL context at all (the reason when it cannot).
std::string GlUnavailableReason() {
  if (SDL_Init(SDL_INIT_VIDEO) < 0) {
    return std::string("SDL_Init: ") + SDL_GetError();
  }
  std::string reason;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_Window* window = SDL_CreateWindow("probe", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (window == nullptr) {
    reason = std::string("SDL_CreateWindow: ") + SDL_GetError();
  } else {
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
      reason = std::string("SDL_GL_CreateContext: ") + SDL_GetError();
    } else {
      SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(window);
  }
  SDL_Quit();
  return reason;
}

// A UI element on the canvas at a rect in reference pixels from its top-left corner.
GameObject& PlaceUi(GameObject& canvas, const char* name, glm::vec2 topLeft, glm::vec2 size) {
  GameObject& object = CreateUiObject(name, &canvas.transform());
  object.GetComponent<RectTransform>()->PlaceAtTopLeft(topLeft, size);
  return object;
}

struct Rgb {
  int r, g, b;
};

Rgb PixelAt(const ImageData& image, int x, int y) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) {
    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is outside the screenshot";
    return {-1000, -1000, -1000};
  }
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
  return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
}

::testing::AssertionResult Near(Rgb actual, Rgb expected, int tolerance, const char* what) {
  if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
      std::abs(actual.b - expected.b) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << what << ": got (" << actual.r << ", " << actual.g << ", " << actual.b
                                       << "), expected about (" << expected.r << ", " << expected.g << ", "
                                       << expected.b << ")";
}

// SDL's video, the built fonts and sprites, and a scene of the test's run, for tests that drive the renderer
// themselves; SDL quits as it goes.
struct DirectRun {
  explicit DirectRun(glm::ivec2 size) : videoReady(SDL_Init(SDL_INIT_VIDEO) == 0) {
    if (const char* binary = std::getenv("MILLSTONE_BINARY_DIR")) {
      RenderAssets::SetRoot(std::string(binary) + "/src/app/resources");
    }
    Camera::SetScreenSize(glm::vec2(size));
    Scene::SetActive(&scene);
  }
  ~DirectRun() { SDL_Quit(); }
  DirectRun(const DirectRun&) = delete;
  DirectRun& operator=(const DirectRun&) = delete;

  bool videoReady;
  Scene scene;
};

// Off-screen GL with a pinned rasteriser; each test is skipped, with the reason, where no context can be made.
class RenderSmokeTest : public ::testing::Test {
protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("LP_NUM_THREADS", "2", 0);
    testsupport::PinGlDriverModules();
    if (const std::string reason = GlUnavailableReason(); !reason.empty()) {
      GTEST_SKIP() << "No GL context can be made here: " << reason;
    }
  }
};

TEST_F(RenderSmokeTest, OffscreenFrameShowsTheScene) {
  const auto folder = std::filesystem::temp_directory_path() / ("render-smoke-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string shot = (folder / "shot.png").string();

  HostOptions options;
  options.savePath = (folder / "prefs.db").string();
  options.screenshotPath = shot;
  options.width = 160;
  options.height = 240;
  Runtime runtime(options);
  ASSERT_TRUE(runtime.Ok());
  if (const char* binary = std::getenv("MILLSTONE_BINARY_DIR")) {
    RenderAssets::SetRoot(std::string(binary) + "/src/app/resources");
  }

  // Camera at (0, 2, -6) looking at the origin; the background is pure blue.
  GameObject& cameraObject = runtime.scene().CreateGameObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  Camera& camera = cameraObject.AddComponent<Camera>();
  camera.backgroundColor = Color(0, 0, 1);
  cameraObject.transform().SetPosition({0, 2, -6});
  cameraObject.transform().LookAt({0, 0.5f, 0});
  // White light from above the camera, no ambient: the box's front face gets cos 30 of its red, the
  // floor half of its grey.
  GameObject& lightObject = runtime.scene().CreateGameObject("Light");
  Light& light = lightObject.AddComponent<Light>();
  light.color = Color::White();
  light.ambientColor = Color::Black();
  light.groundColor = Color::Black();
  lightObject.transform().SetEulerAngles({30, 0, 0}); // shines forward (+Z) and down
  GameObject& floor = runtime.scene().CreateGameObject("Floor");
  floor.AddComponent<MeshRenderer>(Mesh::Primitive({PrimitiveType::Plane, {10, 1, 10}}),
                                   Material::Create("floor", Color(0.5f, 0.5f, 0.5f)));
  GameObject& box = runtime.scene().CreateGameObject("Box");
  box.AddComponent<MeshRenderer>(Mesh::Primitive({PrimitiveType::Box}), Material::Create("red", Color(1, 0, 0)));
  box.transform().SetPosition({0, 0.5f, 0});
  // A unit with a full-strength shadow on the floor to the box's right.
  GameObject& unit = runtime.scene().CreateGameObject("Unit");
  BlobShadow& shadow = unit.AddComponent<BlobShadow>();
  shadow.strength = 1.0f;
  shadow.radius = 0.6f;
  unit.transform().SetPosition({1.8f, 0, -1});
  // Screen-space UI over the scene: a green panel and a white label, placed in reference pixels.
  GameObject& canvas = CreateUiObject("Canvas");
  canvas.AddComponent<Canvas>();
  auto place = [&](const char* name, glm::vec2 topLeft, glm::vec2 size) -> GameObject& {
    return PlaceUi(canvas, name, topLeft, size);
  };
  place("Panel", {20, 300}, {120, 90}).AddComponent<engine::Image>().SetColor(Color(0, 1, 0));
  Text& label = place("Label", {20, 600}, {500, 120}).AddComponent<Text>();
  label.SetText("Gold 125");
  label.SetFontSize(80);
  label.SetColor(Color::White());

  // Drawn at its first place in the first frame, then moved: the frames after must show it moved. The run
  // counts frames, not seconds: the window host's frame time is the clock's, and a first frame that compiles
  // shaders on a busy machine may take longer than any number of seconds the test could choose.
  GameObject& mover = runtime.scene().CreateGameObject("Mover");
  mover.AddComponent<MeshRenderer>(Mesh::Primitive({PrimitiveType::Box, {0.5f, 0.5f, 0.5f}}),
                                   Material::Create("yellow", Color(1, 1, 0)));
  const glm::vec3 firstPlace{-1.6f, 0.25f, -2.0f};
  const glm::vec3 movedPlace{-1.6f, 0.25f, 1.0f};
  mover.transform().SetPosition(firstPlace);
  int frames = 0;
  runtime.AddSystem(FramePhase::Updates, [&] {
    if (++frames == 2) {
      mover.transform().SetPosition(movedPlace);
    }
    if (frames == 6) {
      runtime.RequestQuit();
    }
  });

  GameObject& hidden = runtime.scene().CreateGameObject("Hidden");
  hidden.AddComponent<MeshRenderer>(Mesh::Primitive({PrimitiveType::Sphere}),
                                    Material::Create("green", Color(0, 1, 0)));
  hidden.transform().SetPosition({0, 2.2f, 0});
  hidden.SetActive(false); // inactive objects are not drawn

  ASSERT_EQ(WindowHost(runtime).Run(), 0);
  std::string error;
  std::optional<ImageData> image = ImageData::Decode(
      [&] {
        std::ifstream file(shot, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
      }(),
      &error);
  ASSERT_TRUE(image) << "no screenshot at " << shot << ": " << error;
  ASSERT_EQ(image->width, 160);
  ASSERT_EQ(image->height, 240);

  auto at = [&](const glm::vec3& world) {
    const glm::vec3 screen = camera.WorldToScreen(world); // origin bottom left; the image's is top left
    return PixelAt(*image, static_cast<int>(screen.x), image->height - 1 - static_cast<int>(screen.y));
  };
  EXPECT_TRUE(Near(PixelAt(*image, 80, 2), {0, 0, 255}, 8, "background above everything"));
  EXPECT_TRUE(Near(at({0, 0.5f, -0.5f}), {221, 0, 0}, 24, "lit front of the box"));
  EXPECT_TRUE(Near(at({-1.0f, 0, -1}), {64, 64, 64}, 16, "lit floor"));
  EXPECT_TRUE(Near(at({1.8f, 0, -1}), {0, 0, 0}, 12, "shadow centre on the floor"));
  EXPECT_TRUE(Near(at({0, 2.2f, 0}), {0, 0, 255}, 8, "inactive sphere not drawn"));
  EXPECT_GT(frames, 2) << "the run must draw frames after the move";
  EXPECT_TRUE(Near(at(movedPlace - glm::vec3(0, 0, 0.25f)), {221, 221, 0}, 24, "moved box, lit front"));
  EXPECT_TRUE(Near(at(firstPlace - glm::vec3(0, 0.25f, 0)), {64, 64, 64}, 16, "floor where the box was first"));
  // The canvas scales the 540x960 reference screen to 160x240 (by width): the panel's middle is there.
  const float scale = 160.0f / 540.0f;
  EXPECT_TRUE(Near(PixelAt(*image, static_cast<int>(80 * scale), static_cast<int>(345 * scale)), {0, 255, 0}, 8,
                   "UI panel over the scene"));
  int bright = 0;
  for (int y = static_cast<int>(600 * scale); y < static_cast<int>(720 * scale); ++y) {
    for (int x = static_cast<int>(20 * scale); x < static_cast<int>(520 * scale); ++x) {
      const Rgb p = PixelAt(*image, x, y);
      bright += p.r > 200 && p.g > 200 && p.b > 200 ? 1 : 0;
    }
  }
  EXPECT_GT(bright, 40) << "the label's glyphs are drawn in white over the grey floor";
  if (HasFailure()) {
    std::cerr << "The screenshot is kept at " << shot << "\n";
  } else {
    std::filesystem::remove_all(folder);
  }
}

// A window and GL context of its own, for tests that drive renderers directly.
struct GlWindow {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  GlWindow(int width, int height) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window = SDL_CreateWindow("partial", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
  }
  ~GlWindow() {
    if (context != nullptr) {
      SDL_GL_DeleteContext(context);
    }
    if (window != nullptr) {
      SDL_DestroyWindow(window);
    }
  }
  void MakeCurrent() const { SDL_GL_MakeCurrent(window, context); }
};

// Pixels where two frames differ by more than one step in some channel.
int DifferingPixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  int differing = 0;
  for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
    for (size_t c = 0; c < 3; ++c) {
      if (std::abs(int(a[i + c]) - int(b[i + c])) > 1) {
        ++differing;
        break;
      }
    }
  }
  return differing;
}

// A burst of particles drawn where its emitter is (and hidden by a box in front of a second one), a trail
// between the two points its object passed; once the particles have died and the trail is off, a partial
// frame shows the background there again, and the frame after it redraws nothing.
TEST_F(RenderSmokeTest, ParticlesAndTrailsAreDrawnAndCleared) {
  const glm::ivec2 size{160, 240};
  DirectRun run(size);
  ASSERT_TRUE(run.videoReady) << SDL_GetError();
  Scene& scene = run.scene;
  {
    GlWindow gl(size.x, size.y);
    ASSERT_NE(gl.context, nullptr) << SDL_GetError();
    gl.MakeCurrent();
    std::unique_ptr<GlRenderer> renderer =
        GlRenderer::Create(reinterpret_cast<GlRenderer::ProcLoader>(SDL_GL_GetProcAddress));
    ASSERT_TRUE(renderer);

    // Camera at (0, 0, -6) looking at the origin over a blue background; a white light from the front
    // and above, no ambient: the box's front face shows cos 30 of its green.
    GameObject& cameraObject = scene.CreateGameObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.backgroundColor = Color(0, 0, 1);
    cameraObject.transform().SetPosition({0, 0, -6});
    cameraObject.transform().LookAt({0, 0, 0});
    Light& light = scene.CreateGameObject("Light").AddComponent<Light>();
    light.color = Color::White();
    light.ambientColor = Color::Black();
    light.groundColor = Color::Black();
    light.transform().SetEulerAngles({30, 0, 0});
    GameObject& box = scene.CreateGameObject("Box");
    box.AddComponent<MeshRenderer>(Mesh::Primitive({PrimitiveType::Box}), Material::Create("green", Color(0, 1, 0)));
    box.transform().SetPosition({1, 1, 0});

    // Two bursts of still magenta particles: one in the open, one behind the box.
    auto burst = [&](const char* name, glm::vec3 at, float particleSize) -> ParticleSystem& {
      GameObject& object = scene.CreateGameObject(name);
      ParticleSystem& system = object.AddComponent<ParticleSystem>();
      system.settings.duration = 0.5f;
      system.settings.startLifetime = 0.5f;
      system.settings.rate = 0;
      system.settings.bursts = {{0.0f, 6}};
      system.settings.startSpeed = {0, 0};
      system.settings.startSize = {particleSize, particleSize};
      system.settings.startColor = Color(1, 0, 1);
      system.settings.shape = EmitterShape::Point;
      object.transform().SetPosition(at);
      system.Play();
      return system;
    };
    const glm::vec3 openAt{-1, 1, 0};
    const glm::vec3 behindAt{1, 1, 2};
    ParticleSystem& open = burst("Sparkle", openAt, 0.8f);
    ParticleSystem& behind = burst("Hidden Sparkle", behindAt, 0.4f);
    // A yellow trail that does not fade while the test runs, laid from a to b.
    GameObject& runner = scene.CreateGameObject("Runner");
    Trail& trail = runner.AddComponent<Trail>();
    trail.time = 10;
    trail.startWidth = trail.endWidth = 0.4f;
    trail.startColor = trail.endColor = Color(1, 1, 0);
    const glm::vec3 a{-1.5f, -1, 0};
    const glm::vec3 b{1.5f, -1, 0};
    runner.transform().SetPosition(a);

    constexpr float kStep = 1.0f / 60.0f;
    ImageData image{size.x, size.y, {}};
    const long long screen = static_cast<long long>(size.x) * size.y;
    auto frame = [&] {
      open.Advance(kStep);
      behind.Advance(kStep);
      trail.Advance(kStep);
      renderer->Render(size);
      ASSERT_TRUE(renderer->ReadPixels(size, image.pixels));
    };
    auto at = [&](const glm::vec3& world) {
      const glm::vec3 point = camera.WorldToScreen(world); // origin bottom left; the image's is top left
      return PixelAt(image, static_cast<int>(point.x), image.height - 1 - static_cast<int>(point.y));
    };
    frame(); // drawn in the window
    frame(); // the off-screen copy's first frame
    ASSERT_EQ(open.ParticleCount(), 6);
    runner.transform().SetPosition(b);
    frame();
    EXPECT_GT(renderer->LastStats().redrawnPixels, 0);
    EXPECT_LT(renderer->LastStats().redrawnPixels, screen) << "a partial frame";
    EXPECT_TRUE(Near(at(openAt), {255, 0, 255}, 8, "burst centre"));
    EXPECT_TRUE(Near(at(openAt + glm::vec3(0, 0.8f, 0)), {0, 0, 255}, 8, "above the burst"));
    EXPECT_TRUE(Near(at(behindAt), {0, 221, 0}, 24, "burst behind the box"));
    EXPECT_TRUE(Near(at((a + b) * 0.5f), {255, 255, 0}, 8, "trail between its points"));
    EXPECT_TRUE(Near(at(a * 0.75f + b * 0.25f), {255, 255, 0}, 8, "trail near its tail"));
    EXPECT_TRUE(Near(at((a + b) * 0.5f - glm::vec3(0, 0.5f, 0)), {0, 0, 255}, 8, "below the trail"));

    trail.SetEnabled(false);
    for (int i = 0; i < 60 && open.ParticleCount() + behind.ParticleCount() > 0; ++i) {
      frame();
    }
    ASSERT_EQ(open.ParticleCount() + behind.ParticleCount(), 0) << "the bursts outlive their lifetime";
    EXPECT_GT(renderer->LastStats().redrawnPixels, 0);
    EXPECT_LT(renderer->LastStats().redrawnPixels, screen) << "a partial frame";
    EXPECT_TRUE(Near(at(openAt), {0, 0, 255}, 8, "where the burst was"));
    EXPECT_TRUE(Near(at((a + b) * 0.5f), {0, 0, 255}, 8, "where the trail was"));
    EXPECT_TRUE(Near(at(behindAt), {0, 221, 0}, 24, "the box"));
    frame();
    EXPECT_EQ(renderer->LastStats().redrawnPixels, 0) << "nothing is left to draw";
    renderer.reset();
  }
  scene.Clear();
}

// A camera over the UI (a model shown inside a window): drawn after the canvases, only inside its viewport
// rect, with that rect's shape, and keeping the UI behind what it shows when it clears only depth.
TEST_F(RenderSmokeTest, ACameraOverTheUiDrawsOnlyInsideItsViewportRect) {
  const glm::ivec2 size{160, 240};
  DirectRun run(size);
  ASSERT_TRUE(run.videoReady) << SDL_GetError();
  Scene& scene = run.scene;
  {
    GlWindow gl(size.x, size.y);
    ASSERT_NE(gl.context, nullptr) << SDL_GetError();
    gl.MakeCurrent();
    std::unique_ptr<GlRenderer> renderer =
        GlRenderer::Create(reinterpret_cast<GlRenderer::ProcLoader>(SDL_GL_GetProcAddress));
    ASSERT_TRUE(renderer);

    GameObject& mainObject = scene.CreateGameObject("Main Camera");
    mainObject.SetTag("MainCamera");
    mainObject.AddComponent<Camera>().backgroundColor = Color(0, 0, 1);
    Light& light = scene.CreateGameObject("Light").AddComponent<Light>();
    light.color = Color::White();
    light.ambientColor = Color::Black();
    light.groundColor = Color::Black();
    GameObject& canvas = CreateUiObject("Canvas");
    canvas.AddComponent<Canvas>();
    PlaceUi(canvas, "Panel", {0, 0}, {540, 960}).AddComponent<engine::Image>().SetColor(Color(0, 1, 0));
    // A red box 3 units in front of a camera far from the main one: a third of its view's height.
    GameObject& box = scene.CreateGameObject("Box");
    box.AddComponent<MeshRenderer>(Mesh::Primitive({PrimitiveType::Box}), Material::Create("red", Color(1, 0, 0)));
    box.transform().SetPosition({100, 0, 3});
    GameObject& previewObject = scene.CreateGameObject("Preview");
    previewObject.transform().SetPosition({100, 0, 0});
    Camera& preview = previewObject.AddComponent<Camera>();
    preview.overUi = true;
    preview.clearMode = Camera::ClearMode::DepthOnly;
    preview.viewportRect = {0.25f, 0.25f, 0.5f, 0.5f};

    std::vector<std::uint8_t> pixels;
    renderer->Render(size);
    ASSERT_TRUE(renderer->ReadPixels(size, pixels));
    const ImageData image{size.x, size.y, pixels};
    // Rows from the top; the rect covers x 40..120 and y 60..180.
    EXPECT_TRUE(Near(PixelAt(image, 80, 120), {255, 0, 0}, 40, "the box, over the UI, in the rect's middle"));
    EXPECT_TRUE(Near(PixelAt(image, 80, 90), {0, 255, 0}, 8,
                     "inside the rect above the box: the box has the rect's size, the UI shows behind it"));
    EXPECT_TRUE(Near(PixelAt(image, 10, 10), {0, 255, 0}, 8, "outside the rect the UI is untouched"));
    EXPECT_TRUE(Near(PixelAt(image, 150, 120), {0, 255, 0}, 8, "beside the rect, on the box's row"));
    Object::Destroy(&canvas);
    scene.ProcessDestroys();
  }
}

TEST_F(RenderSmokeTest, PartialFramesMatchFullFrames) {
  const glm::ivec2 size{160, 240};
  DirectRun run(size);
  ASSERT_TRUE(run.videoReady) << SDL_GetError();
  Scene& scene = run.scene;
  {
    // Three windows of their own: the frames redrawn in the window itself (an off-screen surface keeps
    // its pixels), those redrawn in the renderer's off-screen copy, and the same frames drawn in full.
    struct Drawn {
      const char* how;
      GlWindow gl;
      std::unique_ptr<GlRenderer> renderer;
      std::vector<std::uint8_t> pixels;
    };
    Drawn direct{"in the window", {size.x, size.y}, nullptr, {}};
    Drawn copied{"in the off-screen copy", {size.x, size.y}, nullptr, {}};
    Drawn full{"in full", {size.x, size.y}, nullptr, {}};
    auto loader = reinterpret_cast<GlRenderer::ProcLoader>(SDL_GL_GetProcAddress);
    for (Drawn* d : {&direct, &copied, &full}) {
      ASSERT_NE(d->gl.context, nullptr) << SDL_GetError();
      d->gl.MakeCurrent();
      d->renderer = GlRenderer::Create(loader);
      ASSERT_TRUE(d->renderer);
    }
    direct.gl.MakeCurrent();
    ASSERT_TRUE(KeepSurfacePixelsAcrossSwaps()) << "the off-screen driver's surface keeps its pixels";
    direct.renderer->SetFramebufferKept(true);
    full.renderer->SetPartialRedraw(false);
    auto render = [&](Drawn& d) {
      d.gl.MakeCurrent();
      d.renderer->Render(size);
      ASSERT_TRUE(d.renderer->ReadPixels(size, d.pixels));
    };

    GameObject& cameraObject = scene.CreateGameObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.AddComponent<Camera>().backgroundColor = Color(0.2f, 0.3f, 0.6f);
    cameraObject.transform().SetPosition({0, 3, -7});
    cameraObject.transform().LookAt({0, 0.5f, 0});
    scene.CreateGameObject("Light").AddComponent<Light>().transform().SetEulerAngles({40, -20, 0});
    scene.CreateGameObject("Floor").AddComponent<MeshRenderer>(Mesh::Primitive({PrimitiveType::Plane, {12, 1, 12}}),
                                                               Material::Create("floor", Color(0.5f, 0.5f, 0.4f)));
    auto add = [&](const char* name, PrimitiveDesc shape, Color color, glm::vec3 at) -> GameObject& {
      GameObject& object = scene.CreateGameObject(name);
      object.AddComponent<MeshRenderer>(Mesh::Primitive(shape), Material::Create(name, color));
      object.transform().SetPosition(at);
      return object;
    };
    GameObject& walker =
        add("Walker", {PrimitiveType::Capsule, {1, 1, 1}, 0.3f, 1.2f, 12, 6}, Color(0.9f, 0.4f, 0.2f), {-2, 0.6f, 0});
    BlobShadow& walkerShadow = walker.AddComponent<BlobShadow>();
    walkerShadow.radius = 0.5f;
    GameObject& stone =
        add("Stone", {PrimitiveType::Cylinder, {1, 1, 1}, 1.0f, 0.5f, 16}, Color(0.6f, 0.6f, 0.6f), {1.5f, 0.25f, 1});
    GameObject& crate = add("Crate", {PrimitiveType::Box}, Color(0.6f, 0.4f, 0.2f), {0, 0.5f, 2});
    // A long pole turning about a pivot, as the millstone's poles do: redrawn along its outline.
    GameObject& pivot = scene.CreateGameObject("Pivot");
    pivot.transform().SetPosition({0.5f, 0.4f, 0.5f});
    GameObject& pole =
        add("Pole", {PrimitiveType::Box, {2.4f, 0.12f, 0.12f}}, Color(0.55f, 0.35f, 0.2f), {1.2f, 0.4f, 0.5f});
    pole.transform().SetParent(&pivot.transform(), false);
    pole.transform().SetLocalPosition({1.2f, 0, 0});
    GameObject& glass =
        add("Glass", {PrimitiveType::Sphere, {1, 1, 1}, 0.5f}, Color(0.3f, 0.9f, 1.0f, 0.5f), {-0.5f, 1.0f, -1});
    glass.GetComponent<MeshRenderer>()->GetMaterial()->SetTransparent(true);

    GameObject& canvasObject = CreateUiObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    auto place = [&](const char* name, glm::vec2 topLeft, glm::vec2 extent) -> GameObject& {
      return PlaceUi(canvasObject, name, topLeft, extent);
    };
    GameObject& panel = place("Panel", {20, 40}, {300, 120});
    panel.AddComponent<engine::Image>().SetColor(Color(0.1f, 0.1f, 0.2f, 0.7f));
    Text& label = place("Label", {30, 50}, {280, 100}).AddComponent<Text>();
    label.SetText("Gold 125");
    label.SetFontSize(60);
    GameObject& badge = place("Badge", {380, 700}, {120, 120});
    badge.AddComponent<engine::Image>().SetColor(Color(1, 0.8f, 0.1f));

    // Floating earnings over the scene: a world-space canvas with a label, depth-tested against it.
    GameObject& floating = CreateUiObject("Earning");
    floating.AddComponent<Canvas>().SetRenderMode(CanvasRenderMode::WorldSpace);
    floating.GetComponent<RectTransform>()->SetSizeDelta({200, 60});
    floating.transform().SetPosition({1.0f, 1.6f, 0.5f});
    floating.transform().SetLocalScale(glm::vec3(0.01f));
    Text& earning = PlaceUi(floating, "Amount", {0, 0}, {200, 60}).AddComponent<Text>();
    earning.SetText("+1.2K");
    earning.SetFontSize(40);

    // Sparks from an emitter that moves, and a runner's trail; both wait inactive for their steps.
    GameObject& sparks = scene.CreateGameObject("Sparks");
    ParticleSystem& emitter = sparks.AddComponent<ParticleSystem>();
    emitter.settings.looping = true;
    emitter.settings.rate = 40;
    emitter.settings.startLifetime = 0.5f;
    emitter.settings.startSpeed = {1, 2};
    emitter.settings.startSize = {0.2f, 0.4f};
    emitter.settings.startColor = Color(1, 0.7f, 0.2f, 0.8f);
    emitter.settings.colorOverLifeEnd = Color(1, 1, 1, 0);
    emitter.settings.gravity = 2;
    sparks.transform().SetPosition({0.8f, 0.5f, -1.5f});
    sparks.transform().SetEulerAngles({-60, 0, 0}); // the cone opens upwards
    sparks.SetActive(false);
    GameObject& runner = scene.CreateGameObject("Runner");
    Trail& trail = runner.AddComponent<Trail>();
    trail.startWidth = 0.3f;
    trail.endWidth = 0.05f;
    trail.startColor = Color(0.9f, 0.9f, 1, 0.9f);
    runner.transform().SetPosition({-1, 0.3f, -2});
    runner.SetActive(false);

    enum Redrawn { kNothing, kPart, kAll, kEither }; // kEither: all in the copy, nothing in the window
    struct Step {
      const char* change;
      std::function<void()> apply;
      Redrawn redrawn; // how much the renderers that redraw what changed drew again
    };
    const std::vector<Step> steps = {
        {"first frame", [] {}, kAll},
        {"second frame (the off-screen copy's first)", [] {}, kEither},
        {"nothing changed", [] {}, kNothing},
        {"a unit walks, its shadow with it",
         [&] {
           walker.transform().SetPosition({-1.5f, 0.6f, 0.3f});
         },
         kPart},
        {"a stone turns",
         [&] {
           stone.transform().SetLocalEulerAngles({0, 20, 0});
         },
         kPart},
        {"a pole turns about its pivot",
         [&] {
           pivot.transform().SetLocalEulerAngles({0, 30, 0});
         },
         kPart},
        {"and on, past the crate",
         [&] {
           pivot.transform().SetLocalEulerAngles({0, 75, 0});
         },
         kPart},
        {"a material changes colour",
         [&] { crate.GetComponent<MeshRenderer>()->GetMaterial()->SetColor(Color(0.2f, 0.7f, 0.3f)); }, kPart},
        {"a transparent object moves",
         [&] {
           glass.transform().SetPosition({0.2f, 1.2f, -1});
         },
         kPart},
        {"a label gets shorter", [&] { label.SetText("Gold 9"); }, kPart},
        {"a shadow goes", [&] { walkerShadow.SetEnabled(false); }, kPart},
        {"an image hides", [&] { badge.SetActive(false); }, kPart},
        {"an image shows again", [&] { badge.SetActive(true); }, kPart},
        {"the canvas hides", [&] { canvasObject.SetActive(false); }, kPart},
        {"the canvas shows again and the unit walks back",
         [&] {
           canvasObject.SetActive(true);
           walker.transform().SetPosition({-2, 0.6f, 0});
         },
         kPart},
        {"floating earnings rise",
         [&] {
           floating.transform().SetPosition({1.0f, 1.9f, 0.5f});
         },
         kPart},
        {"floating earnings change", [&] { earning.SetText("+860"); }, kPart},
        {"sparks start",
         [&] {
           sparks.SetActive(true);
           emitter.Advance(0.1f);
         },
         kPart},
        {"the sparks fly on as their emitter moves",
         [&] {
           sparks.transform().SetPosition({1.2f, 0.6f, -1.2f});
           emitter.Advance(0.1f);
         },
         kPart},
        {"a runner leaves a trail",
         [&] {
           runner.SetActive(true);
           trail.Advance(0.05f);
           runner.transform().SetPosition({-0.5f, 0.3f, -2.2f});
           trail.Advance(0.05f);
         },
         kPart},
        {"the trail runs on beside the sparks",
         [&] {
           runner.transform().SetPosition({0.2f, 0.3f, -2});
           trail.Advance(0.05f);
           emitter.Advance(0.05f);
         },
         kPart},
        {"the sparks stop and die out",
         [&] {
           emitter.Stop();
           emitter.Advance(1);
         },
         kPart},
        {"the runner stands still and its trail runs out", [&] { trail.Advance(1); }, kPart},
        {"nothing left to draw", [] {}, kNothing},
        // The set of objects changes: only where the object was (or is) is drawn again.
        {"an object goes", [&] { crate.SetActive(false); }, kPart},
        {"it comes back while another moves",
         [&] {
           crate.SetActive(true);
           stone.transform().SetLocalEulerAngles({0, 35, 0});
         },
         kPart},
        {"a new object comes",
         [&] {
           add("Pebble", {PrimitiveType::Sphere}, Color(0.8f, 0.8f, 0.7f), {-1, 0.3f, 1});
         },
         kPart},
        {"the pole turns on after the regroups (its rectangle carried over)",
         [&] {
           pivot.transform().SetLocalEulerAngles({0, 110, 0});
         },
         kPart},
        {"an object turns see-through",
         [&] {
           Material& material = *crate.GetComponent<MeshRenderer>()->GetMaterial();
           material.SetColor(material.GetColor().WithAlpha(0.5f));
           material.SetTransparent(true);
         },
         kPart},
        {"the camera moves",
         [&] {
           cameraObject.transform().SetPosition({0.5f, 3, -7});
         },
         kAll},
        {"after the camera stopped, the label changes", [&] { label.SetText("Gold 10"); }, kPart},
        {"and the floating earnings go", [&] { floating.SetActive(false); }, kPart},
    };
    for (const Step& step : steps) {
      SCOPED_TRACE(step.change);
      step.apply();
      scene.RunUpdates(); // as a frame would, before it draws
      render(full);
      for (Drawn* partly : {&direct, &copied}) {
        SCOPED_TRACE(partly->how);
        render(*partly);
        EXPECT_EQ(DifferingPixels(partly->pixels, full.pixels), 0);
        const long long redrawn = partly->renderer->LastStats().redrawnPixels;
        const long long screen = static_cast<long long>(size.x) * size.y;
        switch (step.redrawn) {
        case kNothing: EXPECT_EQ(redrawn, 0); break;
        case kPart:
          EXPECT_GT(redrawn, 0);
          EXPECT_LT(redrawn, screen);
          break;
        case kAll: EXPECT_EQ(redrawn, screen); break;
        case kEither: EXPECT_EQ(redrawn, partly == &copied ? screen : 0); break;
        }
      }
    }

    // Steady frames, partial (the unit walks, sparks fly from a moving emitter, the runner's trail follows
    // it) and full (the camera moves too), allocate nothing.
    emitter.Play();
    auto frame = [&](int i, bool cameraMoves) {
      walker.transform().SetPosition({-2.0f + 0.05f * static_cast<float>(i % 20), 0.6f, 0});
      sparks.transform().SetPosition({0.8f + 0.02f * static_cast<float>(i % 20), 0.5f, -1.5f});
      emitter.Advance(0.05f);
      runner.transform().SetPosition({-1.0f + 0.05f * static_cast<float>(i % 20), 0.3f, -2});
      trail.Advance(0.05f);
      if (cameraMoves) {
        cameraObject.transform().SetPosition({0.02f * static_cast<float>(i % 20), 3, -7});
      }
      scene.RunUpdates();
      direct.renderer->Render(size);
      copied.gl.MakeCurrent();
      copied.renderer->Render(size);
      direct.gl.MakeCurrent();
    };
    direct.gl.MakeCurrent();
    for (int i = 0; i < 10; ++i) {
      frame(i, i >= 5);
    }
    support::CountAllocations allocations;
    for (int i = 0; i < 40; ++i) {
      frame(i, i >= 30);
    }
    EXPECT_EQ(allocations.Count(), 0) << "heap allocations in 40 steady frames";
    for (Drawn* d : {&direct, &copied, &full}) { // each renderer goes with its context current
      d->gl.MakeCurrent();
      d->renderer.reset();
    }
  }
  scene.Clear();
}

// A small living scene for the window host's runs: a camera, a light, a floor, a box that walks and a label
// that changes colour every frame, so every frame redraws a little. Uses the built fonts and sprites.
struct SteadyScene {
  explicit SteadyScene(Runtime& runtime) {
    if (const char* binary = std::getenv("MILLSTONE_BINARY_DIR")) {
      RenderAssets::SetRoot(std::string(binary) + "/src/app/resources");
    }
    GameObject& cameraObject = runtime.scene().CreateGameObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.AddComponent<Camera>();
    cameraObject.transform().SetPosition({0, 2, -6});
    cameraObject.transform().LookAt({0, 0.5f, 0});
    runtime.scene().CreateGameObject("Light").AddComponent<Light>();
    runtime.scene().CreateGameObject("Floor").AddComponent<MeshRenderer>(
        Mesh::Primitive({PrimitiveType::Plane, {10, 1, 10}}), Material::Create("floor", Color(0.5f, 0.5f, 0.5f)));
    walker = &runtime.scene().CreateGameObject("Walker");
    walker->AddComponent<MeshRenderer>(Mesh::Primitive({PrimitiveType::Box, {0.5f, 0.5f, 0.5f}}),
                                       Material::Create("yellow", Color(1, 1, 0)));
    walker->AddComponent<BlobShadow>();
    GameObject& canvas = CreateUiObject("Canvas");
    canvas.AddComponent<Canvas>();
    PlaceUi(canvas, "Panel", {20, 300}, {120, 90}).AddComponent<engine::Image>().SetColor(Color(0, 1, 0));
    label = &PlaceUi(canvas, "Label", {20, 600}, {500, 120}).AddComponent<Text>();
    label->SetText("Gold 125");
    label->SetFontSize(80);
  }

  void Step(int frame) {
    walker->transform().SetPosition({-1.0f + 0.04f * static_cast<float>(frame % 50), 0.25f, 0});
    label->SetColor(frame % 2 == 0 ? Color::White() : Color(1, 1, 0));
  }

  GameObject* walker = nullptr;
  Text* label = nullptr;
};

HostOptions SteadyHostOptions(const std::filesystem::path& folder, const std::string& name) {
  HostOptions options;
  options.savePath = (folder / (name + ".db")).string();
  options.width = 160;
  options.height = 240;
  options.fps = 1000; // as fast as the frames go: the checks are per frame, not per second
  options.autosaveSeconds = 0;
  return options;
}

// Among many objects, one that goes or comes is redrawn where it was or is, not the screen nor the
// others: a regroup carries every other object's place over.
TEST_F(RenderSmokeTest, OneObjectOfManyGoingOrComingRedrawsOnlyItsPlace) {
  const glm::ivec2 size{240, 240};
  DirectRun run(size);
  ASSERT_TRUE(run.videoReady) << SDL_GetError();
  Scene& scene = run.scene;
  {
    GlWindow partWindow(size.x, size.y), fullWindow(size.x, size.y);
    ASSERT_NE(partWindow.context, nullptr) << SDL_GetError();
    ASSERT_NE(fullWindow.context, nullptr) << SDL_GetError();
    auto loader = reinterpret_cast<GlRenderer::ProcLoader>(SDL_GL_GetProcAddress);
    partWindow.MakeCurrent();
    auto part = GlRenderer::Create(loader);
    fullWindow.MakeCurrent();
    auto full = GlRenderer::Create(loader);
    ASSERT_TRUE(part && full);
    full->SetPartialRedraw(false);

    GameObject& cameraObject = scene.CreateGameObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.AddComponent<Camera>().backgroundColor = Color(0.2f, 0.3f, 0.6f);
    cameraObject.transform().SetPosition({0, 12, -0.01f});
    cameraObject.transform().LookAt({0, 0, 0});
    scene.CreateGameObject("Light").AddComponent<Light>().transform().SetEulerAngles({50, -30, 0});
    // An 8 x 8 grid of cubes, each with a material of its own made in the opposite order: the pass's order
    // of objects (by material) is not the order they were made in.
    std::vector<std::shared_ptr<Material>> materials;
    for (int i = 0; i < 64; ++i) {
      materials.push_back(Material::Create("cube", Color(0.1f * static_cast<float>(i % 8), 0.6f, 0.3f)));
    }
    std::vector<GameObject*> cubes;
    for (int i = 0; i < 64; ++i) {
      GameObject& cube = scene.CreateGameObject("Cube");
      cube.AddComponent<MeshRenderer>(Mesh::Primitive({PrimitiveType::Box, {0.5f, 0.5f, 0.5f}}), materials[63 - i]);
      cube.transform().SetPosition({static_cast<float>(i % 8) - 3.5f, 0, static_cast<float>(i / 8) - 3.5f});
      cubes.push_back(&cube);
    }
    std::vector<std::uint8_t> partPixels, fullPixels;
    auto render = [&] {
      scene.RunUpdates();
      partWindow.MakeCurrent();
      part->Render(size);
      ASSERT_TRUE(part->ReadPixels(size, partPixels));
      fullWindow.MakeCurrent();
      full->Render(size);
      ASSERT_TRUE(full->ReadPixels(size, fullPixels));
    };
    render(); // the first frame and the off-screen copy's first are drawn in full
    render();
    const long long screen = static_cast<long long>(size.x) * size.y;
    for (const char* change : {"a cube goes", "it comes back"}) {
      SCOPED_TRACE(change);
      cubes[27]->SetActive(!cubes[27]->ActiveSelf());
      render();
      EXPECT_EQ(DifferingPixels(partPixels, fullPixels), 0);
      EXPECT_GT(part->LastStats().redrawnPixels, 0);
      EXPECT_LT(part->LastStats().redrawnPixels, screen / 20) << "a cube covers about a 50th of the screen";
    }
  }
  scene.Clear();
}

// Objects sharing meshes, each turned and stretched by a record of its own, give the picture of the
// same objects whose vertices were placed on the CPU into meshes of their own (the reference, drawn in full),
// and keep giving it while one moves (a partial frame: it is redrawn where it was and where it is), one goes
// and another takes its room, many come at once (the copies are laid out again), a material changes colour
// and glow, and a see-through one moves.
TEST_F(RenderSmokeTest, ObjectsPlacedOnTheGpuLookAsIfPlacedOnTheCpu) {
  const glm::ivec2 size{160, 240};
  DirectRun run(size);
  ASSERT_TRUE(run.videoReady) << SDL_GetError();
  Scene& scene = run.scene;
  {
    GlWindow placedWindow(size.x, size.y), bakedWindow(size.x, size.y);
    ASSERT_NE(placedWindow.context, nullptr) << SDL_GetError();
    ASSERT_NE(bakedWindow.context, nullptr) << SDL_GetError();
    auto loader = reinterpret_cast<GlRenderer::ProcLoader>(SDL_GL_GetProcAddress);
    placedWindow.MakeCurrent();
    auto placed = GlRenderer::Create(loader);
    bakedWindow.MakeCurrent();
    auto baked = GlRenderer::Create(loader);
    ASSERT_TRUE(placed && baked);
    baked->SetPartialRedraw(false);

    GameObject& cameraObject = scene.CreateGameObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.AddComponent<Camera>().backgroundColor = Color(0.2f, 0.3f, 0.6f);
    cameraObject.transform().SetPosition({0, 5, -8});
    cameraObject.transform().LookAt({0, 0.5f, 0});
    Light& light = scene.CreateGameObject("Light").AddComponent<Light>();
    light.transform().SetEulerAngles({40, -30, 0});
    light.ambientColor = Color(0.4f, 0.4f, 0.5f);
    light.groundColor = Color(0.2f, 0.15f, 0.1f);
    scene.CreateGameObject("Floor").AddComponent<MeshRenderer>(Mesh::Primitive({PrimitiveType::Plane, {12, 1, 12}}),
                                                               Material::Create("floor", Color(0.5f, 0.5f, 0.4f)));
    // Each object twice: under one root placed by its transform, under the other baked at the same place.
    GameObject& placedRoot = scene.CreateGameObject("Placed");
    GameObject& bakedRoot = scene.CreateGameObject("Baked");
    auto bake = [](const Mesh& mesh, const glm::mat4& model) {
      std::vector<MeshVertex> vertices = mesh.Vertices();
      for (MeshVertex& v : vertices) {
        v.position = glm::vec3(model * glm::vec4(v.position, 1.0f));
        v.normal = glm::mat3(model) * v.normal;
      }
      return std::make_shared<const Mesh>("baked", std::move(vertices), mesh.Indices());
    };
    const std::vector<std::shared_ptr<const Mesh>> meshes = {
        Mesh::Primitive({PrimitiveType::Sphere, {1, 1, 1}, 0.4f, 1, 10, 6}),
        Mesh::Primitive({PrimitiveType::Box, {0.6f, 0.3f, 0.4f}}),
        Mesh::Primitive({PrimitiveType::Capsule, {1, 1, 1}, 0.2f, 0.9f, 8, 4})};
    std::vector<std::shared_ptr<Material>> materials = {Material::Create("a", Color(0.9f, 0.4f, 0.2f)),
                                                        Material::Create("b", Color(0.3f, 0.8f, 0.4f)),
                                                        Material::Create("c", Color(0.5f, 0.5f, 0.9f))};
    materials[2]->SetEmission(Color(0.2f, 0.1f, 0.0f));
    auto glass = Material::Create("glass", Color(0.6f, 0.9f, 1.0f, 0.5f));
    glass->SetTransparent(true);
    // The reference's objects have materials of their own, so a colour change reaches them the plain way: as
    // new objects.
    std::map<const Material*, std::shared_ptr<Material>> twins;
    auto twinOf = [&](const std::shared_ptr<Material>& material) {
      std::shared_ptr<Material>& twin = twins[material.get()];
      if (!twin) {
        twin = Material::Create("twin", material->GetColor());
        twin->SetEmission(material->Emission());
        twin->SetTransparent(material->Transparent());
      }
      return twin;
    };
    struct Pair {
      GameObject* placed;
      GameObject* baked;
    };
    std::vector<Pair> pairs;
    auto rebake = [&](Pair& pair) {
      const Mesh& mesh = *pair.placed->GetComponent<MeshRenderer>()->GetMesh();
      pair.baked->GetComponent<MeshRenderer>()->SetMesh(bake(mesh, pair.placed->transform().LocalToWorld()));
    };
    auto place = [&](Pair& pair, glm::vec3 at, float turn) {
      Transform& t = pair.placed->transform();
      t.SetLocalPosition(at);
      t.SetLocalEulerAngles({turn * 0.5f, turn, turn * 0.25f});
      t.SetLocalScale({1.0f + 0.01f * turn, 1.3f, 0.8f});
      rebake(pair);
    };
    auto add = [&](size_t shape, std::shared_ptr<Material> material, glm::vec3 at, float turn) {
      Pair pair{&scene.CreateGameObject("Placed", &placedRoot.transform()),
                &scene.CreateGameObject("Baked", &bakedRoot.transform())};
      pair.placed->AddComponent<MeshRenderer>(meshes[shape], material);
      pair.baked->AddComponent<MeshRenderer>(nullptr, twinOf(material));
      place(pair, at, turn);
      pairs.push_back(pair);
    };
    for (int i = 0; i < 12; ++i) {
      add(static_cast<size_t>(i % 3), materials[static_cast<size_t>(i / 3 % 3)],
          {static_cast<float>(i % 4) * 1.6f - 2.4f, 0.5f, static_cast<float>(i / 4) * 1.6f - 1.6f},
          static_cast<float>(i) * 25.0f);
    }
    add(0, glass, {0.3f, 1.6f, -1.0f}, 10.0f);

    std::vector<std::uint8_t> placedPixels, bakedPixels;
    auto render = [&] {
      placedRoot.SetActive(true);
      bakedRoot.SetActive(false);
      scene.RunUpdates();
      placedWindow.MakeCurrent();
      placed->Render(size);
      ASSERT_TRUE(placed->ReadPixels(size, placedPixels));
      placedRoot.SetActive(false);
      bakedRoot.SetActive(true);
      scene.RunUpdates();
      bakedWindow.MakeCurrent();
      baked->Render(size);
      ASSERT_TRUE(baked->ReadPixels(size, bakedPixels));
    };
    // Where the GPU's arithmetic and the CPU's round an edge pixel the other way.
    constexpr int kRoundedEdgePixels = 12;
    const long long screen = static_cast<long long>(size.x) * size.y;
    struct Step {
      const char* change;
      std::function<void()> apply;
      bool partial; // the placed renderer redraws only a part
    };
    const std::vector<Step> steps = {
        {"the first frame", [] {}, false},
        {"the off-screen copy's first", [] {}, false},
        {"one moves and turns",
         [&] {
           place(pairs[5], {0.4f, 0.8f, 0.2f}, 70.0f);
         },
         true},
        {"one goes and another of its mesh takes its room",
         [&] {
           Object::Destroy(pairs[4].placed);
           Object::Destroy(pairs[4].baked);
           scene.ProcessDestroys();
           pairs.erase(pairs.begin() + 4);
           add(1, materials[1], {-2.4f, 0.5f, 2.6f}, 140.0f);
         },
         true},
        {"many come at once",
         [&] {
           for (int i = 0; i < 40; ++i) {
             add(static_cast<size_t>(i % 3), materials[static_cast<size_t>(i % 3)],
                 {static_cast<float>(i % 8) * 0.7f - 2.5f, 1.8f + 0.1f * static_cast<float>(i / 8), 3.0f},
                 static_cast<float>(i) * 9.0f);
           }
         },
         true},
        {"a material changes colour and glow",
         [&] {
           materials[0]->SetColor(Color(0.2f, 0.6f, 0.9f));
           materials[0]->SetEmission(Color(0.1f, 0.1f, 0.3f));
           twins.erase(materials[0].get());
           for (Pair& pair : pairs) {
             if (pair.placed->GetComponent<MeshRenderer>()->GetMaterial() == materials[0]) {
               Object::Destroy(pair.baked);
               pair.baked = &scene.CreateGameObject("Baked", &bakedRoot.transform());
               pair.baked->AddComponent<MeshRenderer>(nullptr, twinOf(materials[0]));
               rebake(pair);
             }
           }
           scene.ProcessDestroys();
         },
         true},
        {"the see-through one moves",
         [&] {
           place(pairs[11], {-0.5f, 1.4f, -1.5f}, 30.0f);
         },
         true},
    };
    for (const Step& step : steps) {
      SCOPED_TRACE(step.change);
      step.apply();
      render();
      EXPECT_LE(DifferingPixels(placedPixels, bakedPixels), kRoundedEdgePixels);
      const long long redrawn = placed->LastStats().redrawnPixels;
      if (step.partial) {
        EXPECT_GT(redrawn, 0);
        EXPECT_LT(redrawn, screen);
      }
    }
    placedWindow.MakeCurrent();
    placed.reset();
    bakedWindow.MakeCurrent();
    baked.reset();
  }
  scene.Clear();
}

// The real host's steady frames — events pumped, the frame run, the scene and the UI redrawn where they
// changed, the swap or the copy of what changed, the pacing wait — make no heap call: off-screen, and in a
// window on a display (the test's own X server in memory when DISPLAY is not set).
TEST_F(RenderSmokeTest, SteadyWindowHostFramesAllocateNothing) {
  std::optional<support::XServer> ownDisplay;
  if (std::getenv("DISPLAY") == nullptr) {
    ownDisplay.emplace(320, 480);
  }
  std::vector<const char*> drivers{"offscreen"};
  if (!ownDisplay || ownDisplay->Ok()) {
    drivers.push_back("x11");
  } else {
    std::cout << "[ note ] only off-screen: " << ownDisplay->Reason() << "\n";
  }
  const auto folder = std::filesystem::temp_directory_path() / ("render-steady-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  for (const char* driver : drivers) {
    SCOPED_TRACE(driver);
    setenv("SDL_VIDEODRIVER", driver, 1);
    if (ownDisplay && ownDisplay->Ok()) {
      setenv("DISPLAY", ownDisplay->Display().c_str(), 1);
    }
    Runtime runtime(SteadyHostOptions(folder, driver));
    ASSERT_TRUE(runtime.Ok());
    SteadyScene scene(runtime);

    // Frames 1-29 warm up (shaders, atlas pages, buffers); 120 frames are counted.
    std::optional<support::CountAllocations> counter;
    long allocations = -1;
    int frames = 0;
    runtime.AddSystem(FramePhase::Updates, [&] {
      scene.Step(++frames);
      if (frames == 30) {
        counter.emplace();
      }
      if (frames == 150) {
        allocations = counter->Count();
        counter.reset();
        runtime.RequestQuit();
      }
    });
    ASSERT_EQ(WindowHost(runtime).Run(), 0);
    EXPECT_EQ(allocations, 0) << "heap allocations in 120 steady frames of the window host";
    runtime.scene().Clear();
  }
  if (ownDisplay) {
    unsetenv("DISPLAY");
  }
  std::filesystem::remove_all(folder);
}

// What the frame drew: the back buffer, top row first, three bytes a pixel.
std::vector<std::uint8_t> DrawnRgb(glm::ivec2 size) {
  using ReadPixels = void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
  const auto read = reinterpret_cast<ReadPixels>(SDL_GL_GetProcAddress("glReadPixels"));
  std::vector<std::uint8_t> rgba(static_cast<size_t>(size.x) * static_cast<size_t>(size.y) * 4);
  read(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  std::vector<std::uint8_t> rgb;
  for (int y = size.y - 1; y >= 0; --y) {
    for (int x = 0; x < size.x; ++x) {
      const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(size.x) + static_cast<size_t>(x)) * 4;
      rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
    }
  }
  return rgb;
}

// On an X server in memory the swap does not wait for a display, so the host stops swapping and copies only
// what each frame changed to the window. At the start of a frame the window must show, pixel for pixel, what
// the last frame drew: after the first swaps, right after the switch, and after many partial frames.
TEST_F(RenderSmokeTest, AWindowThatGetsOnlyTheChangesShowsEveryFrameWhole) {
  support::XServer x(320, 480);
  if (!x.Ok()) {
    GTEST_SKIP() << x.Reason();
  }
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("DISPLAY", x.Display().c_str(), 1);
  const auto folder = std::filesystem::temp_directory_path() / ("render-window-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  LogCapture log;
  {
    Runtime runtime(SteadyHostOptions(folder, "window"));
    ASSERT_TRUE(runtime.Ok());
    SteadyScene scene(runtime);
    const glm::ivec2 size{160, 240};
    int frames = 0;
    int compared = 0;
    runtime.AddSystem(FramePhase::PlatformEvents, [&] {
      ++frames;
      if (frames == 3 || frames == 20 || frames == 21 || frames == 60) {
        const std::vector<std::uint8_t> shown = support::WindowRgb(SDL_GL_GetCurrentWindow(), size.x, size.y);
        const std::vector<std::uint8_t> drawn = DrawnRgb(size);
        ASSERT_EQ(shown.size(), drawn.size());
        int wrong = 0;
        for (size_t i = 0; i < shown.size(); i += 3) {
          wrong += std::equal(&shown[i], &shown[i] + 3, &drawn[i]) ? 0 : 1;
        }
        EXPECT_EQ(wrong, 0) << "pixels the window shows differently from the last frame, at frame " << frames;
        ++compared;
      }
      if (frames == 60) {
        runtime.RequestQuit();
      }
    });
    runtime.AddSystem(FramePhase::Updates, [&] { scene.Step(frames); });
    ASSERT_EQ(WindowHost(runtime).Run(), 0);
    EXPECT_EQ(compared, 4);
    runtime.scene().Clear();
  }
  unsetenv("DISPLAY");
  EXPECT_TRUE(log.Contains("frames now copy only what changed to the window"));
  std::filesystem::remove_all(folder);
}

// Shader programs built in one run are kept in the cache folder and loaded by the next; an entry the driver
// refuses is dropped, built again and kept anew. Every run draws the same pixels.
TEST_F(RenderSmokeTest, ShaderProgramsAreKeptBetweenRunsAndABadEntryIsRebuilt) {
  const glm::ivec2 size{96, 128};
  DirectRun run(size);
  ASSERT_TRUE(run.videoReady) << SDL_GetError();
  const auto cache = std::filesystem::temp_directory_path() / ("render-programs-" + std::to_string(getpid()));
  std::filesystem::remove_all(cache);
  GameObject& cameraObject = run.scene.CreateGameObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.AddComponent<Camera>().backgroundColor = Color(0, 0, 1);
  cameraObject.transform().SetPosition({0, 1, -5});
  cameraObject.transform().LookAt({0, 0, 0});
  run.scene.CreateGameObject("Light").AddComponent<Light>();
  run.scene.CreateGameObject("Box").AddComponent<MeshRenderer>(Mesh::Primitive({PrimitiveType::Box}),
                                                               Material::Create("red", Color(1, 0, 0)));
  GameObject& canvas = CreateUiObject("Canvas");
  canvas.AddComponent<Canvas>();
  PlaceUi(canvas, "Panel", {20, 20}, {200, 100}).AddComponent<engine::Image>().SetColor(Color(0, 1, 0));

  GlWindow gl(size.x, size.y);
  ASSERT_NE(gl.context, nullptr) << SDL_GetError();
  gl.MakeCurrent();
  auto draw = [&](std::vector<std::uint8_t>& pixels) {
    std::unique_ptr<GlRenderer> renderer =
        GlRenderer::Create(reinterpret_cast<GlRenderer::ProcLoader>(SDL_GL_GetProcAddress), cache.string());
    ASSERT_TRUE(renderer);
    renderer->Render(size);
    ASSERT_TRUE(renderer->ReadPixels(size, pixels));
  };
  auto entries = [&] {
    std::map<std::string, std::string> files; // name -> contents
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(cache, error)) {
      std::ifstream file(entry.path(), std::ios::binary);
      files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(file), {});
    }
    return files;
  };

  std::vector<std::uint8_t> built, loaded, rebuilt;
  draw(built);
  const auto kept = entries();
  if (kept.empty()) {
    GTEST_SKIP() << "this driver offers no program binaries";
  }
  EXPECT_EQ(kept.size(), 2u) << "the scene's and the UI's programs";
  for (const auto& [name, bytes] : kept) {
    EXPECT_GT(bytes.size(), 16u) << name;
  }

  {
    LogCapture capture;
    draw(loaded);
    EXPECT_FALSE(capture.Contains(LogLevel::Info, "built again"));
  }
  EXPECT_EQ(entries(), kept) << "loaded, not written again";
  EXPECT_EQ(DifferingPixels(loaded, built), 0);

  const std::string damaged = kept.begin()->first;
  std::ofstream(cache / damaged, std::ios::binary | std::ios::trunc) << "not a program binary at all";
  {
    LogCapture capture;
    draw(rebuilt);
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "does not load here any more; it is built again"));
  }
  EXPECT_EQ(entries(), kept) << "the refused entry is replaced by a good one";
  EXPECT_EQ(DifferingPixels(rebuilt, built), 0);
  run.scene.Clear();
  std::filesystem::remove_all(cache);
}

} // namespace
} // namespace engine

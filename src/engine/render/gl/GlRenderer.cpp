#include "engine/render/GlRenderer.h"

#include <algorithm>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/gl/FrameCache.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlFxPass.h"
#include "engine/render/gl/GlScenePass.h"
#include "engine/render/gl/GlUiCanvases.h"
#include "engine/render/gl/GlUiPass.h"

namespace engine {

namespace {

constexpr Color kNoCameraColor = Color::FromRgb(0x20242C);
constexpr glm::vec4 kWholeScreen{0.0f, 0.0f, 1.0f, 1.0f};
constexpr GLuint64 kFrameWaitNanoseconds = 1'000'000'000; // a driver that never signals does not hang the run

glm::vec3 Rgb(const Color& c, float scale = 1.0f) { return glm::vec3(c.r, c.g, c.b) * scale; }

// The main light's direction and colours, or a plain light from above when the scene has none.
gl::LightState SceneLight() {
  gl::LightState light;
  if (const Light* main = Light::Main()) {
    light.toLight = -main->transform().Forward();
    light.color = Rgb(main->color, std::max(main->intensity, 0.0f));
    light.sky = Rgb(main->ambientColor);
    light.ground = Rgb(main->groundColor);
  } else {
    light.toLight = glm::normalize(glm::vec3(0.3f, 0.8f, -0.5f));
    light.color = glm::vec3(0.75f);
    light.sky = glm::vec3(0.55f);
    light.ground = glm::vec3(0.35f);
  }
  return light;
}

} // namespace

// What every pixel of a frame depends on besides the objects and the UI: a partial frame needs it
// unchanged since the last one.
struct FrameKey {
  glm::mat4 viewProjection{0.0f};
  gl::LightState light;
  Color background;
  glm::ivec2 size{0};
  bool oneClearingCamera = false; // exactly one camera, clearing to a solid colour
  bool operator==(const FrameKey&) const = default;
};

struct GlRenderer::Impl {
  gl::Api api;
  gl::FrameCache cache;
  Damage damage;
  FrameKey lastKey;
  gl::ScenePass scene;
  gl::FxPass fx;
  gl::UiPass ui;
  gl::UiCanvases canvases;
  std::unique_ptr<FontLibrary> fonts;
  RenderStats stats;
  std::vector<Camera*> cameras;
  bool showNoCameraNotice = true;
  bool partialRedraw = true;
  bool framebufferKept = false;           // the host's framebuffer keeps its pixels between frames
  bool framebufferHoldsLastFrame = false; // and a full frame has been drawn into it
  long long framesDrawn = 0;
  GLsync lastFrameDone = nullptr; // signalled when the driver has finished the last frame's commands
  std::string name;
  int noticeKey = 0; // address used as the notice layer's key

  // What a frame is seen through: the view camera (Camera::Main, else the first by depth; null when there
  // is none), its matrix, the scene's light, and the frame's key.
  struct View {
    glm::ivec2 size{0};
    float aspect = 1.0f;
    const Camera* camera = nullptr;
    glm::mat4 viewProjection{1.0f};
    gl::LightState light;
    FrameKey key;
  };

  // The registered cameras by depth, keeping registration order among equals; an insertion sort, as
  // std::stable_sort would allocate a buffer every frame for a handful of cameras.
  void SortCameras() {
    cameras.assign(RenderRegistry::Cameras().begin(), RenderRegistry::Cameras().end());
    const auto byDepth = [](const Camera* a, const Camera* b) { return a->depth < b->depth; };
    for (auto it = cameras.begin(); it != cameras.end(); ++it) {
      std::rotate(std::upper_bound(cameras.begin(), it, *it, byDepth), it, std::next(it));
    }
  }

  // Waits for the frame before this one to be finished, so at most one is queued in the driver.
  void WaitForLastFrame() {
    if (lastFrameDone != nullptr) {
      api.ClientWaitSync(lastFrameDone, GL_SYNC_FLUSH_COMMANDS_BIT, kFrameWaitNanoseconds);
      api.DeleteSync(lastFrameDone);
      lastFrameDone = nullptr;
    }
  }

  [[nodiscard]] View MakeView(glm::ivec2 size) const {
    View view;
    view.size = size;
    view.light = SceneLight();
    view.aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
    view.camera = Camera::Main();
    for (auto it = cameras.begin(); view.camera == nullptr && it != cameras.end(); ++it) {
      view.camera = (*it)->overUi ? nullptr : *it;
    }
    view.viewProjection = view.camera != nullptr
                              ? view.camera->ProjectionMatrix(view.aspect) * view.camera->ViewMatrix()
                              : glm::mat4(1.0f);
    view.key = FrameKey{view.viewProjection, view.light,
                        view.camera != nullptr ? view.camera->backgroundColor : kNoCameraColor, size,
                        cameras.size() == 1 && cameras[0]->clearMode == Camera::ClearMode::SolidColor &&
                            !cameras[0]->overUi && cameras[0]->viewportRect == kWholeScreen};
    return view;
  }

  // What must be drawn again: everything unless the last frame is still shown and nothing but objects and
  // the UI changed, else what the scene, the effects and the canvases moved.
  void TrackDamage(const View& view, bool holdsLastFrame, bool regrouped) {
    damage.Reset(view.size);
    if (!partialRedraw || !holdsLastFrame || regrouped || !view.key.oneClearingCamera || !(view.key == lastKey)) {
      damage.MarkAll();
    }
    lastKey = view.key;
    scene.TrackDamage(view.viewProjection, damage);
    fx.TrackDamage(view.viewProjection, damage);
    canvases.Update(api, ui, *fonts, view.size, view.camera != nullptr ? &view.viewProjection : nullptr, damage, stats);
    stats.redrawnPixels = damage.Area();
  }

  // Each damaged rectangle filled with the background and drawn again with what touches it (when nothing
  // changed, the last frame is shown again as it is).
  void DrawDamaged(const View& view) {
    if (damage.None()) {
      return;
    }
    ui.FillRects(api, damage.Rects(), view.key.background, view.size, stats);
    api.Enable(GL_SCISSOR_TEST);
    scene.Draw(api, ui, view.viewProjection, cameras[0]->transform().Position(), view.light, damage.Rects(), stats);
    fx.Draw(api, ui, view.viewProjection, *cameras[0], damage.Rects(), stats);
    canvases.Draw(api, ui, view.size, &view.viewProjection, damage.Rects(), stats);
    api.Disable(GL_SCISSOR_TEST);
  }

  // The scene camera by camera, then the UI (world-space canvases, then screen-space).
  void DrawFull(const View& view, bool cached) {
    if (view.camera == nullptr) { // nothing under the UI clears the frame
      api.ClearColor(kNoCameraColor.r, kNoCameraColor.g, kNoCameraColor.b, 1.0f);
      api.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (const Camera* camera : cameras) {
      if (!camera->overUi) {
        DrawCamera(*camera, view);
      }
    }
    canvases.Draw(api, ui, view.size, view.camera != nullptr ? &view.viewProjection : nullptr, {}, stats);
    for (const Camera* camera : cameras) {
      if (camera->overUi) {
        DrawCamera(*camera, view);
      }
    }
    if (cached) {
      cache.FullFrameDrawn();
    }
    framebufferHoldsLastFrame = framebufferKept;
  }

  // One camera's view inside its viewport rect (cleared there as its clear mode says); the viewport is the
  // whole framebuffer again afterwards.
  void DrawCamera(const Camera& camera, const View& view) {
    const glm::vec2 extent(view.size);
    const glm::ivec2 low = glm::ivec2(glm::round(glm::clamp(glm::vec2(camera.viewportRect), 0.0f, 1.0f) * extent));
    const glm::ivec2 high = glm::ivec2(
        glm::round(glm::clamp(glm::vec2(camera.viewportRect) + glm::vec2(camera.viewportRect.z, camera.viewportRect.w),
                              0.0f, 1.0f) *
                   extent));
    const glm::ivec2 pixels = high - low;
    if (pixels.x <= 0 || pixels.y <= 0) {
      return;
    }
    const bool whole = pixels == view.size;
    api.Viewport(low.x, low.y, pixels.x, pixels.y);
    if (!whole) {
      api.Enable(GL_SCISSOR_TEST);
      api.Scissor(low.x, low.y, pixels.x, pixels.y);
    }
    switch (camera.clearMode) {
    case Camera::ClearMode::SolidColor:
      api.ClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b, 1.0f);
      api.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case Camera::ClearMode::DepthOnly: api.Clear(GL_DEPTH_BUFFER_BIT); break;
    case Camera::ClearMode::Nothing: break;
    }
    const float aspect = static_cast<float>(pixels.x) / static_cast<float>(pixels.y);
    const glm::mat4 vp =
        &camera == view.camera && whole ? view.viewProjection : camera.ProjectionMatrix(aspect) * camera.ViewMatrix();
    scene.Draw(api, ui, vp, camera.transform().Position(), view.light, {}, stats);
    fx.Draw(api, ui, vp, camera, {}, stats);
    if (!whole) {
      api.Disable(GL_SCISSOR_TEST);
    }
    api.Viewport(0, 0, view.size.x, view.size.y);
  }

  void DrawNoCameraNotice(glm::ivec2 size) {
    gl::UiLayer& layer = ui.LayerFor(&noticeKey);
    const std::uint64_t signature = (static_cast<std::uint64_t>(size.x) << 32) | static_cast<std::uint64_t>(size.y);
    if (layer.Empty() || layer.Signature() != signature) {
      layer.Clear();
      layer.SetSignature(signature);
      const glm::vec2 extent(size);
      const float scale = extent.y / 960.0f; // reference pixels to screen pixels
      const glm::vec2 boxMin{0.0f, extent.y * 0.45f};
      const glm::vec2 boxMax{extent.x, extent.y * 0.55f};
      const gl::AtlasRegion& white = ui.Atlas().White();
      layer.AddQuad(boxMin, boxMax, 0.0f, white.uvMin, white.uvMax, Color::FromRgb(0x343A46),
                    ui.Atlas().PageTexture(white.page));
      TextSettings settings;
      settings.size = 28.0f * scale;
      settings.horizontal = TextSettings::Horizontal::Center;
      settings.vertical = TextSettings::Vertical::Middle;
      settings.color = Color::FromRgb(0xE8ECF2);
      gl::TextStyle style;
      style.shadowColor = Color(0, 0, 0, 0.6f);
      style.shadowOffset = {2.0f * scale, -2.0f * scale};
      ui.AddText(api, layer, *fonts, "No camera renders this scene", {}, settings, boxMin, boxMax, glm::mat4(1.0f),
                 1.0f, true, style, stats);
    }
    const glm::mat4 pixels = glm::ortho(0.0f, static_cast<float>(size.x), 0.0f, static_cast<float>(size.y));
    ui.Draw(api, layer, pixels, false, stats);
  }
};

std::unique_ptr<GlRenderer> GlRenderer::Create(ProcLoader loader, std::string programCacheDir) {
  auto impl = std::make_unique<Impl>();
  if (loader == nullptr || !impl->api.Load(loader)) {
    return nullptr;
  }
  impl->api.programCacheDir = std::move(programCacheDir);
  const auto* version = reinterpret_cast<const char*>(impl->api.GetString(GL_VERSION));
  const auto* device = reinterpret_cast<const char*>(impl->api.GetString(GL_RENDERER));
  impl->name =
      std::string("gl (") + (version != nullptr ? version : "?") + ", " + (device != nullptr ? device : "?") + ")";
  if (!impl->scene.Create(impl->api) || !impl->ui.Create(impl->api)) {
    Log::Error("The GL renderer cannot start on " + impl->name + "; nothing will be drawn");
    impl->scene.Destroy(impl->api);
    impl->ui.Destroy(impl->api);
    return nullptr;
  }
  impl->fonts = std::make_unique<FontLibrary>(FontLibrary::DefaultFaces());
  if (!impl->fonts->Ok()) {
    Log::Warning("No text font could be opened; labels will be blank");
  }
  impl->canvases.Install(*impl->fonts);
  Log::Info("Renderer: " + impl->name);
  return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(impl)));
}

GlRenderer::GlRenderer(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

GlRenderer::~GlRenderer() {
  if (m_impl->lastFrameDone != nullptr) {
    m_impl->api.DeleteSync(m_impl->lastFrameDone);
  }
  m_impl->cache.Destroy(m_impl->api);
  m_impl->canvases.Uninstall();
  m_impl->canvases.Destroy(m_impl->api);
  m_impl->scene.Destroy(m_impl->api);
  m_impl->ui.Destroy(m_impl->api);
}

std::string_view GlRenderer::Name() const { return m_impl->name; }
const RenderStats& GlRenderer::LastStats() const { return m_impl->stats; }
const Damage& GlRenderer::LastDamage() const { return m_impl->damage; }
const FontLibrary& GlRenderer::Fonts() const { return *m_impl->fonts; }
void GlRenderer::SetShowNoCameraNotice(bool show) { m_impl->showNoCameraNotice = show; }
void GlRenderer::SetPartialRedraw(bool enabled) { m_impl->partialRedraw = enabled; }
void GlRenderer::SetFramebufferKept(bool kept) {
  m_impl->framebufferKept = kept;
  m_impl->framebufferHoldsLastFrame = false;
}

void GlRenderer::Render(glm::ivec2 framebufferSize) {
  Impl& r = *m_impl;
  gl::Api& api = r.api;
  r.stats = RenderStats{};
  r.WaitForLastFrame();
  const glm::ivec2 size = glm::max(framebufferSize, glm::ivec2(1));
  // Into the off-screen copy unless the framebuffer keeps its pixels itself. The first frame goes
  // straight to the window: making the copy (and the driver's shader for copying it) would only delay
  // the first picture.
  const bool cached = !r.framebufferKept && r.framesDrawn++ > 0 && r.cache.Bind(api, size);
  const bool holdsLastFrame = r.framebufferKept ? r.framebufferHoldsLastFrame : cached && r.cache.HoldsLastFrame();
  api.Viewport(0, 0, size.x, size.y);
  api.Disable(GL_SCISSOR_TEST);

  // 1. Cameras, light, and what changed since the last frame.
  const bool regrouped = r.scene.Prepare(api, r.stats);
  r.SortCameras();
  const Impl::View view = r.MakeView(size);
  r.TrackDamage(view, holdsLastFrame, regrouped);

  // 2. A partial frame, or 3. a full one.
  if (!r.damage.All()) {
    r.DrawDamaged(view);
  } else {
    r.DrawFull(view, cached);
  }

  // 4. The notice of a scene no camera renders, the copy to the window, the end of the frame.
  if (r.cameras.empty() && r.showNoCameraNotice && !r.canvases.DrewAnything()) {
    r.DrawNoCameraNotice(size);
  }
  if (cached) {
    r.cache.Present(api, size);
  }
  r.ui.EndFrame(api);
  // A frame that drew nothing (at most the copy to the window) leaves nothing to wait for: no fence, so a
  // still screen makes no heap call in the driver either.
  const bool drew = !r.damage.None() || r.stats.drawCalls > 0;
  if (drew) {
    r.lastFrameDone = api.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  }
  api.CheckErrors("frame");
}

bool GlRenderer::ReadPixels(glm::ivec2 size, std::vector<std::uint8_t>& rgba) {
  gl::Api& api = m_impl->api;
  if (size.x <= 0 || size.y <= 0) {
    Log::Error("Cannot read pixels of an empty framebuffer");
    return false;
  }
  const size_t stride = static_cast<size_t>(size.x) * 4;
  rgba.resize(stride * static_cast<size_t>(size.y));
  api.PixelStorei(GL_PACK_ALIGNMENT, 1);
  api.ReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  if (!api.CheckErrors("read pixels")) {
    return false;
  }
  // GL reads bottom row first; callers want the top row first.
  std::vector<std::uint8_t> row(stride);
  for (int y = 0; y < size.y / 2; ++y) {
    std::uint8_t* top = &rgba[static_cast<size_t>(y) * stride];
    std::uint8_t* bottom = &rgba[static_cast<size_t>(size.y - 1 - y) * stride];
    std::memcpy(row.data(), top, stride);
    std::memcpy(top, bottom, stride);
    std::memcpy(bottom, row.data(), stride);
  }
  for (size_t i = 3; i < rgba.size(); i += 4) {
    rgba[i] = 255; // the window shows the colour; alpha left by blending is not part of the picture
  }
  return true;
}

} // namespace engine

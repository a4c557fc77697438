/*
 * Turns the UI canvases into quad layers and redraws as little of them as it can. Each frame
 * Update() comes first: it reduces every canvas it will draw to a list of keys, rebuilds the layer
 * of a canvas whose keys differ from last time, and adds the screen rectangles of changed graphics
 * to the damage. Draw() then uploads the rebuilt layers and draws the list Update() left, either
 * whole or just the graphics touching each damaged region. The cache per canvas links the two:
 * keys, quad ranges and rectangles run parallel to the canvas's list of graphics.
 */
#include "engine/render/gl/GlUiCanvases.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/render/NineSlice.h"
#include "engine/render/gl/FrameCache.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::gl {

namespace {

// The weights add up to 1, so white gives 1.0, pure red about 0.21 and pure blue about 0.07.
// AddLabel compares the result with 0.6 to tell light text from dark.
float Luminance(const Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

TextSettings::Horizontal ToLayout(HorizontalAlign align) {
  switch (align) {
  case HorizontalAlign::Left: return TextSettings::Horizontal::Left;
  case HorizontalAlign::Center: return TextSettings::Horizontal::Center;
  case HorizontalAlign::Right: return TextSettings::Horizontal::Right;
  }
  return TextSettings::Horizontal::Left;
}

TextSettings::Vertical ToLayout(VerticalAlign align) {
  switch (align) {
  case VerticalAlign::Top: return TextSettings::Vertical::Top;
  case VerticalAlign::Middle: return TextSettings::Vertical::Middle;
  case VerticalAlign::Bottom: return TextSettings::Vertical::Bottom;
  }
  return TextSettings::Vertical::Top;
}

// The 1.0 in w lets the matrix's translation apply; a local point lies in the element's plane, z =
// 0.
glm::vec3 Place(const glm::mat4& world, glm::vec2 local) { return glm::vec3(world * glm::vec4(local, 0.0f, 1.0f)); }

// Corners of a local rect in layer space: top left, top right, bottom right, bottom left.
void Corners(const glm::mat4& world, glm::vec2 min, glm::vec2 max, glm::vec3 (&out)[4]) {
  // Local y grows upwards, so max.y is the top edge. AddImage's texture coordinates rely on this
  // corner order.
  out[0] = Place(world, {min.x, max.y});
  out[1] = Place(world, {max.x, max.y});
  out[2] = Place(world, {max.x, min.y});
  out[3] = Place(world, {min.x, min.y});
}

} // namespace

// Gives Text a way to measure strings with the same font library that draws them. The function
// keeps a pointer to fonts, so the library must outlive it, until Uninstall() replaces it. The
// width is the plain sum of the codepoints' advances; the font name is ignored.
void UiCanvases::Install(const FontLibrary& fonts) {
  const FontLibrary* library = &fonts;
  Text::SetMeasureFunction([library](std::string_view utf8, float fontSize, std::string_view /*font*/) {
    // Kept between calls so that measuring does not allocate each time; one buffer per thread, so
    // threads do not share it.
    static thread_local std::u32string codepoints;
    codepoints.clear();
    DecodeUtf8(utf8, codepoints);
    float width = 0;
    for (char32_t c : codepoints) {
      width += library->Advance(c, fontSize);
    }
    return width;
  });
  m_installed = true;
}

// Clears the measure function only if Install() set it here, and a second call does nothing.
void UiCanvases::Uninstall() {
  if (m_installed) {
    Text::SetMeasureFunction({});
    m_installed = false;
  }
}

// Frees the textures of sprites that did not go into the atlas and forgets all canvas caches, so
// the next Update() builds each canvas again. The sprites found by SpriteFor() stay.
void UiCanvases::Destroy(Api& api) {
  for (auto& [id, texture] : m_bigTextures) {
    api.DeleteTextures(1, &texture.id);
  }
  m_bigTextures.clear();
  m_caches.clear();
  m_spareCaches.clear();
}

// Resolves a sprite name once and remembers the answer. A bare name is looked up in "UI"; a path
// is taken below "Atlas/", so "icons/gem" becomes "Atlas/icons/gem" while "Atlas/icons/gem" stays
// as it is.
std::shared_ptr<Sprite> UiCanvases::SpriteFor(const std::string& path) {
  auto found = m_sprites.find(path);
  if (found != m_sprites.end()) {
    return found->second;
  }
  std::shared_ptr<Sprite> sprite = path.find('/') == std::string::npos ? SpriteLibrary::Load("UI", path)
                                   : path.rfind("Atlas/", 0) == 0      ? SpriteLibrary::LoadPath(path)
                                                                       : SpriteLibrary::LoadPath("Atlas/" + path);
  if (!sprite) {
    Log::Warning("The image sprite '" + path + "' cannot be drawn; the image shows its colour");
  }
  // A failed lookup is remembered too, as null: the warning appears once per path and the load is
  // not tried again every rebuild.
  m_sprites.emplace(path, sprite);
  return sprite;
}

// Prefers the shared atlas, whose pages let many images use one texture. A sprite the atlas does
// not take gets a texture of its own, kept by Texture::Id, with coordinates that span all of it.
GLuint UiCanvases::TextureFor(Api& api, UiPass& pass, Sprite& sprite, glm::vec2& uvTopLeft, glm::vec2& uvBottomRight,
                              RenderStats& stats) {
  Texture& texture = *sprite.GetTexture();
  if (const AtlasRegion* region = pass.Atlas().Sprite(api, texture, &stats.uploads)) {
    uvTopLeft = region->uvMin;
    uvBottomRight = region->uvMax;
    return pass.Atlas().PageTexture(region->page);
  }
  uvTopLeft = {0, 0};
  uvBottomRight = {1, 1};
  auto found = m_bigTextures.find(texture.Id());
  if (found != m_bigTextures.end()) {
    return found->second.id;
  }
  BigTexture big;
  big.source = sprite.GetTexture();
  if (const ImageData* pixels = texture.Pixels()) {
    big.id = UploadRgbaTexture(api, *pixels, GL_LINEAR, GL_CLAMP_TO_EDGE, "sprite texture upload");
    // The CPU pixels are given up once uploaded; later calls find the entry in m_bigTextures and
    // do not need them.
    texture.ReleasePixels();
    ++stats.uploads;
  }
  m_bigTextures.emplace(texture.Id(), big);
  return big.id;
}

// Update() decides whether to rebuild by comparing these keys, so whatever AddImage() or
// AddLabel() reads from a graphic has to show in its key. A new drawn property left out here would
// change without the screen following.
void UiCanvases::MakeKeys(const Canvas& canvas, std::vector<GraphicKey>& keys) const {
  // Keys are rewritten in place: their texts keep the buffers of earlier frames, so a steady frame
  // allocates nothing here.
  const auto& graphics = canvas.Graphics();
  keys.resize(graphics.size());
  for (size_t i = 0; i < graphics.size(); ++i) {
    const CanvasGraphic& entry = graphics[i];
    GraphicKey& key = keys[i];
    key.graphic = entry.graphic;
    key.world = entry.graphic->transform().LocalToWorld();
    key.rect = entry.localRect;
    key.color = entry.graphic->DrawColor(entry.alpha);
    key.content.clear();
    key.numbers = glm::vec4(0.0f);
    key.extra = 0;
    const std::uint8_t kind = entry.graphic->Kind();
    if (kind == KindOf(UiKind::Image)) {
      const auto* image = static_cast<const Image*>(entry.graphic);
      key.content.assign(image->Sprite());
      key.numbers = image->Border();
      // Packs four values into one float without overlap: an amount from 0 to 1, then type in
      // steps of 2, method in steps of 8 and origin in steps of 16. Amount 0.5 with type 2, method
      // 1 and origin 0 gives 0.5 + 4 + 8 = 12.5.
      key.extra = image->FillAmount() + 2.0f * static_cast<float>(image->Type()) +
                  8.0f * static_cast<float>(image->GetFillMethod()) +
                  16.0f * static_cast<float>(image->GetFillOrigin());
    } else if (kind == KindOf(UiKind::Text)) {
      const auto* text = static_cast<const Text*>(entry.graphic);
      key.content.assign(text->GetText());
      // The zero between text and font keeps pairs apart that would otherwise join to the same
      // string, such as "ab" + "c" and "a" + "bc".
      key.content += '\0';
      key.content += text->Font();
      key.numbers = {text->FontSize(), text->LineSpacing(), static_cast<float>(text->HorizontalAlignment()),
                     static_cast<float>(text->VerticalAlignment())};
      key.extra = text->RichText() ? 1.0f : 0.0f;
    }
  }
}

void UiCanvases::AddImage(Api& api, UiPass& pass, UiLayer& layer, const CanvasGraphic& entry, RenderStats& stats) {
  const auto& image = static_cast<const Image&>(*entry.graphic);
  const Color color = image.DrawColor(entry.alpha);
  const glm::mat4& world = image.transform().LocalToWorld();
  glm::vec2 min = entry.localRect.min;
  glm::vec2 max = entry.localRect.max;
  // An empty or fully transparent image adds no quads; Build() then records an empty range for it.
  if (max.x <= min.x || max.y <= min.y || color.a <= 0.0f) {
    return;
  }
  std::shared_ptr<Sprite> sprite = image.Sprite().empty() ? nullptr : SpriteFor(image.Sprite());
  // Starts from the atlas's white texel, so an image without a sprite, or whose sprite failed to
  // load, is drawn in its plain colour by the same shader.
  glm::vec2 uvTopLeft = pass.Atlas().White().uvMin;
  glm::vec2 uvBottomRight = pass.Atlas().White().uvMax;
  GLuint texture = pass.Atlas().PageTexture(pass.Atlas().White().page);
  if (sprite) {
    texture = TextureFor(api, pass, *sprite, uvTopLeft, uvBottomRight, stats);
  }
  // Maps a fraction of the sprite (0..1, y up) to texture coordinates (v down).
  auto uvAt = [&](glm::vec2 f) {
    // Flips y: with v from 0.25 (top) to 0.5 (bottom), f.y = 0 gives 0.5 and f.y = 1 gives 0.25.
    return glm::vec2(uvTopLeft.x + f.x * (uvBottomRight.x - uvTopLeft.x),
                     uvBottomRight.y - f.y * (uvBottomRight.y - uvTopLeft.y));
  };
  auto quad = [&](glm::vec2 qMin, glm::vec2 qMax, glm::vec2 fMin, glm::vec2 fMax) {
    glm::vec3 corners[4];
    Corners(world, qMin, qMax, corners);
    layer.AddQuad(corners, uvAt({fMin.x, fMax.y}), uvAt({fMax.x, fMin.y}), color, texture);
  };
  if (sprite && image.Type() == ImageType::Sliced) {
    const glm::vec4& b = image.Border();
    // One positive side is enough for the image's own border to replace the sprite's entirely; the
    // two are not mixed side by side.
    const SpriteBorder border =
        (b.x > 0 || b.y > 0 || b.z > 0 || b.w > 0) ? SpriteBorder{b.x, b.y, b.z, b.w} : sprite->Border();
    const SliceResult slices = NineSlice(min, max, sprite->Size(), border, 1.0f);
    for (int i = 0; i < slices.count; ++i) {
      const SliceQuad& q = slices.quads[static_cast<size_t>(i)];
      quad(q.min, q.max, q.spriteMin, q.spriteMax);
    }
    return;
  }
  glm::vec2 fMin{0.0f}, fMax{1.0f};
  if (image.Type() == ImageType::Filled) {
    // The rectangle and the texture range are cut by the same fraction, so the sprite is uncovered
    // rather than squeezed. From 10 to 110 with amount 0.25, origin Start draws 10 to 35 with
    // fractions 0 to 0.25; the other origin draws 85 to 110 with 0.75 to 1.
    const float amount = image.FillAmount();
    const int axis = image.GetFillMethod() == FillMethod::Horizontal ? 0 : 1;
    const float length = max[axis] - min[axis];
    if (image.GetFillOrigin() == FillOrigin::Start) {
      max[axis] = min[axis] + length * amount;
      fMax[axis] = amount;
    } else {
      min[axis] = max[axis] - length * amount;
      fMin[axis] = 1.0f - amount;
    }
    if (amount <= 0.0f) {
      return;
    }
  }
  quad(min, max, fMin, fMax);
}

void UiCanvases::AddLabel(Api& api, UiPass& pass, UiLayer& layer, const CanvasGraphic& entry, const FontLibrary& fonts,
                          bool screenSpace, float referenceScale, RenderStats& stats) {
  const auto& text = static_cast<const Text&>(*entry.graphic);
  const Color color = text.DrawColor(entry.alpha);
  if (text.GetText().empty() || color.a <= 0.0f) {
    return;
  }
  const glm::mat4& world = text.transform().LocalToWorld();
  // Screen pixels per local unit: the element's scale on screen, or for world canvases one reference pixel.
  const float scaleX = glm::length(glm::vec3(world[0]));
  const float pixelScale = screenSpace ? scaleX : referenceScale;
  m_spans.clear();
  const std::string& plain = text.PlainText();
  for (const TextRun& run : text.Runs()) {
    // The spans are views into the text's own plain string, good only while it is unchanged, which
    // covers this call. Runs differ in size here, not in colour.
    m_spans.push_back({std::string_view(plain).substr(static_cast<size_t>(run.begin), static_cast<size_t>(run.length)),
                       run.fontSize, color});
  }
  if (m_spans.empty()) {
    return;
  }
  TextSettings settings;
  settings.size = text.FontSize();
  settings.color = color;
  settings.horizontal = ToLayout(text.HorizontalAlignment());
  settings.vertical = ToLayout(text.VerticalAlignment());
  settings.wrap = true;
  // The toolkit's line spacing is a multiple of the font size; ours of the face's own line height.
  const float faceLine = fonts.LineHeight(std::max(text.FontSize(), 1.0f));
  // Spacing 1.2 at size 20 asks for 24 units; with a face line of 25 the factor is 24 / 25 = 0.96.
  // A face without a line height falls back to 1.
  settings.lineSpacing = faceLine > 0 ? text.LineSpacing() * text.FontSize() / faceLine : 1.0f;
  TextStyle style;
  // Light text gets a dark outline, whose opacity follows the text's so that both fade together.
  if (Luminance(color) > 0.6f) {
    style.outlineColor = Color(0.05f, 0.05f, 0.08f, 0.6f * color.a);
  }
  // The off-diagonal terms are near zero when the element is not turned in its plane.
  const bool upright = std::abs(world[0][1]) < 1e-4f && std::abs(world[1][0]) < 1e-4f;
  pass.AddText(api, layer, fonts, {}, m_spans, settings, entry.localRect.min, entry.localRect.max, world, pixelScale,
               screenSpace && upright, style, stats);
}

// Fills the layer in the canvas's graphic order and notes where each graphic's quads begin.
// Graphic i owns quads firstQuads[i] up to firstQuads[i + 1], hence the extra entry at the end.
// One image, a hidden label and a nine-quad image give 0, 1, 1, 10.
void UiCanvases::Build(Api& api, UiPass& pass, UiLayer& layer, CanvasCache& cache, const Canvas& canvas,
                       const FontLibrary& fonts, bool screenSpace, float referenceScale, RenderStats& stats) {
  layer.Clear();
  cache.firstQuads.clear();
  for (const CanvasGraphic& entry : canvas.Graphics()) {
    cache.firstQuads.push_back(layer.QuadCount());
    if (entry.graphic->Kind() == KindOf(UiKind::Image)) {
      AddImage(api, pass, layer, entry, stats);
    } else if (entry.graphic->Kind() == KindOf(UiKind::Text)) {
      AddLabel(api, pass, layer, entry, fonts, screenSpace, referenceScale, stats);
    }
  }
  cache.firstQuads.push_back(layer.QuadCount());
}

// Finds each graphic's screen rectangle from its quads. A null matrix means the layer is already
// in pixels. A graphic without bounds still gets a default rectangle, which keeps rects parallel
// to the keys.
void UiCanvases::Measure(const UiLayer& layer, CanvasCache& cache, const glm::mat4* worldViewProjection,
                         glm::ivec2 screen) {
  cache.rects.clear();
  for (size_t i = 0; i + 1 < cache.firstQuads.size(); ++i) {
    glm::vec3 min, max;
    ScreenRect rect;
    if (layer.Bounds(cache.firstQuads[i], cache.firstQuads[i + 1], min, max)) {
      rect = worldViewProjection == nullptr ? ScreenRect::OfPixels(min, max, screen)
                                            : ScreenRect::OfBox(min, max, *worldViewProjection, screen);
    }
    cache.rects.push_back(rect);
  }
}

void UiCanvases::AddChanges(const std::vector<GraphicKey>& oldKeys, const std::vector<ScreenRect>& oldRects,
                            const CanvasCache& now, Damage& damage) {
  // The graphics are matched by position; a canvas whose list changed length damages all of both.
  const bool sameList = oldKeys.size() == now.keys.size() && oldRects.size() == now.rects.size();
  for (size_t i = 0; i < std::max(oldRects.size(), now.rects.size()); ++i) {
    if (sameList && oldKeys[i] == now.keys[i]) {
      continue;
    }
    // Both places count: the old one to clear what was there, the new one to show what is there
    // now.
    if (i < oldRects.size()) {
      damage.Add(oldRects[i]);
    }
    if (i < now.rects.size()) {
      damage.Add(now.rects[i]);
    }
  }
}

// A null worldViewProjection leaves out world canvases, which are then treated below like canvases
// that stopped drawing.
void UiCanvases::Update(Api& api, UiPass& pass, const FontLibrary& fonts, glm::ivec2 framebufferSize,
                        const glm::mat4* worldViewProjection, Damage& damage, RenderStats& stats) {
  m_drewAnything = false;
  m_drawList.clear();
  const glm::vec2 screen(framebufferSize);
  if (Canvas::ScreenSize() != screen) {
    // The size is set before UpdateAll(), and the graphics lists are read after it.
    Canvas::SetScreenSize(screen);
  }
  Canvas::UpdateAll();
  // With a reference height of 1080, a 2160 pixel screen gives 2 and a 720 pixel one stays at 1.
  const float referenceScale = std::max(screen.y / Canvas::DefaultReferenceResolution.y, 1.0f);
  for (auto& [canvas, cache] : m_caches) {
    cache.used = false;
  }
  for (Canvas* canvas : Canvas::DrawOrder()) {
    const bool screenSpace = canvas->IsScreenSpace();
    if (!screenSpace && worldViewProjection == nullptr) {
      continue;
    }
    CanvasCache& cache = CacheFor(canvas);
    cache.used = true;
    MakeKeys(*canvas, cache.scratchKeys);
    UiLayer& layer = pass.LayerFor(canvas);
    // An empty layer is built again each time; if its keys and list are unchanged, AddChanges()
    // adds no damage for it.
    if (cache.scratchKeys != cache.keys || cache.framebuffer != framebufferSize || layer.Empty()) {
      std::swap(cache.keys, cache.scratchKeys); // scratchKeys: the old keys now
      std::swap(cache.rects, cache.scratchRects);
      cache.framebuffer = framebufferSize;
      Build(api, pass, layer, cache, *canvas, fonts, screenSpace, referenceScale, stats);
      Measure(layer, cache, screenSpace ? nullptr : worldViewProjection, framebufferSize);
      AddChanges(cache.scratchKeys, cache.scratchRects, cache, damage);
    } else if (!screenSpace && damage.All()) {
      // World quads do not depend on the camera, so a new view needs only new rectangles, not a
      // rebuild.
      Measure(layer, cache, worldViewProjection, framebufferSize); // the camera may have moved
    }
    // The pointer to the cache stays good because the map's nodes do not move when others are
    // inserted or extracted; the list holds until the next Update() or Destroy().
    m_drawList.push_back({&layer, &cache, screenSpace});
    m_drewAnything = m_drewAnything || !layer.Empty();
  }
  // Canvases that stopped drawing leave their graphics' pixels to repaint (and are rebuilt in full
  // when they come back); canvases that are gone are forgotten.
  const auto order = Canvas::DrawOrder();
  for (auto it = m_caches.begin(); it != m_caches.end();) {
    CanvasCache& cache = it->second;
    if (cache.used) {
      ++it;
      continue;
    }
    for (const ScreenRect& rect : cache.rects) {
      damage.Add(rect);
    }
    // With the rectangles gone, later frames add no more damage for a hidden canvas, and on its
    // return the differing list lengths make AddChanges() damage all its graphics.
    cache.rects.clear();
    cache.framebuffer = glm::ivec2(0); // built again in full if it comes back (its keys keep their texts' storage)
    // The key is only compared as an address, since the canvas may no longer exist. The iterator
    // moves on before the node is extracted, which would invalidate it.
    if (std::find(order.begin(), order.end(), it->first) == order.end()) {
      m_spareCaches.push_back(m_caches.extract(it++));
    } else {
      ++it;
    }
  }
}

// Reuses the map node of a canvas that is gone, if there is one, so its buffers serve the new
// canvas. Such a node arrives with no rectangles and a zero framebuffer size, which forces a full
// build.
UiCanvases::CanvasCache& UiCanvases::CacheFor(const Canvas* canvas) {
  auto found = m_caches.find(canvas);
  if (found != m_caches.end()) {
    return found->second;
  }
  if (m_spareCaches.empty()) {
    return m_caches[canvas];
  }
  Caches::node_type node = std::move(m_spareCaches.back());
  m_spareCaches.pop_back();
  node.key() = canvas;
  return m_caches.insert(std::move(node)).position->second;
}

// Follows Update() in the same frame, and needs a worldViewProjection whenever Update() had one,
// because the list may then hold world canvases.
void UiCanvases::Draw(Api& api, UiPass& pass, glm::ivec2 framebufferSize, const glm::mat4* worldViewProjection,
                      std::span<const ScreenRect> regions, RenderStats& stats) {
  const glm::vec2 screen(framebufferSize);
  // Maps pixels with the origin at the bottom left; the wide depth range keeps elements shifted in
  // z from being clipped.
  const glm::mat4 pixels = glm::ortho(0.0f, screen.x, 0.0f, screen.y, -10000.0f, 10000.0f);
  pass.UploadChanged(api, stats); // the canvases rebuilt by Update, in one upload
  pass.BeginRun();                // one canvas after another: state is set once, not per canvas
  // Region by region, every canvas in its order inside each: the regions do not overlap, so this draws
  // what canvas by canvas would, with one scissor box per region instead of one per canvas and region (a
  // new box costs the driver a heap call at the next draw).
  ForEachRegion(api, regions, [&](const ScreenRect* region) {
    for (const Drawn& drawn : m_drawList) {
      const glm::mat4& transform = drawn.screenSpace ? pixels : *worldViewProjection;
      if (region == nullptr) {
        pass.Draw(api, *drawn.layer, transform, !drawn.screenSpace, stats);
        continue;
      }
      // The graphics touching the region, neighbours joined.
      const CanvasCache& cache = *drawn.cache;
      m_quadSpans.clear();
      for (size_t i = 0; i < cache.rects.size(); ++i) {
        // Unchanged graphics that touch the region are drawn too, since the region's pixels are
        // made anew from everything that covers them.
        if (!region->Intersects(cache.rects[i])) {
          continue;
        }
        const int first = cache.firstQuads[i];
        const int count = cache.firstQuads[i + 1] - first;
        // With quads starting at 0, 1, 1, 10, touching graphics 0 and 2 gives {0, 1} and then, as
        // 0 + 1 equals the next start, one span {0, 10}. The empty graphic between them does not
        // break the run.
        if (!m_quadSpans.empty() && m_quadSpans.back().firstQuad + m_quadSpans.back().quadCount == first) {
          m_quadSpans.back().quadCount += count;
        } else if (count > 0) {
          m_quadSpans.push_back({first, count});
        }
      }
      pass.DrawSpans(api, *drawn.layer, transform, !drawn.screenSpace, m_quadSpans, stats);
    }
  });
  pass.EndRun(api);
}

} // namespace engine::gl

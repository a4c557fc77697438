/*
 * Measures and rasterises single glyphs through SDL_ttf, taking each codepoint from the first face
 * in a list that has it. Faces open on first use and are then switched between pixel sizes, so
 * each query goes through Impl::Open to get the font at the size it needs. Advances, face choices
 * and line metrics are cached, failures included. Text sizes are rounded to whole pixels for
 * SDL_ttf and the results scaled back. The process-wide start and stop of SDL_ttf is counted under
 * a mutex; the faces and caches have no lock, and even const methods change them, so a library
 * serves one thread at a time.
 */
#include "engine/render/FontLibrary.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/render/RenderAssets.h"

namespace engine {

namespace {

// SDL_ttf is started once for the whole process: font libraries of runs on several threads share it.
std::mutex g_ttfMutex;
int g_ttfUsers = 0; // guarded by g_ttfMutex

// Where Debian's font packages put our faces, for runs from a tree whose build did not copy them.
std::string SystemFontPath(const std::string& file) {
  // Only the file name counts in the system folders: "Fonts/Loma.ttf" is looked up as "Loma.ttf".
  const std::string name = std::filesystem::path(file).filename().string();
  for (const char* folder :
       {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/truetype/wqy/", "/usr/share/fonts/truetype/tlwg/"}) {
    std::string candidate = std::string(folder) + name;
    // The error_code overload reports an unreadable folder as not found instead of throwing.
    std::error_code ec;
    if (std::filesystem::exists(candidate, ec)) {
      return candidate;
    }
  }
  return {};
}

// The size fills the upper 32 bits and the codepoint the lower, so the same letter at 16 and 17
// pixels gets two entries.
std::uint64_t Key(char32_t codepoint, int size) {
  return (static_cast<std::uint64_t>(size) << 32) | static_cast<std::uint64_t>(codepoint);
}

} // namespace

struct FontLibrary::Impl {
  struct Face {
    std::string file;
    // Must stay in place and unchanged while font is open. The constructor therefore adds all
    // faces before it opens the first, as growing the vector would move them.
    std::string bytes; // the file's contents when it is not on disk (SDL_ttf reads them in place)
    TTF_Font* font = nullptr;
    int size = 0; // the pixel size the font is set to now
    // Set at the first attempt, so a face that failed is neither tried nor logged again.
    bool tried = false;
  };
  struct LineMetrics {
    float ascent = 0;
    float lineSkip = 0;
  };

  std::vector<Face> faces;
  bool ttfReady = false;
  mutable std::unordered_map<std::uint64_t, float> advances;  // (size, codepoint) -> pixels
  mutable std::unordered_map<std::uint64_t, int> faceOfGlyph; // (0, codepoint) -> face index, -1 none
  mutable std::unordered_map<int, LineMetrics> lineMetrics;   // by pixel size

  // Returns the face set to this size, or null. The font is shared between sizes: the pointer
  // holds for the requested size only until the next Open of the same face, so callers open again
  // just before they measure or draw.
  TTF_Font* Open(size_t index, int size) {
    Face& face = faces[index];
    if (!face.tried) {
      face.tried = true;
      if (!ttfReady) {
        return nullptr;
      }
      std::string path = RenderAssets::Describe(face.file);
      if (std::optional<std::string> onDisk = RenderAssets::DiskPath(face.file)) {
        path = *onDisk;
        face.font = TTF_OpenFontIndex(onDisk->c_str(), size, 0); // FreeType reads the file as glyphs need it
      } else if (std::optional<std::string> bytes = RenderAssets::Read(face.file); bytes && !bytes->empty()) {
        face.bytes = std::move(*bytes);
        SDL_RWops* rw = SDL_RWFromConstMem(face.bytes.data(), static_cast<int>(face.bytes.size()));
        // The 1 hands rw to SDL_ttf, which closes it even when opening fails. The 0 picks the
        // first face of a collection (.ttc).
        face.font = rw != nullptr ? TTF_OpenFontIndexRW(rw, 1, size, 0) : nullptr;
      } else if (std::string system = SystemFontPath(face.file); !system.empty()) {
        Log::Warning("Font " + path + " is missing (the build copies it from the font packages); using " + system);
        path = system;
        face.font = TTF_OpenFontIndex(system.c_str(), size, 0);
      }
      if (face.font == nullptr) {
        Log::Error("Cannot open the font " + path + ": " + SDL_GetError() +
                   " (run scripts/install-deps.sh and rebuild; text falls back to the other faces)");
        face.bytes.clear();
        return nullptr;
      }
      TTF_SetFontHinting(face.font, TTF_HINTING_LIGHT);
      face.size = size;
    }
    if (face.font != nullptr && face.size != size) {
      // On failure face.size keeps its old value, so the next call for this size tries again.
      if (TTF_SetFontSize(face.font, size) < 0) {
        Log::Error("Cannot set the font " + face.file + " to " + std::to_string(size) + " px: " + SDL_GetError());
        return nullptr;
      }
      face.size = size;
    }
    return face.font;
  }

  // The face that draws the codepoint: the first that has it, else the first that opens.
  int FaceFor(char32_t codepoint, int size) {
    // The key has no size, because which glyphs a face holds does not depend on it.
    auto found = faceOfGlyph.find(codepoint);
    if (found != faceOfGlyph.end()) {
      return found->second;
    }
    int chosen = -1;
    for (size_t i = 0; i < faces.size(); ++i) {
      TTF_Font* font = Open(i, size);
      if (font == nullptr) {
        continue;
      }
      // Remembers the first face that opens as the fallback: if faces 0 and 2 open and neither has
      // the glyph, 0 is chosen and draws its missing-glyph shape.
      if (chosen < 0) {
        chosen = static_cast<int>(i);
      }
      if (TTF_GlyphIsProvided32(font, codepoint) != 0) {
        chosen = static_cast<int>(i);
        break;
      }
    }
    faceOfGlyph.emplace(codepoint, chosen);
    return chosen;
  }

  const LineMetrics& Lines(int size) {
    auto found = lineMetrics.find(size);
    if (found != lineMetrics.end()) {
      return found->second;
    }
    LineMetrics metrics{static_cast<float>(size) * 0.8f, static_cast<float>(size) * 1.2f};
    for (size_t i = 0; i < faces.size(); ++i) {
      if (TTF_Font* font = Open(i, size)) {
        metrics = {static_cast<float>(TTF_FontAscent(font)), static_cast<float>(TTF_FontLineSkip(font))};
        break;
      }
    }
    // The reference stays valid as the map grows: unordered_map does not move its elements on a
    // rehash.
    return lineMetrics.emplace(size, metrics).first->second;
  }
};

FontLibrary::FontLibrary(std::vector<std::string> faceFiles) : m_impl(std::make_unique<Impl>()) {
  {
    const std::lock_guard lock(g_ttfMutex);
    if (g_ttfUsers == 0 && TTF_WasInit() == 0 && TTF_Init() < 0) {
      Log::Error(std::string("Cannot start SDL_ttf: ") + SDL_GetError() + "; text will not be drawn");
    } else {
      // Only libraries that found SDL_ttf running are counted; ttfReady makes the destructor give
      // back just those.
      ++g_ttfUsers;
      m_impl->ttfReady = true;
    }
  }
  for (std::string& file : faceFiles) {
    m_impl->faces.push_back({std::move(file), {}, nullptr, 0, false});
  }
  // Opened at once because Ok() only looks at the first face's font and does not open it.
  if (!m_impl->faces.empty()) {
    m_impl->Open(0, 16);
  }
}

FontLibrary::~FontLibrary() {
  // Fonts must be closed before the last user's TTF_Quit, which frees what they depend on.
  for (Impl::Face& face : m_impl->faces) {
    if (face.font != nullptr) {
      TTF_CloseFont(face.font);
    }
  }
  const std::lock_guard lock(g_ttfMutex);
  if (m_impl->ttfReady && --g_ttfUsers == 0) {
    TTF_Quit();
  }
}

std::vector<std::string> FontLibrary::DefaultFaces() {
  return {"Fonts/DejaVuSans.ttf", "Fonts/wqy-microhei.ttc", "Fonts/Loma.ttf"};
}

bool FontLibrary::Ok() const { return !m_impl->faces.empty() && m_impl->faces.front().font != nullptr; }

namespace {
// Rounds, then clamps: 13.4 becomes 13, 0.2 becomes 1 and 700 becomes 512.
int PixelSize(float size) { return std::clamp(static_cast<int>(std::lround(size)), 1, 512); }
// Makes up for the rounding: 13.4 measured at 13 pixels is scaled by about 1.03, so layout follows
// the exact size.
float Scale(float size, int pixels) { return size / static_cast<float>(pixels); }
} // namespace

float FontLibrary::Advance(char32_t codepoint, float size) const {
  const int pixels = PixelSize(size);
  const std::uint64_t key = Key(codepoint, pixels);
  // The cache holds unscaled whole-pixel advances, so sizes 13 and 13.4 share an entry and each
  // applies its own scale.
  auto found = m_impl->advances.find(key);
  if (found != m_impl->advances.end()) {
    return found->second * Scale(size, pixels);
  }
  float advance = static_cast<float>(pixels) * 0.5f; // no face: a fixed advance keeps layout going
  const int face = m_impl->FaceFor(codepoint, pixels);
  if (face >= 0) {
    // FaceFor may have answered from its cache, with the face still set to another size.
    TTF_Font* font = m_impl->Open(static_cast<size_t>(face), pixels);
    int minX = 0, maxX = 0, minY = 0, maxY = 0, glyphAdvance = 0;
    if (font != nullptr && TTF_GlyphMetrics32(font, codepoint, &minX, &maxX, &minY, &maxY, &glyphAdvance) == 0) {
      advance = static_cast<float>(glyphAdvance);
    }
  }
  m_impl->advances.emplace(key, advance);
  return advance * Scale(size, pixels);
}

bool FontLibrary::HasGlyph(char32_t codepoint) const {
  // Asks the faces directly, since FaceFor also returns a fallback face that lacks the glyph.
  for (size_t i = 0; i < m_impl->faces.size(); ++i) {
    TTF_Font* font = m_impl->Open(i, 16);
    if (font != nullptr && TTF_GlyphIsProvided32(font, codepoint) != 0) {
      return true;
    }
  }
  return false;
}

float FontLibrary::LineHeight(float size) const {
  const int pixels = PixelSize(size);
  return m_impl->Lines(pixels).lineSkip * Scale(size, pixels);
}

float FontLibrary::Ascent(float size) const {
  const int pixels = PixelSize(size);
  return m_impl->Lines(pixels).ascent * Scale(size, pixels);
}

bool FontLibrary::Rasterize(char32_t codepoint, int pixelSize, GlyphBitmap& out) const {
  // Cleared first, so a failed call never leaves the previous glyph in out.
  out = GlyphBitmap{};
  pixelSize = std::clamp(pixelSize, 1, 512);
  const int face = m_impl->FaceFor(codepoint, pixelSize);
  if (face < 0 || codepoint == U' ' || codepoint == U'\t') {
    return false;
  }
  TTF_Font* font = m_impl->Open(static_cast<size_t>(face), pixelSize);
  if (font == nullptr) {
    return false;
  }
  int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
  if (TTF_GlyphMetrics32(font, codepoint, &minX, &maxX, &minY, &maxY, &advance) < 0) {
    return false;
  }
  // Drawn in white, blended: the alpha channel alone carries the coverage.
  SDL_Surface* surface = TTF_RenderGlyph32_Blended(font, codepoint, SDL_Color{255, 255, 255, 255});
  if (surface == nullptr) {
    return false; // glyphs with no outline (spaces of other scripts) render nothing
  }
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) < 0) {
    Log::Error(std::string("Cannot read a glyph bitmap: ") + SDL_GetError());
    SDL_FreeSurface(surface);
    return false;
  }
  // The surface is one line high: its top row is the ascent line; the pen starts where the glyph's
  // left side bearing allows (SDL_ttf shifts glyphs that reach left of the pen into the surface).
  const SDL_PixelFormat* format = surface->format;
  const int ascent = TTF_FontAscent(font);
  // A glyph with minX -2 has its pen at column 2 of the surface; otherwise the pen is at column 0.
  const int penX = std::max(0, -minX);
  // The box starts inside out, so a surface without ink fails the x1 >= x0 test below.
  int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
  auto alphaAt = [&](int x, int y) {
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
    std::uint32_t pixel = 0;
    // memcpy reads the pixel without assuming that the row is aligned for 32 bits.
    std::memcpy(&pixel, row + static_cast<ptrdiff_t>(x) * 4, 4);
    return static_cast<std::uint8_t>((pixel & format->Amask) >> format->Ashift);
  };
  const bool fourBytes = format->BytesPerPixel == 4;
  for (int y = 0; fourBytes && y < surface->h; ++y) {
    for (int x = 0; x < surface->w; ++x) {
      if (alphaAt(x, y) != 0) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
    }
  }
  if (x1 >= x0 && y1 >= y0) {
    out.width = x1 - x0 + 1;
    out.height = y1 - y0 + 1;
    // left counts from the pen and top upwards from the baseline: with penX 2, ink from column 0
    // gives left -2; with ascent 15, ink from row 4 gives top 11.
    out.left = x0 - penX;
    out.top = ascent - y0;
    out.coverage.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    for (int y = 0; y < out.height; ++y) {
      for (int x = 0; x < out.width; ++x) {
        // Rows are packed without the surface's pitch, top row first.
        out.coverage[static_cast<size_t>(y) * static_cast<size_t>(out.width) + static_cast<size_t>(x)] =
            alphaAt(x0 + x, y0 + y);
      }
    }
  }
  if (SDL_MUSTLOCK(surface)) {
    SDL_UnlockSurface(surface);
  }
  SDL_FreeSurface(surface);
  return out.width > 0;
}

} // namespace engine

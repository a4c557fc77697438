#include "engine/render/Damage.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

constexpr int kGrowPixels = 2;  // covers edge pixels the rasteriser rounds outwards, and anti-aliased text
constexpr int kAlignPixels = 8; // the rasteriser works in blocks: block-aligned rectangles leave fewer part-filled

int AlignDown(int v) {
  return v >= 0 ? v / kAlignPixels * kAlignPixels : -((-v + kAlignPixels - 1) / kAlignPixels) * kAlignPixels;
}
int AlignUp(int v) { return -AlignDown(-v); }

ScreenRect Clip(ScreenRect r, glm::ivec2 screen) {
  r.x0 = std::clamp(r.x0, 0, screen.x);
  r.x1 = std::clamp(r.x1, 0, screen.x);
  r.y0 = std::clamp(r.y0, 0, screen.y);
  r.y1 = std::clamp(r.y1, 0, screen.y);
  return r;
}

constexpr int kMaxInsertSteps = 256; // far more than any real frame needs; a guard, not a limit

// The parts of r outside cut (r and cut overlap): up to four rectangles, bands above and below, then the
// sides of the middle band.
template <typename Out> void Subtract(const ScreenRect& r, const ScreenRect& cut, Out&& out) {
  if (cut.y1 < r.y1) {
    out(ScreenRect{r.x0, cut.y1, r.x1, r.y1});
  }
  if (r.y0 < cut.y0) {
    out(ScreenRect{r.x0, r.y0, r.x1, cut.y0});
  }
  const int y0 = std::max(r.y0, cut.y0), y1 = std::min(r.y1, cut.y1);
  if (r.x0 < cut.x0) {
    out(ScreenRect{r.x0, y0, cut.x0, y1});
  }
  if (cut.x1 < r.x1) {
    out(ScreenRect{cut.x1, y0, r.x1, y1});
  }
}

bool Contains(const ScreenRect& outer, const ScreenRect& inner) {
  return outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && inner.x1 <= outer.x1 && inner.y1 <= outer.y1;
}

long long OverlapArea(const ScreenRect& a, const ScreenRect& b) {
  return ScreenRect{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)}.Area();
}

int Floor(float v) { return static_cast<int>(std::floor(std::clamp(v, -1e6f, 1e6f))); }
int Ceil(float v) { return static_cast<int>(std::ceil(std::clamp(v, -1e6f, 1e6f))); }

} // namespace

ScreenRect ScreenRect::Union(const ScreenRect& o) const {
  if (Empty()) {
    return o;
  }
  if (o.Empty()) {
    return *this;
  }
  return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

ScreenRect ScreenRect::OfBox(const glm::vec3& min, const glm::vec3& max, const glm::mat4& viewProjection,
                             glm::ivec2 screen) {
  glm::vec2 lo(std::numeric_limits<float>::max());
  glm::vec2 hi(std::numeric_limits<float>::lowest());
  for (int corner = 0; corner < 8; ++corner) {
    const glm::vec3 p{(corner & 1) != 0 ? max.x : min.x, (corner & 2) != 0 ? max.y : min.y,
                      (corner & 4) != 0 ? max.z : min.z};
    const glm::vec4 clip = viewProjection * glm::vec4(p, 1.0f);
    if (!(clip.w > 1e-4f)) { // behind the eye (or NaN): its projection is meaningless
      return {0, 0, screen.x, screen.y};
    }
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    const glm::vec2 pixel = (ndc * 0.5f + 0.5f) * glm::vec2(screen);
    lo = glm::min(lo, pixel);
    hi = glm::max(hi, pixel);
  }
  return OfPixels(lo, hi, screen);
}

ScreenRect ScreenRect::OfPixels(glm::vec2 min, glm::vec2 max, glm::ivec2 screen) {
  if (!(min.x <= max.x && min.y <= max.y)) {
    return {};
  }
  return Clip(
      {Floor(min.x) - kGrowPixels, Floor(min.y) - kGrowPixels, Ceil(max.x) + kGrowPixels, Ceil(max.y) + kGrowPixels},
      screen);
}

void Damage::Reset(glm::ivec2 screen) {
  m_rects.clear();
  m_rects.reserve(kMaxRects + 8); // room past the limit before a merge: no heap call in a frame
  m_pending.reserve(64);
  m_screen = screen;
  m_all = false;
}

void Damage::Add(const ScreenRect& rect) {
  const ScreenRect clipped =
      rect.Empty() ? rect
                   : Clip({AlignDown(rect.x0), AlignDown(rect.y0), AlignUp(rect.x1), AlignUp(rect.y1)}, m_screen);
  if (m_all || clipped.Empty()) {
    return;
  }
  if (!Insert(clipped)) {
    m_all = true;
    m_rects.clear();
    return;
  }
  while (m_rects.size() > kMaxRects) {
    MergeCheapestPair();
  }
  const double screenArea = static_cast<double>(m_screen.x) * m_screen.y;
  if (static_cast<double>(Area()) >= kMostOfTheScreen * screenArea) {
    m_all = true;
    m_rects.clear();
  }
}

bool Damage::Insert(const ScreenRect& rect) {
  m_pending.clear();
  m_pending.push_back(rect);
  for (int steps = 0; !m_pending.empty(); ++steps) {
    if (steps == kMaxInsertSteps) {
      return false;
    }
    const ScreenRect piece = m_pending.back();
    m_pending.pop_back();
    const auto other =
        std::find_if(m_rects.begin(), m_rects.end(), [&](const ScreenRect& r) { return r.Intersects(piece); });
    if (other == m_rects.end()) {
      m_rects.push_back(piece);
      continue;
    }
    if (Contains(*other, piece)) {
      continue;
    }
    const ScreenRect box = other->Union(piece);
    const long long waste = box.Area() - (other->Area() + piece.Area() - OverlapArea(*other, piece));
    if (waste <= kMergeWastePixels) {
      m_rects.erase(other); // the box may overlap others in turn: it is placed like a new rectangle
      m_pending.push_back(box);
    } else {
      Subtract(piece, *other, [&](const ScreenRect& part) { m_pending.push_back(part); });
    }
  }
  return true;
}

void Damage::MergeOverlapping() {
  // Merging can make a rectangle overlap one it missed before: repeat until nothing overlaps.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < m_rects.size() && !merged; ++i) {
      for (size_t j = i + 1; j < m_rects.size(); ++j) {
        if (m_rects[i].Intersects(m_rects[j])) {
          m_rects[i] = m_rects[i].Union(m_rects[j]);
          m_rects.erase(m_rects.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
          break;
        }
      }
    }
  }
}

void Damage::MergeCheapestPair() {
  // The pair whose union adds the fewest pixels to redraw.
  size_t bestI = 0, bestJ = 1;
  long long bestWaste = std::numeric_limits<long long>::max();
  for (size_t i = 0; i < m_rects.size(); ++i) {
    for (size_t j = i + 1; j < m_rects.size(); ++j) {
      const long long waste = m_rects[i].Union(m_rects[j]).Area() - m_rects[i].Area() - m_rects[j].Area();
      if (waste < bestWaste) {
        bestWaste = waste;
        bestI = i;
        bestJ = j;
      }
    }
  }
  m_rects[bestI] = m_rects[bestI].Union(m_rects[bestJ]);
  m_rects.erase(m_rects.begin() + static_cast<std::ptrdiff_t>(bestJ));
  MergeOverlapping();
}

bool Damage::Touches(const ScreenRect& rect) const {
  return m_all || std::any_of(m_rects.begin(), m_rects.end(), [&](const ScreenRect& r) { return r.Intersects(rect); });
}

long long Damage::Area() const {
  if (m_all) {
    return static_cast<long long>(m_screen.x) * m_screen.y;
  }
  long long area = 0;
  for (const ScreenRect& r : m_rects) {
    area += r.Area(); // the rectangles never overlap
  }
  return area;
}

} // namespace engine

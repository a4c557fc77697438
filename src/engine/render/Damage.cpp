#include "engine/render/Damage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace engine {

namespace {

constexpr int kGrowPixels = 2;  // covers edge pixels the rasteriser rounds outwards, and anti-aliased text
constexpr int kAlignPixels = 8; // the rasteriser works in blocks: block-aligned rectangles leave fewer part-filled

int AlignDown(int v) {
  // Integer division rounds toward zero, so negative values need their own branch: 13 gives 8, and
  // -3 gives -8 rather than 0.
  return v >= 0 ? v / kAlignPixels * kAlignPixels : -((-v + kAlignPixels - 1) / kAlignPixels) * kAlignPixels;
}
int AlignUp(int v) { return -AlignDown(-v); }

// A rectangle wholly off the screen collapses onto an edge and becomes Empty().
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

// Disjoint rectangles that share a stretch of edge.
bool Adjoins(const ScreenRect& a, const ScreenRect& b) {
  const bool sideBySide = (a.x1 == b.x0 || b.x1 == a.x0) && a.y0 < b.y1 && b.y0 < a.y1;
  const bool stacked = (a.y1 == b.y0 || b.y1 == a.y0) && a.x0 < b.x1 && b.x0 < a.x1;
  return sideBySide || stacked;
}

// Converting a float beyond the range of int is undefined, and points close to the eye project
// very far out, hence the clamp first.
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
    // One such corner is enough to give up on the box, since the other corners would then bound
    // too small an area.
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
  // Written as a negation so that NaN fails it too and yields an empty rectangle.
  if (!(min.x <= max.x && min.y <= max.y)) {
    return {};
  }
  // With two pixels of growth, 10.2 to 20.5 becomes 8 to 23.
  return Clip(
      {Floor(min.x) - kGrowPixels, Floor(min.y) - kGrowPixels, Ceil(max.x) + kGrowPixels, Ceil(max.y) + kGrowPixels},
      screen);
}

ScreenHull ScreenHull::OfBox(const glm::vec3& min, const glm::vec3& max, const glm::mat4& matrix, glm::ivec2 screen) {
  ScreenHull hull;
  std::array<glm::vec2, 8> corners{};
  for (int corner = 0; corner < 8; ++corner) {
    const glm::vec3 p{(corner & 1) != 0 ? max.x : min.x, (corner & 2) != 0 ? max.y : min.y,
                      (corner & 4) != 0 ? max.z : min.z};
    const glm::vec4 clip = matrix * glm::vec4(p, 1.0f);
    if (!(clip.w > 1e-4f)) { // behind the eye (or NaN): its projection is meaningless
      hull.whole = true;
      return hull;
    }
    const glm::vec2 pixel = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * glm::vec2(screen);
    corners[static_cast<size_t>(corner)] = glm::clamp(pixel, glm::vec2(-1e6f), glm::vec2(1e6f));
  }
  // The convex hull (Andrew's monotone chain), counter-clockwise.
  std::sort(corners.begin(), corners.end(),
            [](const glm::vec2& a, const glm::vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  const auto turn = [](const glm::vec2& o, const glm::vec2& a, const glm::vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  std::array<glm::vec2, 17> chain{};
  int k = 0;
  for (const glm::vec2& p : corners) {
    while (k >= 2 && turn(chain[static_cast<size_t>(k - 2)], chain[static_cast<size_t>(k - 1)], p) <= 0) {
      --k;
    }
    chain[static_cast<size_t>(k++)] = p;
  }
  for (int i = 6, lower = k + 1; i >= 0; --i) {
    const glm::vec2& p = corners[static_cast<size_t>(i)];
    while (k >= lower && turn(chain[static_cast<size_t>(k - 2)], chain[static_cast<size_t>(k - 1)], p) <= 0) {
      --k;
    }
    chain[static_cast<size_t>(k++)] = p;
  }
  hull.count = std::clamp(k - 1, 1, 8); // the last point is the first again
  std::copy_n(chain.begin(), hull.count, hull.points.begin());
  return hull;
}

ScreenRect ScreenHull::Bounds(glm::ivec2 screen) const {
  if (whole) {
    return {0, 0, screen.x, screen.y};
  }
  if (count == 0) {
    return {};
  }
  glm::vec2 lo = points[0], hi = points[0];
  for (int i = 1; i < count; ++i) {
    lo = glm::min(lo, points[static_cast<size_t>(i)]);
    hi = glm::max(hi, points[static_cast<size_t>(i)]);
  }
  return ScreenRect::OfPixels(lo, hi, screen);
}

void Damage::Reset(glm::ivec2 screen) {
  m_rects.clear();
  m_rects.reserve(kMaxRects + 8); // room past the limit before a merge: no heap call in a frame
  m_pending.reserve(64);
  m_screen = screen;
  m_blockCount = (glm::max(screen, glm::ivec2(0)) + (kAlignPixels - 1)) / kAlignPixels;
  m_blocks.assign(static_cast<size_t>(m_blockCount.x) * static_cast<size_t>(m_blockCount.y), 0);
  m_open.reserve(static_cast<size_t>(m_blockCount.x));
  m_closed.reserve(static_cast<size_t>(m_blockCount.x));
  m_resolved = true;
  m_all = false;
}

void Damage::MarkBlocks(int row, int column0, int column1) {
  if (row < 0 || row >= m_blockCount.y) {
    return;
  }
  column0 = std::max(column0, 0);
  column1 = std::min(column1, m_blockCount.x);
  if (column0 >= column1) {
    return;
  }
  std::uint8_t* blocks = &m_blocks[static_cast<size_t>(row) * static_cast<size_t>(m_blockCount.x)];
  std::fill(blocks + column0, blocks + column1, std::uint8_t{1});
  m_resolved = false;
}

void Damage::Add(const ScreenRect& rect) {
  const ScreenRect clipped =
      rect.Empty() ? rect
                   : Clip({AlignDown(rect.x0), AlignDown(rect.y0), AlignUp(rect.x1), AlignUp(rect.y1)}, m_screen);
  if (m_all || clipped.Empty()) {
    return;
  }
  for (int row = clipped.y0 / kAlignPixels; row * kAlignPixels < clipped.y1; ++row) {
    MarkBlocks(row, clipped.x0 / kAlignPixels, (clipped.x1 + kAlignPixels - 1) / kAlignPixels);
  }
}

void Damage::Add(const ScreenHull& hull) {
  if (m_all || (hull.count == 0 && !hull.whole)) {
    return;
  }
  const ScreenRect bounds = hull.Bounds(m_screen); // grown and clipped
  if (hull.whole || bounds.Empty()) {
    Add(bounds);
    return;
  }
  // Row by row of blocks: the outline's extent within the row (grown as a rectangle is). A convex outline
  // meets a band of rows along its edges, so the ends of the edges' parts inside the band bound it.
  const auto grow = static_cast<float>(kGrowPixels);
  for (int row = bounds.y0 / kAlignPixels; row * kAlignPixels < bounds.y1; ++row) {
    const float bandLow = static_cast<float>(row * kAlignPixels) - grow;
    const float bandHigh = static_cast<float>((row + 1) * kAlignPixels) + grow;
    float xLow = std::numeric_limits<float>::max(), xHigh = std::numeric_limits<float>::lowest();
    for (int i = 0; i < hull.count; ++i) {
      glm::vec2 a = hull.points[static_cast<size_t>(i)];
      glm::vec2 b = hull.points[static_cast<size_t>((i + 1) % hull.count)];
      if (a.y > b.y) {
        std::swap(a, b);
      }
      if (b.y < bandLow || a.y > bandHigh) {
        continue;
      }
      float xa = a.x, xb = b.x;
      if (b.y - a.y > 1e-6f) {
        const float t0 = std::max(0.0f, (bandLow - a.y) / (b.y - a.y));
        const float t1 = std::min(1.0f, (bandHigh - a.y) / (b.y - a.y));
        xa = a.x + t0 * (b.x - a.x);
        xb = a.x + t1 * (b.x - a.x);
      }
      xLow = std::min({xLow, xa, xb});
      xHigh = std::max({xHigh, xa, xb});
    }
    if (xLow <= xHigh) {
      MarkBlocks(row, AlignDown(Floor(xLow) - kGrowPixels) / kAlignPixels,
                 AlignUp(Ceil(xHigh) + kGrowPixels) / kAlignPixels);
    }
  }
}

long long Damage::Unmarked(const ScreenRect& rect) const {
  // Block-aligned but for the screen's far edges, whose part-blocks count whole.
  const int c0 = rect.x0 / kAlignPixels, r0 = rect.y0 / kAlignPixels;
  const int c1 = (rect.x1 + kAlignPixels - 1) / kAlignPixels, r1 = (rect.y1 + kAlignPixels - 1) / kAlignPixels;
  const auto at = [this](int c, int r) {
    return m_sums[static_cast<size_t>(r) * static_cast<size_t>(m_blockCount.x + 1) + static_cast<size_t>(c)];
  };
  const long long marked = at(c1, r1) - at(c0, r1) - at(c1, r0) + at(c0, r0);
  return std::max(0LL, rect.Area() - marked * kAlignPixels * kAlignPixels);
}

void Damage::Resolve() const {
  if (m_resolved) {
    return;
  }
  m_resolved = true;
  m_rects.clear();
  if (m_all) {
    return;
  }
  // Marked blocks below and left of each block corner, for the waste of a box in one look.
  const size_t stride = static_cast<size_t>(m_blockCount.x) + 1;
  m_sums.assign(stride * (static_cast<size_t>(m_blockCount.y) + 1), 0);
  for (int r = 0; r < m_blockCount.y; ++r) {
    int rowSum = 0;
    for (int c = 0; c < m_blockCount.x; ++c) {
      rowSum += m_blocks[static_cast<size_t>(r) * static_cast<size_t>(m_blockCount.x) + static_cast<size_t>(c)];
      m_sums[(static_cast<size_t>(r) + 1) * stride + static_cast<size_t>(c) + 1] =
          m_sums[static_cast<size_t>(r) * stride + static_cast<size_t>(c) + 1] + rowSum;
    }
  }
  // Runs of marked blocks, row by row; a run equal to one of the row below goes on as its rectangle.
  // Finished rectangles (in pixels) are placed among the others as they come.
  bool failed = false;
  const auto place = [&](const ScreenRect& blocks) {
    if (failed) {
      return;
    }
    const ScreenRect pixels{blocks.x0 * kAlignPixels, blocks.y0 * kAlignPixels,
                            std::min(blocks.x1 * kAlignPixels, m_screen.x),
                            std::min(blocks.y1 * kAlignPixels, m_screen.y)};
    if (!Insert(pixels)) {
      failed = true;
      return;
    }
    while (m_rects.size() > kMaxRects) {
      MergeCheapestPair();
    }
  };
  m_open.clear();
  for (int row = 0; row <= m_blockCount.y; ++row) {
    m_closed.clear(); // the runs of this row, as rectangles going on
    if (row < m_blockCount.y) {
      const std::uint8_t* blocks = &m_blocks[static_cast<size_t>(row) * static_cast<size_t>(m_blockCount.x)];
      for (int c = 0; c < m_blockCount.x;) {
        if (blocks[c] == 0) {
          ++c;
          continue;
        }
        const int begin = c;
        while (c < m_blockCount.x && blocks[c] != 0) {
          ++c;
        }
        const auto below = std::find_if(m_open.begin(), m_open.end(),
                                        [&](const ScreenRect& r) { return r.x0 == begin && r.x1 == c && r.y1 == row; });
        if (below != m_open.end()) {
          below->y1 = row + 1;
          m_closed.push_back(*below);
          below->y1 = -1; // taken
        } else {
          m_closed.push_back({begin, row, c, row + 1});
        }
      }
    }
    for (const ScreenRect& r : m_open) {
      if (r.y1 == row) { // not continued: done
        place(r);
      }
    }
    std::swap(m_open, m_closed);
  }
  const double screenArea = static_cast<double>(m_screen.x) * m_screen.y;
  long long area = 0;
  for (const ScreenRect& r : m_rects) {
    area += r.Area();
  }
  if (failed || static_cast<double>(area) >= kMostOfTheScreen * screenArea) {
    m_all = true;
    m_rects.clear();
  }
}

bool Damage::Insert(const ScreenRect& rect) const {
  m_pending.clear();
  m_pending.push_back({rect, true});
  for (int steps = 0; !m_pending.empty(); ++steps) {
    if (steps == kMaxInsertSteps) {
      return false;
    }
    const Piece piece = m_pending.back();
    m_pending.pop_back();
    const ScreenRect& r = piece.rect;
    const auto other =
        std::find_if(m_rects.begin(), m_rects.end(), [&](const ScreenRect& o) { return o.Intersects(r); });
    if (other == m_rects.end()) {
      // A neighbour it shares an edge with (the mask's runs do) joins it when the box round both wastes
      // little. Parts cut off by another rectangle join none: they would be cut again, round and round.
      const auto neighbour =
          !piece.joins ? m_rects.end() : std::find_if(m_rects.begin(), m_rects.end(), [&](const ScreenRect& o) {
            return Adjoins(o, r) && Unmarked(o.Union(r)) <= kMergeWastePixels;
          });
      if (neighbour != m_rects.end()) {
        const ScreenRect box = neighbour->Union(r);
        m_rects.erase(neighbour);
        m_pending.push_back({box, true});
      } else {
        m_rects.push_back(r);
      }
      continue;
    }
    if (Contains(*other, r)) {
      continue;
    }
    const ScreenRect box = other->Union(r);
    if (Unmarked(box) <= kMergeWastePixels) {
      m_rects.erase(other); // the box may overlap others in turn: it is placed like a new rectangle
      m_pending.push_back({box, true});
    } else {
      Subtract(r, *other, [&](const ScreenRect& part) { m_pending.push_back({part, false}); });
    }
  }
  return true;
}

void Damage::MergeOverlapping() const {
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

void Damage::MergeCheapestPair() const {
  // The pair whose union adds the fewest pixels to redraw.
  size_t bestI = 0, bestJ = 1;
  long long bestWaste = std::numeric_limits<long long>::max();
  for (size_t i = 0; i < m_rects.size(); ++i) {
    for (size_t j = i + 1; j < m_rects.size(); ++j) {
      const long long waste = Unmarked(m_rects[i].Union(m_rects[j])) - Unmarked(m_rects[i]) - Unmarked(m_rects[j]);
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

bool Damage::All() const {
  Resolve();
  return m_all;
}

bool Damage::None() const {
  Resolve();
  return !m_all && m_rects.empty();
}

std::span<const ScreenRect> Damage::Rects() const {
  Resolve();
  return m_rects;
}

bool Damage::Touches(const ScreenRect& rect) const {
  Resolve();
  return m_all || std::any_of(m_rects.begin(), m_rects.end(), [&](const ScreenRect& r) { return r.Intersects(rect); });
}

long long Damage::Area() const {
  Resolve();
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

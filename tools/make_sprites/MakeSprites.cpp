// make_sprites: draws Millstone Mine's UI art — the flat rounded panel and the icons — into PNG files
// under an atlas folder, with the panel's nine-slice border in the folder's borders.txt.
//
//   make_sprites resources/Atlas      writes resources/Atlas/UI/<name>.png and resources/Atlas/UI/borders.txt
//   make_sprites --icon packaging/icons
//                                     writes the application icon, <folder>/hicolor/<n>x<n>/apps/millstone.png
//                                     for each size the desktop's icon theme asks for (16 to 512)
//
// Every picture is a few filled shapes (circles, rounded boxes, polygons, thick lines) blended in order,
// each pixel sampled 4x4 times so edges are smooth. Shapes are given on a 0..1 square, y down. The panel
// is white so an image's colour tints it; the icons carry their own colours. Exit code 0 when every file
// was written, 1 otherwise (each failure is reported).
#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Rgba {
  float r, g, b, a;
};

constexpr Rgba Hex(unsigned rgb, float a = 1.0f) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
          static_cast<float>(rgb & 0xFF) / 255.0f, a};
}

struct Point {
  float x, y;
};

// A shape answers whether a point of the unit square is inside it.
using Shape = std::function<bool(float x, float y)>;

float SegmentDistance(Point p, Point a, Point b) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float length2 = dx * dx + dy * dy;
  const float t = length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0f, 1.0f) : 0.0f;
  const float ex = p.x - (a.x + t * dx), ey = p.y - (a.y + t * dy);
  return std::sqrt(ex * ex + ey * ey);
}

Shape Circle(Point c, float r) {
  return [=](float x, float y) { return (x - c.x) * (x - c.x) + (y - c.y) * (y - c.y) <= r * r; };
}

Shape Ellipse(Point c, float rx, float ry) {
  return
      [=](float x, float y) { return ((x - c.x) * (x - c.x)) / (rx * rx) + ((y - c.y) * (y - c.y)) / (ry * ry) <= 1; };
}

Shape Ring(Point c, float outer, float inner) {
  return [=](float x, float y) {
    const float d2 = (x - c.x) * (x - c.x) + (y - c.y) * (y - c.y);
    return d2 <= outer * outer && d2 >= inner * inner;
  };
}

Shape RoundedBox(Point min, Point max, float radius) {
  return [=](float x, float y) {
    const float cx = std::clamp(x, min.x + radius, max.x - radius);
    const float cy = std::clamp(y, min.y + radius, max.y - radius);
    return x >= min.x && x <= max.x && y >= min.y && y <= max.y &&
           (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
  };
}

// Even-odd fill of a closed polygon, grown by `grow` (for outlines).
Shape Polygon(std::vector<Point> points, float grow = 0.0f) {
  return [points = std::move(points), grow](float x, float y) {
    bool inside = false;
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      const Point a = points[i], b = points[j];
      if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) {
        inside = !inside;
      }
      if (grow > 0 && SegmentDistance({x, y}, a, b) <= grow) {
        return true;
      }
    }
    return inside;
  };
}

Shape Line(Point a, Point b, float width) {
  return [=](float x, float y) { return SegmentDistance({x, y}, a, b) <= width * 0.5f; };
}

Shape Union(std::vector<Shape> shapes) {
  return [shapes = std::move(shapes)](float x, float y) {
    return std::any_of(shapes.begin(), shapes.end(), [&](const Shape& s) { return s(x, y); });
  };
}

class Picture {
public:
  explicit Picture(int size) : m_size(size), m_pixels(static_cast<size_t>(size) * static_cast<size_t>(size)) {}

  // Blends colour over the picture where the shape covers each pixel (4x4 samples per pixel).
  void Fill(const Shape& shape, Rgba color) {
    constexpr int kSamples = 4;
    for (int py = 0; py < m_size; ++py) {
      for (int px = 0; px < m_size; ++px) {
        int hits = 0;
        for (int sy = 0; sy < kSamples; ++sy) {
          for (int sx = 0; sx < kSamples; ++sx) {
            const float x =
                (static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kSamples) / static_cast<float>(m_size);
            const float y =
                (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSamples) / static_cast<float>(m_size);
            hits += shape(x, y) ? 1 : 0;
          }
        }
        if (hits == 0) {
          continue;
        }
        const float a = color.a * static_cast<float>(hits) / (kSamples * kSamples);
        Rgba& dst = m_pixels[static_cast<size_t>(py) * static_cast<size_t>(m_size) + static_cast<size_t>(px)];
        const float outA = a + dst.a * (1.0f - a);
        auto mix = [&](float src, float d) { return outA > 0 ? (src * a + d * dst.a * (1.0f - a)) / outA : 0.0f; };
        dst = {mix(color.r, dst.r), mix(color.g, dst.g), mix(color.b, dst.b), outA};
      }
    }
  }

  bool Write(const std::filesystem::path& path) const {
    std::vector<unsigned char> bytes(m_pixels.size() * 4);
    for (size_t i = 0; i < m_pixels.size(); ++i) {
      const Rgba& p = m_pixels[i];
      const float channels[4] = {p.r, p.g, p.b, p.a};
      for (int c = 0; c < 4; ++c) {
        bytes[i * 4 + static_cast<size_t>(c)] =
            static_cast<unsigned char>(std::lround(std::clamp(channels[c], 0.0f, 1.0f) * 255.0f));
      }
    }
    if (stbi_write_png(path.string().c_str(), m_size, m_size, 4, bytes.data(), m_size * 4) == 0) {
      std::fprintf(stderr, "make_sprites: cannot write %s\n", path.string().c_str());
      return false;
    }
    return true;
  }

private:
  int m_size;
  std::vector<Rgba> m_pixels;
};

constexpr Rgba kInk = Hex(0x2B2118, 0.85f); // the dark outline every icon shares
constexpr float kOutline = 0.035f;

// A coin seen from the front: outline, rim, face, an embossed inner ring and a highlight.
void Coin(Picture& p, Point c, float r) {
  p.Fill(Circle(c, r + kOutline), kInk);
  p.Fill(Circle(c, r), Hex(0xD9981E));
  p.Fill(Circle(c, r * 0.84f), Hex(0xF7C843));
  p.Fill(Ring(c, r * 0.66f, r * 0.56f), Hex(0xE0A82A));
  p.Fill(Ellipse({c.x - r * 0.3f, c.y - r * 0.35f}, r * 0.22f, r * 0.12f), Hex(0xFFF3C4, 0.8f));
}

void DrawCoin(Picture& p) { Coin(p, {0.5f, 0.5f}, 0.4f); }

void DrawDiamond(Picture& p) {
  const std::vector<Point> outline = {{0.28f, 0.2f}, {0.72f, 0.2f}, {0.9f, 0.4f}, {0.5f, 0.88f}, {0.1f, 0.4f}};
  p.Fill(Polygon(outline, kOutline), kInk);
  p.Fill(Polygon(outline), Hex(0x3CC4EA));
  p.Fill(Polygon({{0.28f, 0.2f}, {0.72f, 0.2f}, {0.9f, 0.4f}, {0.1f, 0.4f}}), Hex(0x8BE6FA));  // crown
  p.Fill(Polygon({{0.38f, 0.4f}, {0.62f, 0.4f}, {0.5f, 0.88f}}), Hex(0x2AA6D4));               // middle facet
  p.Fill(Polygon({{0.28f, 0.2f}, {0.42f, 0.2f}, {0.38f, 0.4f}, {0.2f, 0.4f}}), Hex(0xC9F4FF)); // glint
}

void DrawWorker(Picture& p) {
  // Body, head, helmet with brim, and a pick over the shoulder.
  p.Fill(Line({0.72f, 0.38f}, {0.86f, 0.82f}, 0.06f + 2 * kOutline), kInk);
  p.Fill(Line({0.72f, 0.38f}, {0.86f, 0.82f}, 0.06f), Hex(0x8A5A2B));
  p.Fill(Polygon({{0.6f, 0.3f}, {0.9f, 0.42f}, {0.86f, 0.46f}, {0.6f, 0.36f}}, kOutline), kInk);
  p.Fill(Polygon({{0.6f, 0.3f}, {0.9f, 0.42f}, {0.86f, 0.46f}, {0.6f, 0.36f}}), Hex(0xA7B0BA));
  p.Fill(RoundedBox({0.22f - kOutline, 0.56f - kOutline}, {0.78f + kOutline, 0.92f + kOutline}, 0.14f), kInk);
  p.Fill(RoundedBox({0.22f, 0.56f}, {0.78f, 0.92f}, 0.12f), Hex(0x3E7CC9));
  p.Fill(Circle({0.5f, 0.44f}, 0.2f + kOutline), kInk);
  p.Fill(Circle({0.5f, 0.44f}, 0.2f), Hex(0xF2C39B));
  const Shape helmet = [](float x, float y) {
    return y <= 0.38f && (x - 0.5f) * (x - 0.5f) + (y - 0.38f) * (y - 0.38f) <= 0.05f;
  };
  p.Fill(Union({helmet, RoundedBox({0.22f, 0.34f}, {0.78f, 0.41f}, 0.03f)}), Hex(0xF4C21B));
  p.Fill(Circle({0.43f, 0.47f}, 0.025f), Hex(0x2B2118));
  p.Fill(Circle({0.57f, 0.47f}, 0.025f), Hex(0x2B2118));
}

void DrawMerge(Picture& p) {
  // Two small blocks joining into a bigger one: arrows from the bottom corners to the top block.
  p.Fill(RoundedBox({0.08f - kOutline, 0.62f - kOutline}, {0.36f + kOutline, 0.9f + kOutline}, 0.07f), kInk);
  p.Fill(RoundedBox({0.08f, 0.62f}, {0.36f, 0.9f}, 0.06f), Hex(0x9C6ADE));
  p.Fill(RoundedBox({0.64f - kOutline, 0.62f - kOutline}, {0.92f + kOutline, 0.9f + kOutline}, 0.07f), kInk);
  p.Fill(RoundedBox({0.64f, 0.62f}, {0.92f, 0.9f}, 0.06f), Hex(0x9C6ADE));
  p.Fill(RoundedBox({0.3f - kOutline, 0.08f - kOutline}, {0.7f + kOutline, 0.46f + kOutline}, 0.09f), kInk);
  p.Fill(RoundedBox({0.3f, 0.08f}, {0.7f, 0.46f}, 0.08f), Hex(0xC08CFF));
  for (float side : {-1.0f, 1.0f}) {
    const Point from{0.5f + side * 0.28f, 0.58f};
    const Point to{0.5f + side * 0.12f, 0.5f};
    p.Fill(Line(from, to, 0.07f + 2 * kOutline), kInk);
    p.Fill(Line(from, to, 0.07f), Hex(0xFFFFFF));
  }
  p.Fill(Line({0.42f, 0.27f}, {0.58f, 0.27f}, 0.06f), Hex(0xFFFFFF));
  p.Fill(Line({0.5f, 0.19f}, {0.5f, 0.35f}, 0.06f), Hex(0xFFFFFF));
}

void DrawIncome(Picture& p) {
  // A stack of coins and a green arrow rising beside it.
  for (int i = 0; i < 3; ++i) {
    const float y = 0.82f - static_cast<float>(i) * 0.12f;
    p.Fill(Ellipse({0.38f, y}, 0.28f + kOutline, 0.11f + kOutline), kInk);
    p.Fill(Ellipse({0.38f, y}, 0.28f, 0.11f), Hex(0xD9981E));
    p.Fill(Ellipse({0.38f, y - 0.02f}, 0.25f, 0.08f), Hex(0xF7C843));
  }
  const std::vector<Point> arrow = {{0.78f, 0.12f}, {0.96f, 0.36f}, {0.85f, 0.36f}, {0.85f, 0.7f},
                                    {0.71f, 0.7f},  {0.71f, 0.36f}, {0.6f, 0.36f}};
  p.Fill(Polygon(arrow, kOutline), kInk);
  p.Fill(Polygon(arrow), Hex(0x4CC35A));
}

void DrawPorter(Picture& p) {
  // A mine cart full of ore on two wheels.
  const std::vector<Point> cart = {{0.1f, 0.36f}, {0.9f, 0.36f}, {0.8f, 0.72f}, {0.2f, 0.72f}};
  p.Fill(Circle({0.3f, 0.22f}, 0.13f + kOutline), kInk);
  p.Fill(Circle({0.3f, 0.22f}, 0.13f), Hex(0x9AA3AD));
  p.Fill(Circle({0.55f, 0.2f}, 0.15f + kOutline), kInk);
  p.Fill(Circle({0.55f, 0.2f}, 0.15f), Hex(0xF7C843));
  p.Fill(Circle({0.74f, 0.26f}, 0.11f + kOutline), kInk);
  p.Fill(Circle({0.74f, 0.26f}, 0.11f), Hex(0x7D8791));
  p.Fill(Polygon(cart, kOutline), kInk);
  p.Fill(Polygon(cart), Hex(0xB0703A));
  p.Fill(Polygon({{0.14f, 0.44f}, {0.86f, 0.44f}, {0.84f, 0.5f}, {0.16f, 0.5f}}), Hex(0x8A5226));
  for (float x : {0.32f, 0.68f}) {
    p.Fill(Circle({x, 0.8f}, 0.1f + kOutline), kInk);
    p.Fill(Circle({x, 0.8f}, 0.1f), Hex(0x4A4F57));
    p.Fill(Circle({x, 0.8f}, 0.035f), Hex(0xC9CED4));
  }
}

void DrawArea(Picture& p) {
  // A flag planted on a hill: a new area to open.
  p.Fill(Ellipse({0.5f, 0.92f}, 0.42f + kOutline, 0.14f + kOutline), kInk);
  p.Fill(Ellipse({0.5f, 0.92f}, 0.42f, 0.14f), Hex(0x6DBB4A));
  p.Fill(Line({0.36f, 0.1f}, {0.36f, 0.86f}, 0.05f + 2 * kOutline), kInk);
  p.Fill(Line({0.36f, 0.1f}, {0.36f, 0.86f}, 0.05f), Hex(0x8A5A2B));
  const std::vector<Point> flag = {{0.38f, 0.1f}, {0.86f, 0.26f}, {0.38f, 0.44f}};
  p.Fill(Polygon(flag, kOutline), kInk);
  p.Fill(Polygon(flag), Hex(0xE2473C));
}

// A gear: a ring with eight teeth around a hole.
void DrawGear(Picture& p) {
  const Point c{0.5f, 0.5f};
  auto teeth = [c](float grow) {
    std::vector<Shape> parts{Circle(c, 0.3f + grow)};
    for (int i = 0; i < 8; ++i) {
      const float a = static_cast<float>(i) * 3.14159265f / 4.0f;
      parts.push_back(Line({c.x + std::cos(a) * 0.2f, c.y + std::sin(a) * 0.2f},
                           {c.x + std::cos(a) * 0.4f, c.y + std::sin(a) * 0.4f}, 0.13f + 2 * grow));
    }
    return Union(parts);
  };
  p.Fill(teeth(kOutline), kInk);
  p.Fill(teeth(0.0f), Hex(0x8C96A0));
  p.Fill(Circle(c, 0.13f + kOutline), kInk);
  p.Fill(Circle(c, 0.13f), Hex(0xFFF4DC));
}

// The ripple a tap on the mine leaves: a white ring the HUD grows and fades.
void DrawRipple(Picture& p) { p.Fill(Ring({0.5f, 0.5f}, 0.48f, 0.38f), Hex(0xFFFFFF, 0.9f)); }

void DrawMap(Picture& p) {
  // A folded map in three panels with a pin.
  const std::vector<Point> map = {{0.06f, 0.2f}, {0.36f, 0.12f}, {0.64f, 0.2f}, {0.94f, 0.12f},
                                  {0.94f, 0.8f}, {0.64f, 0.88f}, {0.36f, 0.8f}, {0.06f, 0.88f}};
  p.Fill(Polygon(map, kOutline), kInk);
  p.Fill(Polygon({{0.06f, 0.2f}, {0.36f, 0.12f}, {0.36f, 0.8f}, {0.06f, 0.88f}}), Hex(0xE9DDB5));
  p.Fill(Polygon({{0.36f, 0.12f}, {0.64f, 0.2f}, {0.64f, 0.88f}, {0.36f, 0.8f}}), Hex(0xD6C792));
  p.Fill(Polygon({{0.64f, 0.2f}, {0.94f, 0.12f}, {0.94f, 0.8f}, {0.64f, 0.88f}}), Hex(0xE9DDB5));
  p.Fill(Line({0.14f, 0.7f}, {0.5f, 0.5f}, 0.03f), Hex(0x6DA5D8));
  p.Fill(Line({0.5f, 0.5f}, {0.82f, 0.6f}, 0.03f), Hex(0x6DA5D8));
  p.Fill(Circle({0.62f, 0.36f}, 0.12f + kOutline), kInk);
  p.Fill(Polygon({{0.53f, 0.4f}, {0.71f, 0.4f}, {0.62f, 0.6f}}, kOutline), kInk);
  p.Fill(Polygon({{0.53f, 0.4f}, {0.71f, 0.4f}, {0.62f, 0.6f}}), Hex(0xE2473C));
  p.Fill(Circle({0.62f, 0.36f}, 0.12f), Hex(0xE2473C));
  p.Fill(Circle({0.62f, 0.36f}, 0.045f), Hex(0xFFFFFF));
}

// The flying coin and the flying diamond of the HUD's fly effect (named as the effect asks for them).
void DrawFlyCoin(Picture& p) {
  Coin(p, {0.5f, 0.5f}, 0.4f);
  p.Fill(Circle({0.78f, 0.2f}, 0.07f), Hex(0xFFFBE6, 0.9f)); // a sparkle
}
void DrawFlyDiamond(Picture& p) { DrawDiamond(p); }

// The shortage marker: a red disc with a white exclamation mark.
void DrawLack(Picture& p) {
  p.Fill(Circle({0.5f, 0.5f}, 0.42f + kOutline), kInk);
  p.Fill(Circle({0.5f, 0.5f}, 0.42f), Hex(0xE2473C));
  p.Fill(Line({0.5f, 0.24f}, {0.5f, 0.56f}, 0.13f), Hex(0xFFFFFF));
  p.Fill(Circle({0.5f, 0.74f}, 0.075f), Hex(0xFFFFFF));
}

// The upgrade-possible mark: a green arrow pointing up.
void DrawArrow(Picture& p) {
  const std::vector<Point> arrow = {{0.5f, 0.08f},  {0.9f, 0.5f},  {0.66f, 0.5f}, {0.66f, 0.92f},
                                    {0.34f, 0.92f}, {0.34f, 0.5f}, {0.1f, 0.5f}};
  p.Fill(Polygon(arrow, kOutline), kInk);
  p.Fill(Polygon(arrow), Hex(0x4CC35A));
}

// The advert button: a film screen with a play triangle.
void DrawAd(Picture& p) {
  p.Fill(RoundedBox({0.08f - kOutline, 0.2f - kOutline}, {0.92f + kOutline, 0.8f + kOutline}, 0.13f), kInk);
  p.Fill(RoundedBox({0.08f, 0.2f}, {0.92f, 0.8f}, 0.12f), Hex(0x7B4FD6));
  p.Fill(Polygon({{0.4f, 0.34f}, {0.68f, 0.5f}, {0.4f, 0.66f}}), Hex(0xFFFFFF));
}

// The current-map mark: a green disc with a white tick.
void DrawCheck(Picture& p) {
  p.Fill(Circle({0.5f, 0.5f}, 0.42f + kOutline), kInk);
  p.Fill(Circle({0.5f, 0.5f}, 0.42f), Hex(0x4CC35A));
  p.Fill(Line({0.3f, 0.52f}, {0.45f, 0.67f}, 0.1f), Hex(0xFFFFFF));
  p.Fill(Line({0.45f, 0.67f}, {0.72f, 0.34f}, 0.1f), Hex(0xFFFFFF));
}

// The close button: a dark disc with a white cross.
void DrawClose(Picture& p) {
  p.Fill(Circle({0.5f, 0.5f}, 0.42f + kOutline), kInk);
  p.Fill(Circle({0.5f, 0.5f}, 0.42f), Hex(0xC2473C));
  p.Fill(Line({0.34f, 0.34f}, {0.66f, 0.66f}, 0.11f), Hex(0xFFFFFF));
  p.Fill(Line({0.66f, 0.34f}, {0.34f, 0.66f}, 0.11f), Hex(0xFFFFFF));
}

// The speed boost: a yellow lightning bolt.
void DrawSpeed(Picture& p) {
  const std::vector<Point> bolt = {{0.58f, 0.06f}, {0.22f, 0.56f}, {0.46f, 0.56f},
                                   {0.38f, 0.94f}, {0.78f, 0.4f},  {0.54f, 0.4f}};
  p.Fill(Polygon(bolt, kOutline), kInk);
  p.Fill(Polygon(bolt), Hex(0xF7C843));
}

// The tip gold: a bag of coins tied at the neck.
void DrawGoldBag(Picture& p) {
  p.Fill(Ellipse({0.5f, 0.64f}, 0.36f + kOutline, 0.3f + kOutline), kInk);
  p.Fill(Ellipse({0.5f, 0.64f}, 0.36f, 0.3f), Hex(0xB0703A));
  p.Fill(Polygon({{0.36f, 0.14f}, {0.64f, 0.14f}, {0.56f, 0.36f}, {0.44f, 0.36f}}, kOutline), kInk);
  p.Fill(Polygon({{0.36f, 0.14f}, {0.64f, 0.14f}, {0.56f, 0.36f}, {0.44f, 0.36f}}), Hex(0xC98447));
  p.Fill(Line({0.38f, 0.36f}, {0.62f, 0.36f}, 0.06f), Hex(0x8A5226));
  Coin(p, {0.5f, 0.66f}, 0.16f);
}

// The tutorial's pointing hand: a white glove whose index finger points up at what to press.
void DrawHand(Picture& p) {
  const Rgba glove = Hex(0xFFFFFF);
  p.Fill(RoundedBox({0.36f - kOutline, 0.06f - kOutline}, {0.54f + kOutline, 0.6f + kOutline}, 0.09f + kOutline), kInk);
  p.Fill(RoundedBox({0.26f - kOutline, 0.44f - kOutline}, {0.84f + kOutline, 0.94f + kOutline}, 0.16f + kOutline),
         kInk);
  p.Fill(RoundedBox({0.36f, 0.06f}, {0.54f, 0.6f}, 0.09f), glove);
  p.Fill(RoundedBox({0.26f, 0.44f}, {0.84f, 0.94f}, 0.16f), glove);
  p.Fill(Line({0.58f, 0.48f}, {0.58f, 0.62f}, 0.025f), Hex(0xC9BFAE));
  p.Fill(Line({0.7f, 0.5f}, {0.7f, 0.64f}, 0.025f), Hex(0xC9BFAE));
  p.Fill(RoundedBox({0.3f, 0.84f}, {0.8f, 0.94f}, 0.04f), Hex(0x6DA5D8)); // the cuff
}

// The flying bonus: a glowing bubble the kind's icon sits in.
void DrawBubble(Picture& p) {
  p.Fill(Circle({0.5f, 0.5f}, 0.47f), Hex(0xFFF3B0, 0.35f));
  p.Fill(Circle({0.5f, 0.5f}, 0.4f + kOutline), kInk);
  p.Fill(Circle({0.5f, 0.5f}, 0.4f), Hex(0x7FD3F5));
  p.Fill(Circle({0.5f, 0.5f}, 0.33f), Hex(0xB9ECFF));
  p.Fill(Ellipse({0.36f, 0.3f}, 0.1f, 0.05f), Hex(0xFFFFFF, 0.85f)); // the shine
}

// A padlock: locked shop items and sign-in days.
void DrawLock(Picture& p) {
  p.Fill(Ring({0.5f, 0.4f}, 0.22f + kOutline, 0.12f - kOutline), kInk);
  p.Fill(Ring({0.5f, 0.4f}, 0.22f, 0.12f), Hex(0xA7A9AC));
  p.Fill(RoundedBox({0.2f - kOutline, 0.44f - kOutline}, {0.8f + kOutline, 0.92f + kOutline}, 0.09f), kInk);
  p.Fill(RoundedBox({0.2f, 0.44f}, {0.8f, 0.92f}, 0.08f), Hex(0xF2B33D));
  p.Fill(Circle({0.5f, 0.64f}, 0.07f), Hex(0x4A3626));
  p.Fill(Line({0.5f, 0.66f}, {0.5f, 0.8f}, 0.06f), Hex(0x4A3626));
}

// A star: a shop item.
void DrawStar(Picture& p) {
  std::vector<Point> star;
  for (int i = 0; i < 10; ++i) {
    const float angle = -1.5707963f + static_cast<float>(i) * 0.6283185f;
    const float r = i % 2 == 0 ? 0.44f : 0.2f;
    star.push_back({0.5f + r * std::cos(angle), 0.54f + r * std::sin(angle)});
  }
  p.Fill(Polygon(star, kOutline), kInk);
  p.Fill(Polygon(star), Hex(0xF7C843));
}

// A calendar page: the sign-in window.
void DrawCalendar(Picture& p) {
  p.Fill(RoundedBox({0.12f - kOutline, 0.16f - kOutline}, {0.88f + kOutline, 0.9f + kOutline}, 0.1f), kInk);
  p.Fill(RoundedBox({0.12f, 0.16f}, {0.88f, 0.9f}, 0.09f), Hex(0xFFFFFF));
  p.Fill(RoundedBox({0.12f, 0.16f}, {0.88f, 0.36f}, 0.09f), Hex(0xE2473C));
  p.Fill(Line({0.32f, 0.08f}, {0.32f, 0.24f}, 0.07f), kInk);
  p.Fill(Line({0.68f, 0.08f}, {0.68f, 0.24f}, 0.07f), kInk);
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 3; ++col) {
      const float x = 0.26f + static_cast<float>(col) * 0.24f, y = 0.52f + static_cast<float>(row) * 0.2f;
      p.Fill(RoundedBox({x - 0.07f, y - 0.06f}, {x + 0.07f, y + 0.06f}, 0.02f), Hex(0xD6C792));
    }
  }
}

// The flat rounded panel: white, so an image's colour tints it; corners of radius 20 of 64 pixels.
void DrawPanel(Picture& p) { p.Fill(RoundedBox({0.0f, 0.0f}, {1.0f, 1.0f}, 20.0f / 64.0f), Hex(0xFFFFFF)); }

// The application icon: a millstone seen from above, grey stone with a bevelled rim, the dressing
// grooves cut from the eye outwards, and the square wooden spindle through the eye.
void DrawMillstoneIcon(Picture& p) {
  constexpr Point c{0.5f, 0.5f};
  p.Fill(Circle(c, 0.46f + kOutline), kInk);
  p.Fill(Circle(c, 0.46f), Hex(0x8C8C86));
  p.Fill(Circle(c, 0.41f), Hex(0xB3B1A8));
  for (int i = 0; i < 8; ++i) {
    const float angle = static_cast<float>(i) * 0.785398f + 0.3f;
    const Point from{c.x + 0.13f * std::cos(angle), c.y + 0.13f * std::sin(angle)};
    const Point to{c.x + 0.38f * std::cos(angle + 0.35f), c.y + 0.38f * std::sin(angle + 0.35f)};
    p.Fill(Line(from, to, 0.035f), Hex(0x7A7872));
  }
  p.Fill(Ellipse({0.36f, 0.28f}, 0.12f, 0.05f), Hex(0xE4E2DA, 0.7f)); // light on the upper face
  p.Fill(Circle(c, 0.12f + kOutline), kInk);
  p.Fill(Circle(c, 0.12f), Hex(0x4A4640));
  p.Fill(RoundedBox({0.42f - kOutline, 0.42f - kOutline}, {0.58f + kOutline, 0.58f + kOutline}, 0.03f), kInk);
  p.Fill(RoundedBox({0.42f, 0.42f}, {0.58f, 0.58f}, 0.02f), Hex(0xB0703A));
  p.Fill(Line({0.45f, 0.46f}, {0.55f, 0.46f}, 0.015f), Hex(0x8A5226));
}

// The sizes of the hicolor icon theme the desktop menus and task bars pick from.
constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};

int WriteIcons(const std::filesystem::path& folder) {
  bool ok = true;
  for (int size : kIconSizes) {
    const std::string edge = std::to_string(size);
    const std::filesystem::path apps = folder / "hicolor" / (edge + "x" + edge) / "apps";
    std::error_code error;
    std::filesystem::create_directories(apps, error);
    if (error) {
      std::fprintf(stderr, "make_sprites: cannot create %s: %s\n", apps.string().c_str(), error.message().c_str());
      ok = false;
      continue;
    }
    Picture picture(size);
    DrawMillstoneIcon(picture);
    ok = picture.Write(apps / "millstone.png") && ok;
  }
  std::printf("make_sprites: %zu icon sizes in %s\n", std::size(kIconSizes), folder.string().c_str());
  return ok ? 0 : 1;
}

struct Sprite {
  const char* name;
  int size;
  void (*draw)(Picture&);
};

constexpr Sprite kSprites[] = {
    {"panel", 64, DrawPanel},
    {"coin", 96, DrawCoin},
    {"diamond", 96, DrawDiamond},
    {"worker", 96, DrawWorker},
    {"merge", 96, DrawMerge},
    {"income", 96, DrawIncome},
    {"porter", 96, DrawPorter},
    {"area", 96, DrawArea},
    {"map", 96, DrawMap},
    {"gear", 96, DrawGear},
    {"ripple", 96, DrawRipple},
    {"money2", 64, DrawFlyCoin},
    {"1", 64, DrawFlyDiamond},
    {"lack", 48, DrawLack},
    {"arrow", 48, DrawArrow},
    {"ad", 64, DrawAd},
    {"check", 64, DrawCheck},
    {"close", 64, DrawClose},
    {"speed", 64, DrawSpeed},
    {"goldbag", 96, DrawGoldBag},
    {"hand", 96, DrawHand},
    {"bubble", 128, DrawBubble},
    {"lock", 64, DrawLock},
    {"star", 96, DrawStar},
    {"calendar", 96, DrawCalendar},
    {"millstone", 128, DrawMillstoneIcon}, // the window's icon (the desktop's come from --icon)
};

} // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--icon") {
    return WriteIcons(argv[2]);
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sprites ATLAS_FOLDER   (e.g. resources/Atlas)\n"
                         "       make_sprites --icon FOLDER  (e.g. packaging/icons)\n");
    return 1;
  }
  const std::filesystem::path folder = std::filesystem::path(argv[1]) / "UI";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "make_sprites: cannot create %s: %s\n", folder.string().c_str(), error.message().c_str());
    return 1;
  }
  bool ok = true;
  for (const Sprite& sprite : kSprites) {
    Picture picture(sprite.size);
    sprite.draw(picture);
    ok = picture.Write(folder / (std::string(sprite.name) + ".png")) && ok;
  }
  std::ofstream borders(folder / "borders.txt");
  borders << "# Nine-slice borders in pixels: name left bottom right top (written by tools/make_sprites)\n"
          << "panel 24 24 24 24\n";
  if (!borders) {
    std::fprintf(stderr, "make_sprites: cannot write %s\n", (folder / "borders.txt").string().c_str());
    ok = false;
  }
  std::printf("make_sprites: %zu sprites in %s\n", std::size(kSprites), folder.string().c_str());
  return ok ? 0 : 1;
}

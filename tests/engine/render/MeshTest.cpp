// Primitive meshes: vertex and index counts follow the segment counts, bounds match the sizes, every
// triangle faces outwards (counter-clockwise seen from outside), and equal descriptions share a mesh.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/render/Mesh.h"

namespace engine {
namespace {

struct PrimitiveCase {
  const char* name;
  PrimitiveDesc desc;
  size_t vertices;
  size_t indices;
  glm::vec3 min, max;
};

const PrimitiveCase kCases[] = {
    {"box", {PrimitiveType::Box, {2, 4, 6}}, 24, 36, {-1, -2, -3}, {1, 2, 3}},
    {"plane", {PrimitiveType::Plane, {10, 1, 4}}, 4, 6, {-5, 0, -2}, {5, 0, 2}},
    // side 2(s+1), two caps of s+1; 6s side indices and 3s per cap
    {"cylinder", {PrimitiveType::Cylinder, {1, 1, 1}, 0.5f, 2.0f, 8}, 36, 96, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
    // base ring and apexes 2(s+1), base cap s+1; 3s + 3s indices
    {"cone", {PrimitiveType::Cone, {1, 1, 1}, 1.0f, 3.0f, 8}, 27, 48, {-1, -1.5f, -1}, {1, 1.5f, 1}},
    // (s+1)(r+1) vertices, 6s(r-1) indices (one triangle per segment at each pole)
    {"sphere", {PrimitiveType::Sphere, {1, 1, 1}, 2.0f, 1.0f, 12, 6}, 91, 360, {-2, -2, -2}, {2, 2, 2}},
    // (s+1)(r+2) vertices (the equator twice), 6sr indices
    {"capsule",
     {PrimitiveType::Capsule, {1, 1, 1}, 0.5f, 3.0f, 8, 4},
     54,
     192,
     {-0.5f, -1.5f, -0.5f},
     {0.5f, 1.5f, 0.5f}},
};

void PrintTo(const PrimitiveCase& c, std::ostream* out) { *out << c.name; }

class PrimitiveMeshTest : public testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveMeshTest, CountsBoundsAndWinding) {
  const PrimitiveCase& c = GetParam();
  const Mesh mesh = Mesh::BuildPrimitive(c.desc);
  EXPECT_EQ(mesh.Vertices().size(), c.vertices);
  EXPECT_EQ(mesh.Indices().size(), c.indices);
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(mesh.LocalBounds().min[axis], c.min[axis], 1e-4f) << "axis " << axis;
    EXPECT_NEAR(mesh.LocalBounds().max[axis], c.max[axis], 1e-4f) << "axis " << axis;
  }
  for (std::uint16_t index : mesh.Indices()) {
    ASSERT_LT(index, mesh.Vertices().size());
  }
  int inward = 0;
  int degenerate = 0;
  for (size_t i = 0; i < mesh.Indices().size(); i += 3) {
    const MeshVertex& a = mesh.Vertices()[mesh.Indices()[i]];
    const MeshVertex& b = mesh.Vertices()[mesh.Indices()[i + 1]];
    const MeshVertex& cc = mesh.Vertices()[mesh.Indices()[i + 2]];
    const glm::vec3 face = glm::cross(b.position - a.position, cc.position - a.position);
    if (glm::length(face) < 1e-7f) {
      ++degenerate;
      continue;
    }
    // Left-handed: counter-clockwise from outside means the cross product points into the surface.
    if (glm::dot(face, a.normal + b.normal + cc.normal) > 0.0f) {
      ++inward;
    }
  }
  EXPECT_EQ(inward, 0) << "triangles wound the wrong way";
  EXPECT_EQ(degenerate, 0) << "pole triangles must be left out";
  for (const MeshVertex& v : mesh.Vertices()) {
    EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
  }
}

INSTANTIATE_TEST_SUITE_P(Primitives, PrimitiveMeshTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PrimitiveCase>& info) { return info.param.name; });

TEST(PrimitiveCacheTest, EqualShapesShareOneMeshAndLimitsApply) {
  Mesh::ClearPrimitiveCache();
  PrimitiveDesc a{PrimitiveType::Box, {1, 2, 3}};
  PrimitiveDesc b = a;
  b.segments = 99; // unused by a box: the same shape
  EXPECT_EQ(Mesh::Primitive(a), Mesh::Primitive(b));
  EXPECT_NE(Mesh::Primitive(a), Mesh::Primitive({PrimitiveType::Box, {1, 2, 4}}));

  PrimitiveDesc wild{PrimitiveType::Capsule};
  wild.segments = 1000;
  wild.rings = 3;
  wild.radius = 1.0f;
  wild.height = 0.5f;
  const PrimitiveDesc clamped = wild.Clamped();
  EXPECT_EQ(clamped.segments, 128);
  EXPECT_EQ(clamped.rings, 4) << "capsule rings are even";
  EXPECT_FLOAT_EQ(clamped.height, 2.0f) << "a capsule is at least its two caps";
  EXPECT_EQ(Mesh::Primitive(wild)->Id(), Mesh::Primitive(clamped)->Id());
}

} // namespace
} // namespace engine

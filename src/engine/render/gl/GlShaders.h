// GlShaders: the renderer's shader programs and how they are built. Private to the render module.
//
// Sources are written once in GLSL that is valid both as "#version 330 core" and as "#version 300 es";
// only the first lines differ (ES adds default precisions). Attribute locations are fixed in the
// sources (layout(location = N)), so vertex layouts never need a program to be bound.
//   Lit     meshes in world space: directional light + hemisphere ambient per vertex, colour + emission
//           (LitTextured: times the material's texture)
//   Ui      quads of images and glyphs from the UI atlas, glyphs with an optional outline; also the
//           scene's blob shadows (the atlas's soft disc, in world space)
#pragma once

#include "engine/render/gl/GlApi.h"

namespace engine::gl {

enum class ProgramKind { Lit, LitTextured, Ui };

class Program {
public:
  // Compiles and links; false (with the compiler's log) on failure.
  bool Build(Api& api, ProgramKind kind);
  void Destroy(Api& api);
  [[nodiscard]] GLuint Id() const { return m_id; }
  // Location of a uniform (-1 when the compiler removed it, which GL ignores).
  [[nodiscard]] GLint Uniform(Api& api, const char* name) const { return api.GetUniformLocation(m_id, name); }

private:
  GLuint m_id = 0;
};

} // namespace engine::gl

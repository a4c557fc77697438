// GlShaders: the renderer's shader programs and how they are built. Private to the render module.
//
// Sources are written once in GLSL that is valid both as "#version 330 core" and as "#version 300 es";
// only the first lines differ (ES adds default precisions). Attribute locations are fixed in the
// sources (layout(location = N)), so vertex layouts never need a program to be bound.
//   Lit     meshes placed and coloured by their objects' records (a float texture the vertex stage reads,
//           GlScenePass.h): directional light + hemisphere ambient per vertex, colour + emission
//           (LitTextured: times the material's texture)
//   Ui      quads of images and glyphs from the UI atlas, glyphs with an optional outline; also the
//           scene's blob shadows (the atlas's soft disc, in world space)
// Built programs are kept between runs where the driver offers program binaries and the host gave a folder
// (Api::programCacheDir, the user's cache folder): one file per program, named by a hash of the driver's
// identity and the sources, so a new driver or a changed shader never reads an old entry. A program loads
// from its file when the driver takes it; a file it refuses is dropped and the program is built from source
// and kept again. Writes go to a temporary file renamed into place.
#pragma once

#include "engine/render/gl/GlApi.h"

namespace engine::gl {

enum class ProgramKind { Lit, LitTextured, Ui };

class Program {
public:
  // Loads the kept binary, or compiles and links (and keeps the binary); false (with the compiler's log)
  // on failure.
  bool Build(Api& api, ProgramKind kind);
  void Destroy(Api& api);
  [[nodiscard]] GLuint Id() const { return m_id; }
  // Location of a uniform (-1 when the compiler removed it, which GL ignores).
  [[nodiscard]] GLint Uniform(Api& api, const char* name) const { return api.GetUniformLocation(m_id, name); }

private:
  GLuint m_id = 0;
};

} // namespace engine::gl

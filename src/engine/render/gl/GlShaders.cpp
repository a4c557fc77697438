#include "engine/render/gl/GlShaders.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace engine::gl {

namespace {

// Lighting is computed per vertex: the low-poly look has flat faces anyway, and it keeps the fragment
// work (what a software rasteriser pays for per pixel) to one multiply, or one texture fetch.
// Vertices arrive in their object's space, with their material's colour and emission and the number of
// their object's record (GlScenePass.h): three texels of uRecords, at (number % 512) * 3 along row
// number / 512, the world matrix's rows 0-2. The normal goes through the matrix's upper 3x3.
constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aEmission;
layout(location = 5) in float aRecord;
uniform mat4 uViewProjection;
uniform highp sampler2D uRecords;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
out vec4 vColor;
out vec2 vUv;
void main() {
  int record = int(aRecord);
  ivec2 at = ivec2((record % 512) * 3, record / 512);
  vec4 row0 = texelFetch(uRecords, at, 0);
  vec4 row1 = texelFetch(uRecords, at + ivec2(1, 0), 0);
  vec4 row2 = texelFetch(uRecords, at + ivec2(2, 0), 0);
  vec4 position = vec4(aPosition, 1.0);
  vec3 world = vec3(dot(row0, position), dot(row1, position), dot(row2, position));
  vec3 n = normalize(vec3(dot(row0.xyz, aNormal), dot(row1.xyz, aNormal), dot(row2.xyz, aNormal)));
  vec3 ambient = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
  vec3 diffuse = uLightColor * max(dot(n, uToLight), 0.0);
  vColor = vec4(aColor.rgb * (ambient + diffuse) + aEmission.rgb, aColor.a);
  vUv = aUv;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

constexpr const char* kLitFragment = R"(
in vec4 vColor;
in vec2 vUv;
out vec4 fragColor;
void main() {
  fragColor = vColor;
}
)";

constexpr const char* kLitTexturedFragment = R"(
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  fragColor = vColor * texture(uTexture, vUv);
}
)";

constexpr const char* kUiVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutline;
layout(location = 4) in vec4 aParams;
uniform mat4 uTransform;
out vec2 vUv;
out vec4 vColor;
out vec4 vOutline;
out vec2 vParams;
void main() {
  vUv = aUv;
  vColor = aColor;
  vOutline = aOutline;
  vParams = aParams.xy;
  gl_Position = uTransform * vec4(aPosition, 1.0);
}
)";

// Images multiply the texel by their colour. Glyphs keep their coverage in alpha and, baked by the
// atlas, a coverage grown by the outline width in green: the outline costs no extra texture fetch.
// The colour leaves premultiplied (the UI blends with ONE, ONE_MINUS_SRC_ALPHA): no division and no
// branch per pixel, which a software rasteriser pays for on every pixel of every panel.
constexpr const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vOutline;
in vec2 vParams;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
  vec4 t = texture(uAtlas, vUv);
  float fill = t.a * vColor.a;
  float edge = t.g * vOutline.a * (1.0 - fill);
  vec3 tint = mix(t.rgb, vec3(1.0), vParams.x);
  fragColor = vec4(vColor.rgb * tint * fill + vOutline.rgb * edge, fill + edge);
}
)";

struct Sources {
  const char* name;
  const char* vertex;
  const char* fragment;
};

Sources SourcesOf(ProgramKind kind) {
  switch (kind) {
  case ProgramKind::Lit: return {"lit", kLitVertex, kLitFragment};
  case ProgramKind::LitTextured: return {"lit textured", kLitVertex, kLitTexturedFragment};
  case ProgramKind::Ui: return {"ui", kUiVertex, kUiFragment};
  }
  return {"?", "", ""};
}

// The one part that differs between desktop GL and GL ES.
const char* VersionHeader(const Api& api) {
  return api.es ? "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n" : "#version 330 core\n";
}

GLuint Compile(Api& api, GLenum stage, const char* body, const char* name) {
  const char* parts[] = {VersionHeader(api), body};
  const GLuint shader = api.CreateShader(stage);
  if (shader == 0) {
    Log::Error(std::string("Cannot create a shader for the ") + name + " program");
    return 0;
  }
  api.ShaderSource(shader, 2, parts, nullptr);
  api.CompileShader(shader);
  GLint ok = GL_FALSE;
  api.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint length = 0;
    api.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1), '\0');
    api.GetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    Log::Error(std::string("The ") + name + (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
               " shader does not compile: " + log.data());
    api.DeleteShader(shader);
    return 0;
  }
  return shader;
}

// The cache file of a program: its name and a hash of the driver's identity and the sources, so another
// driver, another version of it or another source never reads an entry.
std::filesystem::path CachePath(const Api& api, const Sources& sources) {
  std::uint64_t hash = 1469598103934665603ull; // FNV-1a
  for (const char* part : {api.driverIdentity.c_str(), VersionHeader(api), sources.vertex, "\x01", sources.fragment}) {
    for (const char* c = part; *c != '\0'; ++c) {
      hash = (hash ^ static_cast<unsigned char>(*c)) * 1099511628211ull;
    }
  }
  char name[64];
  std::snprintf(name, sizeof name, "%s-%016llx.bin", sources.name, static_cast<unsigned long long>(hash));
  for (char* c = name; *c != '\0'; ++c) {
    *c = *c == ' ' ? '_' : *c;
  }
  return std::filesystem::path(api.programCacheDir) / name;
}

bool CacheUsable(const Api& api) { return api.ProgramBinary != nullptr && !api.programCacheDir.empty(); }

// A program from its cache file: 0 when there is none, or when the driver refuses it (the entry is then
// dropped, and the caller builds the program from source and keeps it anew).
GLuint LoadCached(Api& api, const std::filesystem::path& path, const char* name) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    return 0;
  }
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  file.close();
  GLuint id = 0;
  if (bytes.size() > sizeof(std::uint32_t)) {
    std::uint32_t format = 0;
    std::memcpy(&format, bytes.data(), sizeof format);
    id = api.CreateProgram();
    api.ProgramBinary(id, format, bytes.data() + sizeof format, static_cast<GLsizei>(bytes.size() - sizeof format));
    GLint ok = GL_FALSE;
    api.GetProgramiv(id, GL_LINK_STATUS, &ok);
    while (api.GetError() != GL_NO_ERROR) {
      ok = GL_FALSE; // a format the driver no longer takes
    }
    if (ok == GL_TRUE) {
      return id;
    }
    api.DeleteProgram(id);
  }
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  Log::Info(std::string("The kept ") + name + " shader program does not load here any more; it is built again");
  return 0;
}

// Keeps a linked program's binary for the next run (a temporary file renamed into place, so a reader never
// sees half of one). Failures only cost the next run a build.
void StoreCached(Api& api, GLuint id, const std::filesystem::path& path) {
  GLint length = 0;
  api.GetProgramiv(id, GL_PROGRAM_BINARY_LENGTH, &length);
  if (length <= 0) {
    return;
  }
  std::vector<char> bytes(sizeof(std::uint32_t) + static_cast<size_t>(length));
  GLenum format = 0;
  GLsizei written = 0;
  api.GetProgramBinary(id, length, &written, &format, bytes.data() + sizeof(std::uint32_t));
  if (api.GetError() != GL_NO_ERROR || written <= 0) {
    return;
  }
  const auto format32 = static_cast<std::uint32_t>(format);
  std::memcpy(bytes.data(), &format32, sizeof format32);
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  const std::filesystem::path temporary = path.string() + ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(sizeof(std::uint32_t) + static_cast<size_t>(written)));
    if (!file) {
      std::filesystem::remove(temporary, error);
      return;
    }
  }
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::filesystem::remove(temporary, error);
  }
}

} // namespace

bool Program::Build(Api& api, ProgramKind kind) {
  const Sources sources = SourcesOf(kind);
  std::filesystem::path cachePath;
  if (CacheUsable(api)) {
    cachePath = CachePath(api, sources);
    if (const GLuint cached = LoadCached(api, cachePath, sources.name)) {
      m_id = cached;
      return true;
    }
  }
  const GLuint vertex = Compile(api, GL_VERTEX_SHADER, sources.vertex, sources.name);
  const GLuint fragment = vertex != 0 ? Compile(api, GL_FRAGMENT_SHADER, sources.fragment, sources.name) : 0;
  if (fragment == 0) {
    if (vertex != 0) {
      api.DeleteShader(vertex);
    }
    return false;
  }
  m_id = api.CreateProgram();
  api.AttachShader(m_id, vertex);
  api.AttachShader(m_id, fragment);
  if (!cachePath.empty()) {
    api.ProgramParameteri(m_id, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
  }
  api.LinkProgram(m_id);
  api.DeleteShader(vertex); // the program keeps them alive while it needs them
  api.DeleteShader(fragment);
  GLint ok = GL_FALSE;
  api.GetProgramiv(m_id, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint length = 0;
    api.GetProgramiv(m_id, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1), '\0');
    api.GetProgramInfoLog(m_id, static_cast<GLsizei>(log.size()), nullptr, log.data());
    Log::Error(std::string("The ") + sources.name + " shader program does not link: " + log.data());
    api.DeleteProgram(m_id);
    m_id = 0;
    return false;
  }
  if (!cachePath.empty()) {
    StoreCached(api, m_id, cachePath);
  }
  return true;
}

void Program::Destroy(Api& api) {
  if (m_id != 0) {
    api.DeleteProgram(m_id);
    m_id = 0;
  }
}

} // namespace engine::gl

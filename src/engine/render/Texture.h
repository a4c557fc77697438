// Texture: an image to draw with, and ImageData: RGBA8 pixels on the CPU, read from PNG (or any format stb_image knows)
// and written as PNG.
//
// Texture wraps an ImageData for drawing: the renderer uploads it on first use and, for textures loaded from
// a file, may drop the CPU pixels afterwards (ReleasePixels) and reload them if it ever needs them again.
// Textures are shared (std::shared_ptr) by materials and sprites; the renderer keys its GPU copy by Id()
// and frees it when the texture is gone. Rows are stored top row first. The run's thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

struct ImageData {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels; // width * height * 4 bytes, RGBA, top row first

  [[nodiscard]] bool Empty() const { return width <= 0 || height <= 0; }

  // Decodes a whole file's bytes; nothing (and *error says why) when they are not an image.
  static std::optional<ImageData> Decode(std::string_view bytes, std::string* error = nullptr);
  // Reads the image at a path relative to the resource root (RenderAssets).
  static std::optional<ImageData> LoadResource(std::string_view relativePath, std::string* error = nullptr);
  // Writes PNG to a file path; false (logged) when it cannot. flipRows for GL's bottom-up read-backs.
  static bool WritePng(const std::string& path, int width, int height, const std::uint8_t* rgba, bool flipRows);
};

class Texture {
public:
  enum class Filter { Linear, Nearest };

  // A texture of pixels made in code (kept on the CPU for the texture's life).
  static std::shared_ptr<Texture> FromImage(std::string name, ImageData image);
  // A texture read from a resource path; null (logged with the path) when it cannot be read.
  static std::shared_ptr<Texture> LoadResource(std::string_view relativePath);
  // A texture of an image already read from that resource path (its pixels can be released).
  static std::shared_ptr<Texture> FromResource(std::string relativePath, ImageData image);

  [[nodiscard]] const std::string& Name() const { return m_name; }
  [[nodiscard]] glm::ivec2 Size() const { return {m_width, m_height}; }
  [[nodiscard]] std::uint64_t Id() const { return m_id; }
  [[nodiscard]] Filter FilterMode() const { return m_filter; }
  void SetFilterMode(Filter filter) { m_filter = filter; }

  // The pixels, reloaded from the resource when they were released; null when that fails (logged).
  [[nodiscard]] const ImageData* Pixels();
  // Frees the CPU copy of a texture that can be reloaded from its resource.
  void ReleasePixels();

private:
  Texture(std::string name, std::string resourcePath, int width, int height);

  std::string m_name;
  std::string m_resourcePath; // empty for textures made in code
  int m_width;
  int m_height;
  std::optional<ImageData> m_image;
  Filter m_filter = Filter::Linear;
  std::uint64_t m_id;
};

} // namespace engine

/*
 * Moves RGBA images between files, memory and the textures that draw with them. Encoded bytes are
 * decoded into an ImageData, which a Texture then owns. A texture with a resource path can give up
 * its pixels and read them again on demand; one without a path keeps them, and that empty path is
 * all that tells the two kinds apart.
 */
#include "engine/render/Texture.h"

#include <cstring>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "engine/core/Log.h"
#include "engine/render/RenderAssets.h"
#include <atomic>

namespace engine {

namespace {

// Unique in the process, so no two runs' renderers ever mistake one for another.
std::uint64_t NextTextureId() {
  // Counting starts at 1, so 0 is not the id of any texture, and the atomic step keeps ids
  // distinct across threads.
  static constinit std::atomic<std::uint64_t> next{0};
  return ++next;
}

} // namespace

std::optional<ImageData> ImageData::Decode(std::string_view bytes, std::string* error) {
  int width = 0;
  int height = 0;
  int channels = 0;
  // The final 4 makes stb_image convert to RGBA whatever the file holds, so a 2 x 2 greyscale
  // image still yields 16 bytes; channels only reports what the file had.
  stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                                        &width, &height, &channels, 4);
  if (data == nullptr) {
    if (error != nullptr) {
      *error = stbi_failure_reason() != nullptr ? stbi_failure_reason() : "not an image";
    }
    return std::nullopt;
  }
  ImageData image;
  image.width = width;
  image.height = height;
  image.pixels.assign(data, data + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  stbi_image_free(data);
  return image;
}

std::optional<ImageData> ImageData::LoadResource(std::string_view relativePath, std::string* error) {
  const std::optional<std::string> bytes = RenderAssets::Read(relativePath);
  if (!bytes) {
    if (error != nullptr) {
      *error = "no such file";
    }
    return std::nullopt;
  }
  return Decode(*bytes, error);
}

bool ImageData::WritePng(const std::string& path, int width, int height, const std::uint8_t* rgba, bool flipRows) {
  if (width <= 0 || height <= 0 || rgba == nullptr) {
    Log::Error("Cannot write the PNG " + path + ": the image is empty");
    return false;
  }
  const int stride = width * 4;
  // Declared outside the if because rows points into it until the PNG is written.
  std::vector<std::uint8_t> flipped;
  const std::uint8_t* rows = rgba;
  if (flipRows) {
    flipped.resize(static_cast<size_t>(stride) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
      // Row y takes source row height - 1 - y: of 3 rows, row 0 comes from row 2.
      std::memcpy(&flipped[static_cast<size_t>(y) * static_cast<size_t>(stride)],
                  rgba + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(stride),
                  static_cast<size_t>(stride));
    }
    rows = flipped.data();
  }
  if (stbi_write_png(path.c_str(), width, height, 4, rows, stride) == 0) {
    Log::Error("Cannot write the PNG " + path + " (is the folder there and writable?)");
    return false;
  }
  return true;
}

Texture::Texture(std::string name, std::string resourcePath, int width, int height)
    : m_name(std::move(name)), m_resourcePath(std::move(resourcePath)), m_width(width), m_height(height),
      m_id(NextTextureId()) {}

std::shared_ptr<Texture> Texture::FromImage(std::string name, ImageData image) {
  // The constructor is private, so make_shared cannot reach it. The size is read here, before the
  // next line moves the image away.
  auto texture = std::shared_ptr<Texture>(new Texture(std::move(name), {}, image.width, image.height));
  texture->m_image = std::move(image);
  return texture;
}

std::shared_ptr<Texture> Texture::LoadResource(std::string_view relativePath) {
  std::string error;
  std::optional<ImageData> image = ImageData::LoadResource(relativePath, &error);
  if (!image) {
    Log::Error("Cannot load the image " + RenderAssets::Describe(relativePath) + ": " + error);
    return nullptr;
  }
  return FromResource(std::string(relativePath), std::move(*image));
}

std::shared_ptr<Texture> Texture::FromResource(std::string relativePath, ImageData image) {
  auto texture = std::shared_ptr<Texture>(new Texture(relativePath, relativePath, image.width, image.height));
  texture->m_image = std::move(image);
  return texture;
}

// The pointer leads into this texture's own copy, so it holds only until ReleasePixels drops that
// copy or the texture goes. After a failed reload m_image stays empty and the next call tries
// again.
const ImageData* Texture::Pixels() {
  if (!m_image && !m_resourcePath.empty()) {
    std::string error;
    m_image = ImageData::LoadResource(m_resourcePath, &error);
    if (!m_image) {
      Log::Error("Cannot reload the image " + RenderAssets::Describe(m_resourcePath) + ": " + error);
    }
  }
  return m_image ? &*m_image : nullptr;
}

void Texture::ReleasePixels() {
  // Without a path the pixels could not be read back, so they stay.
  if (!m_resourcePath.empty()) {
    m_image.reset();
  }
}

} // namespace engine

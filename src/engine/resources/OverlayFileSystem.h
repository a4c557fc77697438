// OverlayFileSystem: the shipped resources seen through a folder of changes, for trying other data without
// touching the shipped files (the balance simulator's --overlay).
//
// The overlay folder is laid out like the resource folder. A read of a path takes, in this order:
//   <overlay>/<path>         a whole file that replaces the shipped one (or adds a new one)
//   <overlay>/<path>.patch   the shipped file with single rows or settings changed (ResourcePatch.h)
//   the shipped file         everything the overlay does not name
// A patch that cannot be applied, or one whose shipped file is missing, makes the read fail (logged and noted
// as a load failure, ResourceFileSystem.h), so a start on a broken overlay ends with status 2 instead of playing
// on shipped values; the simulator checks an overlay before it plays anything (app/sim/Overlay.h).
// Owns the shipped file system; reads as its base does (synchronous, main thread).
#pragma once

#include <filesystem>
#include <memory>

#include "engine/resources/ResourceFileSystem.h"

namespace engine {

class OverlayFileSystem final : public ResourceFileSystem {
public:
  static constexpr std::string_view kPatchSuffix = ".patch";

  OverlayFileSystem(std::unique_ptr<ResourceFileSystem> shipped, std::filesystem::path overlay)
      : m_shipped(std::move(shipped)), m_overlay(std::move(overlay)) {}

  [[nodiscard]] FileRead Read(std::string_view relativePath) const override;
  [[nodiscard]] std::string Describe() const override;
  [[nodiscard]] std::string Where(std::string_view relativePath) const override;
  // The replacing file, else the shipped one unless a patch changes it.
  [[nodiscard]] std::optional<std::filesystem::path> DiskPath(std::string_view relativePath) const override;

private:
  std::unique_ptr<ResourceFileSystem> m_shipped;
  FolderFileSystem m_overlay;
};

} // namespace engine

// RenderAssets: where the render module reads its files (sprites, fonts) from.
//
// Everything is read as a whole file by a path relative to the resource root ("Atlas/UI/icon.png",
// "Fonts/DejaVuSans.ttf"), through one reader, so an Android build can read its packed assets and tests
// can hand in files from memory. The default reader reads files under the root folder set with
// SetRoot; whoever sets up the game sets the root to the --data folder (or the build's resources
// folder) before the first sprite or font is loaded, and the window host does it when nobody has
// (HasRoot). Until then paths are relative to the working folder. Installing another reader (SetReader) replaces the
// folder reader. A font is opened where it lies on disk when it does (DiskPath), so its library reads only the
// glyphs it draws instead of holding the whole file (5 MB for the CJK face); the folder reader finds files under the
// root, another reader comes with its own locator (SetLocator) or none. The run's thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class RenderAssets {
public:
  // The whole file at the relative path, or nothing when there is none (the caller logs the miss).
  using Reader = std::function<std::optional<std::string>(std::string_view relativePath)>;
  // The file's path on disk, or nothing when it is not a plain file there.
  using Locator = std::function<std::optional<std::string>(std::string_view relativePath)>;

  static void SetRoot(std::string root);
  [[nodiscard]] static const std::string& Root();
  [[nodiscard]] static bool HasRoot() { return !Root().empty(); }
  static void SetReader(Reader reader);    // null goes back to the folder reader (and no locator)
  static void SetLocator(Locator locator); // set after SetReader; the folder reader needs none
  [[nodiscard]] static std::optional<std::string> Read(std::string_view relativePath);
  [[nodiscard]] static std::optional<std::string> DiskPath(std::string_view relativePath);
  // Where a relative path would be found, for log lines ("/opt/app/resources/Atlas/UI/icon.png").
  [[nodiscard]] static std::string Describe(std::string_view relativePath);
};

} // namespace engine

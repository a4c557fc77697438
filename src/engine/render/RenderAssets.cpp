/*
 * Turns root-relative paths into file bytes or disk paths, with the root, reader and locator held
 * per engine context. Read and DiskPath first refuse paths that fail the shared check, then leave
 * the answer to an installed reader, with no fallback to the folder on a miss. Without a reader
 * both resolve through Describe.
 */
#include "engine/render/RenderAssets.h"

#include "engine/core/EngineContext.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

// The run's asset root and reader.
struct RunAssets {
  std::string root;
  RenderAssets::Reader reader;
  RenderAssets::Locator locator;
};
std::string& RootStorage() { return EngineContext::Current().Module<RunAssets>().root; }
RenderAssets::Reader& ReaderStorage() { return EngineContext::Current().Module<RunAssets>().reader; }
RenderAssets::Locator& LocatorStorage() { return EngineContext::Current().Module<RunAssets>().locator; }

// The ".." test matches anywhere in the text, so a file named "a..b.png" is refused too.
bool LeavesTheRoot(std::string_view relativePath) {
  return relativePath.empty() || relativePath.front() == '/' || relativePath.find("..") != std::string_view::npos;
}

std::optional<std::string> ReadFromFolder(std::string_view relativePath) {
  std::ifstream file(RenderAssets::Describe(relativePath), std::ios::binary);
  if (!file) {
    return std::nullopt;
  }
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

} // namespace

void RenderAssets::SetRoot(std::string root) { RootStorage() = std::move(root); }

const std::string& RenderAssets::Root() { return RootStorage(); }

void RenderAssets::SetReader(Reader reader) {
  ReaderStorage() = std::move(reader);
  // A locator answers for one reader's files, so it must not outlive that reader.
  LocatorStorage() = nullptr;
}

void RenderAssets::SetLocator(Locator locator) { LocatorStorage() = std::move(locator); }

std::optional<std::string> RenderAssets::Read(std::string_view relativePath) {
  if (LeavesTheRoot(relativePath)) {
    return std::nullopt; // data must not reach outside the root
  }
  if (ReaderStorage()) {
    return ReaderStorage()(relativePath);
  }
  return ReadFromFolder(relativePath);
}

std::optional<std::string> RenderAssets::DiskPath(std::string_view relativePath) {
  if (LeavesTheRoot(relativePath)) {
    return std::nullopt;
  }
  // A reader without a locator yields nothing here, even for a file Read would return.
  if (ReaderStorage()) {
    return LocatorStorage() ? LocatorStorage()(relativePath) : std::nullopt;
  }
  std::string path = Describe(relativePath);
  // Passing an error code makes a failed lookup return false instead of throwing.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    return std::nullopt;
  }
  return path;
}

// Roots "data" and "data/" both turn "Fonts/a.ttf" into "data/Fonts/a.ttf".
std::string RenderAssets::Describe(std::string_view relativePath) {
  std::string path = RootStorage();
  if (path.empty()) {
    return std::string(relativePath);
  }
  if (path.back() != '/') {
    path += '/';
  }
  path += relativePath;
  return path;
}

} // namespace engine

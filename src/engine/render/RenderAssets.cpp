/*
 * Reads whole resource files by relative path, through an installed reader or else from the root
 * folder. The root and the reader live in the current engine context, so each run has its own.
 * Read checks the path first, then picks the source; the folder source and log lines both build
 * their path with Describe.
 */
#include "engine/render/RenderAssets.h"

#include "engine/core/EngineContext.h"

#include <fstream>
#include <sstream>

namespace engine {

namespace {

// The run's asset root and reader.
struct RunAssets {
  std::string root;
  RenderAssets::Reader reader;
};
std::string& RootStorage() { return EngineContext::Current().Module<RunAssets>().root; }
RenderAssets::Reader& ReaderStorage() { return EngineContext::Current().Module<RunAssets>().reader; }

std::optional<std::string> ReadFromFolder(std::string_view relativePath) {
  // Binary mode keeps image and font bytes unchanged on platforms that translate line endings in
  // text mode.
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

void RenderAssets::SetReader(Reader reader) { ReaderStorage() = std::move(reader); }

std::optional<std::string> RenderAssets::Read(std::string_view relativePath) {
  // Any ".." is refused, even inside a file name such as "a..b.png", and an installed reader is
  // not asked for a refused path.
  if (relativePath.empty() || relativePath.front() == '/' || relativePath.find("..") != std::string_view::npos) {
    return std::nullopt; // data must not reach outside the root
  }
  if (ReaderStorage()) {
    return ReaderStorage()(relativePath);
  }
  return ReadFromFolder(relativePath);
}

std::string RenderAssets::Describe(std::string_view relativePath) {
  std::string path = RootStorage();
  // Adding the slash to an empty root would turn a path relative to the working folder into an
  // absolute one.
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

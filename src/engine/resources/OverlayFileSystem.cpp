/*
 * Layers m_overlay over m_shipped by looking at read outcomes: only Missing falls through to the
 * next source, so trouble in the overlay is never hidden by shipped data. Read, Where and DiskPath
 * each do their own lookup and keep no result, so a change to the order in one has to be matched
 * in the others. Where does not look for patches and names the shipped file for a patched path.
 */
#include "engine/resources/OverlayFileSystem.h"

#include "engine/resources/ResourcePatch.h"

namespace engine {

FileRead OverlayFileSystem::Read(std::string_view relativePath) const {
  if (FileRead replaced = m_overlay.Read(relativePath); replaced.outcome != FileRead::Outcome::Missing) {
    return replaced;
  }
  const std::string patchPath = std::string(relativePath) + std::string(kPatchSuffix);
  FileRead patch = m_overlay.Read(patchPath);
  if (patch.outcome != FileRead::Outcome::Read) {
    return patch.outcome == FileRead::Outcome::Missing ? m_shipped->Read(relativePath) : patch;
  }
  FileRead shipped = m_shipped->Read(relativePath);
  if (shipped.outcome == FileRead::Outcome::Missing) {
    return {FileRead::Outcome::Failed,
            {},
            "the overlay patches it (" + m_overlay.Where(patchPath) + "), but the shipped file is missing"};
  }
  if (shipped.outcome == FileRead::Outcome::Failed) {
    return shipped;
  }
  PatchResult patched =
      ApplyResourcePatch(shipped.contents, patch.contents, m_overlay.Where(patchPath), m_shipped->Where(relativePath));
  // One problem fails the whole read, although patched.text already holds the changes that did
  // apply; only the first problem reaches the error text.
  if (!patched.problems.empty()) {
    return {FileRead::Outcome::Failed, {}, "its patch does not apply: " + patched.problems.front()};
  }
  return {FileRead::Outcome::Read, std::move(patched.text), {}};
}

std::string OverlayFileSystem::Describe() const {
  return m_shipped->Describe() + " with the overlay " + m_overlay.Root().string();
}

std::string OverlayFileSystem::Where(std::string_view relativePath) const {
  // Failed counts as present here, so the log line for an unreadable overlay file names that file.
  if (m_overlay.Read(relativePath).outcome != FileRead::Outcome::Missing) {
    return m_overlay.Where(relativePath);
  }
  return m_shipped->Where(relativePath);
}

std::optional<std::filesystem::path> OverlayFileSystem::DiskPath(std::string_view relativePath) const {
  if (auto replacing = m_overlay.DiskPath(relativePath)) {
    return replacing;
  }
  if (m_overlay.Read(std::string(relativePath) + std::string(kPatchSuffix)).outcome != FileRead::Outcome::Missing) {
    return std::nullopt;
  }
  return m_shipped->DiskPath(relativePath);
}

} // namespace engine

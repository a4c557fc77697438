// Overlay: the simulator's look at a folder of what-if data before it plays anything (--overlay DIR). The folder
// is laid out like the resource folder; its files replace shipped ones, and its ".patch" files change single rows
// and settings of them (engine/resources/ResourcePatch.h); the game reads it through OverlayFileSystem. A
// "targets.txt" at its top holds pacing targets (Targets.h) and is no resource.
//
// CheckOverlay lists every problem, each naming its file (and a patch's line): a patch that does not apply or
// has no shipped file, a file both replaced and patched, a file that cannot be read, a replacement table
// (refdata/*.txt) that does not parse or has no rows, a replacement text that is empty. OverlayDifferences
// lists what the overlay changes, a line per changed row or setting ("refdata/shop.txt row 1 Param: 10000 ->
// 5000"), for the report.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace millstone::sim {

inline constexpr const char* kTargetsFile = "targets.txt";

[[nodiscard]] std::vector<std::string> CheckOverlay(const std::filesystem::path& shipped,
                                                    const std::filesystem::path& overlay);
[[nodiscard]] std::vector<std::string> OverlayDifferences(const std::filesystem::path& shipped,
                                                          const std::filesystem::path& overlay);

} // namespace millstone::sim

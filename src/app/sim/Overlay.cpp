/*
 * Checks a folder of overlay files against the shipped data and lists what the overlay changes.
 * Both entry points walk the same sorted file list and map each file to the resource it patches or
 * replaces. The check applies patches itself, to collect their problems; the listing reads the
 * result through OverlayFileSystem and passes over what cannot be read, so the check belongs
 * first. Neither writes to either folder.
 */
#include "app/sim/Overlay.h"

#include <map>
#include <optional>
#include <set>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/resources/OverlayFileSystem.h"
#include "engine/resources/ResourcePatch.h"
#include "game/data/D2TableMgr.h"
#include "game/frame/NumberText.h"

namespace millstone::sim {

namespace {

namespace fs = std::filesystem;
using engine::FileRead;
using engine::OverlayFileSystem;

// The size test comes first because the subtraction would wrap around for a text shorter than its
// ending.
bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Searching backwards from position 0 can match only at the very start, which makes this a prefix
// test. A .txt file outside refdata/ is no table and is compared as settings.
bool IsTable(std::string_view path) { return path.rfind("refdata/", 0) == 0 && EndsWith(path, ".txt"); }

// The overlay's files, relative and '/'-separated, in a stable order; the targets file is not among them.
std::vector<std::string> OverlayFiles(const fs::path& overlay) {
  // The set sorts the names, and CheckOverlay's binary search depends on that order.
  std::set<std::string> files;
  std::error_code error;
  // Errors go into the error code instead of being thrown, and the first one ends the walk; a
  // folder that cannot be opened gives an empty list.
  for (fs::recursive_directory_iterator it(overlay, error), end; !error && it != end; it.increment(error)) {
    if (it->is_regular_file(error)) {
      const std::string relative = it->path().lexically_relative(overlay).generic_string();
      // The whole relative path is compared, so a file of the same name in a subfolder still
      // counts as part of the overlay.
      if (relative != kTargetsFile) {
        files.insert(relative);
      }
    }
  }
  return {files.begin(), files.end()};
}

// The resource a file of the overlay stands for (a patch's target, or the file itself).
std::string Resource(const std::string& file) {
  return EndsWith(file, OverlayFileSystem::kPatchSuffix)
             ? file.substr(0, file.size() - OverlayFileSystem::kPatchSuffix.size())
             : file;
}

// A table text parsed as the game parses it, with the first error it logged.
struct TableRead {
  game::ParsedTable table;
  std::optional<std::string> error;
};

TableRead ReadTable(std::string_view name, std::string_view text) {
  // Has to exist before the table is parsed, since the parser's errors are picked up from the log.
  engine::LogCapture capture;
  TableRead read{game::D2TableMgr::LoadTableByText(name, text, 2, 3), std::nullopt};
  for (const engine::LogCapture::Line& line : capture.Lines()) {
    if (line.level == engine::LogLevel::Error) {
      read.error = line.message;
      break;
    }
  }
  return read;
}

// The "name = value" lines of a settings text.
std::map<std::string, std::string> Settings(std::string_view text) {
  // A name that appears twice keeps its last value.
  std::map<std::string, std::string> settings;
  size_t start = 0;
  while (start <= text.size()) {
    // The last line may lack a newline: find then gives npos and min cuts it to the text's size.
    // For "a = 1\nb" the lines end at 5 and 7, and start becomes 8, past the size of 7, which ends
    // the loop.
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = game::TrimText(text.substr(start, end - start));
    start = end + 1;
    // Only the first equals sign splits the line, so "a = b=c" sets a to "b=c".
    const size_t equals = line.find('=');
    if (!line.empty() && line.front() != '#' && equals != std::string_view::npos) {
      settings[std::string(game::TrimText(line.substr(0, equals)))] = game::TrimText(line.substr(equals + 1));
    }
  }
  return settings;
}

std::string Change(const std::string& before, const std::string& after) {
  return ": " + (before.empty() ? std::string("(empty)") : before) + " -> " + (after.empty() ? "(empty)" : after);
}

// The first pass goes over the overlay's rows and finds added rows and changed fields; the second
// goes over the shipped rows and finds the removed ones. A changed field reads like "path row 3
// cost: 10 -> 12".
void TableDifferences(const std::string& path, const game::ParsedTable& shipped, const game::ParsedTable& overlay,
                      std::vector<std::string>& out) {
  for (const auto& [key, row] : overlay) {
    const game::TableRow* before = shipped.Find(key);
    if (before == nullptr) {
      out.push_back(path + " row " + key + " added");
      continue;
    }
    for (const auto& [field, value] : row) {
      const std::string* old = before->Find(field);
      // A field the shipped row does not have counts as empty, so a new field without a value
      // gives no line.
      const std::string was = old != nullptr ? *old : std::string();
      if (was != value) {
        out.push_back(path + " row " + key + " " + field + Change(was, value));
      }
    }
  }
  for (const auto& [key, row] : shipped) {
    if (overlay.Find(key) == nullptr) {
      out.push_back(path + " row " + key + " removed");
    }
  }
}

} // namespace

// Goes on after a bad file, so one call reports the problems of the whole folder, at most one kind
// for each file; an empty result means none was found.
std::vector<std::string> CheckOverlay(const fs::path& shipped, const fs::path& overlay) {
  std::vector<std::string> problems;
  std::error_code error;
  if (!fs::is_directory(overlay, error)) {
    return {"--overlay " + overlay.string() + ": no such folder"};
  }
  const engine::FolderFileSystem shippedFiles(shipped);
  const engine::FolderFileSystem overlayFiles(overlay);
  const std::vector<std::string> files = OverlayFiles(overlay);
  for (const std::string& file : files) {
    const std::string where = (overlay / file).string();
    const FileRead own = overlayFiles.Read(file);
    if (own.outcome == FileRead::Outcome::Failed) {
      problems.push_back(where + " cannot be read: " + own.error);
      continue;
    }
    const std::string resource = Resource(file);
    std::optional<std::string> text; // the resource as the overlay makes it
    if (resource != file) {
      // A patch and a whole replacement of one resource would leave it open which one counts. The
      // complaint is made at the patch; the replacement is still checked on its own turn.
      if (std::binary_search(files.begin(), files.end(), resource)) {
        problems.push_back(where + ": the overlay replaces " + resource + " whole as well; keep one of the two");
        continue;
      }
      // A patch applies to the shipped text, so its target must exist there.
      const FileRead base = shippedFiles.Read(resource);
      if (base.outcome != FileRead::Outcome::Read) {
        problems.push_back(where + ": " + shippedFiles.Where(resource) +
                           (base.outcome == FileRead::Outcome::Missing ? " is no shipped file to patch"
                                                                       : " cannot be read: " + base.error));
        continue;
      }
      engine::PatchResult patched = engine::ApplyResourcePatch(base.contents, own.contents, where, resource);
      if (!patched.problems.empty()) {
        problems.insert(problems.end(), patched.problems.begin(), patched.problems.end());
        continue;
      }
      text = std::move(patched.text);
    } else {
      // A file of nothing but white space counts as empty too.
      if (game::TrimText(own.contents).empty()) {
        problems.push_back(where + " is empty");
        continue;
      }
      text = own.contents;
    }
    // Parses the resulting text, not the overlay's file, so a patch that applies cleanly but
    // spoils the table is caught as well. The message still names the overlay's file, the one to
    // edit.
    if (IsTable(resource)) {
      const TableRead table = ReadTable(resource, *text);
      if (table.error) {
        problems.push_back(where + " does not read as a table: " + *table.error);
      } else if (table.table.Count() == 0) {
        problems.push_back(where + " reads as an empty table (no rows below its field line)");
      }
    }
  }
  return problems;
}

std::vector<std::string> OverlayDifferences(const fs::path& shipped, const fs::path& overlay) {
  std::vector<std::string> out;
  const engine::FolderFileSystem shippedFiles(shipped);
  // Shows each resource with the overlay laid over the shipped data, patches included; it owns its
  // own view of the shipped folder, apart from the one above.
  const OverlayFileSystem seen(std::make_unique<engine::FolderFileSystem>(shipped), overlay);
  for (const std::string& file : OverlayFiles(overlay)) {
    const std::string resource = Resource(file);
    const FileRead before = shippedFiles.Read(resource);
    const FileRead after = seen.Read(resource);
    if (after.outcome != FileRead::Outcome::Read) {
      continue; // CheckOverlay reported it
    }
    // The order of the cases matters: a resource without a shipped version has nothing to compare
    // with, and equal contents are dropped before any parsing. What is left is compared by row, by
    // setting or, for other kinds of file, not in detail.
    if (before.outcome != FileRead::Outcome::Read) {
      out.push_back(resource + " added");
    } else if (before.contents == after.contents) {
      continue;
    } else if (IsTable(resource)) {
      TableDifferences(resource, ReadTable(resource, before.contents).table, ReadTable(resource, after.contents).table,
                       out);
    } else if (EndsWith(resource, ".txt")) {
      const auto was = Settings(before.contents);
      const auto now = Settings(after.contents);
      // Compares parsed values, so a change in comments or spacing alone gives no line. A setting
      // the shipped text lacks is shown as coming from "(empty)".
      for (const auto& [name, value] : now) {
        const auto old = was.find(name);
        if (old == was.end() || old->second != value) {
          out.push_back(resource + " " + name + Change(old == was.end() ? "" : old->second, value));
        }
      }
    } else {
      out.push_back(resource + " replaced");
    }
  }
  return out;
}

} // namespace millstone::sim

// BadSideFiles: what every reader of side files (engine/core/SideFile.h) must refuse without reading it, each
// made at a given path: a folder, a pipe that nobody writes, and a file one byte over the reader's cap (sparse,
// so it costs no disk). A reader that skips the checks waits for ever on the pipe or reads the whole large file.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

struct BadSideFile {
  std::string name;                               // for SCOPED_TRACE
  std::string reason;                             // what the reader says after the path, "is a folder"
  std::function<void(const std::string&)> makeAt; // makes it at that path
};

std::vector<BadSideFile> BadSideFiles(std::size_t cap);

} // namespace testsupport

/*
 * Builds the table of refusal cases, pairing the words expected in each refusal with a callback
 * that creates the item only when called.
 */
#include "support/BadSideFiles.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace testsupport {

std::vector<BadSideFile> BadSideFiles(std::size_t cap) {
  return {
      {"a folder", "is a folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
      {"a pipe", "is not a regular file",
       [](const std::string& path) {
         if (::mkfifo(path.c_str(), 0600) != 0) {
           throw std::runtime_error("mkfifo failed for " + path);
         }
       }},
      {"a file over the cap", "is larger than " + std::to_string(cap) + " bytes",
       [cap](const std::string& path) {
         // Creates an empty file and closes it at once, since resize_file needs an existing file.
         std::ofstream{path};
         std::filesystem::resize_file(path, cap + 1);
       }},
  };
}

} // namespace testsupport

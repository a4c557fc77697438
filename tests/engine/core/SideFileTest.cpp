// Side files: only a regular file under its cap is read; anything else is refused at once, with the reason,
// without waiting on a pipe or reading a device.
#include "engine/core/SideFile.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "support/GameProcess.h"

namespace {

using engine::SideFile;
using Problem = SideFile::Problem;

// The expected texts below spell this number out: the reason "is larger than 16 bytes" and the
// sixteen letters of the file at exactly the cap. Change them together with it.
constexpr std::size_t kCap = 16;

TEST(SideFileTest, OnlyARegularFileUnderItsCapIsRead) {
  struct Case {
    const char* name;
    // Puts the thing to be read at path, where nothing exists yet. A plain function pointer takes
    // only lambdas without captures, so a case gets everything else from constants.
    void (*make)(const std::string& path);
    Problem problem;
    const char* reason;
    // Empty for every refusal: a file over the cap yields no text at all, not its first 16 bytes.
    const char* text;
  };
  const Case cases[] = {
      {"a good file", [](const std::string& path) { std::ofstream(path) << "x=1\n"; }, Problem::None, "", "x=1\n"},
      {"a file of exactly the cap", [](const std::string& path) { std::ofstream(path) << std::string(kCap, 'a'); },
       Problem::None, "", "aaaaaaaaaaaaaaaa"},
      {"an empty file", [](const std::string& path) { std::ofstream{path}; }, Problem::None, "", ""},
      {"a link to a good file",
       [](const std::string& path) {
         // The unnamed stream closes at the end of the statement, so the byte is on file before
         // the link is read.
         std::ofstream(path + ".real") << "y";
         std::filesystem::create_symlink(path + ".real", path);
       },
       Problem::None, "", "y"},
      {"nothing", [](const std::string&) {}, Problem::Missing, "does not exist", ""},
      {"a dangling link", [](const std::string& path) { std::filesystem::create_symlink(path + ".gone", path); },
       Problem::Missing, "does not exist", ""},
      {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }, Problem::Folder,
       "is a folder", ""},
      {"a pipe nobody writes", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
       Problem::NotRegular, "is not a regular file", ""},
      {"a link to /dev/zero", [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); },
       Problem::NotRegular, "is not a regular file", ""},
      {"one byte over the cap", [](const std::string& path) { std::ofstream(path) << std::string(kCap + 1, 'a'); },
       Problem::TooLarge, "is larger than 16 bytes", ""},
      {"a sparse file of a terabyte",
       [](const std::string& path) {
         // resize_file needs an existing file, so an empty one is made first.
         std::ofstream{path};
         // 1 << 40 is 1099511627776 bytes; the ull suffix keeps the shift from overflowing an int.
         // Growing a file this way writes no data.
         std::filesystem::resize_file(path, 1ull << 40);
       },
       Problem::TooLarge, "is larger than 16 bytes", ""},
      // A file whose size says 0 but that reads on: the cap holds on the bytes read, not on the size shown.
      {"a /proc file", [](const std::string& path) { std::filesystem::create_symlink("/proc/self/status", path); },
       Problem::TooLarge, "is larger than 16 bytes", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh folder for each case, since mkfifo, create_directory and create_symlink need the
    // name "side" to be free.
    testsupport::TempDir dir;
    const std::string path = dir.Path("side");
    // A failed ASSERT in a maker leaves only that lambda; the checks below still run.
    c.make(path);
    // Opening a pipe without a writer normally blocks, so a Read that waited would hang here
    // rather than fail an expectation.
    const SideFile::Result read = SideFile::Read(path, kCap);
    EXPECT_EQ(read.problem, c.problem);
    EXPECT_EQ(read.Ok(), c.problem == Problem::None);
    EXPECT_EQ(read.reason, c.reason);
    EXPECT_EQ(read.text, c.text);
  }
}

TEST(SideFileTest, AFileThatCannotBeOpenedSaysTheSystemsReason) {
  // status is a file, so a path that goes through it as a folder fails with ENOTDIR, not with the
  // "no such file" error behind Missing. Unlike removed permissions, this also fails for root.
  const SideFile::Result read = SideFile::Read("/proc/self/status/inside", kCap);
  EXPECT_EQ(read.problem, Problem::Unreadable);
  EXPECT_EQ(read.reason, "cannot be read (Not a directory)");
}

} // namespace

// The store's file side: text assets by path without extension, paths that must not leave the root, and
// files that are there but fail to read.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/resources/LoadFailures.h"
#include "engine/resources/Probe.h"
#include "engine/resources/ResourceStore.h"
#include "support/GameProcess.h"

namespace engine::test {
namespace {

class ResourceStoreTest : public testing::Test {
protected:
  ComponentRegistry m_registry;
  ResourceStore m_store{TestData(), m_registry};
  LogCapture m_log;
};

TEST_F(ResourceStoreTest, TextAssetsPreferTxtThenJson) {
  EXPECT_EQ(m_store.LoadText("refdata/units"), "id\tvalue\n1\tK\n");
  EXPECT_EQ(m_store.LoadText("refdata/settings"), "{ \"only\": \"json\" }\n");
  EXPECT_TRUE(m_log.Lines().empty());

  EXPECT_EQ(m_store.LoadText("refdata/nothing"), std::nullopt);
  EXPECT_TRUE(m_log.Contains(LogLevel::Warning, "No text asset 'refdata/nothing': found no refdata/nothing.txt or "
                                                "refdata/nothing.json in folder "));
}

TEST_F(ResourceStoreTest, PathsThatLeaveTheRootAreRefused) {
  // Each of these names a real file when joined to the data folder naively.
  const std::string outside = (TestData() / "../CMakeLists.txt").lexically_normal().string();
  struct Case {
    std::string path;
    const char* why;
  };
  const Case cases[] = {
      {"../CMakeLists", "'..' segments may not leave the resource folder"},
      {"refdata/../../CMakeLists", "'..' segments may not leave the resource folder"},
      {outside.substr(0, outside.size() - 4), "absolute paths are not allowed"},
      {"refdata\\units", "use '/' to separate folders"},
      {"refdata/./units", "empty or '.' segments are not allowed"},
      {"refdata//units", "empty or '.' segments are not allowed"},
      {"", "the path is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    m_log.Clear();
    EXPECT_EQ(m_store.LoadText(c.path), std::nullopt);
    EXPECT_TRUE(m_log.Contains(LogLevel::Error, "Refused to load the text asset '" + c.path + "': " + c.why));
  }
  // The file system itself refuses unchecked paths too.
  FolderFileSystem folder(TestData());
  EXPECT_EQ(folder.ReadFile("../CMakeLists.txt"), std::nullopt);
  EXPECT_NE(folder.ReadFile("refdata/units.txt"), std::nullopt);
}

} // namespace
} // namespace engine::test

namespace engine::test {
namespace {

// A file that is there and cannot be read is trouble, not a miss: one line naming it and the system's
// reason, a note for the start (LoadFailures.h), and no other extension loaded in its place. The folder case
// reads a real EIO: /proc/self/mem is a regular file whose first page is never mapped.
TEST(ResourceReadFailureTest, AFileThatFailsToReadIsReportedAndNotReplaced) {
  testsupport::TempDir folder;
  std::filesystem::create_directories(folder.Path("refdata"));
  std::filesystem::create_symlink("/proc/self/mem", folder.Path("refdata/units.txt"));
  std::ofstream(folder.Path("refdata/units.json")) << "{}";
  std::filesystem::create_directories(folder.Path("Prefab"));
  std::filesystem::create_symlink("/proc/self/mem", folder.Path("Prefab/A.json"));

  auto memory = std::make_unique<MemoryFileSystem>();
  memory->AddUnreadable("refdata/units.txt", "Input/output error");
  memory->Add("refdata/units.json", "{}");
  memory->AddUnreadable("Prefab/A.json", "Input/output error");

  struct Case {
    const char* name;
    std::unique_ptr<ResourceFileSystem> files;
    std::string where; // how the store names the files
  };
  Case cases[] = {{"folder", std::make_unique<FolderFileSystem>(folder.Path("")), folder.Path("")},
                  {"memory", std::move(memory), ""}};
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    ComponentRegistry registry;
    ResourceStore store(std::move(c.files), registry);
    LogCapture log;
    const size_t notesBefore = LoadFailures::Notes().size();

    EXPECT_EQ(store.LoadText("refdata/units"), std::nullopt) << "the .json beside it must not stand in";
    EXPECT_EQ(store.LoadTemplate("Prefab/A"), nullptr);
    EXPECT_EQ(store.LoadTemplate("Prefab/A"), nullptr) << "a failed read is not cached as a template";

    const std::string text = c.where + "refdata/units.txt cannot be read: Input/output error";
    const std::string prefab = c.where + "Prefab/A.json cannot be read: Input/output error";
    EXPECT_EQ(log.Count(text), 1);
    EXPECT_EQ(log.Count(prefab), 2);
    EXPECT_FALSE(log.Contains("found no")) << "a file that is there is not reported missing";
    const std::vector<std::string>& notes = LoadFailures::Notes();
    ASSERT_EQ(notes.size(), notesBefore + 3);
    EXPECT_EQ(notes[notesBefore], text);
  }
}

} // namespace
} // namespace engine::test

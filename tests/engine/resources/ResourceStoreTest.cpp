// The store's file side: text assets by path without extension, and paths that must not leave the root.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/resources/Probe.h"
#include "engine/resources/ResourceStore.h"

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

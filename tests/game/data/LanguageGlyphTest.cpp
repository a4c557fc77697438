// Every text of the language table, in each of the fifteen languages, is drawn by the game's fonts: no
// character of any cell falls through to the missing-glyph box.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/prefs/PrefStore.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/TextLayout.h"
#include "engine/resources/ResourceStore.h"
#include "game/data/LanguageMgr.h"
#include "game/data/RefDataMgr.h"
#include "game/data/RefLanguage.h"

namespace game {
namespace {

// Loads the game's own language table, resolves each row in each language of LanguageDic and asks
// the fonts for a glyph for each character. Store and prefs are made active before the two
// managers are initialised, and the render root is set before the font library is built.
TEST(LanguageGlyphTest, EveryLanguagesTextsHaveGlyphsInTheGameFonts) {
  const char* source = std::getenv("MILLSTONE_SOURCE_DIR");
  ASSERT_NE(source, nullptr) << "run through CTest, which names the source folder";
  engine::ResourceStore store(std::filesystem::path(source) / "resources");
  engine::ResourceStore::SetActive(&store);
  std::unique_ptr<engine::PrefStore> prefs = engine::PrefStore::InMemory();
  engine::PrefStore::SetCurrent(prefs.get());
  RefDataMgr::Instance().InitBasic();
  LanguageMgr::Instance().Init();
  engine::RenderAssets::SetRoot(MILLSTONE_BUILD_RESOURCES);
  const engine::FontLibrary fonts(engine::FontLibrary::DefaultFaces());
  ASSERT_TRUE(fonts.Ok()) << "the fonts are copied into " << MILLSTONE_BUILD_RESOURCES << " by the build";

  // Guards against passing on nothing: with an empty table the loops below would not run. The
  // count of checked characters at the end does the same for empty texts.
  ASSERT_GT(RefLanguage::cacheMap->Count(), 40u);
  std::u32string codepoints;
  int checked = 0;
  for (const auto& [code, name] : LanguageMgr::Instance().LanguageDic()) {
    for (const auto& [key, row] : *RefLanguage::cacheMap) {
      // An empty cell comes back as its key, so in that case the key's characters are checked.
      const std::string text = RefLanguage::GetValue(key, code);
      engine::DecodeUtf8(text, codepoints);
      for (char32_t c : codepoints) {
        // Spaces and line breaks leave no mark, so they need no glyph.
        if (c == U' ' || c == U'\n') {
          continue;
        }
        ++checked;
        EXPECT_TRUE(fonts.HasGlyph(c)) << name << ": \"" << text << "\" has U+" << std::hex << static_cast<unsigned>(c)
                                       << ", which no font draws";
      }
    }
  }
  EXPECT_GT(checked, 1000);
  engine::ResourceStore::SetActive(nullptr);
  engine::PrefStore::SetCurrent(nullptr);
}

} // namespace
} // namespace game

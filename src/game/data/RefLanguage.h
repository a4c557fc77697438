// RefLanguage: one text of the "language" table, in English and fourteen other languages.
//
// Columns: Key (the lookup key, which is also the English text), then CN, DE, ES, FR, ID, IT, JA, KO, PT, RU,
// TH, TR, VI, ZH_TW. Start-up loads this table (RefDataMgr::InitBasic); until it is loaded every lookup shows its key.
//
// GetValue never fails: a missing row, an empty cell and an unknown language all show the key itself. A cell
// writes a line break as the two characters backslash and 'n'. The language is a platform language code
// (LanguageMgr.CurLang): 10 English, 40 simplified Chinese, 41 traditional Chinese, 15 German, 34 Spanish,
// 14 French, 20 Indonesian, 21 Italian, 22 Japanese, 23 Korean, 28 Portuguese, 30 Russian, 36 Thai,
// 37 Turkish, 39 Vietnamese; any other code reads the Key column.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/EngineContext.h"
#include "game/data/D2TableMgr.h"
#include "game/data/RefBase.h"

namespace game {

class RefLanguage final : public RefBase {
public:
  static constexpr std::string_view TypeName = "RefLanguage";
  static inline engine::RunLocal<RefMap<std::string, RefLanguage>> cacheMap; // per run

  // The text of `_key` in language `curLang` (the caller passes LanguageMgr's CurLang).
  [[nodiscard]] static std::string GetValue(std::string_view _key, std::int32_t curLang);
  // GetValue, then used as a format string with `_obj` ({0}, {1}, ...) when `_obj` is not empty.
  [[nodiscard]] static std::string GetValueParam(std::string_view _key, std::int32_t curLang,
                                                 std::span<const std::string> _obj);
  // The column holding a language's texts ("Key" for English and for any code not listed above).
  [[nodiscard]] static std::string_view ColumnOf(std::int32_t languageCode);

  [[nodiscard]] std::string_view GetFirstKeyName() const override { return "Key"; }
  [[nodiscard]] std::string_view GetTypeFullName() const override { return TypeName; }
  void LoadByLine(const TableRow& _value, int _line) override;
  // This row's cell for a language code.
  [[nodiscard]] const std::string& TextOf(std::int32_t languageCode) const;

  std::string Key;
  std::string CN;
  std::string DE;
  std::string ES;
  std::string FR;
  std::string ID;
  std::string IT;
  std::string JA;
  std::string KO;
  std::string PT;
  std::string RU;
  std::string TH;
  std::string TR;
  std::string VI;
  std::string ZH_TW;
};

} // namespace game

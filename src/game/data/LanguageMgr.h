// LanguageMgr: which language the game's texts are shown in.
//
// At the first start the device language decides (generic Chinese becomes simplified Chinese, a language
// the game has no texts for becomes English); the choice is written to "CurLanguage" at every start, so
// it stays fixed even when the device language changes later. A stored code that is none of the game's
// languages is warned about and chosen again as at a first start. The data layer never asks the host: the
// start-up hands the device language over (SetDeviceLanguage) before Init; until then it is "unknown",
// which means English. Changing it sends LangChange, on which
// every translated label reads its text again.
#pragma once

#include <cstdint>
#include <string>

#include "game/frame/OrderedMap.h"
#include "game/frame/Singleton.h"

namespace game {

class LanguageMgr : public Singleton<LanguageMgr> {
public:
  static constexpr std::int32_t ENGLISH = 10;
  static constexpr std::int32_t CHINESE = 6;
  static constexpr std::int32_t CHINESE_SIMPLIFIED = 40;
  static constexpr std::int32_t UNKNOWN_LANGUAGE = 42; // a language the game has no texts for

  // The device's language (a language code, see above); read by Init.
  void SetDeviceLanguage(std::int32_t language) { deviceLang = language; }
  void Init();
  void Clear() {}
  void InitMsg() {}
  void ClearMsg() {}

  [[nodiscard]] std::int32_t CurLang() const { return curLang; }
  void SetCurLang(std::int32_t language);
  void SwitchLanguage(std::int32_t language) { SetCurLang(language); }

  // Language code → the language's own name, in the order the settings list shows them.
  [[nodiscard]] const OrderedMap<std::int32_t, std::string>& LanguageDic() const { return languageDic; }

  // The text of key in the current language (the key itself when there is none).
  [[nodiscard]] std::string GetText(std::string_view key) const;

private:
  friend class Singleton<LanguageMgr>;
  LanguageMgr() = default;

  std::int32_t curLang = ENGLISH;
  std::int32_t deviceLang = UNKNOWN_LANGUAGE;
  OrderedMap<std::int32_t, std::string> languageDic;
};

} // namespace game

// LanguageMgr: which language the game's texts are shown in.
//
// At the first start the device language decides (generic Chinese becomes simplified Chinese, a language
// the game has no texts for becomes English); the choice is written to "CurLanguage" at every start, so
// it stays fixed even when the device language changes later. A stored code that is none of the game's
// languages is warned about and chosen again as at a first start. The data layer never asks the host: the
// start-up hands the device language over (SetDeviceLanguage) before Init; until then it is "unknown",
// which means English. Changing it sends LangChange, on which
// every translated label reads its text again.
//
// The start and the settings window set the language only once the font its texts need is there
// (engine::OnDemandFiles: the browser page fetches the Chinese, Japanese and Korean font when one of those
// languages is first chosen; elsewhere it is there and the language is set at once). Until it has come the
// texts stay in the language before; of choices made meanwhile the last one wins, and a language whose font
// could not be had is not set (logged).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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
  // The player's choice: SetCurLang once the language's font is there (see above); choosing the language
  // shown changes nothing and drops a choice still waiting for its font.
  void ChooseLanguage(std::int32_t language);
  // The font file, relative to the resources, that the language's texts need beyond the Latin one; empty when
  // none.
  [[nodiscard]] static std::string_view FontFor(std::int32_t language);

  // Language code → the language's own name, in the order the settings list shows them.
  [[nodiscard]] const OrderedMap<std::int32_t, std::string>& LanguageDic() const { return languageDic; }

  // The text of key in the current language (the key itself when there is none).
  [[nodiscard]] std::string GetText(std::string_view key) const;

private:
  friend class Singleton<LanguageMgr>;
  LanguageMgr() = default;
  void SetCurLangWithFont(std::int32_t language);

  std::int32_t curLang = ENGLISH;
  std::int32_t deviceLang = UNKNOWN_LANGUAGE;
  std::uint32_t lastChoice = 0; // numbers the choices, so only the last one made is applied
  OrderedMap<std::int32_t, std::string> languageDic;
};

} // namespace game

/*
 * Picks the language at start-up or on request and applies it in two steps: SetCurLangWithFont
 * waits for a font when one is needed, then SetCurLang stores the code and announces it. Init
 * fills languageDic first, because its checks of the stored and device codes rely on it.
 * lastChoice links a request to its later callback, so a fetch that finishes late cannot override
 * a newer request.
 */
#include "game/data/LanguageMgr.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/OnDemandFiles.h"
#include "game/data/RefLanguage.h"
#include "game/frame/LocalSave.h"
#include "game/frame/Send.h"

namespace game {

namespace {

constexpr const char* CUR_LANGUAGE_KEY = "CurLanguage";

constexpr std::pair<std::int32_t, const char*> kLanguages[] = {
    {10, "English"},   {40, "简体中文"},         {41, "繁體中文"}, {15, "Deutsch"}, {34, "Español"},
    {14, "français"},  {20, "Bahasa Indonesia"}, {21, "Italiano"}, {22, "日本語"},  {23, "한국어"},
    {28, "português"}, {30, "русский"},          {36, "ไทย"},      {37, "Türk"},    {39, "Tiếng Việt"},
};

// The Chinese, Japanese and Korean texts come from WenQuanYi Micro Hei (engine::FontLibrary's second face).
constexpr std::int32_t kCjkLanguages[] = {40, 41, 22, 23};
constexpr std::string_view kCjkFont = "Fonts/wqy-microhei.ttc";

} // namespace

void LanguageMgr::Init() {
  languageDic.Clear();
  for (const auto& [code, name] : kLanguages) {
    languageDic.TryAdd(code, name);
  }
  std::int32_t language = LocalSave::GetInt(CUR_LANGUAGE_KEY, ENGLISH);
  const bool stored = LocalSave::HasKey(CUR_LANGUAGE_KEY);
  if (stored && !languageDic.ContainsKey(language)) {
    engine::Log::Warning("LanguageMgr.Init: the stored \"" + std::string(CUR_LANGUAGE_KEY) + "\" is " +
                         std::to_string(language) +
                         ", which is none of the game's languages; the device's language is chosen as on a first "
                         "start and stored in its place");
  }
  if (!stored || !languageDic.ContainsKey(language)) {
    language = deviceLang;
    // The generic code 6 is not in languageDic, so without this step it would fall through to
    // English. Device code 6 becomes 40, while 42 is not listed and becomes 10.
    if (language == CHINESE) {
      language = CHINESE_SIMPLIFIED;
    }
    if (!languageDic.ContainsKey(language)) {
      language = ENGLISH;
    }
  }
  SetCurLangWithFont(language);
}

std::string_view LanguageMgr::FontFor(std::int32_t language) {
  return std::find(std::begin(kCjkLanguages), std::end(kCjkLanguages), language) != std::end(kCjkLanguages)
             ? kCjkFont
             : std::string_view();
}

void LanguageMgr::ChooseLanguage(std::int32_t language) {
  if (language == curLang) {
    // Raising the counter outdates a waiting fetch: with 10 shown and 22 waiting as choice 5,
    // choosing 10 again makes lastChoice 6, and the callback for 5 returns without effect.
    ++lastChoice;
    return;
  }
  SetCurLangWithFont(language);
}

void LanguageMgr::SetCurLangWithFont(std::int32_t language) {
  // Numbered before the font check, so a choice that needs no font also outdates an earlier fetch.
  const std::uint32_t choice = ++lastChoice;
  const std::string_view font = FontFor(language);
  if (font.empty()) {
    SetCurLang(language);
    return;
  }
  engine::OnDemandFiles::Fetch(std::string(font), [language, choice](bool fetched) {
    LanguageMgr& languages = LanguageMgr::Instance();
    if (choice != languages.lastChoice) {
      return; // another language was chosen meanwhile
    }
    if (!fetched) {
      engine::Log::Warning("LanguageMgr: the font " + std::string(kCjkFont) + " of language " +
                           std::to_string(language) + " could not be fetched; the texts stay in language " +
                           std::to_string(languages.curLang) + " (choosing it again tries once more)");
      return;
    }
    languages.SetCurLang(language);
  });
}

void LanguageMgr::SetCurLang(std::int32_t language) {
  // Set before the message goes out, so that a listener calling GetText already gets the new
  // language.
  curLang = language;
  LocalSave::SetInt(CUR_LANGUAGE_KEY, curLang);
  Send::SendMsg(SendType::LangChange, MsgArgs::Empty());
}

std::string LanguageMgr::GetText(std::string_view key) const { return RefLanguage::GetValue(key, curLang); }

} // namespace game

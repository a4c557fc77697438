#include "game/data/LanguageMgr.h"

#include <string>
#include <utility>

#include "engine/core/Log.h"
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
    if (language == CHINESE) {
      language = CHINESE_SIMPLIFIED;
    }
    if (!languageDic.ContainsKey(language)) {
      language = ENGLISH;
    }
  }
  SetCurLang(language);
}

void LanguageMgr::SetCurLang(std::int32_t language) {
  curLang = language;
  LocalSave::SetInt(CUR_LANGUAGE_KEY, curLang);
  Send::SendMsg(SendType::LangChange, MsgArgs::Empty());
}

std::string LanguageMgr::GetText(std::string_view key) const { return RefLanguage::GetValue(key, curLang); }

} // namespace game

/*
 * Puts text on a label and keeps what is needed to translate it again: the key and its arguments
 * go into the label's LangProxy first, then the text is looked up in the current language from
 * that stored copy. The date overload uses neither the proxy nor the language table.
 */
#include "game/data/UtilText.h"

#include <charconv>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/data/LangProxy.h"
#include "game/data/LanguageMgr.h"
#include "game/data/RefLanguage.h"
#include "game/frame/Util.h"

namespace game {

void Util::SetText(engine::Text* label, std::string_view str) {
  if (label == nullptr) {
    return;
  }
  LangProxy& proxy = AddMissingComponent<LangProxy>(label->gameObject());
  proxy.langKey = std::string(str); // str may be the proxy's own key: use only the copy from here on
  // A plain text takes no arguments; without this, those of an earlier SetTextFormat on the same
  // label would stay in the proxy.
  proxy.langValue.clear();
  proxy.isDynamic = true;
  label->SetText(RefLanguage::GetValue(proxy.langKey, LanguageMgr::Instance().CurLang()));
}

void Util::SetTextFormat(engine::Text* label, std::string_view str, std::vector<std::string> objs) {
  if (label == nullptr) {
    return;
  }
  LangProxy& proxy = AddMissingComponent<LangProxy>(label->gameObject());
  proxy.langKey = std::string(str); // str may be the proxy's own key: use only the copy from here on
  proxy.langValue = std::move(objs);
  proxy.isDynamic = true;
  label->SetText(RefLanguage::GetValueParam(proxy.langKey, LanguageMgr::Instance().CurLang(), proxy.langValue));
}

void Util::SetText(engine::Text* label, std::chrono::local_seconds time) {
  if (label == nullptr) {
    return;
  }
  const std::chrono::year_month_day date{std::chrono::floor<std::chrono::days>(time)};
  // The longest date, such as "-32767-12-31", takes 12 of the 32 characters, so the conversions
  // below have room and their error codes are not read.
  char text[32];
  char* end = std::to_chars(text, text + sizeof text, static_cast<int>(date.year())).ptr;
  *end++ = '-';
  end = std::to_chars(end, text + sizeof text, static_cast<unsigned>(date.month())).ptr;
  *end++ = '-';
  end = std::to_chars(end, text + sizeof text, static_cast<unsigned>(date.day())).ptr;
  label->SetText(std::string(text, end));
}

} // namespace game

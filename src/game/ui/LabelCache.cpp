/*
 * Skips formatting and writing a label's text when the request equals the last one. Each Show
 * method compares its kind and inputs with the remembered ones, and on a difference remembers the
 * new ones before writing. A missing label returns before anything is remembered.
 */
#include "game/ui/LabelCache.h"

#include "game/data/LanguageMgr.h"
#include "game/data/RefLanguage.h"
#include "game/data/ToolMgr.h"

namespace game {

bool LabelCache::Unchanged(Kind kind, double value, std::string_view word) const {
  return m_kind == kind && m_value == value && m_word == word;
}

void LabelCache::Remember(Kind kind, double value, std::string_view word) {
  m_kind = kind;
  m_value = value;
  m_word = word;
}

void LabelCache::ShowAmount(double value, bool getFloat, std::string_view suffix) {
  engine::Text* label = m_label.Get();
  // The flag is part of the kind, so the same value asked for with the other format counts as a
  // change.
  const Kind kind = getFloat ? Kind::AmountFloat : Kind::Amount;
  if (label == nullptr || (Unchanged(kind, value, {}) && m_suffix == suffix)) {
    return;
  }
  Remember(kind, value, {});
  // Only a view is kept, so the suffix's characters must outlive the cache entry, as a literal's
  // do.
  m_suffix = suffix;
  std::string text = ToolMgr::Instance().ACNum(value, getFloat);
  text += suffix;
  label->SetText(std::move(text));
}

void LabelCache::ShowCost(double cost) {
  if (cost > 0) {
    ShowAmount(cost);
  } else {
    ShowWord("Free");
  }
}

void LabelCache::ShowWord(std::string_view key) {
  engine::Text* label = m_label.Get();
  if (label == nullptr || Unchanged(Kind::Word, 0, key)) {
    return;
  }
  Remember(Kind::Word, 0, key);
  // The language is not part of the comparison, so repeating a key after a language change needs
  // Invalidate first.
  label->SetText(RefLanguage::GetValue(key, LanguageMgr::Instance().CurLang()));
}

void LabelCache::ShowTime(int seconds) {
  engine::Text* label = m_label.Get();
  if (label == nullptr || Unchanged(Kind::Time, seconds, {})) {
    return;
  }
  Remember(Kind::Time, seconds, {});
  label->SetText(ToolMgr::Instance().GetTimeDesc(static_cast<float>(seconds), true));
}

} // namespace game

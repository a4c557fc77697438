// LabelCache: a text label that is rewritten only when what it shows has changed.
//
// The HUD refreshes on every gold change (the background payout sends one each second, also when nothing
// changed) and its countdowns every frame; building their texts each time would allocate in a steady
// frame. A LabelCache remembers what it last showed — an amount, a cost, a word or a count-down — and
// formats a new text only when that differs. Texts, as every label of the game shows them:
//   ShowAmount(v, getFloat)   ToolMgr::ACNum(v, getFloat) + suffix
//   ShowCost(v)               ACNum(v) above 0, else the translated "Free"
//   ShowWord(key)             the translated key ("Max")
//   ShowTime(seconds)         ToolMgr::GetTimeDesc(seconds, true)
// The label is not owned (a control of the window); a null label shows nothing. The run's thread only.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace game {

class LabelCache {
public:
  LabelCache() = default;
  explicit LabelCache(engine::Text* label) : m_label(label) {}

  void SetLabel(engine::Text* label) {
    m_label = label;
    m_kind = Kind::Nothing;
  }
  [[nodiscard]] engine::Text* Label() const { return m_label.Get(); }

  void ShowAmount(double value, bool getFloat = false, std::string_view suffix = {});
  void ShowCost(double cost);
  void ShowWord(std::string_view key);
  void ShowTime(int seconds);
  // Forget what was shown (the next Show writes the label again).
  void Invalidate() { m_kind = Kind::Nothing; }

private:
  enum class Kind { Nothing, Amount, AmountFloat, Word, Time };
  bool Unchanged(Kind kind, double value, std::string_view word) const;
  void Remember(Kind kind, double value, std::string_view word);

  engine::WeakRef<engine::Text> m_label;
  Kind m_kind = Kind::Nothing;
  double m_value = 0;
  std::string_view m_word; // keys are string literals, so a view is enough
  std::string_view m_suffix;
};

} // namespace game

// AnimText: a counting number label — the Text on the same object counts up or down to its target.
//
// Our UI toolkit's Text cannot be derived from, so AnimText is a component beside the Text it drives
// (templates put both on one object; without a Text it does nothing). The label reads headStr followed by
// the shown value in decimal, from its first frame on (a label that never gets a target shows headStr
// and 0).
//   SetTarget(v)  a change of more than skipNumLimit counts from the shown value to v over animTime
//                 (frame time, ToolMgr::Lerp); a smaller change, and the first change after the label was
//                 disabled (or ever), jumps to v at once.
// Nothing in the mine calls the setters; the component acts where a template uses it. The run's thread only.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/Text.h"

namespace game {

class AnimText : public engine::RegisteredComponent<AnimText> {
public:
  static constexpr std::string_view kTypeName = "AnimText";
  static void DescribeFields(engine::FieldTable<AnimText>& fields);

  void SetHeadStr(std::string value);
  void SetAnimTime(float value) { animTime = value; }
  void SetTarget(int v);

  [[nodiscard]] int CurValue() const { return curValue; }
  [[nodiscard]] int TargetValue() const { return targetValue; }
  [[nodiscard]] bool Counting() const { return curAnimTime < animTime; }

protected:
  void Awake() override;
  void OnDisable() override;
  void Update() override;

private:
  void ShowText();

  std::string headStr;   // written before the number
  float animTime = 0.5f; // seconds of one count, >= 0
  float curAnimTime = 0; // seconds into the current count
  int targetValue = 0;
  int curValue = 0;
  int lastValue = 0;
  bool skipAnim = true; // the next change jumps
  int skipNumLimit = 3; // changes up to this size always jump, >= 0
  bool m_shown = false; // the label has shown headStr and the value once
  engine::WeakRef<engine::Text> m_label;
};

} // namespace game

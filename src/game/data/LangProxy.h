// LangProxy: keeps a text label showing its key's text in the current language.
//
// When created it finds the label on its object (without one it does nothing at all). A label whose key
// was not set from code shows `key` (or, when that is empty, the label's own text) translated; either way
// it listens for LangChange and shows its key again in the new language. Util::SetText records a key set
// from code (isDynamic), which then survives language changes. The proxy stops listening when destroyed.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/frame/MsgArgs.h"
#include "game/frame/MsgSubscriptions.h"

namespace engine {
class Text;
}

namespace game {

class LangProxy : public engine::Component {
public:
  std::string key;                    // set in the template
  std::string langKey;                // the key shown
  std::vector<std::string> langValue; // values of a formatted text; empty for a plain one
  bool isDynamic = false;             // the key was set from code

  void OnLangChange(const MsgArgs& _objs);

protected:
  void Awake() override;
  void OnDestroy() override;

private:
  void Show();

  engine::WeakRef<engine::Text> txt;
  MsgSubscriptions m_msgs; // the bus listeners; declared last, so they go first
};

} // namespace game

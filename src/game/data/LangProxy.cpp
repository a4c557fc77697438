/*
 * Both Awake and a language change end in Show, which displays langKey and langValue as they stand
 * at that moment.
 */
#include "game/data/LangProxy.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/data/UtilText.h"
#include "game/frame/Send.h"

namespace game {

void LangProxy::Awake() {
  txt = gameObject().GetComponent<engine::Text>();
  if (!txt) {
    return;
  }
  // A key set from code must not be overwritten by the template's, so such a label only
  // subscribes.
  if (!isDynamic) {
    langKey = !key.empty() ? key : txt->GetText();
    Show();
  }
  m_msgs.Subscribe({{SendType::LangChange, {this, &LangProxy::OnLangChange}}});
}

void LangProxy::OnDestroy() { m_msgs.Unsubscribe(); }

void LangProxy::OnLangChange(const MsgArgs& /*_objs*/) { Show(); }

void LangProxy::Show() {
  if (!txt) {
    return;
  }
  if (langValue.empty()) {
    Util::SetText(txt.Get(), langKey);
  } else {
    Util::SetTextFormat(txt.Get(), langKey, langValue);
  }
}

} // namespace game

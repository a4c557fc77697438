#include "game/frame/Util.h"

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/LangProxy.h"
#include "game/data/LanguageMgr.h"
#include "game/data/RefLanguage.h"
#include "game/frame/LocalAssetMgr.h"

namespace game {

void Util::SetText(engine::Text* label, std::string_view str) {
  if (label == nullptr) {
    return;
  }
  LangProxy& proxy = AddMissingComponent<LangProxy>(label->gameObject());
  proxy.langKey = std::string(str); // str may be the proxy's own key: use only the copy from here on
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

void Util::SetSprite(engine::Image* image, std::string_view spriteName, std::string_view atlasName, bool setNative) {
  if (image == nullptr) {
    return;
  }
  const std::optional<LocalAssetMgr::SpriteInfo> sprite =
      LocalAssetMgr::Instance().Load_UISprite(atlasName, spriteName);
  if (!sprite) {
    engine::Log::Error("Sprite is null Atlas/" + std::string(atlasName) + "/" + std::string(spriteName));
    image->SetSprite({});
    return;
  }
  image->SetSprite(sprite->path);
  if (setNative) {
    if (engine::RectTransform* rect = image->Rect()) {
      rect->SetSizeDelta(sprite->size);
    }
  }
}

engine::EventTrigger::Entry::Handle Util::AddListener(engine::EventTrigger* trigger, engine::PointerEventKind kind,
                                                      PointerListener action) {
  return trigger != nullptr ? trigger->AddListener(kind, std::move(action)) : engine::EventTrigger::Entry::Handle{};
}

void Util::RemoveListener(engine::EventTrigger* trigger, engine::PointerEventKind kind,
                          engine::EventTrigger::Entry::Handle action) {
  if (trigger != nullptr) {
    trigger->RemoveListener(kind, action);
  }
}

} // namespace game

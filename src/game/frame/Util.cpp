/*
 * Puts atlas sprites on images and adds or removes pointer listeners, doing nothing when the
 * target is null.
 */
#include "game/frame/Util.h"

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/LocalAssetMgr.h"

namespace game {

void Util::SetSprite(engine::Image* image, std::string_view spriteName, std::string_view atlasName, bool setNative) {
  if (image == nullptr) {
    return;
  }
  const std::optional<LocalAssetMgr::SpriteInfo> sprite =
      LocalAssetMgr::Instance().Load_UISprite(atlasName, spriteName);
  if (!sprite) {
    engine::Log::Error("Sprite is null Atlas/" + std::string(atlasName) + "/" + std::string(spriteName));
    // Clearing the image keeps it from still showing its previous sprite after a failed lookup.
    image->SetSprite({});
    return;
  }
  image->SetSprite(sprite->path);
  // The size comes from the sprite lookup; without setNative the rectangle keeps its own size.
  if (setNative) {
    if (engine::RectTransform* rect = image->Rect()) {
      rect->SetSizeDelta(sprite->size);
    }
  }
}

// Keep the returned handle: RemoveListener needs it, with the same kind, to take the listener off.
// A null trigger gives a default handle.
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

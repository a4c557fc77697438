/*
 * Looks up the RectTransform beside a graphic on each call, uncached.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::Rect() const { return gameObject().GetComponent<RectTransform>(); }

} // namespace engine

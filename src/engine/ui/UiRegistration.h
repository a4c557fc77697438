// RegisterUiComponents: the UI components templates may carry, with their template fields. Called once
// at start-up, before the first template is read (a second call does nothing). Lives in its own library
// (engine_ui_registration) so that engine_ui itself never depends on the resources module.
//
// Fields, by component (names as templates write them):
//   RectTransform     anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition (the anchored position wins
//                     over the template transform's x/y; see RectTransform.h)
//   Canvas            renderMode (ScreenSpaceOverlay | WorldSpace), sortOrder, overrideSorting,
//                     scaleMode (ScaleWithScreenSize | ConstantPixelSize), referenceResolution,
//                     matchWidthOrHeight [0, 1], scaleFactor, worldCamera (an object with an EventCamera)
//   CanvasGroup       alpha [0, 1], interactable, blocksRaycasts
//   Image             color, raycastTarget, sprite, imageType (Simple | Sliced | Filled; "type" names the
//                     component), border, fillAmount [0, 1], fillMethod (Horizontal | Vertical),
//                     fillOrigin (Start | End)
//   Text              color, raycastTarget, text, font, fontSize, horizontalAlignment (Left | Center | Right),
//                     verticalAlignment (Top | Middle | Bottom), richText, lineSpacing
//   Button            interactable, targetGraphic (an object with a Graphic; default: its own),
//                     normalColor, highlightedColor, pressedColor, disabledColor
//   GraphicRaycaster  ignoreReversedGraphics
//   EventTrigger      (no fields: listeners are added by code)
#pragma once

namespace engine {

class ComponentRegistry;

void RegisterUiComponents(ComponentRegistry& registry);

} // namespace engine

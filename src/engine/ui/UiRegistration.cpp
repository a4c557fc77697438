/*
 * Describes the UI components to the registry, each as a template type name plus a chain of fields
 * that tie a template key to a pointer to the member holding its value. Values go into those
 * members without passing through the setters; Text befriends the function so its private members
 * can be named here. Enum fields also list the spellings a template may use, and a Range call
 * bounds the field just before it.
 */
#include "engine/ui/UiRegistration.h"

#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

void RegisterUiComponents(ComponentRegistry& registry) {
  // RectTransform stands for the whole set because it is registered first: finding it skips the
  // other seven as well. It has to stay registered here for a second call to be caught.
  if (registry.Find("RectTransform") != nullptr) {
    return; // already registered
  }
  registry.Register<RectTransform>("RectTransform")
      .Field("anchorMin", &RectTransform::m_anchorMin)
      .Field("anchorMax", &RectTransform::m_anchorMax)
      .Field("pivot", &RectTransform::m_pivot)
      .Field("sizeDelta", &RectTransform::m_sizeDelta)
      .Field("anchoredPosition", &RectTransform::m_anchoredPosition);

  // Keys and members may differ in name: scaleFactor fills m_constantScaleFactor. Renaming a key
  // breaks the templates that use it, while renaming a member only needs the pointer changed here.
  registry.Register<Canvas>("Canvas")
      .Field(
          "renderMode", &Canvas::m_renderMode,
          {{"ScreenSpaceOverlay", CanvasRenderMode::ScreenSpaceOverlay}, {"WorldSpace", CanvasRenderMode::WorldSpace}})
      .Field("sortOrder", &Canvas::m_sortOrder)
      .Field("overrideSorting", &Canvas::m_overrideSorting)
      .Field("scaleMode", &Canvas::m_scaleMode,
             {{"ScaleWithScreenSize", CanvasScaleMode::ScaleWithScreenSize},
              {"FitInside", CanvasScaleMode::FitInside},
              {"ConstantPixelSize", CanvasScaleMode::ConstantPixelSize}})
      .Field("referenceResolution", &Canvas::m_referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::m_matchWidthOrHeight)
      .Range(0, 1)
      .Field("scaleFactor", &Canvas::m_constantScaleFactor)
      .Range(0.01, 100)
      .Field("worldCamera", &Canvas::m_worldCamera);

  registry.Register<CanvasGroup>("CanvasGroup")
      .Field("alpha", &CanvasGroup::m_alpha)
      .Range(0, 1)
      .Field("interactable", &CanvasGroup::m_interactable)
      .Field("blocksRaycasts", &CanvasGroup::m_blocksRaycasts);

  // Graphic's fields are declared on each concrete graphic (the base's members, seen as the derived type's).
  registry.Register<Image>("Image")
      .Field("color", static_cast<Color Image::*>(&Graphic::m_color))
      .Field("raycastTarget", static_cast<bool Image::*>(&Graphic::m_raycastTarget))
      .Field("sprite", &Image::m_sprite)
      .Field("imageType", &Image::m_type,
             {{"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Filled", ImageType::Filled}})
      .Field("border", &Image::m_border)
      .Field("fillAmount", &Image::m_fillAmount)
      .Range(0, 1)
      .Field("fillMethod", &Image::m_fillMethod,
             {{"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical}})
      .Field("fillOrigin", &Image::m_fillOrigin, {{"Start", FillOrigin::Start}, {"End", FillOrigin::End}});

  // fontSize binds to m_fontSize itself, so the clamp in SetFontSize does not run for it; the
  // range gives the same lower bound of 0. Writing m_text directly is fine, since SetText only
  // stores the string and the parse cache works by comparing against what was last parsed.
  registry.Register<Text>("Text")
      .Field("color", static_cast<Color Text::*>(&Graphic::m_color))
      .Field("raycastTarget", static_cast<bool Text::*>(&Graphic::m_raycastTarget))
      .Field("text", &Text::m_text)
      .Field("font", &Text::m_font)
      .Field("fontSize", &Text::m_fontSize)
      .Range(0, 1000)
      .Field("horizontalAlignment", &Text::m_horizontal,
             {{"Left", HorizontalAlign::Left}, {"Center", HorizontalAlign::Center}, {"Right", HorizontalAlign::Right}})
      .Field("verticalAlignment", &Text::m_vertical,
             {{"Top", VerticalAlign::Top}, {"Middle", VerticalAlign::Middle}, {"Bottom", VerticalAlign::Bottom}})
      .Field("richText", &Text::m_richText)
      .Field("shrinkToFit", &Text::m_shrinkToFit)
      .Field("lineSpacing", &Text::m_lineSpacing)
      .Range(0.01, 10);

  // The four colours live in one Tints struct, so each of these fields takes two pointers, first
  // to m_tints and then to the colour inside it. Templates still see four flat keys.
  registry.Register<Button>("Button")
      .Field("interactable", &Button::m_interactable)
      .Field("targetGraphic", &Button::m_targetGraphic)
      .Field("normalColor", &Button::m_tints, &Button::Tints::normal)
      .Field("highlightedColor", &Button::m_tints, &Button::Tints::highlighted)
      .Field("pressedColor", &Button::m_tints, &Button::Tints::pressed)
      .Field("disabledColor", &Button::m_tints, &Button::Tints::disabled)
      .Field("pressScale", &Button::m_pressScale);

  registry.Register<GraphicRaycaster>("GraphicRaycaster")
      .Field("ignoreReversedGraphics", &GraphicRaycaster::m_ignoreReversedGraphics);
  registry.Register<EventTrigger>("EventTrigger");
}

} // namespace engine

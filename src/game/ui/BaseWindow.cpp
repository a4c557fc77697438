/*
 * Runs a window's opening and closing as two mirrored sequences guarded by hasOpen. Each picks a
 * tween from the WindowInfo settings; OnOpen or OnClose follows when that tween completes, or at
 * once when there is nothing to animate. Both directions share tweener and m_fadeTweener, so
 * starting one animation cancels the other. The mask is borrowed from the window manager on
 * opening and given back on closing.
 */
#include "game/ui/BaseWindow.h"

#include "engine/anim/TweenManager.h"
#include "engine/resources/Template.h"
#include "engine/ui/Button.h"
#include "game/frame/LocalAssetMgr.h"
#include "game/frame/Util.h"
#include "game/ui/ControlFinder.h"
#include "game/ui/MaskItemView.h"

namespace game {

namespace {

ControlFinder ControlsOf(const BaseWindow& window) {
  return ControlFinder(window.gameObject(), std::string(window.WindowName()),
                       " of " + window.gameObject().Name() + "; the window goes on without it");
}

} // namespace

// AddClose is the first to need windowInfo(), which looks its component up on demand. The canvas
// group is set last, so canvasGroup() is still null inside InitCtrl.
void BaseWindow::Awake() {
  AddClose();
  InitCtrl();
  m_canvasGroup = &Util::AddMissingComponent<engine::CanvasGroup>(gameObject());
}

WindowInfo& BaseWindow::windowInfo() {
  if (WindowInfo* info = m_windowInfo.Get()) {
    return *info;
  }
  WindowInfo* info = gameObject().GetComponent<WindowInfo>();
  if (info == nullptr) {
    engine::Log::Warning("window " + std::string(WindowName()) +
                         " has no WindowInfo on its root; it opens with the default settings");
    info = &gameObject().AddComponent<WindowInfo>();
  }
  m_windowInfo = info;
  return *info;
}

engine::GameObject* BaseWindow::FindChild(std::string_view path) const { return ControlsOf(*this).FindChild(path); }

void BaseWindow::ReportMissing(std::string_view path, std::string_view what) const {
  ControlsOf(*this).ReportMissing(path, what);
}

// ---- opening ----

void BaseWindow::DoOpen() {
  if (hasOpen) {
    return;
  }
  // Set before the hooks, so a DoOpen called from one of them returns at once. OnPreOpen and
  // InitMsg run before the activation, so a hidden window is prepared before it appears.
  hasOpen = true;
  ResetWindow();
  OnPreOpen();
  InitMsg();
  gameObject().SetActive(true);
  PlayOpenAnim();
  AddMask();
}

void BaseWindow::ResetWindow() {
  // A closing animation may leave the window at scale 0 or alpha 0; without this reset, opening it
  // with type None would show nothing.
  WindowInfo& info = windowInfo();
  transform().SetLocalPosition(info.openAnimType == OpenAnimType::Position ? info.openPos : glm::vec3(0.0f));
  transform().SetLocalScale(glm::vec3(1.0f));
  if (engine::CanvasGroup* group = canvasGroup()) {
    group->SetAlpha(1);
  }
}

void BaseWindow::KillAnim() {
  tweener.Kill(false);
  m_fadeTweener.Kill(false);
  tweener = {};
  m_fadeTweener = {};
}

void BaseWindow::FinishOpenAnim() {
  const engine::Tween finished = tweener;
  // Cleared before OnOpen, not after, so a fade started by OnOpen keeps its handle and KillAnim
  // can still stop it.
  m_fadeTweener = {};
  OnOpen();
  if (tweener == finished) { // OnOpen may have started another animation of this window
    tweener = {};
  }
}

void BaseWindow::FinishCloseAnim() {
  const engine::Tween finished = tweener;
  m_fadeTweener = {};
  OnClose();
  if (tweener == finished) {
    tweener = {};
  }
}

void BaseWindow::PlayOpenAnim() {
  KillAnim();
  WindowInfo& info = windowInfo();
  const float time = info.animTime;
  engine::CanvasGroup* group = canvasGroup();
  switch (info.openAnimType) {
  case OpenAnimType::Position:
    transform().SetLocalPosition(info.defaultPos);
    tweener = engine::Tweens::LocalMove(transform(), info.openPos, time);
    break;
  case OpenAnimType::Scale:
    transform().SetLocalScale(glm::vec3(0.0f));
    tweener = engine::Tweens::Scale(transform(), glm::vec3(1.0f), time);
    break;
  case OpenAnimType::Alpha:
    // Nothing can fade, so the opening is complete now. The return matters: tweener is empty here
    // and must not be given a completion call.
    if (group == nullptr) {
      OnOpen();
      return;
    }
    group->SetAlpha(0);
    tweener = engine::Tweens::Fade(*group, 1.0f, time);
    break;
  case OpenAnimType::ScaleAndAlpha:
    transform().SetLocalScale(glm::vec3(0.0f));
    tweener = engine::Tweens::Scale(transform(), glm::vec3(1.0f), time);
    if (group != nullptr) {
      group->SetAlpha(0);
      m_fadeTweener = engine::Tweens::Fade(*group, 1.0f, time);
      // The shared line at the end covers only tweener; without this the fade would stand still at
      // time scale 0 while the scale went on.
      m_fadeTweener.SetUpdate(true);
    }
    break;
  case OpenAnimType::Custom:
    OnOpen();
    engine::Log::Error("未实现");
    return;
  case OpenAnimType::None:
  default: OnOpen(); return;
  }
  tweener.SetUpdate(true).OnComplete([this] { FinishOpenAnim(); });
}

// ---- closing ----

void BaseWindow::DoClose(bool needPlay) {
  if (!hasOpen) {
    return;
  }
  // Cleared first, so a second DoClose during the closing animation does nothing, while a DoOpen
  // is accepted and takes over.
  hasOpen = false;
  ClearMsg();
  OnPreClose();
  if (needPlay) {
    PlayCloseAnim();
  } else {
    OnClose();
  }
}

void BaseWindow::PlayCloseAnim() {
  KillAnim();
  WindowInfo& info = windowInfo();
  const float time = info.animTime;
  engine::CanvasGroup* group = canvasGroup();
  switch (info.closeAnimType) {
  case OpenAnimType::Position:
    transform().SetLocalPosition(info.openPos);
    tweener = engine::Tweens::LocalMove(transform(), info.defaultPos, time);
    break;
  // Scale and fade start from the current state: a window closed when half grown shrinks from 0.5
  // to 0. Position starts from openPos instead.
  case OpenAnimType::Scale: tweener = engine::Tweens::Scale(transform(), glm::vec3(0.0f), time); break;
  case OpenAnimType::Alpha:
    if (group == nullptr) {
      OnClose();
      return;
    }
    tweener = engine::Tweens::Fade(*group, 0.0f, time);
    break;
  case OpenAnimType::ScaleAndAlpha:
    tweener = engine::Tweens::Scale(transform(), glm::vec3(0.0f), time);
    if (group != nullptr) {
      m_fadeTweener = engine::Tweens::Fade(*group, 0.0f, time);
      m_fadeTweener.SetUpdate(true);
    }
    break;
  case OpenAnimType::Custom:
    OnClose();
    engine::Log::Error("未实现");
    return;
  case OpenAnimType::None:
  default: OnClose(); return;
  }
  tweener.SetUpdate(true).OnComplete([this] { FinishCloseAnim(); });
}

void BaseWindow::OnClose() {
  if (mask != nullptr) {
    mask->ClearData();
    // Forgotten once handed back, so a repeated OnClose does not clear a pooled mask a second
    // time.
    mask = nullptr;
  }
  gameObject().SetActive(false);
}

void BaseWindow::CloseWindow() { WindowMgr::Instance().CloseWindow(WindowName()); }

// ---- mask and close button ----

void BaseWindow::AddMask() {
  if (!windowInfo().mask) {
    return;
  }
  // A window reopened during its closing animation still holds the old mask, because that
  // closing's OnClose never ran.
  if (mask != nullptr) {
    mask->ClearData();
    mask = nullptr;
  }
  mask = WindowMgr::Instance().GetMaskView(transform());
}

void BaseWindow::AddClose() {
  if (!windowInfo().closeOnEmpty || transform().Find("EmptyClose") != nullptr) {
    return;
  }
  const auto source = LocalAssetMgr::Instance().Load_UIPrefab("WindowClose");
  engine::GameObject* close = source ? engine::Instantiate(source, nullptr) : nullptr;
  if (close == nullptr) {
    return; // the load has logged what is missing
  }
  close->SetLayer(gameObject().Layer());
  close->SetName("EmptyClose");
  close->transform().SetParent(&transform(), false);
  // As first sibling it lies behind the window's other controls, so it does not catch the taps
  // meant for them.
  close->transform().SetAsFirstSibling();
  emptyClose = close;
  engine::Button* button = close->GetComponent<engine::Button>();
  if (button == nullptr) {
    engine::Log::Error("the WindowClose template has no Button on its root; a tap beside " + std::string(WindowName()) +
                       " does not close it");
    return;
  }
  // Drops handlers already on the button, so a tap does nothing but close this window.
  button->RemoveAllListeners();
  button->AddListener([this] { CloseWindow(); });
}

} // namespace game

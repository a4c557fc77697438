// SignItemView: one day of the sign-in window, a copy of the window's day template. Controls by child path:
//   btnCanGet  shown while the day can be signed; signs it (SignMgr::TrySign) and refreshes
//   btnLock    shown while the day is locked; does nothing
//   imgGet     shown once the day is signed
//   txtDay     "Day " + the day          txtReward  the gold the day pays
// SetData shows the object for a day (not owned: SignMgr's list owns it), ClearData hides it. Refresh shows
// the day's state as it is; it does not recompute it. The run's thread only.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScopedListener.h"
#include "engine/ui/Text.h"

namespace game {

class SignInfo;

class SignItemView {
public:
  explicit SignItemView(engine::GameObject& day);
  SignItemView(const SignItemView&) = delete;
  SignItemView& operator=(const SignItemView&) = delete;

  void SetData(SignInfo* info);
  void ClearData();
  void Refresh();
  void OnGetClick();
  void OnLockClick() {}

  [[nodiscard]] SignInfo* Info() const { return signInfo; }
  [[nodiscard]] engine::GameObject* SignGo() const { return signGo.Get(); }

private:
  engine::WeakRef<engine::GameObject> signGo;
  SignInfo* signInfo = nullptr;
  engine::WeakRef<engine::Image> imgGet;
  engine::WeakRef<engine::Button> btnCanGet;
  engine::WeakRef<engine::Button> btnLock;
  engine::WeakRef<engine::Text> txtDay;
  engine::WeakRef<engine::Text> txtReward;
  engine::ScopedListener m_getClick;
  engine::ScopedListener m_lockClick;
};

} // namespace game

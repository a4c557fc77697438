#include "game/ui/NewWorkerWindow.h"

#include <string>

#include "game/economy/MapMgr.h"
#include "game/frame/SoundMgr.h"
#include "game/sdkbundle/SDKBundle.h"
#include "game/ui/RateWindow.h"

namespace game {

void NewWorkerWindow::InitCtrl() {
  btnOK = FindControl<engine::Button>("Root/btnOK", "Button");
  renderer = FindControl<engine::Image>("Root/Model/Lv/Character_18/Character_18", "Image");
  txtLevel = FindControl<engine::Text>("Root/Model/txtLevel", "Text");
}

void NewWorkerWindow::InitMsg() {
  if (engine::Button* button = btnOK.Get()) {
    m_okHandle = button->AddListener([this] { OnBtnOKClick(); });
  }
}

void NewWorkerWindow::ClearMsg() {
  if (engine::Button* button = btnOK.Get()) {
    button->RemoveListener(m_okHandle);
  }
  m_okHandle = 0;
}

void NewWorkerWindow::OpenWindow(int _id) {
  id = _id;
  ShowAnimal(id);
  SoundMgr::Play("levelup");
  WindowMgr::Instance().OpenWindow<NewWorkerWindow>();
  MapMgr& maps = MapMgr::Instance();
  SDKBundle::TrackCustomEvent("NewWorkerUnlock:" + std::to_string(maps.CurMapId()) + ":" + std::to_string(id),
                              std::optional<EventProperties>());
  maps.SetNewAnimal(id);
}

void NewWorkerWindow::ShowAnimal(int _id) {
  if (engine::Image* model = renderer.Get();
      model != nullptr && _id >= 1 && _id <= static_cast<int>(levelColors.size())) {
    model->SetColor(levelColors[static_cast<size_t>(_id - 1)]);
  }
  if (engine::Text* label = txtLevel.Get()) {
    label->SetText("Lv " + std::to_string(_id));
  }
}

void NewWorkerWindow::OnBtnOKClick() {
  WindowMgr::Instance().CloseWindow<NewWorkerWindow>();
  if (id == 3) {
    WindowMgr::Instance().OpenWindow<RateWindow>();
  }
}

} // namespace game

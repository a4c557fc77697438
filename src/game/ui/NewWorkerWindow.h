// NewWorkerWindow: celebrates a worker level the player sees for the first time on the current map.
//
// OpenWindow(level): shows the worker in that level's look, opens the window (a second call while it is
// open only changes the look), sends the analytics event "NewWorkerUnlock:{map id}:{level}" through the SDK
// bundle (SDKBundle::TrackCustomEvent, no properties) and marks the level as seen (MapMgr::SetNewAnimal), so
// the window does not come again for it. OK ("Root/btnOK") closes it, and after level 3 the rating window
// opens.
//
// The worker: the interface draws no 3D models, so the model at "Root/Model/Lv/Character_18/Character_18"
// is an image of the worker; its level look is the colour the template gives for the level (field
// `levelColors`, one per level from 1; a level without one keeps the image's colour) and the label
// "Root/Model/txtLevel" reads "Lv " + level. Callers: the upgrade buttons (the tutorial's first press,
// level 1) and the mine after a merge makes a new level. The run's thread only.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/BaseWindow.h"

namespace game {

class NewWorkerWindow : public BaseWindowWrapper<NewWorkerWindow> {
public:
  static constexpr std::string_view kTypeName = "NewWorkerWindow";
  static void DescribeFields(engine::FieldTable<NewWorkerWindow>& fields) {
    fields.Field("levelColors", &NewWorkerWindow::levelColors);
  }

  void InitCtrl() override;
  void InitMsg() override;
  void ClearMsg() override;

  void OpenWindow(int _id);
  void ShowAnimal(int _id);
  void OnBtnOKClick();

  [[nodiscard]] int Id() const { return id; }

  std::vector<engine::Color> levelColors; // the worker's look by level, from level 1

private:
  engine::WeakRef<engine::Button> btnOK;
  engine::WeakRef<engine::Image> renderer;
  engine::WeakRef<engine::Text> txtLevel;
  engine::Button::ClickEvent::Handle m_okHandle = 0;
  int id = 0;
};

} // namespace game

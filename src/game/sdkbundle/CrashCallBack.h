// CrashCallBack: connects the native crash hook ("com.vorn.carshcatch.CrashHandler") and answers its three
// callbacks by their names. On this desktop build the hook's Init arms the engine's crash copy
// (engine/prefs/CrashCopy.h): a crash handler cannot save the store safely, so the run keeps a copy of its
// unsaved changes in memory and the handler only writes that copy beside the store; the next start puts it
// back. The callbacks are called where that leaves them a safe place, on the run's thread:
//   CarshInitCallBack  once the hook is armed (right after Init), logs "【CrashCallBack :InitCarshCallBack";
//   CarshCallBack      when this start recovered the last run's unsaved changes from its crash copy: saves
//                      the store and logs "【CrashCallBack :CarshCallBack";
//   CarshHandle        when this start found a crash copy it could not use (moved aside): saves the store and
//                      logs "【CrashCallBack :CarshHandle".
// Sits on the start scene next to the bundle's start-up object. The run's thread only.
#pragma once

#include "engine/core/Component.h"

namespace game {

class CrashCallBack : public engine::Component {
public:
  static constexpr const char* CRASH_HANDLER_CLASS = "com.vorn.carshcatch.CrashHandler";

  void CarshInitCallBack();
  void CarshCallBack();
  void CarshHandle();

protected:
  void Awake() override;
};

} // namespace game

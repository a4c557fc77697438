/*
 * Arms the native crash hook when the component wakes, then saves the preference store if this
 * start found a crash copy from the last run.
 */
#include "game/sdkbundle/CrashCallBack.h"

#include "engine/core/Log.h"
#include "engine/prefs/CrashCopy.h"
#include "engine/prefs/PrefStore.h"
#include "engine/services/NativeBridge.h"

namespace game {

namespace {

void SaveStore() {
  // A failed save is only logged, so the callers still write their own line.
  if (!engine::PrefStore::Current().Save()) {
    engine::Log::Error("CrashCallBack: the preference store could not be written; the changes stay in memory");
  }
}

} // namespace

void CrashCallBack::Awake() {
  engine::Log::Info("【CrashCallBack :Try InitCarshCallBack");
  if (engine::NativeBridge::CallStatic(CRASH_HANDLER_CLASS, "Init")) {
    CarshInitCallBack();
  }
  // This result concerns the previous run, so it is handled even when arming the hook failed.
  switch (engine::CrashCopy::LastRecovery()) {
  case engine::CrashCopy::Recovery::Applied: CarshCallBack(); break;
  case engine::CrashCopy::Recovery::MovedAside: CarshHandle(); break;
  case engine::CrashCopy::Recovery::None: break;
  }
}

void CrashCallBack::CarshInitCallBack() { engine::Log::Info("【CrashCallBack :InitCarshCallBack"); }

void CrashCallBack::CarshCallBack() {
  SaveStore();
  engine::Log::Info("【CrashCallBack :CarshCallBack");
}

void CrashCallBack::CarshHandle() {
  SaveStore();
  engine::Log::Info("【CrashCallBack :CarshHandle");
}

} // namespace game

// Singleton: the base of every plain manager (ToolMgr, RefDataMgr, MapMgr, ...).
//
// `T::Instance()` creates the one `T` on first use with its argument-less constructor and returns it ever after.
// Constructors only set field defaults; a manager's real set-up is its Init(), which Launch calls in its fixed
// order. The instance is never destroyed: managers live until the process ends, so nothing depends on the order
// of static destruction at exit. There is no lock; every access comes from the main thread.
//
// Scene-component singletons (CoDelegator, Launch, SoundMgr) have their own base; this one is for plain objects.
#pragma once

namespace game {

// Common base of all plain singletons; it holds nothing.
class ISingleton {};

template <class T> class Singleton : public ISingleton {
public:
  static T& Instance() {
    if (_instance == nullptr) {
      _instance = new T();
    }
    return *_instance;
  }

  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;

protected:
  Singleton() = default;
  ~Singleton() = default;

private:
  // Owned by the class for the life of the process (see above); empty until the first Instance().
  static inline T* _instance = nullptr;
};

} // namespace game

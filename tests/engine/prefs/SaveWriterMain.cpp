// prefs_save_writer PATH [now|background]: saves generation after generation of the keys k000..k199 to the
// store at PATH until it is killed, each save synced before it returns (now, the default) or by the store's
// sync thread (background, as the autosave saves). Every other generation starts with DeleteAll, so a torn
// save would show as missing keys as well as mixed values. Prints "ready" once the first generation is
// saved. The crash test runs it.
#include <cstdio>
#include <string_view>

#include "engine/prefs/PrefStore.h"

int main(int argc, char** argv) {
  using Sync = engine::PrefStore::Sync;
  const std::string_view mode = argc == 3 ? argv[2] : "now";
  if (argc < 2 || argc > 3 || (mode != "now" && mode != "background")) {
    std::fprintf(stderr, "usage: prefs_save_writer PATH [now|background]\n");
    return 2;
  }
  const Sync sync = mode == "now" ? Sync::Now : Sync::Background;
  auto store = engine::PrefStore::OpenFile(argv[1]);
  int generation = store->GetInt("k000");
  for (bool announced = false;;) {
    ++generation;
    if (generation % 2 == 0) {
      store->DeleteAll();
    }
    char key[8];
    for (int i = 0; i < 200; ++i) {
      std::snprintf(key, sizeof key, "k%03d", i);
      store->SetInt(key, generation);
    }
    if (!store->Save(sync)) {
      return 1;
    }
    if (!announced) {
      std::puts("ready");
      std::fflush(stdout);
      announced = true;
    }
  }
}

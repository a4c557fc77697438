// What the preference store costs the game: a save of 200 changed keys to a real file (one transaction,
// WAL, synced before it returns); the autosave's commit of what one frame changes (the balance, a level, the
// tutorial step) in a store of a played session, which must fit a 60 Hz frame (16.7 ms) with room to
// spare; a backup generation of that store; and the in-memory writes and reads the game makes many times
// a frame.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/prefs/PrefStore.h"
#include "support/BenchmarkMain.h"

namespace {

using engine::PrefStore;

constexpr std::string_view COINS = "Upgrade_Level_Income_2_Coins_Collected";

// A fresh folder under the system temp folder, removed afterwards.
class TempFolder {
public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "millstone-prefs-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) {
      m_path = pattern;
    }
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  [[nodiscard]] bool Ok() const { return !m_path.empty(); }
  [[nodiscard]] std::string File(const char* name) const { return (m_path / name).string(); }

private:
  std::filesystem::path m_path;
};

void BM_Save200ChangedKeys(benchmark::State& state) {
  TempFolder folder;
  if (!folder.Ok()) {
    state.SkipWithError("cannot create a temp folder");
    return;
  }
  auto store = PrefStore::OpenFile(folder.File("prefs.db"));
  std::vector<std::string> keys;
  for (int i = 0; i < 200; ++i) {
    keys.push_back("Upgrade_Level_Income_" + std::to_string(i));
  }
  int generation = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++generation;
    for (const std::string& key : keys) {
      store->SetInt(key, generation);
    }
    state.ResumeTiming();
    if (!store->Save()) {
      state.SkipWithError("save failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
}
BENCHMARK(BM_Save200ChangedKeys)->Unit(benchmark::kMicrosecond);

// A store as a played session leaves it: about 150 keys of levels, flags and texts.
void FillSession(PrefStore& store) {
  for (int map = 1; map <= 5; ++map) {
    for (int floor = 1; floor <= 10; ++floor) {
      store.SetInt("Floor_Level_Map" + std::to_string(map) + "_" + std::to_string(floor), floor);
    }
    for (int slot = 1; slot <= 12; ++slot) {
      store.SetInt("Animal_Key_" + std::to_string(map) + "_1_" + std::to_string(slot), slot % 7);
    }
    store.SetInt("Upgrade_Level_Income_" + std::to_string(map), map);
  }
  store.SetString("Gold", "1234567.5");
  store.SetString("LastSignedTime", "12/24/2026 12:00:00 AM");
}

// Argument 0: synced before the save returns (focus loss, quit); 1: synced by the store's thread, as the
// autosave saves during play.
void BM_AutosaveCommitOfOneFrame(benchmark::State& state) {
  const PrefStore::Sync sync = state.range(0) == 0 ? PrefStore::Sync::Now : PrefStore::Sync::Background;
  state.SetLabel(sync == PrefStore::Sync::Now ? "synced on return" : "synced by the store's thread");
  TempFolder folder;
  if (!folder.Ok()) {
    state.SkipWithError("cannot create a temp folder");
    return;
  }
  auto store = PrefStore::OpenFile(folder.File("prefs.db"));
  FillSession(*store);
  if (!store->Save()) {
    state.SkipWithError("save failed");
    return;
  }
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    store->SetString("Gold", std::to_string(1234567 + frame) + ".5");
    store->SetInt("Upgrade_Level_Income_1", frame);
    store->SetInt("TutorialID", frame & 7);
    if (!store->Save(sync)) {
      state.SkipWithError("save failed");
      return;
    }
  }
}
BENCHMARK(BM_AutosaveCommitOfOneFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_BackupOfASession(benchmark::State& state) {
  TempFolder folder;
  if (!folder.Ok()) {
    state.SkipWithError("cannot create a temp folder");
    return;
  }
  auto store = PrefStore::OpenFile(folder.File("prefs.db"));
  FillSession(*store);
  if (!store->Save()) {
    state.SkipWithError("save failed");
    return;
  }
  for (auto _ : state) {
    if (!store->Backup()) {
      state.SkipWithError("backup failed");
      return;
    }
  }
}
BENCHMARK(BM_BackupOfASession)->Unit(benchmark::kMicrosecond);

// What the opener's check costs at start: the file's structure, every row and the checksum, in one read.
void BM_OpenAndCheckASession(benchmark::State& state) {
  TempFolder folder;
  if (!folder.Ok()) {
    state.SkipWithError("cannot create a temp folder");
    return;
  }
  {
    auto store = PrefStore::OpenFile(folder.File("prefs.db"));
    FillSession(*store);
    if (!store->Save()) {
      state.SkipWithError("save failed");
      return;
    }
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(PrefStore::OpenFile(folder.File("prefs.db"))->HasKey("Gold"));
  }
}
BENCHMARK(BM_OpenAndCheckASession)->Unit(benchmark::kMicrosecond);

void BM_SetIntStoredKey(benchmark::State& state) {
  auto store = PrefStore::InMemory();
  store->SetInt(COINS, 0);
  int value = 0;
  for (auto _ : state) {
    store->SetInt(COINS, ++value);
  }
  benchmark::DoNotOptimize(store->GetInt(COINS));
}
BENCHMARK(BM_SetIntStoredKey);

void BM_SetStringStoredKey(benchmark::State& state) {
  auto store = PrefStore::InMemory();
  const std::string texts[2] = {"12345678901234567890.5", "09876543210987654321.5"};
  store->SetString(COINS, texts[0]);
  unsigned i = 0;
  for (auto _ : state) {
    store->SetString(COINS, texts[++i & 1]);
  }
  benchmark::DoNotOptimize(store->HasKey(COINS));
}
BENCHMARK(BM_SetStringStoredKey);

void BM_GetIntStoredKey(benchmark::State& state) {
  auto store = PrefStore::InMemory();
  for (int i = 0; i < 200; ++i) {
    store->SetInt("Upgrade_Level_Income_" + std::to_string(i), i);
  }
  store->SetInt(COINS, 7);
  for (auto _ : state) {
    benchmark::DoNotOptimize(store->GetInt(COINS));
  }
}
BENCHMARK(BM_GetIntStoredKey);

} // namespace

MILLSTONE_BENCHMARK_MAIN();

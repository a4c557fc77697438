// BundleWorld: a scene, a frame loop, an in-memory store and a scripted ad network, for the SDK bundle's
// tests. The network answers only when a test tells it to, from a thread of its own (as a phone's SDK does),
// and remembers what the adapter asked of it.
#pragma once

#include <map>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Frame.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/prefs/PrefStore.h"
#include "engine/services/AdNetwork.h"

namespace game::bundle_test {

inline constexpr float kFrame = 1.0f / 60.0f;

class ScriptedAdNetwork final : public engine::AdNetwork {
public:
  struct Load {
    engine::AdFormat format;
    engine::AdLoadAnswer answer;
  };
  std::function<void()> initDone;
  std::vector<Load> loads; // every load asked for, answered or not
  std::map<engine::AdId, bool> showable;
  engine::AdShowCallbacks shown; // the callbacks of the last show
  int shows = 0;
  engine::AdId nextAd = 1;
  // The revenue listener of each advert the network holds, and of the banner; how often one was set.
  std::map<engine::AdId, engine::AdRevenueListener> revenue;
  engine::AdRevenueListener bannerRevenue;
  int revenueListenersSet = 0;
  engine::BannerCallbacks banner;
  int bannersCreated = 0;

  void Initialize(std::function<void()> done) override { initDone = std::move(done); }
  void Load(engine::AdFormat format, const std::string&, engine::AdLoadAnswer answer) override {
    loads.push_back({format, std::move(answer)});
  }
  [[nodiscard]] bool CanShow(engine::AdId ad) const override {
    const auto it = showable.find(ad);
    return it != showable.end() && it->second;
  }
  void Show(engine::AdId ad, engine::AdShowCallbacks callbacks) override {
    showable[ad] = false;
    shown = std::move(callbacks);
    ++shows;
  }
  void Destroy(engine::AdId ad) override {
    showable.erase(ad);
    revenue.erase(ad);
  }
  void SetRevenueListener(engine::AdId ad, engine::AdRevenueListener listener) override {
    if (showable.count(ad) > 0) {
      revenue[ad] = std::move(listener);
      ++revenueListenersSet;
    }
  }
  void CreateBanner(const std::string&, engine::BannerCallbacks callbacks) override {
    banner = std::move(callbacks);
    bannerRevenue = nullptr;
    ++bannersCreated;
  }
  void LoadBanner() override {}
  void ShowBanner() override {}
  void HideBanner() override {}
  void DestroyBanner() override {
    banner = {};
    bannerRevenue = nullptr;
  }
  void SetBannerRevenueListener(engine::AdRevenueListener listener) override {
    bannerRevenue = std::move(listener);
    ++revenueListenersSet;
  }

  // Runs `call` on a thread of its own and waits for it.
  static void FromNetworkThread(const std::function<void()>& call) { std::thread(call).join(); }
  // Answers the load at `index`: filled, or failed with "No fill.".
  void Answer(size_t index, bool fill) {
    const engine::AdId ad = fill ? nextAd++ : 0;
    if (fill) {
      showable[ad] = true;
    }
    FromNetworkThread([&] { loads.at(index).answer(ad, fill ? "" : "No fill."); });
  }
  // The latest load of a format that is still to be answered... by index.
  [[nodiscard]] std::vector<size_t> LoadsOf(engine::AdFormat format) const {
    std::vector<size_t> found;
    for (size_t i = 0; i < loads.size(); ++i) {
      if (loads[i].format == format) {
        found.push_back(i);
      }
    }
    return found;
  }
};

class BundleWorld : public ::testing::Test {
protected:
  BundleWorld() {
    engine::Scene::SetActive(&scene);
    engine::PrefStore::SetCurrent(store.get());
    auto owned = std::make_unique<ScriptedAdNetwork>();
    network = owned.get();
    engine::AdNetwork::Install(std::move(owned));
  }
  ~BundleWorld() override {
    scene.Clear();
    engine::AdNetwork::Install(nullptr);
    engine::PrefStore::SetCurrent(nullptr);
    engine::Scene::SetActive(nullptr);
  }
  void Frame(float dt = kFrame) { loop.RunFrame(dt); }
  void RunFor(double seconds) {
    const double until = engine::Time::GameTime() + seconds;
    while (engine::Time::GameTime() < until - 1e-6) {
      Frame();
    }
  }

  engine::Scene scene;
  engine::FrameLoop loop{scene};
  std::unique_ptr<engine::PrefStore> store = engine::PrefStore::InMemory();
  ScriptedAdNetwork* network = nullptr;
};

} // namespace game::bundle_test

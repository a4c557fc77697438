/*
 * Keeps one advert network per engine context and gives callers something to call even when none
 * was installed. Install fills the slot, and Current picks the installed network or the silent one
 * on each call. The two name functions turn enum values into the texts that analytics lines carry.
 */
#include "engine/services/AdNetwork.h"

#include "engine/core/EngineContext.h"

namespace engine {

namespace {

// The network of a run that installed none: it takes every call and never answers.
class SilentAdNetwork final : public AdNetwork {
public:
  // The callback is dropped, not called with an error, so a caller must not block its progress on
  // an answer.
  void Initialize(std::function<void()> /*done*/) override {}
  void Load(AdFormat /*format*/, const std::string& /*unitId*/, AdLoadAnswer /*answer*/) override {}
  [[nodiscard]] bool CanShow(AdId /*ad*/) const override { return false; }
  void Show(AdId /*ad*/, AdShowCallbacks /*callbacks*/) override {}
  void Destroy(AdId /*ad*/) override {}
  void SetRevenueListener(AdId /*ad*/, AdRevenueListener /*listener*/) override {}
  void CreateBanner(const std::string& /*unitId*/, BannerCallbacks /*callbacks*/) override {}
  void LoadBanner() override {}
  void ShowBanner() override {}
  void HideBanner() override {}
  void DestroyBanner() override {}
  void SetBannerRevenueListener(AdRevenueListener /*listener*/) override {}
};

// A null installed selects silent, which is stored alongside so that Current can return a
// reference in either case.
struct RunAdNetwork {
  std::unique_ptr<AdNetwork> installed;
  SilentAdNetwork silent;
};

} // namespace

const char* AdKindName(AdKind kind) {
  switch (kind) {
  case AdKind::Interstitial: return "interstitial";
  case AdKind::Rewarded: return "rewarded_video";
  case AdKind::Banner: return "banner";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "unknown";
}

const char* RevenuePrecisionName(RevenuePrecision precision) {
  switch (precision) {
  case RevenuePrecision::Unknown: return "unknown";
  case RevenuePrecision::Estimated: return "estimated";
  case RevenuePrecision::PublisherProvided: return "publisher_provided";
  case RevenuePrecision::Precise: return "precise";
  }
  return "unknown";
}

AdNetwork& AdNetwork::Current() {
  RunAdNetwork& run = EngineContext::Current().Module<RunAdNetwork>();
  return run.installed ? *run.installed : static_cast<AdNetwork&>(run.silent);
}

// The assignment destroys the network held before, so a reference obtained earlier from Current
// must not be kept across this call.
void AdNetwork::Install(std::unique_ptr<AdNetwork> network) {
  EngineContext::Current().Module<RunAdNetwork>().installed = std::move(network);
}

} // namespace engine

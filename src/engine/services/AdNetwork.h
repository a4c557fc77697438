// AdNetwork: what the game's ad adapter asks of an ad network SDK — initialise, load an interstitial or a
// rewarded advert for a unit id, ask whether a loaded advert can be shown, show it, destroy it, and a banner
// that is created, loaded, shown, hidden and destroyed — and how the network answers.
//
// Revenue. Each impression (an advert opened, a banner shown) earns a revenue that the network reports to the
// listener set for that advert (SetRevenueListener) or for the banner (SetBannerRevenueListener). A listener
// belongs to its advert: it goes when the advert is destroyed or replaced (Destroy, CreateBanner,
// DestroyBanner), so an advert that is gone reports nothing. Setting one again replaces the earlier one.
//
// Threads. Every operation is called on the run's thread. Every answer (a callback below) may come on the
// network's own thread, as a phone's networks do: a callback must not touch game state; it hands the
// answer over to the run's thread (AdsHandler queues it and handles it at a fixed point of the next frame
// it runs). The callbacks of one advert come in the order loaded, opened, its revenue, earned reward, closed.
//
// Covering. While an advert is shown it covers the whole game (Covering()): the runtime then gives the game
// what a phone gives it — focus loss and pause, frames in which nothing of the game runs — and focus and
// resume once it closes (Runtime.h). Tick() is the network's step on the run's thread, once every frame,
// covered or not, at the start of the frame (the runtime calls it).
//
// The run's network is AdNetwork::Current(): the one the runtime installs (from --ads), or, when none was
// installed (unit tests), one that never answers. It lives in the run's engine context.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

enum class AdFormat { Interstitial, Rewarded };

using AdId = int; // 0 is no advert

enum class AdKind { Interstitial, Rewarded, Banner };

// How sure the network is of a revenue's value.
enum class RevenuePrecision { Unknown, Estimated, PublisherProvided, Precise };

// The revenue of one impression.
struct AdRevenue {
  std::int64_t valueMicros = 0; // millionths of the currency's unit
  std::string currency;         // ISO 4217 code, "USD"
  RevenuePrecision precision = RevenuePrecision::Unknown;
  std::string unitId; // the unit the advert was loaded (the banner created) for
  AdKind kind = AdKind::Interstitial;
};
using AdRevenueListener = std::function<void(const AdRevenue&)>;

// "interstitial", "rewarded_video", "banner"; "unknown", "estimated", "publisher_provided", "precise".
[[nodiscard]] const char* AdKindName(AdKind kind);
[[nodiscard]] const char* RevenuePrecisionName(RevenuePrecision precision);

// The answer to a load: an advert (id > 0) and an empty error, or no advert and the error's message.
using AdLoadAnswer = std::function<void(AdId ad, const std::string& error)>;

// What a shown advert reports (any may be empty).
struct AdShowCallbacks {
  std::function<void()> opened;                         // full screen content opened
  std::function<void()> earnedReward;                   // rewarded adverts, watched to the end
  std::function<void()> closed;                         // full screen content closed
  std::function<void(const std::string&)> failedToShow; // with the error's message
};

struct BannerCallbacks {
  std::function<void()> loaded;
  std::function<void(const std::string&)> failedToLoad;
  std::function<void()> opened; // the banner's full screen content opened (a click)
  std::function<void()> closed; // and closed
};

class AdNetwork {
public:
  virtual ~AdNetwork() = default;

  // Starts the SDK; `done` is called (on the network's thread) once it is ready.
  virtual void Initialize(std::function<void()> done) = 0;
  // Answered once, by `answer`.
  virtual void Load(AdFormat format, const std::string& unitId, AdLoadAnswer answer) = 0;
  // A loaded advert that was neither shown nor destroyed.
  [[nodiscard]] virtual bool CanShow(AdId ad) const = 0;
  virtual void Show(AdId ad, AdShowCallbacks callbacks) = 0;
  virtual void Destroy(AdId ad) = 0;
  // The listener of a loaded advert's revenue (see above); ignored for an advert the network does not hold.
  virtual void SetRevenueListener(AdId ad, AdRevenueListener listener) = 0;

  // One banner at a time; CreateBanner replaces an earlier one.
  virtual void CreateBanner(const std::string& unitId, BannerCallbacks callbacks) = 0;
  virtual void LoadBanner() = 0;
  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;
  virtual void DestroyBanner() = 0;
  // The listener of the created banner's revenue; ignored while there is no banner.
  virtual void SetBannerRevenueListener(AdRevenueListener listener) = 0;

  // The step on the run's thread, once a frame (see above).
  virtual void Tick() {}
  // An advert covers the game.
  [[nodiscard]] virtual bool Covering() const { return false; }
  // The player asks to leave the advert (its close button, the back key); false when none is shown.
  virtual bool CloseAdvert() { return false; }

  // The run's network (see above).
  static AdNetwork& Current();
  // Installs the run's network (owned by the run from now on); null goes back to the silent one.
  static void Install(std::unique_ptr<AdNetwork> network);
};

} // namespace engine

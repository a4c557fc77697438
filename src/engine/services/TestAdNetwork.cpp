/*
 * Plays the part of an ad network with timers, random draws and a screen overlay. Load, Show and
 * the banner calls record state on the run's thread and queue their callbacks instead of calling
 * back at once: load answers wait in m_loads until their due time, the rest go to m_due. Tick
 * gathers what is due into m_due and blocks until the network thread has made those calls, so the
 * two threads take turns on the shared state. An id comes from a filled load and can be shown
 * once, and both closing paths end in EndAdvert.
 */
#include "engine/services/TestAdNetwork.h"

#include <charconv>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

constexpr int kOverlaySortOrder = 32000; // above every canvas of the game
const char* const kNoFill = "No fill.";
const char* const kNotReady = "The ad is not ready to be shown.";

const char* FormatName(AdFormat format) { return format == AdFormat::Rewarded ? "rewarded" : "interstitial"; }

// The revenue range of one impression, in micros (TestAdNetwork.h).
struct MicrosRange {
  // Both ends can be drawn, as uniform_int_distribution includes them; it also requires low <=
  // high.
  std::int64_t low, high;
};
MicrosRange RevenueRange(AdKind kind) {
  switch (kind) {
  case AdKind::Interstitial: return {2000, 12000};
  case AdKind::Rewarded: return {8000, 30000};
  case AdKind::Banner: return {200, 1500};
  }
  // A kind outside the enum gets a range that still is valid to draw from and yields 0.
  return {0, 0};
}

// A stream seeded apart from the fills' one, so the two sequences never share draws.
constexpr std::uint32_t kRevenueSeedOffset = 0x9e3779b9U;

// to_chars writes the shortest text that reads back as the same float (0.5 gives "0.5") and adds
// no terminator, hence the end pointer. On an error the string is empty.
std::string Number(float value) {
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return std::string(text, ec == std::errc{} ? end : text);
}

// The whole text has to be a number: "0.5s" stops before its end and is refused. from_chars also
// accepts "inf" and "nan", so isfinite turns those away.
std::optional<float> ReadNumber(std::string_view text) {
  float value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

} // namespace

// Peels one item off the front per round, and the first bad item ends the parse with its message.
// For "fill=0.5,load=2" the comma is at 8, so the item is "fill=0.5" and "load=2" remains; the
// next round finds no comma and is the last. A repeated name keeps its last value, and a trailing
// comma is an error because it leaves an empty item.
AdsSpecResult ParseAdsSpec(std::string_view spec) {
  TestAdSettings settings;
  if (spec == "off") {
    settings.fill = 0;
    return {settings, {}};
  }
  for (bool more = true; more;) {
    const size_t comma = spec.find(',');
    const std::string_view item = spec.substr(0, comma);
    more = comma != std::string_view::npos;
    spec = more ? spec.substr(comma + 1) : std::string_view{};
    const size_t equals = item.find('=');
    const std::string_view name = item.substr(0, equals);
    const std::optional<float> value =
        equals == std::string_view::npos ? std::nullopt : ReadNumber(item.substr(equals + 1));
    if (!value) {
      return {std::nullopt, "expected name=number, found '" + std::string(item) + "'"};
    }
    if (name == "fill" && *value >= 0 && *value <= 1) {
      settings.fill = *value;
    } else if (name == "load" && *value >= 0) {
      settings.loadSeconds = *value;
    } else if (name == "show" && *value >= 0) {
      // A known name that reaches the next branch has failed its range check above, which is how a
      // bad value is told from an unknown name.
      settings.showSeconds = *value;
    } else if (name == "fill" || name == "load" || name == "show") {
      return {std::nullopt, "'" + std::string(item) + "' is out of range (fill 0..1, load and show >= 0)"};
    } else {
      return {std::nullopt, "unknown setting '" + std::string(name) + "' (fill, load, show)"};
    }
  }
  return {settings, {}};
}

TestAdNetwork::TestAdNetwork(TestAdSettings settings, std::uint32_t seed)
    : m_settings(settings), m_random(seed), m_revenueRandom(seed + kRevenueSeedOffset) {
#ifndef __EMSCRIPTEN__ // a browser page has one thread: there the answers run on the run's thread
  // Started in the body, when the mutex, the conditions and the flags it uses are all constructed.
  m_thread = std::thread([this] { NetworkThread(); });
#endif
}

TestAdNetwork::~TestAdNetwork() {
  {
    // m_stop changes under the mutex so the thread cannot miss it between testing its condition
    // and going to sleep. The join has to come before the members go, since the thread uses them;
    // calls still queued are dropped unmade.
    std::lock_guard lock(m_mutex);
    m_stop = true;
  }
  m_wake.notify_one();
  if (m_thread.joinable()) {
    m_thread.join();
  }
  // Its close button calls this network: the overlay goes with it.
  if (GameObject* root = m_overlay.Get()) {
    Object::Destroy(root);
  }
}

void TestAdNetwork::Initialize(std::function<void()> done) {
  Log::Info("TestAdNetwork: fill " + Number(m_settings.fill) + ", load " + Number(m_settings.loadSeconds) +
            " s, show " + Number(m_settings.showSeconds) + " s");
  if (done) {
    Later(std::move(done));
  }
}

// Ad and banner loads draw from the same sequence. The comparison is strict, so with fill 0 no
// draw can pass.
bool TestAdNetwork::Fills() {
  // Always one draw per load, so the sequence of fills depends only on the seed and the loads made.
  const float draw = std::uniform_real_distribution<float>(0.0f, 1.0f)(m_random);
  return draw < m_settings.fill;
}

// The outcome is settled here and only the answer waits. A filled load takes the next id and a
// failed one keeps 0, which is never given out: fill, no fill, fill answers 1, 0, 2.
void TestAdNetwork::Load(AdFormat format, const std::string& unitId, AdLoadAnswer answer) {
  const bool fills = Fills();
  AdId ad = 0;
  if (fills) {
    ad = m_nextAd++;
    m_ads[ad] = {format, false, unitId, {}};
  }
  m_loads.push_back({Time::UnscaledTime() + m_settings.loadSeconds, [ad, answer = std::move(answer)] {
                       if (answer) {
                         answer(ad, ad != 0 ? std::string() : std::string(kNoFill));
                       }
                     }});
}

bool TestAdNetwork::CanShow(AdId ad) const {
  const auto it = m_ads.find(ad);
  return it != m_ads.end() && !it->second.shown;
}

void TestAdNetwork::Show(AdId ad, AdShowCallbacks callbacks) {
  // A refused show leaves the ad unmarked, so one refused because another advert was running can
  // still be shown later.
  if (!CanShow(ad) || m_showing) {
    if (callbacks.failedToShow) {
      Later([failed = std::move(callbacks.failedToShow)] { failed(kNotReady); });
    }
    return;
  }
  Ad& shown = m_ads[ad];
  shown.shown = true;
  if (callbacks.opened) {
    // Copied, not moved, because the whole callbacks object moves into m_showing below. Queued
    // ahead of the revenue, it is also called ahead of it.
    Later(callbacks.opened);
  }
  ReportImpression(shown.format == AdFormat::Rewarded ? AdKind::Rewarded : AdKind::Interstitial, shown.unitId,
                   shown.revenue);
  m_showing = Showing{ad, shown.format, m_settings.showSeconds, std::move(callbacks)};
  Log::Info(std::string("TestAdNetwork: showing a test ") + FormatName(shown.format) + " advert");
  ShowOverlay(shown.format);
}

// An advert already on screen runs on, since m_showing holds its own format and callbacks.
void TestAdNetwork::Destroy(AdId ad) { m_ads.erase(ad); }

// Show reads the listener as the advert opens, so it has to be set before that; an unknown id is
// ignored.
void TestAdNetwork::SetRevenueListener(AdId ad, AdRevenueListener listener) {
  const auto it = m_ads.find(ad);
  if (it != m_ads.end()) {
    it->second.revenue = std::move(listener);
  }
}

void TestAdNetwork::ReportImpression(AdKind kind, const std::string& unitId, const AdRevenueListener& listener) {
  if (!listener) {
    return;
  }
  const MicrosRange range = RevenueRange(kind);
  AdRevenue revenue;
  revenue.valueMicros = std::uniform_int_distribution<std::int64_t>(range.low, range.high)(m_revenueRandom);
  revenue.currency = "USD";
  revenue.precision = RevenuePrecision::Estimated;
  revenue.unitId = unitId;
  revenue.kind = kind;
  // The listener is captured by value, so destroying the ad before the next Tick does not affect
  // the call.
  Later([listener, revenue] { listener(revenue); });
}

void TestAdNetwork::CreateBanner(const std::string& unitId, BannerCallbacks callbacks) {
  m_banner = std::move(callbacks);
  m_bannerUnitId = unitId;
  m_bannerRevenue = nullptr; // the old banner's listener went with it
  m_bannerLoaded = false;
}

void TestAdNetwork::SetBannerRevenueListener(AdRevenueListener listener) {
  // Needs CreateBanner first, which also clears any earlier listener.
  if (m_banner) {
    m_bannerRevenue = std::move(listener);
  }
}

void TestAdNetwork::LoadBanner() {
  // Returns before Fills, so a load without a banner uses up no draw.
  if (!m_banner) {
    return;
  }
  const bool fills = Fills();
  m_loads.push_back({Time::UnscaledTime() + m_settings.loadSeconds, [this, fills] {
                       // Made on the network thread; m_banner is only replaced on the run's thread between Ticks.
                       if (m_banner && fills && m_banner->loaded) {
                         m_banner->loaded();
                       } else if (m_banner && !fills && m_banner->failedToLoad) {
                         m_banner->failedToLoad(kNoFill);
                       }
                     }});
  m_bannerLoaded = fills;
}

void TestAdNetwork::ShowBanner() {
  Log::Info(m_bannerLoaded ? "TestAdNetwork: the banner is shown (drawn nowhere on the desktop)"
                           : "TestAdNetwork: no banner loaded to show");
  if (m_bannerLoaded) {
    // Every call with a loaded banner counts as a new impression, also after HideBanner, which
    // leaves the loaded flag alone.
    ReportImpression(AdKind::Banner, m_bannerUnitId, m_bannerRevenue);
  }
}

void TestAdNetwork::HideBanner() { Log::Info("TestAdNetwork: the banner is hidden"); }

void TestAdNetwork::DestroyBanner() {
  m_banner.reset();
  m_bannerRevenue = nullptr;
  m_bannerLoaded = false;
}

bool TestAdNetwork::CloseAdvert() {
  if (!m_showing) {
    return false;
  }
  EndAdvert(false);
  return true;
}

// Requires a running advert, as it dereferences m_showing. The state is moved out and reset first,
// so Covering is already false when the callbacks run. The reward is queued before the close.
// Called from Tick, both go out in that same Tick; from the close button they wait for the next
// one.
void TestAdNetwork::EndAdvert(bool watched) {
  Showing showing = std::move(*m_showing);
  m_showing.reset();
  HideOverlay();
  if (watched && showing.format == AdFormat::Rewarded && showing.callbacks.earnedReward) {
    Later(std::move(showing.callbacks.earnedReward));
  }
  if (showing.callbacks.closed) {
    Later(std::move(showing.callbacks.closed));
  }
  Log::Info(std::string("TestAdNetwork: the advert ") + (watched ? "ran to its end" : "was closed early"));
}

void TestAdNetwork::Tick() {
  // 1. The shown advert counts down; at its end it closes itself.
  if (m_showing) {
    m_showing->secondsLeft -= Time::UnscaledDeltaTime();
    if (m_showing->secondsLeft <= 0) {
      EndAdvert(true);
    } else if (Text* countDown = m_countDown.Get()) {
      // Rounded up, so 2.98 reads "3" and the last second reads "1"; 0 never appears because the
      // branch above ends the advert.
      countDown->SetText(std::to_string(static_cast<int>(std::ceil(m_showing->secondsLeft))));
    }
  }
  // 2. Loads whose time is up, in the order they were made.
  const double now = Time::UnscaledTime();
  for (auto it = m_loads.begin(); it != m_loads.end();) {
    // The tolerance absorbs rounding in the clock: a load due at 2.5 is answered when the time
    // reads 2.4999999999 instead of a frame later.
    if (it->due <= now + 1e-9) {
      m_due.push_back(std::move(it->answer));
      it = m_loads.erase(it);
    } else {
      ++it;
    }
  }
  // 3. Everything due is answered on the network thread before the frame goes on.
  if (!m_due.empty()) {
    RunOnNetworkThread(m_due);
    m_due.clear();
  }
}

void TestAdNetwork::RunOnNetworkThread(std::vector<std::function<void()>>& calls) {
  if (!m_thread.joinable()) {
    for (std::function<void()>& call : calls) {
      call();
    }
    calls.clear();
    return;
  }
  std::unique_lock lock(m_mutex);
  m_batch.swap(calls);
  // Must be false before the notify, since the network thread's wait tests it. The wait below
  // releases the mutex, which lets that thread take the batch.
  m_batchDone = false;
  m_wake.notify_one();
  m_doneWake.wait(lock, [this] { return m_batchDone; });
  m_batch.swap(calls); // gives back the emptied storage
}

// Holds the mutex except while waiting, so a call in the batch must not lock it again, for
// instance through Tick. m_batchDone starts true, which keeps the thread asleep until the first
// batch.
void TestAdNetwork::NetworkThread() {
  std::unique_lock lock(m_mutex);
  while (true) {
    m_wake.wait(lock, [this] { return m_stop || !m_batchDone; });
    if (m_stop) {
      return;
    }
    for (std::function<void()>& call : m_batch) {
      call();
    }
    // Destroys the callbacks and what they captured here, before the run's thread resumes.
    m_batch.clear();
    m_batchDone = true;
    m_doneWake.notify_one();
  }
}

void TestAdNetwork::ShowOverlay(AdFormat format) {
  // Built once and reused; if something else destroyed the root, the weak reference is empty and
  // it is built again.
  if (!m_overlay) {
    GameObject& root = CreateUiObject("Advert");
    // Keeps the overlay across scene loads, as the network outlives a single scene.
    Scene::Active().DontDestroyOnLoad(root);
    root.AddComponent<Canvas>().SetSortOrder(kOverlaySortOrder);
    root.AddComponent<GraphicRaycaster>();
    GameObject& background = CreateUiObject("Background", &root.transform());
    background.GetComponent<RectTransform>()->Stretch();
    background.AddComponent<Image>().SetColor(Color::FromRgb(0x20242c)); // takes every tap under the advert
    auto label = [&root](const char* name, glm::vec2 topLeft, glm::vec2 size, float fontSize) -> Text& {
      GameObject& object = CreateUiObject(name, &root.transform());
      object.GetComponent<RectTransform>()->PlaceAtTopLeft(topLeft, size);
      Text& text = object.AddComponent<Text>();
      text.SetFontSize(fontSize);
      text.SetAlignment(HorizontalAlign::Center, VerticalAlign::Middle);
      text.SetRaycastTarget(false);
      return text;
    };
    m_title = &label("Title", {20, 380}, {500, 80}, 48);
    m_countDown = &label("CountDown", {20, 470}, {500, 80}, 40);
    GameObject& close = CreateUiObject("Close", &root.transform());
    close.GetComponent<RectTransform>()->PlaceAtTopLeft({400, 30}, {120, 60});
    // The Image goes on before the Button, whose Awake takes the object's Graphic as its tint
    // target.
    close.AddComponent<Image>().SetColor(Color::FromRgb(0x5a6270));
    close.AddComponent<Button>().AddListener([this] { CloseAdvert(); });
    GameObject& closeText = CreateUiObject("Text", &close.transform());
    closeText.GetComponent<RectTransform>()->Stretch();
    Text& text = closeText.AddComponent<Text>();
    text.SetText("Close");
    text.SetFontSize(28);
    text.SetAlignment(HorizontalAlign::Center, VerticalAlign::Middle);
    // Lets a tap on the caption reach the Image behind it, on the object with the Button.
    text.SetRaycastTarget(false);
    m_overlay = &root;
  }
  if (GameObject* root = m_overlay.Get()) {
    if (Text* title = m_title.Get()) {
      title->SetText(format == AdFormat::Rewarded ? "Test advert (rewarded)" : "Test advert");
    }
    if (Text* countDown = m_countDown.Get()) {
      // Shows the full time until the first Tick counts down, as a reused overlay still holds the
      // last advert's text.
      countDown->SetText(std::to_string(static_cast<int>(std::ceil(m_settings.showSeconds))));
    }
    root->SetActive(true);
  }
}

// Hides without destroying, because this can run inside the close button's own click.
void TestAdNetwork::HideOverlay() {
  if (GameObject* root = m_overlay.Get()) {
    root->SetActive(false);
  }
}

} // namespace engine

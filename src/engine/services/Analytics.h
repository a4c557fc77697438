// Analytics: where the game's design, advert and social events go. On this desktop build they are written
// as JSON lines (one object per event) to the file given with --analytics, by default analytics.jsonl beside
// the store (nothing is sent anywhere), and every event is also logged at debug level. Tests read the lines
// back (tools/funnel reads them too), or put an AnalyticsCapture on the stack.
//
//   {"time":12.5,"session":"20251218T120000Z-1","kind":"design","name":"production:1:2"}
//   {"time":40.0,"session":"20251218T120000Z-1","kind":"design","name":"minutes:3"}
//   {"time":41.0,"session":"...","kind":"ad","name":"show","parameters":{"type":"interstitial",
//    "network":"Admob","placement":"ad_Total_Interstitial_Showed"}}
//   {"time":41.2,"session":"...","kind":"social","name":"ad_Reward_Count_1"}
//   {"time":41.2,"session":"...","kind":"impression","name":"ad_impression","parameters":{"value":0.0042,
//    "currency":"USD","precision":"estimated","type":"interstitial","unit":"test-interstitial"}}
// time is the run's game time in seconds; session names the run (its UTC start and its seed). An impression's
// value is in the currency's units (its micros / 10^6); its type is the advert kind (AdKindName).
//
// Lines are collected in memory and written when the store is flushed (Flush: the game's saves, the
// runtime's autosave and quit) and when the file is closed, so a frame never waits on the disk.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/AdNetwork.h"

namespace engine {

struct AnalyticsEvent {
  std::string kind;  // "design", "ad", "social" or "impression"
  std::string event; // the event name
  std::optional<double> value;
  std::vector<std::pair<std::string, std::string>> fields; // parameters, in order
};

class Analytics {
public:
  // Opens (appends to) the JSON-lines file; an empty path writes no file. `session` names the run.
  static void Open(const std::string& path, std::string session = {});
  // Writes what is collected and closes the file.
  static void Close();
  // Writes the collected lines to the file.
  static void Flush();
  // The default file for a store at savePath: analytics.jsonl in the same folder.
  [[nodiscard]] static std::string DefaultPathBeside(const std::string& savePath);

  static void DesignEvent(std::string_view event, std::optional<double> value = std::nullopt);
  static void AdEvent(std::string_view event, std::vector<std::pair<std::string, std::string>> fields);
  // One advert impression and its revenue, for the unit it was attached with.
  static void ImpressionEvent(const AdRevenue& revenue, std::string_view unitId);
  static void SocialEvent(std::string_view event, std::vector<std::pair<std::string, std::string>> fields = {});
  static void Record(const AnalyticsEvent& event);
};

// Records every event while it lives (tests).
class AnalyticsCapture {
public:
  AnalyticsCapture();
  ~AnalyticsCapture();
  AnalyticsCapture(const AnalyticsCapture&) = delete;
  AnalyticsCapture& operator=(const AnalyticsCapture&) = delete;
  [[nodiscard]] const std::vector<AnalyticsEvent>& Events() const { return m_events; }
  [[nodiscard]] bool Contains(std::string_view event) const;
  // How many events of that name were recorded.
  [[nodiscard]] int Count(std::string_view event) const;

private:
  friend class Analytics;
  std::vector<AnalyticsEvent> m_events;
};

} // namespace engine

// Analytics: where the game's design and advert events go. On this desktop build they are written as
// JSON lines to the file given with --analytics (nothing is sent anywhere), and every event is also
// logged at debug level. Tests read the lines back, or put an AnalyticsCapture on the stack.
//
//   {"time":12.5,"kind":"design","event":"level:1:2"}
//   {"time":40.0,"kind":"design","event":"MinutesPlayed","value":3}
//   {"time":41.0,"kind":"ad","event":"show","format":"Reward","placement":"Bonus","network":"test"}
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AnalyticsEvent {
  std::string kind;  // "design" or "ad"
  std::string event; // the event name
  std::optional<double> value;
  std::vector<std::pair<std::string, std::string>> fields; // extra text fields, in order
};

class Analytics {
public:
  // Opens (appends to) the JSON-lines file; an empty path writes no file.
  static void Open(const std::string& path);
  static void Close();

  static void DesignEvent(std::string_view event, std::optional<double> value = std::nullopt);
  static void AdEvent(std::string_view event, std::vector<std::pair<std::string, std::string>> fields);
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

private:
  friend class Analytics;
  std::vector<AnalyticsEvent> m_events;
};

} // namespace engine

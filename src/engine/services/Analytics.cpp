#include "engine/services/Analytics.h"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

struct AnalyticsState {
  std::FILE* file = nullptr;
  std::vector<AnalyticsCapture*> captures;
  ~AnalyticsState() {
    if (file != nullptr) {
      std::fclose(file);
    }
  }
};

AnalyticsState& State() { return EngineContext::Current().Module<AnalyticsState>(); }

} // namespace

void Analytics::Open(const std::string& path) {
  Close();
  if (path.empty()) {
    return;
  }
  State().file = std::fopen(path.c_str(), "a");
  if (State().file == nullptr) {
    Log::Error("Cannot open the analytics file " + path + "; events are only logged");
  }
}

void Analytics::Close() {
  if (State().file != nullptr) {
    std::fclose(State().file);
    State().file = nullptr;
  }
}

void Analytics::DesignEvent(std::string_view event, std::optional<double> value) {
  Record({"design", std::string(event), value, {}});
}

void Analytics::AdEvent(std::string_view event, std::vector<std::pair<std::string, std::string>> fields) {
  Record({"ad", std::string(event), std::nullopt, std::move(fields)});
}

void Analytics::Record(const AnalyticsEvent& event) {
  nlohmann::ordered_json line;
  line["time"] = Time::GameTime();
  line["kind"] = event.kind;
  line["event"] = event.event;
  if (event.value) {
    line["value"] = *event.value;
  }
  for (const auto& [key, text] : event.fields) {
    line[key] = text;
  }
  // Event names come from the game, but a field may carry outside text: replace bad UTF-8 rather than throw.
  const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  Log::Debug("analytics " + text);
  if (State().file != nullptr) {
    std::fprintf(State().file, "%s\n", text.c_str());
    std::fflush(State().file);
  }
  for (AnalyticsCapture* capture : State().captures) {
    capture->m_events.push_back(event);
  }
}

AnalyticsCapture::AnalyticsCapture() { State().captures.push_back(this); }

AnalyticsCapture::~AnalyticsCapture() {
  auto& captures = State().captures;
  captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

bool AnalyticsCapture::Contains(std::string_view event) const {
  return std::any_of(m_events.begin(), m_events.end(), [&](const AnalyticsEvent& e) { return e.event == event; });
}

} // namespace engine

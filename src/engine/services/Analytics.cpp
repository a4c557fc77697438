/*
 * Turns each event into one line of JSON, logs it, and holds it in memory until a flush. The event
 * methods only build an AnalyticsEvent; Record does the formatting, buffering and copying to live
 * captures. State belongs to the current engine context. Open must come before the events that
 * should reach the file, because lines are buffered only while a file is open.
 */
#include "engine/services/Analytics.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

struct AnalyticsState {
  std::FILE* file = nullptr;
  std::string session;
  std::string pending; // lines not yet written
  std::vector<AnalyticsCapture*> captures;
  // Writes the remaining lines if the context goes away without Close. It uses its own members,
  // since State() looks the object up through the context.
  ~AnalyticsState() {
    if (file != nullptr) {
      std::fwrite(pending.data(), 1, pending.size(), file);
      std::fclose(file);
    }
  }
};

AnalyticsState& State() { return EngineContext::Current().Module<AnalyticsState>(); }

} // namespace

void Analytics::Open(const std::string& path, std::string session) {
  // Closing first sends lines still pending to the earlier file, not the new one.
  Close();
  // Set before the empty path returns, because logged events carry the session too.
  State().session = std::move(session);
  if (path.empty()) {
    return;
  }
  State().file = std::fopen(path.c_str(), "a");
  if (State().file == nullptr) {
    Log::Error("Cannot open the analytics file " + path + "; events are only logged");
  }
}

void Analytics::Flush() {
  AnalyticsState& state = State();
  if (state.file != nullptr && !state.pending.empty()) {
    // fwrite may only fill the C library's buffer, so fflush is needed to pass the lines on and to
    // notice a late failure.
    if (std::fwrite(state.pending.data(), 1, state.pending.size(), state.file) != state.pending.size() ||
        std::fflush(state.file) != 0) {
      Log::Warning("Could not write every analytics line; the lost ones are only in the log");
    }
  }
  // Cleared after a failure as well: a retry could repeat lines that were partly written.
  state.pending.clear();
}

void Analytics::Close() {
  Flush();
  if (State().file != nullptr) {
    std::fclose(State().file);
    State().file = nullptr;
  }
}

std::string Analytics::DefaultPathBeside(const std::string& savePath) {
  // "saves/game.db" gives "saves/analytics.jsonl"; a bare "game.db" gives "analytics.jsonl" in the
  // working directory.
  return (std::filesystem::path(savePath).parent_path() / "analytics.jsonl").string();
}

void Analytics::DesignEvent(std::string_view event, std::optional<double> value) {
  Record({"design", std::string(event), value, {}});
}

void Analytics::SocialEvent(std::string_view event, std::vector<std::pair<std::string, std::string>> fields) {
  Record({"social", std::string(event), std::nullopt, std::move(fields)});
}

void Analytics::AdEvent(std::string_view event, std::vector<std::pair<std::string, std::string>> fields) {
  Record({"ad", std::string(event), std::nullopt, std::move(fields)});
}

void Analytics::ImpressionEvent(const AdRevenue& revenue, std::string_view unitId) {
  Record({"impression",
          "ad_impression",
          static_cast<double>(revenue.valueMicros) / 1e6,
          {{"currency", revenue.currency},
           {"precision", RevenuePrecisionName(revenue.precision)},
           {"type", AdKindName(revenue.kind)},
           {"unit", std::string(unitId)}}});
}

void Analytics::Record(const AnalyticsEvent& event) {
  // The ordered type keeps keys as inserted; plain nlohmann::json would sort them.
  nlohmann::ordered_json line;
  line["time"] = Time::GameTime();
  line["session"] = State().session;
  line["kind"] = event.kind;
  line["name"] = event.event;
  if (event.value || !event.fields.empty()) {
    nlohmann::ordered_json parameters = nlohmann::ordered_json::object();
    if (event.value) {
      parameters["value"] = *event.value;
    }
    for (const auto& [key, text] : event.fields) {
      // Assignment by key means a repeated field keeps its last text, and a field called "value"
      // replaces the number above.
      parameters[key] = text;
    }
    line["parameters"] = std::move(parameters);
  }
  // Event names come from the game, but a field may carry outside text: replace bad UTF-8 rather than throw.
  const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  Log::Debug("analytics " + text);
  if (State().file != nullptr) {
    State().pending += text;
    // dump escapes line breaks inside texts, so this one alone ends the record.
    State().pending += '\n';
  }
  // Captures receive the event whether or not a file is open.
  for (AnalyticsCapture* capture : State().captures) {
    capture->m_events.push_back(event);
  }
}

// The list holds a plain pointer, so the same engine context must be current when the destructor
// removes it.
AnalyticsCapture::AnalyticsCapture() { State().captures.push_back(this); }

AnalyticsCapture::~AnalyticsCapture() {
  auto& captures = State().captures;
  captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

int AnalyticsCapture::Count(std::string_view event) const {
  // Compares the whole name, case included, and ignores the kind.
  return static_cast<int>(
      std::count_if(m_events.begin(), m_events.end(), [&](const AnalyticsEvent& e) { return e.event == event; }));
}

bool AnalyticsCapture::Contains(std::string_view event) const {
  return std::any_of(m_events.begin(), m_events.end(), [&](const AnalyticsEvent& e) { return e.event == event; });
}

} // namespace engine

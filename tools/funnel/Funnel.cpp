// funnel: the analytics file of one or more runs as a funnel: how many times each event came (most frequent
// first, then by name), the adverts shown ("ad_Total_Interstitial_Showed", "ad_Total_Reward_Showed") per
// minute played, the minutes being each session's last event time summed over the sessions, and the
// impressions' revenue ("ad_impression" lines): per advert kind, and per minute played.
//   funnel FILE
//
//        3  ad_Total_Reward_Request
//   ...
//   2 adverts shown in 3.0 minutes played: 0.67 per minute
//   revenue by advert kind:
//     banner                  2 impressions    0.001000 USD
//     interstitial            1 impression     0.004200 USD
//   0.005200 USD in 3.0 minutes played: 0.001733 USD per minute
//
// A kind's revenue is summed per currency (a row each); an impression without a number value or a currency
// is reported with its line number and left out of the revenue. A line that is not an event object is
// reported with its number and skipped. Exit status 2 when the file cannot be read. Numbers are written
// with std::to_chars, so the report reads the same under any locale.
#include <algorithm>
#include <charconv>
#include <fstream>
#include <iostream>
#include <locale>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

std::string Fixed(double value, int decimals) {
  char text[64];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  return std::string(text, ec == std::errc{} ? end : text);
}

std::string PadRight(std::string text, size_t width) {
  text.resize(std::max(text.size(), width), ' ');
  return text;
}

std::string PadLeft(const std::string& text, size_t width) {
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

struct Revenue {
  long impressions = 0;
  double value = 0;
};

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: funnel ANALYTICS_FILE (JSON lines, as millstone --analytics writes)\n";
    return 2;
  }
  std::cout.imbue(std::locale::classic());
  std::ifstream file(argv[1]);
  if (!file) {
    std::cerr << "funnel: cannot read " << argv[1] << "\n";
    return 2;
  }
  std::map<std::string, long> counts;
  std::map<std::string, double> sessionSeconds;                    // the last event time of each session
  std::map<std::pair<std::string, std::string>, Revenue> revenues; // by (advert kind, currency)
  long adverts = 0;
  std::string line;
  for (int number = 1; std::getline(file, line); ++number) {
    if (line.empty()) {
      continue;
    }
    const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
    if (!event.is_object() || !event.contains("name") || !event["name"].is_string() || !event.contains("time") ||
        !event["time"].is_number()) {
      std::cerr << "funnel: " << argv[1] << " line " << number
                << ": not an event (expected {\"time\":..,\"name\":..})\n";
      continue;
    }
    const std::string name = event["name"].get<std::string>();
    ++counts[name];
    adverts += name == "ad_Total_Interstitial_Showed" || name == "ad_Total_Reward_Showed" ? 1 : 0;
    const std::string session = event.value("session", std::string());
    double& seconds = sessionSeconds[session];
    seconds = std::max(seconds, event["time"].get<double>());
    if (name == "ad_impression") {
      const nlohmann::json parameters = event.value("parameters", nlohmann::json::object());
      if (!parameters.is_object() || !parameters.contains("value") || !parameters["value"].is_number() ||
          !parameters.contains("currency") || !parameters["currency"].is_string()) {
        std::cerr << "funnel: " << argv[1] << " line " << number
                  << ": an impression without a number value and a currency; left out of the revenue\n";
        continue;
      }
      Revenue& revenue =
          revenues[{parameters.value("type", std::string("unknown")), parameters["currency"].get<std::string>()}];
      ++revenue.impressions;
      revenue.value += parameters["value"].get<double>();
    }
  }
  std::vector<std::pair<std::string, long>> rows(counts.begin(), counts.end());
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  for (const auto& [name, count] : rows) {
    std::cout << PadLeft(std::to_string(count), 8) << "  " << name << "\n";
  }
  double minutes = 0;
  for (const auto& [session, seconds] : sessionSeconds) {
    minutes += seconds / 60.0;
  }
  const std::string played = Fixed(minutes, 1) + " minutes played";
  std::cout << adverts << " adverts shown in " << played << ": "
            << Fixed(minutes > 0 ? static_cast<double>(adverts) / minutes : 0.0, 2) << " per minute\n";

  std::cout << "revenue by advert kind:";
  if (revenues.empty()) {
    std::cout << " no impressions\n";
    return 0;
  }
  std::cout << "\n";
  std::map<std::string, double> totals; // by currency
  for (const auto& [key, revenue] : revenues) {
    const auto& [kind, currency] = key;
    std::cout << "  " << PadRight(kind, 16) << PadLeft(std::to_string(revenue.impressions), 8)
              << (revenue.impressions == 1 ? " impression " : " impressions") << PadLeft(Fixed(revenue.value, 6), 12)
              << " " << currency << "\n";
    totals[currency] += revenue.value;
  }
  for (const auto& [currency, total] : totals) {
    std::cout << Fixed(total, 6) << " " << currency << " in " << played << ": "
              << Fixed(minutes > 0 ? total / minutes : 0.0, 6) << " " << currency << " per minute\n";
  }
  return 0;
}

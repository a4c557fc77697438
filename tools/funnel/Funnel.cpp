// funnel: the analytics file of one or more runs as a funnel: how many times each event came (most frequent
// first, then by name), and the adverts shown ("ad_Total_Interstitial_Showed", "ad_Total_Reward_Showed") per
// minute played, the minutes being each session's last event time summed over the sessions.
//   funnel FILE
// A line that is not an event object is reported with its number and skipped. Exit status 2 when the file
// cannot be read.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: funnel ANALYTICS_FILE (JSON lines, as millstone --analytics writes)\n";
    return 2;
  }
  std::ifstream file(argv[1]);
  if (!file) {
    std::cerr << "funnel: cannot read " << argv[1] << "\n";
    return 2;
  }
  std::map<std::string, long> counts;
  std::map<std::string, double> sessionSeconds; // the last event time of each session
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
  }
  std::vector<std::pair<std::string, long>> rows(counts.begin(), counts.end());
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  for (const auto& [name, count] : rows) {
    std::printf("%8ld  %s\n", count, name.c_str());
  }
  double minutes = 0;
  for (const auto& [session, seconds] : sessionSeconds) {
    minutes += seconds / 60.0;
  }
  std::fflush(stdout);
  std::printf("%ld adverts shown in %.1f minutes played: %.2f per minute\n", adverts, minutes,
              minutes > 0 ? adverts / minutes : 0.0);
  return 0;
}

/*
 * Turns the text of a targets file into Target records and judges them against simulated runs.
 * ReadTargets splits each line into words, has ReadTarget parse them, then checks what the words
 * alone cannot tell: whether the strategies are played and the time lies within the runs. The
 * first bad line ends the read, with an error and no targets. Judge reduces the runs of several
 * seeds to a median and compares that with the target's bound. It looks strategies up with at(),
 * so the runs it gets need an entry for each strategy the target names.
 */
#include "app/sim/Targets.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "app/sim/SimReport.h"

namespace millstone::sim {

namespace {

// Sorts after every finite time, so a run that missed the milestone still counts in the median
// instead of dropping out of it.
constexpr double kNever = std::numeric_limits<double>::infinity();

const char* const kForms = "expected '<strategy> reaches <milestone> before|after <time>' or '<strategy> earns|holds "
                           "at most|at least <number>[x <strategy>] at <time>'";

std::vector<std::string> Words(std::string_view line) {
  std::istringstream in{std::string(line)};
  std::vector<std::string> words;
  for (std::string word; in >> word;) {
    words.push_back(word);
  }
  return words;
}

// A number, with the rest of its word ("20x" gives 20 and "x").
std::optional<double> Number(const std::string& word, std::string& rest) {
  const char* start = word.c_str();
  char* end = nullptr;
  const double value = std::strtod(start, &end);
  // strtod also accepts "inf" and "nan" and turns an overflowing number into infinity; the finite
  // check refuses all three. end == start means the word does not begin with a number.
  if (end == start || !std::isfinite(value) || value < 0) {
    return std::nullopt;
  }
  rest = end;
  return value;
}

// "<number> s|min|h" at words[i], in seconds.
std::optional<double> Time(const std::vector<std::string>& words, size_t i) {
  // The time has to be the last two words of the line, so anything after it makes the target
  // unreadable. The check also keeps both indexes below in range.
  if (i + 2 != words.size()) {
    return std::nullopt;
  }
  std::string rest;
  const std::optional<double> value = Number(words[i], rest);
  const std::string& unit = words[i + 1];
  if (!value || !rest.empty()) {
    return std::nullopt;
  }
  if (unit == "s") {
    return *value;
  }
  if (unit == "min") {
    return *value * 60;
  }
  if (unit == "h") {
    return *value * 3600;
  }
  return std::nullopt;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  // NaN compares false with everything, and Minutes prints it as "not reached".
  if (n == 0) {
    return std::nan("");
  }
  // An even count averages the two middle values. With times 300, 600, never, never this is (600 +
  // infinity) / 2, so a milestone missed by half of the runs counts as not reached.
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string Minutes(double seconds) {
  if (!std::isfinite(seconds)) {
    return "not reached";
  }
  std::ostringstream text;
  text.setf(std::ios::fixed);
  text.precision(1);
  text << seconds / 60 << " min";
  return text.str();
}

// Three significant digits, not three decimals: 0.12345 gives "0.123" and 1234567 gives
// "1.23e+06".
std::string Figure(double value) {
  std::ostringstream text;
  text.precision(3);
  text << value;
  return text.str();
}

// The value of a run at a game time: its last CSV row not after it.
double ValueAt(const RunResult& run, Target::Quantity quantity, double seconds) {
  double value = 0;
  for (const Sample& sample : run.minutes) {
    // Stopping here relies on rows in ascending time. With rows at 60 and 120 s, asking for 90 s
    // gives the row at 60; before the first row the value stays 0. The small tolerance keeps a row
    // whose time is off by rounding.
    if (sample.time > seconds + 1e-6) {
      break;
    }
    value = quantity == Target::Quantity::Income ? sample.incomePerSecond : sample.gold;
  }
  return value;
}

double MedianValue(const std::vector<RunResult>& runs, Target::Quantity quantity, double seconds) {
  std::vector<double> values;
  for (const RunResult& run : runs) {
    values.push_back(ValueAt(run, quantity, seconds));
  }
  return Median(values);
}

// One line's target, or the reason it is none (without the file and line).
std::optional<Target> ReadTarget(const std::vector<std::string>& w, std::string& error) {
  Target t;
  if (w.size() < 2) {
    error = kForms;
    return std::nullopt;
  }
  t.strategy = w[0];
  if (w[1] == "reaches") {
    t.kind = Target::Kind::Reaches;
    // A milestone name may have several words, so all words up to the first "before" or "after"
    // belong to it: "greedy reaches area 2 before 10 min" gives "area 2". The caller has checked
    // that there are two words, so begin() + 2 is at most end().
    const auto bound =
        std::find_if(w.begin() + 2, w.end(), [](const std::string& x) { return x == "before" || x == "after"; });
    if (bound == w.end()) {
      error = kForms;
      return std::nullopt;
    }
    std::string name;
    for (auto it = w.begin() + 2; it != bound; ++it) {
      name += (name.empty() ? "" : " ") + *it;
    }
    const auto names = MilestoneNames();
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end()) {
      error = "no milestone '" + name +
              "' (the milestones: first merge, level 5 worker, level 9 worker, floor 1 ... "
              "floor 5, area 2, area 3, second map)";
      return std::nullopt;
    }
    t.milestone = static_cast<size_t>(found - names.begin());
    t.before = *bound == "before";
    const std::optional<double> time = Time(w, static_cast<size_t>(bound - w.begin()) + 1);
    if (!time) {
      error = kForms;
      return std::nullopt;
    }
    t.seconds = *time;
    return t;
  }
  if (w[1] != "earns" && w[1] != "holds") {
    error = kForms;
    return std::nullopt;
  }
  t.kind = Target::Kind::Compares;
  t.quantity = w[1] == "earns" ? Target::Quantity::Income : Target::Quantity::Gold;
  // Seven words keep w[2] to w[5] in range here and below; Time checks the exact length at the
  // end.
  if (w.size() < 7 || w[2] != "at" || (w[3] != "most" && w[3] != "least")) {
    error = kForms;
    return std::nullopt;
  }
  t.atMost = w[3] == "most";
  std::string rest;
  const std::optional<double> amount = Number(w[4], rest);
  if (!amount) {
    error = kForms;
    return std::nullopt;
  }
  t.amount = *amount;
  size_t i = 5;
  // The factor sign may stand apart from the number. Moving it into rest lets "20 times greedy"
  // and "20x greedy" share the code below; i then points at the other strategy in both cases.
  if (rest.empty() && (w[i] == "x" || w[i] == "×" || w[i] == "times")) {
    rest = w[i++];
  }
  if (rest == "x" || rest == "×" || rest == "times") {
    if (i >= w.size()) {
      error = kForms;
      return std::nullopt;
    }
    t.other = w[i++];
  } else if (!rest.empty()) {
    error = kForms;
    return std::nullopt;
  }
  if (i >= w.size() || w[i] != "at") {
    error = kForms;
    return std::nullopt;
  }
  const std::optional<double> time = Time(w, i + 1);
  if (!time) {
    error = kForms;
    return std::nullopt;
  }
  t.seconds = *time;
  return t;
}

} // namespace

TargetsRead ReadTargets(std::string_view text, std::string_view fileName, const std::vector<std::string>& strategies,
                        double hours) {
  TargetsRead read;
  std::istringstream in{std::string(text)};
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    // Skipped lines count too, so the number matches the line in the file.
    ++number;
    const std::vector<std::string> words = Words(line);
    // Words never yields an empty word, so front().front() is valid. Leading blanks are already
    // gone, so an indented '#' also starts a comment.
    if (words.empty() || words.front().front() == '#') {
      continue;
    }
    const std::string where = std::string(fileName) + ":" + std::to_string(number) + ": ";
    std::string error;
    std::optional<Target> target = ReadTarget(words, error);
    if (target) {
      for (const std::string& name : {target->strategy, target->other}) {
        // The other strategy is empty when the target compares with a plain amount. If both names
        // are unknown, the message gives the second.
        if (!name.empty() && std::find(strategies.begin(), strategies.end(), name) == strategies.end()) {
          error = "'" + name + "' is not among the strategies played";
        }
      }
      // The tolerance lets a target exactly at the end of the runs pass despite rounding in the
      // conversions.
      if (error.empty() && target->seconds > hours * 3600 + 1e-6) {
        error = Minutes(target->seconds) + " is past the end of the runs (" + Minutes(hours * 3600) + ")";
      }
    }
    if (!error.empty()) {
      return {{}, where + error + ", found '" + line + "'"};
    }
    target->line = number;
    target->text = line;
    read.targets.push_back(std::move(*target));
  }
  return read;
}

double MedianTime(const std::vector<RunResult>& runs, size_t milestone) {
  std::vector<double> times;
  for (const RunResult& run : runs) {
    const std::optional<double>& time = run.milestones.at(milestone).time;
    times.push_back(time ? *time : kNever);
  }
  return Median(times);
}

Verdict Judge(const Target& target, const StrategyRuns& runs) {
  const std::vector<RunResult>& mine = runs.at(target.strategy);
  if (target.kind == Target::Kind::Reaches) {
    const double median = MedianTime(mine, target.milestone);
    const bool reached = median <= target.seconds + 1e-6;
    // A "before" target is met when the milestone was reached in time, an "after" target when it
    // was not. A median equal to the target time counts as reached, so it meets "before" and
    // misses "after".
    return {target.before == reached, Minutes(median)};
  }
  const double value = MedianValue(mine, target.quantity, target.seconds);
  double bound = target.amount;
  std::string measured = Figure(value);
  if (!target.other.empty()) {
    const double other = MedianValue(runs.at(target.other), target.quantity, target.seconds);
    // The factor applies to the median of the other strategy, not to ratios seed by seed. With a
    // factor of 20 and medians 75 and 3 the bound is 60, so "at most" fails and the text is "25x
    // (75 against 3)". Only the printed ratio divides, hence the "-" when the other median is not
    // above 0.
    bound = target.amount * other;
    measured = (other > 0 ? Figure(value / other) + "x" : std::string("-")) + " (" + Figure(value) + " against " +
               Figure(other) + ")";
  }
  return {target.atMost ? value <= bound : value >= bound, measured};
}

} // namespace millstone::sim

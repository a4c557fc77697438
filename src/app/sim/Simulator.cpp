/*
 * Plays strategies through the real game without a window and turns the runs into files, a printed
 * table and plots. Simulate checks the names, hands lab settings to RunLab, and otherwise calls
 * RunStrategy for one name after another. RunStrategy prepares a store, then steps the runtime and
 * the bot frame by frame, sampling the game once per game second for milestones and once per game
 * minute for the CSV. Its result feeds the milestone file and the table, and a run that fails ends
 * the whole simulation.
 */
#include "app/sim/Simulator.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <locale>
#include <sstream>

#include "app/GameSession.h"
#include "app/sim/Bot.h"
#include "app/sim/Lab.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Runtime.h"
#include "engine/prefs/PrefDatabase.h"
#include "engine/prefs/PrefStore.h"

namespace millstone::sim {

namespace {

std::string Quoted(const std::filesystem::path& path) {
  std::string quoted = "'";
  quoted += path.string();
  quoted += '\'';
  return quoted;
}

} // namespace

RunResult RunStrategy(const std::string& strategyName, const SimSettings& settings) {
  // ok starts as false, so each early return below reports a failed run without setting anything.
  RunResult result;
  const std::unique_ptr<Strategy> strategy = MakeStrategy(strategyName);
  if (strategy == nullptr) {
    return result;
  }
  const std::filesystem::path dir = settings.reportDir;
  engine::HostOptions options = settings.base;
  // These settings replace whatever the base options hold: no window, no waiting for real time, a
  // fixed step, and a length in seconds (2 hours become 7200). The base still supplies the rest,
  // such as the data folder and the seed.
  options.headless = true;
  options.realtime = false;
  options.fixedDeltaTime = settings.frameTime;
  options.seconds = settings.hours * 3600.0;
  options.savePath = (dir / (strategyName + ".db")).string();
  options.logPath = (dir / (strategyName + ".log")).string();
  options.analyticsPath = (dir / (strategyName + ".analytics.jsonl")).string();
  options.scriptPath.clear();
  options.autosaveSeconds = 0;
  options.clockStart = kClockStart;
  options.clockOffsetMinutes = 0;
  // Every run starts from a fresh store.
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
    // The side files go with the store, since leftovers of an earlier run do not belong to the new
    // one. A file that does not exist is no error.
    std::filesystem::remove(options.savePath + suffix);
  }
  std::filesystem::remove(options.logPath);
  if (!settings.startStore.empty()) {
    // Only read: the start store is left exactly as it is, and one that cannot be read plays nothing.
    const engine::PrefDatabase::Opened from = engine::PrefDatabase::ReadSnapshot(settings.startStore);
    // ReadOnly is the one status that means the snapshot was read; any other ends the run before
    // the game starts.
    if (from.status != engine::PrefDatabase::Status::ReadOnly) {
      engine::Log::Error("Cannot read the start store " + settings.startStore + ": it " + from.problem);
      return result;
    }
    const engine::EngineContext copying; // a run of its own for the copy: the game's run comes after it
    if (!engine::PrefStore::OpenFile(options.savePath)->ReplaceAll(from.entries)) {
      return result;
    }
  }

  std::ofstream csv(dir / (strategyName + ".csv"), std::ios::trunc);
  csv.imbue(std::locale::classic()); // the game sets the process's locale; a report's numbers never follow it
  WriteCsvHeader(csv);
  const auto start = std::chrono::steady_clock::now();
  {
    // The session and the bot use the runtime, so it is declared first and destroyed last.
    engine::Runtime runtime(options);
    if (!runtime.Ok()) {
      return result;
    }
    GameSession session(runtime);
    if (!session.Start()) {
      return result;
    }
    Bot bot(runtime, *strategy, options.seed);
    MilestoneTracker tracker;
    // Both start at 0, so the first frame is sampled for the tracker and the CSV alike.
    double nextSecond = 0;
    double nextMinute = 0;
    while (runtime.Frame(settings.frameTime)) {
      // The bot moves before the sample is taken, so a sample includes what its move changed at
      // once in that frame.
      bot.Step();
      const double now = engine::Time::GameTime();
      // The small margin lets a time that rounding left just short, such as 59.9999999999, count
      // as 60.
      if (now + 1e-9 >= nextSecond) {
        const Sample sample = SampleGame(bot.Adverts());
        tracker.Observe(sample);
        // Each minute is also a whole second, so this test can sit inside the other one. The
        // tracker has seen the sample by now, so no CSV row shows a milestone before it has its
        // time.
        if (now + 1e-9 >= nextMinute) {
          result.minutes.push_back(sample);
          WriteCsvRow(csv, sample);
          // Adding 60 to the due time, rather than to now, keeps the rows on whole minutes even
          // when a frame lands a little late.
          nextMinute += 60;
        }
        nextSecond += 1;
      }
    }
    // The quit frame ends the loop: its minute is the CSV's last row.
    if (engine::Time::GameTime() + 1e-9 >= nextMinute) {
      // In a one-hour run the row for 3540 s leaves nextMinute at 3600, so an end at 3600 s adds
      // the last row here; a run that stops at 3590 s adds none.
      const Sample sample = SampleGame(bot.Adverts());
      tracker.Observe(sample);
      result.minutes.push_back(sample);
      WriteCsvRow(csv, sample);
    }
    result.milestones = tracker.Milestones();
    result.ok = runtime.ExitStatus() == 0;
  }
  // Taken after the block has closed, so shutting down the session and the runtime counts, while
  // preparing the store does not.
  result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return result;
}

int Simulate(const SimSettings& settings) {
  for (const std::string& name : settings.strategies) {
    // All names are checked before any run, so a misspelt last name does not cost the runs before
    // it.
    if (MakeStrategy(name) == nullptr) {
      std::cerr << "unknown strategy '" << name << "' (expected idle, greedy, saver or ads)\n";
      return 2;
    }
  }
  // The lab branches off here, before this function makes the report folder or changes the log
  // settings.
  if (settings.Lab()) {
    return RunLab(settings);
  }
  std::error_code error;
  // A folder that already exists is not an error, so a report can be written over an earlier one.
  std::filesystem::create_directories(settings.reportDir, error);
  if (error) {
    std::cerr << "cannot make the report folder " << settings.reportDir << ": " << error.message() << "\n";
    return 2;
  }
  std::ofstream milestones(settings.reportDir / "milestones.csv", std::ios::trunc);
  milestones.imbue(std::locale::classic());
  milestones << "strategy,milestone,time_s\n";
  std::vector<RunResult> results;
  // The runs' logs go to their files only, from Info up: the speed is the game's, not the log's.
  const engine::LogLevel minLevel = engine::Log::MinLevel();
  engine::Log::SetMinLevel(engine::LogLevel::Info);
  engine::Log::SetStderrEnabled(false);
  for (const std::string& name : settings.strategies) {
    RunResult result = RunStrategy(name, settings);
    if (!result.ok) {
      engine::Log::SetStderrEnabled(true);
      std::cerr << "the " << name << " run failed; see " << (settings.reportDir / (name + ".log")) << "\n";
      return 1;
    }
    WriteMilestones(milestones, name, result.milestones);
    // The speed is game seconds over wall seconds: 10 hours played in 20 s give 36000 / 20 =
    // 1800x. back() needs at least one row, which a finished run has because the first minute is
    // due at 0.
    std::cout << std::fixed << std::setprecision(2) << name << ": " << settings.hours << " game hours in "
              << result.wallSeconds << " s wall time (" << std::setprecision(0)
              << settings.hours * 3600.0 / result.wallSeconds << "x real time), gold " << std::setprecision(0)
              << result.minutes.back().gold;
    // The run's runtime is already gone at this point, so the file is read after its writer has
    // finished.
    std::ifstream analytics(std::filesystem::path(settings.reportDir) / (name + ".analytics.jsonl"));
    const AdvertCounts adverts = CountAdverts(analytics);
    // Dividing by the hours makes runs of different lengths comparable: 3 adverts in 2 hours print
    // as 1.5. Banners are counted but not printed.
    std::cout << std::setprecision(1) << "; adverts an hour: " << adverts.interstitial / settings.hours
              << " interstitial, " << adverts.rewarded / settings.hours << " rewarded\n";
    results.push_back(std::move(result));
  }
  engine::Log::SetStderrEnabled(true);
  engine::Log::SetMinLevel(minLevel);
  // Closing writes out the buffered rows before the plot command is started on this folder.
  milestones.close();

  // The milestone table: one column per strategy, game minutes.
  std::cout << "\n" << std::left << std::setw(16) << "milestone";
  for (const std::string& name : settings.strategies) {
    std::cout << std::right << std::setw(10) << name;
  }
  std::cout << "\n";
  for (size_t i = 0; i < MilestoneNames().size(); ++i) {
    std::cout << std::left << std::setw(16) << MilestoneNames()[i];
    for (const RunResult& result : results) {
      // Index i fits both lists, because the tracker builds its milestones from the same names in
      // the same order. The results follow the order of the strategies, so the columns match the
      // heading.
      const std::optional<double>& time = result.milestones[i].time;
      // The cell is put together as one string so that the column width covers the number and its
      // unit: 754 s becomes "12.6 min", padded as a whole.
      std::ostringstream cell;
      cell.imbue(std::locale::classic());
      if (time) {
        cell << std::fixed << std::setprecision(1) << *time / 60.0 << " min";
      } else {
        cell << "-";
      }
      std::cout << std::right << std::setw(10) << cell.str();
    }
    std::cout << "\n";
  }
  std::cout << "\nreport: " << settings.reportDir.string() << "\n";

  if (!settings.plotScript.empty() && std::filesystem::exists(settings.plotScript)) {
    const std::string python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    const std::string command = python + " " + Quoted(settings.plotScript) + " " + Quoted(settings.reportDir);
    // Plots are an extra: when the command fails, a message is printed and the exit status is
    // still 0, since the CSV files are already written.
    if (std::system(command.c_str()) != 0) {
      std::cerr << "the plots were not made (python3 with python3-matplotlib runs " << settings.plotScript.string()
                << ")\n";
    }
  }
  return 0;
}

} // namespace millstone::sim

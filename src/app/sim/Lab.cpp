/*
 * Plays the strategies on each pair of data set and seed in forked child processes, then reads the
 * files the children wrote and sums them up as medians, verdicts and a page. Parent and child
 * share nothing after the fork but the report folder and the exit status, so a result reaches the
 * summary by way of CSV files. The summary steps rely on one order: the shipped data is at index 0
 * of the variants and of the collected runs, the overlay's at index 1. Collecting starts after the
 * last child has ended, and only when none failed.
 */
#include "app/sim/Lab.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/sim/Overlay.h"
#include "app/sim/Targets.h"

namespace millstone::sim {

namespace {

namespace fs = std::filesystem;

// One set of data the strategies are played on.
struct Variant {
  std::string name; // "shipped" or "overlay": the report's subfolder
  fs::path overlay; // empty for the shipped data
};

// Points into RunLab's vector of variants, which must not grow or move while jobs exist: Collect
// also turns this pointer back into an index.
struct Job {
  const Variant* variant;
  std::uint32_t seed;
  fs::path dir;
};

// Single quotes keep spaces and dollar signs in a path literal when std::system hands the command
// to the shell.
std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Doubles each quote inside the text and wraps the whole, so commas stay within one CSV field: say
// "hi" becomes "say ""hi""".
std::string CsvText(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  }
  return quoted + "\"";
}

// A file that cannot be opened gives an empty string, not an error, so LoadTargets tests that the
// file exists first.
std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Plays one job in a child process whose output goes to the job's run.txt; its pid, or -1.
pid_t Start(const Job& job, const SimSettings& settings) {
  std::error_code error;
  fs::create_directories(job.dir, error);
  // Text still buffered at the fork would be copied into the child and come out twice, so the C++
  // and C streams are emptied first.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  // Both the parent (a positive pid) and a failed fork (-1) leave here; the code below runs in the
  // child alone.
  if (pid != 0) {
    return pid;
  }
  // The descriptor itself closes on exec, but the copies dup2 makes on standard output and error
  // do not inherit that flag. When the file cannot be opened the child keeps writing to the
  // parent's output.
  const int out = ::open((job.dir / "run.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out >= 0) {
    ::dup2(out, STDOUT_FILENO);
    ::dup2(out, STDERR_FILENO);
  }
  // The child's settings are cut down to one seed and one data set. The overlay moves from the
  // lab's own setting to base.overlayDir, which is empty for the shipped data.
  SimSettings run = settings;
  run.reportDir = job.dir;
  run.base.seed = job.seed;
  run.base.overlayDir = job.variant->overlay.string();
  run.overlayDir.clear();
  run.targetsFile.clear();
  run.seeds = 1;
  run.plotScript.clear();
  const int status = Simulate(run);
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  // _Exit skips the exit handlers and static destructors the child inherited from the parent. It
  // does not flush streams either, hence the flushes just before it.
  std::_Exit(status);
}

// Runs every job, `jobs` at once; the jobs that failed, with their status.
std::vector<std::pair<const Job*, int>> RunAll(const std::vector<Job>& all, const SimSettings& settings, int jobs) {
  // Fills the free places, then waits for whichever child ends first, so a long job does not hold
  // up the others. With three jobs and two places, jobs 0 and 1 start, and job 2 starts as soon as
  // either ends.
  std::vector<std::pair<const Job*, int>> failed;
  std::vector<std::pair<pid_t, const Job*>> running;
  size_t next = 0;
  while (next < all.size() || !running.empty()) {
    while (next < all.size() && static_cast<int>(running.size()) < jobs) {
      const pid_t pid = Start(all[next], settings);
      // A job whose fork failed counts as failed with status 1 and is not tried again; the
      // remaining jobs still get their turn.
      if (pid < 0) {
        failed.emplace_back(&all[next], 1);
      } else {
        running.emplace_back(pid, &all[next]);
      }
      ++next;
    }
    int status = 0;
    const pid_t done = ::waitpid(-1, &status, 0);
    // Reached for one when every fork failed: no child is left to wait for, waitpid gives -1, and
    // the inner loop has already gone through all jobs.
    if (done < 0) {
      break;
    }
    const auto it = std::find_if(running.begin(), running.end(), [done](const auto& r) { return r.first == done; });
    // A child that was not started by this loop is passed over.
    if (it == running.end()) {
      continue;
    }
    // A child ended by a signal gets 128 plus the signal's number, as shells report it: signal 11
    // gives 139. That keeps it nonzero, and so a failure.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (code != 0) {
      failed.emplace_back(it->second, code);
    }
    running.erase(it);
  }
  return failed;
}

// A job's runs read back from its report folder.
void ReadBack(const Job& job, const std::vector<std::string>& strategies, StrategyRuns& runs) {
  // Appends one result per strategy, so calling this in job order keeps each strategy's results in
  // seed order.
  std::ifstream milestonesFile(job.dir / "milestones.csv");
  const auto milestones = ReadMilestones(milestonesFile);
  for (const std::string& strategy : strategies) {
    RunResult result;
    std::ifstream csv(job.dir / (strategy + ".csv"));
    result.minutes = ReadCsvRows(csv);
    const auto found = milestones.find(strategy);
    // A strategy without rows in the file gets the milestones of a fresh tracker, so its result
    // still has a full set.
    result.milestones = found != milestones.end() ? found->second : MilestoneTracker().Milestones();
    // RunLab comes this far only when every child exited with 0.
    result.ok = true;
    runs[strategy].push_back(std::move(result));
  }
}

// A time that is not finite stands for a milestone with no time and shows as a dash; 90 seconds
// shows as 1.5.
std::string MinutesCell(double seconds) {
  if (!std::isfinite(seconds)) {
    return "-";
  }
  std::ostringstream cell;
  cell << std::fixed << std::setprecision(1) << seconds / 60.0;
  return cell.str();
}

// Minutes the overlay adds, with the sign always shown: 600 s shipped and 540 s with the overlay
// give -1.0. When only one side has a time the cell says "new" or "lost", and when neither has it
// stays empty.
std::string DifferenceCell(double shipped, double overlay) {
  if (std::isfinite(shipped) && std::isfinite(overlay)) {
    std::ostringstream cell;
    cell << std::fixed << std::setprecision(1) << std::showpos << (overlay - shipped) / 60.0;
    return cell.str();
  }
  return std::isfinite(shipped) == std::isfinite(overlay) ? "" : (std::isfinite(overlay) ? "new" : "lost");
}

// With an overlay each strategy takes three cells of 7 characters, which is why its heading is 21
// wide; otherwise it takes one cell of 8.
void PrintMilestones(const std::vector<std::string>& strategies, const std::vector<Variant>& variants,
                     const std::vector<StrategyRuns>& runs, int seeds) {
  const bool compare = variants.size() > 1;
  std::cout << "\nmedian game minutes over " << seeds << (seeds == 1 ? " seed" : " seeds")
            << (compare ? " (shipped, overlay, difference)" : "") << "\n"
            << std::left << std::setw(16) << "milestone";
  for (const std::string& name : strategies) {
    std::cout << std::right << std::setw(compare ? 21 : 8) << name;
  }
  std::cout << "\n";
  for (size_t i = 0; i < MilestoneNames().size(); ++i) {
    std::cout << std::left << std::setw(16) << MilestoneNames()[i] << std::right;
    for (const std::string& name : strategies) {
      const double shipped = MedianTime(runs[0].at(name), i);
      std::cout << std::setw(compare ? 7 : 8) << MinutesCell(shipped);
      if (compare) {
        const double overlay = MedianTime(runs[1].at(name), i);
        std::cout << std::setw(7) << MinutesCell(overlay) << std::setw(7) << DifferenceCell(shipped, overlay);
      }
    }
    std::cout << "\n";
  }
}

// The targets of --targets, else of the overlay's targets.txt; none when there is no such file; nothing (the
// problem printed) when a given file is missing or a line does not read.
std::optional<std::vector<Target>> LoadTargets(const SimSettings& settings, fs::path& file) {
  // Tells the caller where the targets came from, for the heading JudgeTargets prints; it stays
  // empty when there are none. A file named in the settings wins over the overlay's own.
  file = settings.targetsFile;
  if (file.empty() && !settings.overlayDir.empty() && fs::is_regular_file(settings.overlayDir / kTargetsFile)) {
    file = settings.overlayDir / kTargetsFile;
  }
  if (file.empty()) {
    return std::vector<Target>();
  }
  std::error_code error;
  if (!fs::is_regular_file(file, error)) {
    std::cerr << "--targets " << file.string() << ": no such file\n";
    return std::nullopt;
  }
  TargetsRead read = ReadTargets(ReadWhole(file), file.string(), settings.strategies, settings.hours);
  if (!read.error.empty()) {
    std::cerr << read.error << "\n";
    return std::nullopt;
  }
  return std::move(read.targets);
}

// Every job's runs read back (by data set, in the order of `variants`), and the report's milestones.csv.
std::vector<StrategyRuns> Collect(const std::vector<Job>& jobs, const std::vector<Variant>& variants,
                                  const SimSettings& settings) {
  std::vector<StrategyRuns> runs(variants.size());
  std::ofstream milestones(settings.reportDir / "milestones.csv", std::ios::trunc);
  milestones << "data,seed,strategy,milestone,time_s\n";
  for (const Job& job : jobs) {
    // The job's pointer minus the start of the vector is the data set's index, which works only
    // because jobs point into this same vector.
    const size_t v = static_cast<size_t>(job.variant - variants.data());
    ReadBack(job, settings.strategies, runs[v]);
    for (const std::string& strategy : settings.strategies) {
      std::ostringstream rows;
      // The rows go through a string so that the data set and seed can be put in front of each
      // line; back() is the result ReadBack has just appended.
      WriteMilestones(rows, strategy, runs[v][strategy].back().milestones);
      std::istringstream lines(rows.str());
      for (std::string line; std::getline(lines, line);) {
        milestones << job.variant->name << ',' << job.seed << ',' << line << '\n';
      }
    }
  }
  return runs;
}

// Judges every target on every data set, prints the verdicts and writes targets.csv; true when one is missed on
// the last data set (the overlay's when there is one).
bool JudgeTargets(const std::vector<Target>& targets, const fs::path& file, const std::vector<Variant>& variants,
                  const std::vector<StrategyRuns>& runs, const fs::path& reportDir) {
  bool missed = false;
  std::ofstream verdicts(reportDir / "targets.csv", std::ios::trunc);
  // The header is written even without targets, so the report has a targets.csv either way.
  verdicts << "line,target,data,verdict,measured\n";
  if (!targets.empty()) {
    std::cout << "\ntargets (" << file.string() << ")\n";
  }
  for (const Target& target : targets) {
    std::cout << "  " << target.text << ":";
    for (size_t v = 0; v < variants.size(); ++v) {
      const Verdict verdict = Judge(target, runs[v]);
      verdicts << target.line << ',' << CsvText(target.text) << ',' << variants[v].name << ','
               << (verdict.met ? "met" : "missed") << ',' << CsvText(verdict.measured) << '\n';
      std::cout << " " << variants[v].name << " " << (verdict.met ? "met" : "MISSED") << " (" << verdict.measured
                << ")";
      if (v + 1 == variants.size() && !verdict.met) {
        missed = true;
      }
    }
    std::cout << "\n";
  }
  return missed;
}

// report.html, by tools/simplot/lab_report.py beside the plot script.
void MakePage(const SimSettings& settings) {
  // The page is an extra: without the script nothing happens, and a failing script only prints a
  // message and leaves the exit status alone.
  if (settings.plotScript.empty()) {
    return;
  }
  const fs::path script = settings.plotScript.parent_path() / "lab_report.py";
  if (!fs::exists(script)) {
    return;
  }
  const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  const std::string command = python + " " + Quoted(script) + " " + Quoted(settings.reportDir);
  std::cout.flush();
  if (std::system(command.c_str()) != 0) {
    std::cerr << "report.html was not made (python3 with python3-matplotlib runs " << script.string() << ")\n";
  }
}

} // namespace

int RunLab(const SimSettings& settings) {
  // 1. What must hold before anything is played: the overlay, the targets, the report folder.
  std::vector<Variant> variants{{"shipped", {}}};
  if (!settings.overlayDir.empty()) {
    const std::vector<std::string> problems = CheckOverlay(settings.base.dataDir, settings.overlayDir);
    // All problems are printed before giving up, so they can be mended in one go.
    for (const std::string& problem : problems) {
      std::cerr << "overlay: " << problem << "\n";
    }
    if (!problems.empty()) {
      return 2;
    }
    // Made absolute so that the path does not depend on the working directory. This is the last
    // change to the variants; the jobs below keep pointers to them.
    variants.push_back({"overlay", fs::absolute(settings.overlayDir)});
  }
  fs::path targetsFile;
  const std::optional<std::vector<Target>> targets = LoadTargets(settings, targetsFile);
  if (!targets) {
    return 2;
  }
  std::error_code error;
  fs::create_directories(settings.reportDir, error);
  if (error) {
    std::cerr << "cannot make the report folder " << settings.reportDir << ": " << error.message() << "\n";
    return 2;
  }

  // 2. Every (data, seed) pair in a process of its own.
  std::vector<Job> jobs;
  for (int k = 0; k < settings.seeds; ++k) {
    for (const Variant& variant : variants) {
      // Both data sets get the same seeds, so their medians compare like with like: base seed 7
      // and three seeds give 7, 8 and 9 for each.
      const std::uint32_t seed = settings.base.seed + static_cast<std::uint32_t>(k);
      jobs.push_back({&variant, seed, settings.reportDir / variant.name / ("seed-" + std::to_string(seed))});
    }
  }
  // hardware_concurrency may return 0 when the number is unknown.
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // No more places than jobs: 8 cores and 2 jobs give 2. The upper bound must not fall below 1, so
  // settings.seeds has to be at least 1.
  const int parallel = std::clamp(settings.jobs > 0 ? settings.jobs : cores, 1, static_cast<int>(jobs.size()));
  std::cout << "playing " << settings.strategies.size() << " strategies x " << settings.seeds << " seeds x "
            << variants.size() << " data sets, " << settings.hours << " game hours each, " << parallel << " at once\n";
  const auto start = std::chrono::steady_clock::now();
  const auto failed = RunAll(jobs, settings, parallel);
  for (const auto& [job, status] : failed) {
    std::cerr << "the " << job->variant->name << " run of seed " << job->seed << " failed (status " << status
              << "); see " << (job->dir / "run.txt").string() << "\n";
  }
  // One failed run ends the lab here, so medians and verdicts are not taken over part of the
  // seeds.
  if (!failed.empty()) {
    return 1;
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout << std::fixed << std::setprecision(1) << jobs.size() * settings.strategies.size() << " runs in " << wall
            << " s wall time\n"
            << std::defaultfloat;

  // 3. The summary: milestones, what the overlay changes, the targets' verdicts, the page.
  const std::vector<StrategyRuns> runs = Collect(jobs, variants, settings);
  std::ofstream differences(settings.reportDir / "differences.txt", std::ios::trunc);
  if (!settings.overlayDir.empty()) {
    for (const std::string& line : OverlayDifferences(settings.base.dataDir, settings.overlayDir)) {
      differences << line << '\n';
    }
  }
  // Closed now so that the text is on disk before MakePage starts the script that reads the report
  // folder.
  differences.close();
  PrintMilestones(settings.strategies, variants, runs, settings.seeds);
  const bool missed = JudgeTargets(*targets, targetsFile, variants, runs, settings.reportDir);
  MakePage(settings);
  std::cout << "\nreport: " << (settings.reportDir / "report.html").string() << "\n";
  return missed ? kTargetMissedStatus : 0;
}

} // namespace millstone::sim

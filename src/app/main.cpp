// millstone: the game's one executable. Parses the command line, then either works on a save file
// (--dump-save, --load-save), runs the balance simulator (--simulate, app/sim/Simulator.h) or starts the game
// in the window host or the headless host, recording the session with --record and checking a recording
// given to --script (app/Recording.h).
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "app/DataFolder.h"
#include "app/GameSession.h"
#include "app/Recording.h"
#include "app/SaveTool.h"
#include "app/sim/Simulator.h"
#include "engine/core/Log.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/platform/HostOptions.h"
#include "engine/platform/InputRecorder.h"
#include "engine/platform/Runtime.h"
#include "engine/platform/WindowHost.h"
#include "engine/prefs/PrefStore.h"
#include "engine/resources/LoadFailures.h"

namespace {

// Every numeric option is read through AddNumber. A range check lets NaN through (every comparison with it is
// false), and no option means anything by an infinite or a negative number (a negative --autosave would turn
// the autosave off without a word), so the text must first read as a finite number >= 0; the option's own
// range, where it has one, is checked after this.
const CLI::Validator FiniteNonNegative(
    [](std::string& text) {
      double value = 0;
      if (!CLI::detail::lexical_cast(text, value)) {
        return "expected a number, found '" + text + "'";
      }
      if (!std::isfinite(value) || value < 0) {
        return "expected a finite number >= 0, found '" + text + "'";
      }
      // CLI11 takes an empty string from a validator as accepted and any other text as the error
      // to show.
      return std::string();
    },
    "FINITE >= 0");

// Everything the command line sets.
struct CommandLine {
  // The option rows, and CLI11 after them, hold pointers or references into this object, so it
  // must stay in place until parsing is over. Some fields are HostOptions members filled directly;
  // the others need a conversion or a check in main before they are used.
  engine::HostOptions options;
  bool version = false;
  // Optional, so that not given stays distinct from 0, which is a valid value and quits after the
  // first frame.
  std::optional<double> seconds;
  std::optional<int> language;
  std::string dumpSave;
  // Kept as text: the option's check parses it once to refuse a bad spec, and main parses it again
  // for the settings.
  std::string adsSpec;
  std::vector<std::string> loadSave;
  std::vector<std::string> simulate;
  double simHours = 1;
  std::string report = "sim-report";
  // Either empty or exactly four values, in the order left, top, right, bottom.
  std::vector<float> safeArea;
  std::string overlay;
  int seeds = 1;
  std::string targets;
  std::string record;
};

// One row per option, in the order --help lists them: its name, what it sets, its help, and what it checks
// beyond its type (ranges, defaults shown, the shape of its value). A flag sets a bool; every number is read
// as a finite number >= 0 before its own checks.
struct OptionRow {
  using Target = std::variant<bool*, std::string*, std::vector<std::string>*, std::vector<float>*,
                              std::optional<double>*, std::optional<int>*, double*, float*, int*, std::uint32_t*>;
  const char* name;
  // The pointer's type decides how AddOption registers the row, so a new kind of value needs an
  // entry in the variant and, if it is not a number, a branch there as well.
  Target target;
  const char* help;
  // Defaults to a function that does nothing, because AddOption calls it for each row and calling
  // an empty std::function throws.
  std::function<void(CLI::Option&)> check = [](CLI::Option&) {};
};

// Captures the target's value at the moment of the call, so a default must be set before the
// options are registered or --help shows the wrong one.
void ShowDefault(CLI::Option& option) { option.capture_default_str(); }

// The rows point into c and own none of the values; they may go once registered, c may not.
std::vector<OptionRow> OptionTable(CommandLine& c) {
  engine::HostOptions& o = c.options;
  return {
      {"--version", &c.version, "Print the version and the resources folder in use, then quit"},
      {"--headless", &o.headless, "No window and no GPU; fixed frame time, as fast as possible"},
      {"--realtime", &o.realtime, "Headless: pace frames to the clock"},
      {"--seconds", &c.seconds, "Stop after S seconds of game time (through the normal quit; the store is saved)"},
      {"--fixed-dt", &o.fixedDeltaTime, "Frame time per headless frame, in seconds",
       [](CLI::Option& option) { option.check(CLI::Range(1e-4, 1.0))->capture_default_str(); }},
      {"--seed", &o.seed, "Seed of the game's random source", ShowDefault},
      {"--save", &o.savePath, "The preference store (default: the per-user data folder)"},
      {"--data", &o.dataDir,
       "The resources folder (default: resources/ beside the executable, else the installed one)"},
      {"--lang", &c.language, "Device language code (default: from the system locale)"},
      {"--script", &o.scriptPath, "An input script to play"},
      {"--screenshot", &o.screenshotPath, "Write a PNG of the last frame at quit"},
      {"--log", &o.logPath, "Also write the log to this file"},
      {"--analytics", &o.analyticsPath,
       "Write the analytics events to this file (JSON lines; default: analytics.jsonl beside the store)"},
      {"--ads", &c.adsSpec,
       "The local test ad network: fill=P,load=S,show=S (fill probability 0..1, seconds to load, seconds "
       "an advert runs; any subset, defaults fill=1,load=0.5,show=3), or off (nothing fills); seeded by "
       "--seed",
       [](CLI::Option& option) {
         // An empty error means the spec is good. main relies on this check when it dereferences
         // the parsed settings without testing them.
         option.check([](const std::string& text) { return engine::ParseAdsSpec(text).error; });
       }},
      {"--fps", &o.fps, "Window: frames per second, paced by the clock (default: the display's rate)",
       [](CLI::Option& option) { option.check(CLI::Range(1.0, 1000.0)); }},
      {"--frame-stats", &o.frameStats,
       "Window: at quit, log the share of the screen the frames redrew (mean, full redraws), their draw calls, "
       "and the share of pixels that changed from one frame to the next (every frame is read back: slower)"},
      {"--width", &o.width, "Window width in pixels",
       [](CLI::Option& option) { option.check(CLI::Range(64, 8192))->capture_default_str(); }},
      {"--height", &o.height, "Window height in pixels",
       [](CLI::Option& option) { option.check(CLI::Range(64, 8192))->capture_default_str(); }},
      {"--safe-area", &c.safeArea,
       "Window: pixels along the left, top, right and bottom edges the HUD keeps clear, as on a phone "
       "with a notch and a gesture bar (default 0,0,0,0)",
       [](CLI::Option& option) {
         // One argument such as 0,24,0,16 is split at the commas into four values, and each of
         // them is checked against the range; three or five values are refused.
         option.delimiter(',')->expected(4)->check(CLI::Range(0.0, 4096.0))->type_name("L,T,R,B");
       }},
      {"--autosave", &o.autosaveSeconds,
       "Changed progress reaches the disk within S seconds of real time (0: only at focus loss and quit)", ShowDefault},
      {"--dump-save", &c.dumpSave,
       "Print every entry of the store at PATH, sorted by key: key, tab, kind, tab, value "
       "(reads only; works beside a running game)"},
      {"--load-save", &c.loadSave,
       "Replace the whole store at PATH with the entries of FILE (the dump format), atomically",
       [](CLI::Option& option) { option.expected(2)->type_name("PATH FILE"); }},
      {"--simulate", &c.simulate,
       "The balance simulator: the game played headless by each STRATEGY (idle, greedy, saver, ads; "
       "comma-separated) from a fresh store, with a report in --report (CSV per game minute, milestones, "
       "plots); --save names a store to start from (only read), --fixed-dt the frame time (default "
       "1/16 s), --seed the run",
       [](CLI::Option& option) { option.delimiter(',')->type_name("STRATEGIES"); }},
      {"--hours", &c.simHours, "--simulate: game hours per strategy",
       [](CLI::Option& option) { option.check(CLI::Range(0.001, 1000.0))->capture_default_str(); }},
      {"--report", &c.report, "--simulate: the report folder", ShowDefault},
      {"--overlay", &c.overlay,
       "--simulate: play every strategy on the shipped data and on DIR's beside it: DIR is laid out like "
       "the resources folder and holds files that replace shipped ones, or FILE.patch files that change "
       "single rows and settings (README.md); report.html compares the two",
       [](CLI::Option& option) { option.type_name("DIR"); }},
      {"--seeds", &c.seeds,
       "--simulate: play each strategy on N seeds (from --seed on), in parallel processes; report.html shows "
       "the spread",
       [](CLI::Option& option) { option.check(CLI::Range(1, 1000))->capture_default_str(); }},
      {"--targets", &c.targets,
       "--simulate: pacing targets to check (default: targets.txt in the --overlay folder); a missed one "
       "ends with status 4",
       [](CLI::Option& option) { option.type_name("FILE"); }},
      {"--record", &c.record,
       "Write the session (taps, drags, app events at their game times, with the seed, frame time and "
       "clock) as an input script that --script replays headless to the same store; frames last "
       "--fixed-dt while recording"},
  };
}

// The option of one row: a flag for a bool, a checked number for a number, a plain option otherwise.
CLI::Option* AddOption(CLI::App& app, const OptionRow& row) {
  // The lambda is instantiated once per pointer type in the variant, and the type is tested at
  // compile time, so each instance contains just the one registration that fits its target.
  CLI::Option* option = std::visit(
      [&](auto* target) -> CLI::Option* {
        using T = std::remove_pointer_t<decltype(target)>;
        // bool has to be singled out before the last branch, which would otherwise register it as
        // an option that expects a number after it.
        if constexpr (std::is_same_v<T, bool>) {
          return app.add_flag(row.name, *target, row.help);
        } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::vector<std::string>>) {
          return app.add_option(row.name, *target, row.help);
        } else {
          // Also taken by the optional numbers and the list of floats; for the list the validator
          // runs on each element. check returns the option itself, so the branches agree on their
          // result.
          return app.add_option(row.name, *target, row.help)->check(FiniteNonNegative);
        }
      },
      row.target);
  // Runs after the finite-number check was attached, so that a range added here comes second and
  // does not have to deal with NaN.
  row.check(*option);
  return option;
}

// Builds the runtime, then the session on it, and runs one host. The order of the locals matters:
// the session is destroyed first, and its destructor still clears the runtime's scene. The
// recorder may be null and stays owned by the caller, who must keep it alive until this returns.
int RunGame(const engine::HostOptions& options, engine::InputRecorder* recorder) {
  engine::Runtime runtime(options);
  if (!runtime.Ok()) {
    // The message box is for a window run whose store cannot be used; a headless run, or another
    // failure of the runtime, returns the status without one.
    if (!options.headless && !runtime.prefs().Usable()) {
      // Short lines: the message box does not wrap them.
      (void)engine::WindowHost::ShowStartFailure(options.windowTitle,
                                                 "The game's progress in\n" + runtime.prefs().Path() + "\n" +
                                                     runtime.prefs().OpenProblem() +
                                                     ".\n\nNothing was changed. The game cannot start\n"
                                                     "until this is put right.");
    }
    return 2;
  }
  runtime.SetInputRecorder(recorder);
  millstone::GameSession session(runtime);
  // With no load failure noted the status is 1; with at least one it is the runtime's own
  // start-failure status.
  if (!session.Start()) {
    // A start scene that could not be read is a data folder that cannot be used.
    return engine::LoadFailures::Notes().empty() ? 1 : engine::Runtime::StartFailedExitStatus;
  }
  if (!options.headless) {
    return session.RunWindowHost();
  }
  return engine::HeadlessHost(runtime).Run();
}

} // namespace

// The order of the steps carries rules: the save tools come before the data folder is required,
// the folder is resolved before a recording hashes it, and a script's header is applied before a
// new recording writes its own. Each mode returns from its own branch, and what is left at the end
// is a normal game run.
int main(int argc, char** argv) {
  CLI::App app{"Millstone Mine: an idle merge-and-mine game.\n"
               "A millstone turns on the surface, workers push it for gold, floors under ground mine ore."};
  app.footer("Exit status: 0 after a clean quit with the progress saved; 1 when the game could not start;\n"
             "2 for bad arguments (a number that is not finite or is negative, an input script, recording or\n"
             "dump that cannot be read or is refused), a store or data folder that cannot be used (a folder at\n"
             "the store's path, a store another running game holds, a store --dump-save cannot find or read);\n"
             "3 when the progress could not be saved at quit (what the last save before it held is kept);\n"
             "4 when --simulate misses a pacing target (--targets).");
  CommandLine c;
  // An alias into c, not a copy: values that the parse writes to c.options show up here directly.
  engine::HostOptions& options = c.options;
  // The product's names: the window's title, and the per-user data folder players' progress is kept in
  // (~/.local/share/Millstone/MillstoneMine/prefs.db on Linux). Changing them loses every player's save.
  options.windowTitle = "Millstone Mine";
  options.windowIcon = "Atlas/UI/millstone.png";
  options.organization = "Millstone";
  options.application = "MillstoneMine";
  options.fallbackSaveFile = "millstone-prefs.db";
  // The table is a temporary that lives as long as this loop. That is enough, since CLI11 keeps
  // references to the fields of c and not to the rows.
  for (const OptionRow& row : OptionTable(c)) {
    AddOption(app, row);
  }
  // Giving both is refused by the parse. This must follow the loop, because get_option throws for
  // a name that is not registered yet.
  app.get_option("--dump-save")->excludes(app.get_option("--load-save"));

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // --help and --version end here with 0 (CLI11 prints them); every refused argument is status 2.
    return app.exit(error) == 0 ? 0 : 2;
  }
  options.seconds = c.seconds;
  // Counts what was typed and does not compare sizes, so --width with the default width still
  // counts as a given size.
  options.windowSizeGiven = app.count("--width") + app.count("--height") > 0;
  options.language = c.language;
  if (c.safeArea.size() == 4) {
    options.safeArea = {c.safeArea[0], c.safeArea[1], c.safeArea[2], c.safeArea[3]};
  }
  // Without --ads the settings keep their default. The dereference relies on the option's check,
  // which has already refused a spec that does not parse.
  if (!c.adsSpec.empty()) {
    options.ads = *engine::ParseAdsSpec(c.adsSpec).settings;
  }

  // Looked up before the modes branch because --version prints the result. A failure is only kept
  // in data.error here, and becomes fatal further down, for the modes that need the resources.
  const millstone::DataFolderResult data =
      millstone::FindDataFolder(options.dataDir, millstone::ExecutableFolder(argv[0]), MILLSTONE_INSTALLED_DATA_DIR);
  // An ordinary flag, so the other arguments must have parsed too. With no folder found it prints
  // the error in the folder's place and still ends with 0.
  if (c.version) {
    std::cout << "millstone " << MILLSTONE_VERSION << "\n"
              << "data folder: " << (data.folder.empty() ? data.error : data.folder.string()) << "\n";
    return 0;
  }
  // Both save tools run before the folder check, so progress can be exported or restored where no
  // resources are installed.
  if (!c.dumpSave.empty()) {
    return millstone::DumpSave(c.dumpSave);
  }
  if (c.loadSave.size() == 2) {
    return millstone::LoadSave(c.loadSave[0], c.loadSave[1]);
  }
  if (data.folder.empty()) {
    std::cerr << data.error << "\n";
    return 2;
  }
  // From here dataDir is the folder found, not the raw argument. The simulator's base options and
  // the data hash of both recording functions depend on it, so it must stay ahead of them.
  options.dataDir = data.folder.string();
  // Returns before the script and recording steps, so the header of --script is not checked and
  // --record opens no file in this mode.
  if (!c.simulate.empty()) {
    millstone::sim::SimSettings settings;
    settings.strategies = c.simulate;
    settings.hours = c.simHours;
    settings.reportDir = c.report;
    settings.base = options;
    settings.plotScript = MILLSTONE_PLOT_SCRIPT;
    settings.overlayDir = c.overlay;
    settings.seeds = c.seeds;
    settings.targetsFile = c.targets;
    // Copied only when typed: fixedDeltaTime has a default of its own, which would otherwise
    // replace the simulator's 1/16 s on each run without --fixed-dt.
    if (app.count("--fixed-dt") > 0) {
      settings.frameTime = options.fixedDeltaTime;
    }
    // Here --save names an input, so a path that does not exist is an error. Without it startStore
    // is left alone and the strategies begin from a fresh store.
    if (!options.savePath.empty()) {
      if (!std::filesystem::exists(options.savePath)) {
        std::cerr << "--save " << options.savePath << ": no such store to start the simulation from\n";
        return 2;
      }
      settings.startStore = options.savePath;
    }
    return millstone::sim::Simulate(settings);
  }
  // Done before the recording is prepared. With both --script and --record, the new header then
  // carries the seed and frame time of the replayed one, while PrepareRecording takes the clock
  // from now.
  if (!options.scriptPath.empty()) {
    if (const std::optional<std::string> refused = millstone::ApplyRecordingHeader(options, MILLSTONE_VERSION)) {
      std::cerr << *refused << "\n";
      return 2;
    }
  }
  // Owned here so that it outlives the runtime inside RunGame, which gets the bare pointer;
  // without --record that pointer is null.
  std::unique_ptr<engine::InputRecorder> recorder;
  if (!c.record.empty()) {
    // Also changes the options to fixed frames and a set clock, so it has to run before RunGame
    // hands them to the runtime.
    const std::string header = millstone::PrepareRecording(options, MILLSTONE_VERSION);
    recorder = std::make_unique<engine::InputRecorder>(c.record);
    if (!recorder->Ok()) {
      std::cerr << "cannot write the recording " << c.record << "\n";
      return 2;
    }
    // Written before the game starts, which puts the header ahead of the session's events.
    recorder->Comment(header);
  }
  return RunGame(options, recorder.get());
}

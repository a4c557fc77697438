// millstone: the game's one executable. Parses the command line, then either works on a save file
// (--dump-save, --load-save), runs the balance simulator (--simulate, app/sim/Simulator.h) or starts the game
// in the window host or the headless host, recording the session with --record and checking a recording
// given to --script (app/Recording.h).
#include <CLI/CLI.hpp>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>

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
      return std::string();
    },
    "FINITE >= 0");

template <class T> CLI::Option* AddNumber(CLI::App& app, const std::string& name, T& value, const std::string& help) {
  return app.add_option(name, value, help)->check(FiniteNonNegative);
}

int RunGame(const engine::HostOptions& options, engine::InputRecorder* recorder) {
  engine::Runtime runtime(options);
  if (!runtime.Ok()) {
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

int main(int argc, char** argv) {
  CLI::App app{"Millstone Mine: an idle merge-and-mine game.\n"
               "A millstone turns on the surface, workers push it for gold, floors under ground mine ore."};
  app.footer("Exit status: 0 after a clean quit with the progress saved; 1 when the game could not start;\n"
             "2 for bad arguments (a number that is not finite or is negative, an input script, recording or\n"
             "dump that cannot be read or is refused), a store or data folder that cannot be used (a folder at\n"
             "the store's path, a store another running game holds, a store --dump-save cannot find or read);\n"
             "3 when the progress could not be saved at quit (what the last save before it held is kept).");
  bool version = false;
  app.add_flag("--version", version, "Print the version and the resources folder in use, then quit");

  engine::HostOptions options;
  // The product's names: the window's title, and the per-user data folder players' progress is kept in
  // (~/.local/share/Millstone/MillstoneMine/prefs.db on Linux). Changing them loses every player's save.
  options.windowTitle = "Millstone Mine";
  options.windowIcon = "Atlas/UI/millstone.png";
  options.organization = "Millstone";
  options.application = "MillstoneMine";
  options.fallbackSaveFile = "millstone-prefs.db";
  std::optional<double> seconds;
  std::optional<int> language;
  std::string dumpSave;
  std::string adsSpec;
  std::vector<std::string> loadSave;

  app.add_flag("--headless", options.headless, "No window and no GPU; fixed frame time, as fast as possible");
  app.add_flag("--realtime", options.realtime, "Headless: pace frames to the clock");
  AddNumber(app, "--seconds", seconds,
            "Stop after S seconds of game time (through the normal quit; the store is saved)");
  AddNumber(app, "--fixed-dt", options.fixedDeltaTime, "Frame time per headless frame, in seconds")
      ->check(CLI::Range(1e-4, 1.0))
      ->capture_default_str();
  AddNumber(app, "--seed", options.seed, "Seed of the game's random source")->capture_default_str();
  app.add_option("--save", options.savePath, "The preference store (default: the per-user data folder)");
  app.add_option("--data", options.dataDir,
                 "The resources folder (default: resources/ beside the executable, else the installed one)");
  AddNumber(app, "--lang", language, "Device language code (default: from the system locale)");
  app.add_option("--script", options.scriptPath, "An input script to play");
  app.add_option("--screenshot", options.screenshotPath, "Write a PNG of the last frame at quit");
  app.add_option("--log", options.logPath, "Also write the log to this file");
  app.add_option("--analytics", options.analyticsPath,
                 "Write the analytics events to this file (JSON lines; default: analytics.jsonl beside the store)");
  app.add_option("--ads", adsSpec,
                 "The local test ad network: fill=P,load=S,show=S (fill probability 0..1, seconds to load, seconds "
                 "an advert runs; any subset, defaults fill=1,load=0.5,show=3), or off (nothing fills); seeded by "
                 "--seed")
      ->check([](const std::string& spec) { return engine::ParseAdsSpec(spec).error; });
  AddNumber(app, "--fps", options.fps, "Window: frames per second, paced by the clock (default: the display's rate)")
      ->check(CLI::Range(1.0, 1000.0));
  AddNumber(app, "--width", options.width, "Window width in pixels")
      ->check(CLI::Range(64, 8192))
      ->capture_default_str();
  AddNumber(app, "--height", options.height, "Window height in pixels")
      ->check(CLI::Range(64, 8192))
      ->capture_default_str();
  std::vector<float> safeArea;
  app.add_option("--safe-area", safeArea,
                 "Window: pixels along the left, top, right and bottom edges the HUD keeps clear, as on a phone "
                 "with a notch and a gesture bar (default 0,0,0,0)")
      ->delimiter(',')
      ->expected(4)
      ->check(CLI::Range(0.0, 4096.0))
      ->type_name("L,T,R,B");
  AddNumber(app, "--autosave", options.autosaveSeconds,
            "Changed progress reaches the disk within S seconds of real time (0: only at focus loss and quit)")
      ->capture_default_str();
  auto* dump = app.add_option("--dump-save", dumpSave,
                              "Print every entry of the store at PATH, sorted by key: key, tab, kind, tab, value "
                              "(reads only; works beside a running game)");
  auto* load = app.add_option("--load-save", loadSave,
                              "Replace the whole store at PATH with the entries of FILE (the dump format), atomically")
                   ->expected(2)
                   ->type_name("PATH FILE");
  dump->excludes(load);
  std::vector<std::string> simulate;
  double simHours = 1;
  std::string report = "sim-report";
  app.add_option("--simulate", simulate,
                 "The balance simulator: the game played headless by each STRATEGY (idle, greedy, saver, ads; "
                 "comma-separated) from a fresh store, with a report in --report (CSV per game minute, milestones, "
                 "plots); --save names a store to start from (only read), --fixed-dt the frame time (default "
                 "1/16 s), --seed the run")
      ->delimiter(',')
      ->type_name("STRATEGIES");
  AddNumber(app, "--hours", simHours, "--simulate: game hours per strategy")
      ->check(CLI::Range(0.001, 1000.0))
      ->capture_default_str();
  app.add_option("--report", report, "--simulate: the report folder")->capture_default_str();
  std::string record;
  app.add_option("--record", record,
                 "Write the session (taps, drags, app events at their game times, with the seed, frame time and "
                 "clock) as an input script that --script replays headless to the same store; frames last "
                 "--fixed-dt while recording");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // --help and --version end here with 0 (CLI11 prints them); every refused argument is status 2.
    return app.exit(error) == 0 ? 0 : 2;
  }
  options.seconds = seconds;
  options.windowSizeGiven = app.count("--width") + app.count("--height") > 0;
  options.language = language;
  if (safeArea.size() == 4) {
    options.safeArea = {safeArea[0], safeArea[1], safeArea[2], safeArea[3]};
  }
  if (!adsSpec.empty()) {
    options.ads = *engine::ParseAdsSpec(adsSpec).settings;
  }

  const millstone::DataFolderResult data =
      millstone::FindDataFolder(options.dataDir, millstone::ExecutableFolder(argv[0]), MILLSTONE_INSTALLED_DATA_DIR);
  if (version) {
    std::cout << "millstone " << MILLSTONE_VERSION << "\n"
              << "data folder: " << (data.folder.empty() ? data.error : data.folder.string()) << "\n";
    return 0;
  }
  if (!dumpSave.empty()) {
    return millstone::DumpSave(dumpSave);
  }
  if (loadSave.size() == 2) {
    return millstone::LoadSave(loadSave[0], loadSave[1]);
  }
  if (data.folder.empty()) {
    std::cerr << data.error << "\n";
    return 2;
  }
  options.dataDir = data.folder.string();
  if (!simulate.empty()) {
    millstone::sim::SimSettings settings;
    settings.strategies = simulate;
    settings.hours = simHours;
    settings.reportDir = report;
    settings.base = options;
    settings.plotScript = MILLSTONE_PLOT_SCRIPT;
    if (app.count("--fixed-dt") > 0) {
      settings.frameTime = options.fixedDeltaTime;
    }
    if (!options.savePath.empty()) {
      if (!std::filesystem::exists(options.savePath)) {
        std::cerr << "--save " << options.savePath << ": no such store to start the simulation from\n";
        return 2;
      }
      settings.startStore = options.savePath;
    }
    return millstone::sim::Simulate(settings);
  }
  if (!options.scriptPath.empty()) {
    if (const std::optional<std::string> refused = millstone::ApplyRecordingHeader(options, MILLSTONE_VERSION)) {
      std::cerr << *refused << "\n";
      return 2;
    }
  }
  std::unique_ptr<engine::InputRecorder> recorder;
  if (!record.empty()) {
    const std::string header = millstone::PrepareRecording(options, MILLSTONE_VERSION);
    recorder = std::make_unique<engine::InputRecorder>(record);
    if (!recorder->Ok()) {
      std::cerr << "cannot write the recording " << record << "\n";
      return 2;
    }
    recorder->Comment(header);
  }
  return RunGame(options, recorder.get());
}

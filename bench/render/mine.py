#!/usr/bin/env python3
"""The living mine's frame, start-up and memory figures, side by side with the programs they are measured
against, in one run (interleaved where it matters; give ranges over repeated runs, this machine's GL speed
varies between runs):

  python3 bench/render/mine.py [BUILD_DIR] [--quick] [--game=PATH]   (default build/release; built first)

--game=PATH measures another build's game (an earlier commit's) against this build's reference programs.
--fresh measures a fresh store (the first map as a new player starts it) instead of the full mine.
--only=1,4,5 runs only those sections; --xvfb-only leaves out the off-screen runs of section 1, and the
540x960 runs of section 5. To compare two builds, alternate runs of each (--quick gives one round per run).

  1. whole-process CPU per frame at 60 fps, 540x960, off-screen and under Xvfb: the game (steady state: a
     long run minus a short one) next to bench_render_clearswap paced the same way;
  2. instructions per frame (callgrind, off-screen, every thread, the median of one dump per frame past the
     first 60): the game and clear-and-swap (under callgrind each of the game's frames covers more game time,
     up to a third of a second, than at 60 fps: more moves per frame, an upper bound);
  3. start-up to the first presented frame: the game next to bench_render_bare --triangle, with Mesa's
     shader cache and the game's program cache warm, then both cold (fresh cache folders per run);
  4. peak memory with both maps' views built (a script opens map 2 and goes back), off-screen and under Xvfb,
     next to bench_render_bare --triangle;
  5. unpaced frame rate under Xvfb at 1080x1920 and 540x960: the game (--fps 1000) next to clear-and-swap;
  6. headless: one hour of game time, wall and CPU, with and without the autosave; instructions per frame;
  7. what the game asks of the GL driver per frame at 60 fps, off-screen (bench_gl_call_counter preloaded): draw
     calls, indices submitted, bytes uploaded to buffers and textures, program binds, state calls.
  8. what is redrawn (the game's --frame-stats, 10 s at 60 fps under Xvfb, else off-screen): the share of the
     screen redrawn per frame (mean), the share of full redraws, rectangles and draw calls per frame, next to
     the share of pixels (and 8x8 blocks) that really change from one frame to the next; the full mine and a
     fresh store side by side (both, whatever --fresh says).
  9. heap calls per steady frame, everything in the process counted (bench/render/HeapCallCounter.cpp
     preloaded): the full mine and a fresh store, off-screen and under Xvfb, and once split by caller (the
     game, the GL driver, X, SDL, others) with the call sites that allocate most.
The game runs on a copy of the full mine each time (bench/sim/full-mine.txt: the first map with 24 workers of
levels 1-8 pushing, five floors producing, five porters walking).
llvmpipe is pinned to LP_NUM_THREADS (4 unless set); an input method is kept out (XMODIFIERS).
"""
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
args = [a for a in sys.argv[1:] if not a.startswith("--")]
quick = "--quick" in sys.argv
fresh_store = "--fresh" in sys.argv
xvfb_only = "--xvfb-only" in sys.argv
only = next((set(a.split("=", 1)[1].split(",")) for a in sys.argv[1:] if a.startswith("--only=")), None)


def section(number):
    return only is None or str(number) in only


build = os.path.abspath(args[0] if args else os.path.join(root, "build/release"))
subprocess.run(["cmake", "--build", build, "--target", "millstone", "bench_render_clearswap", "bench_render_bare",
                "bench_gl_call_counter", "millstone_heap_calls", "bench_render_heap_probe"],
               check=True, stdout=subprocess.DEVNULL)
game = next((a.split("=", 1)[1] for a in sys.argv[1:] if a.startswith("--game=")),
            os.path.join(build, "src/app/millstone"))
clearswap = os.path.join(build, "bench/render/bench_render_clearswap")
bare = os.path.join(build, "bench/render/bench_render_bare")
call_counter = os.path.join(build, "bench/render/libbench_gl_call_counter.so")
tmp = tempfile.mkdtemp(prefix="mine-bench-")
base_env = dict(os.environ, LP_NUM_THREADS=os.environ.get("LP_NUM_THREADS", "4"), XMODIFIERS="@im=none",
                XDG_DATA_HOME=os.path.join(tmp, "data"), XDG_CACHE_HOME=os.path.join(tmp, "cache"))
base_env.pop("SDL_AUDIODRIVER", None)  # the game must start fast without it
offscreen = dict(base_env, SDL_VIDEODRIVER="offscreen")
xvfb = shutil.which("xvfb-run")


def timed(cmd, env, under_xvfb=False):
    """Runs cmd under /usr/bin/time; returns (cpu seconds, wall seconds, max RSS KiB, output)."""
    out = os.path.join(tmp, "time.txt")
    full = ["/usr/bin/time", "-f", "%U %S %e %M", "-o", out] + cmd
    if under_xvfb:
        full = [xvfb, "-a", "-s", "-screen 0 1080x1920x24"] + full
    text = subprocess.run(full, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True).stdout
    user, system, wall, rss = open(out).read().split()[-4:]
    return float(user) + float(system), float(wall), int(rss), text


def frames_of(text):
    found = re.search(r"Quit after (\d+) frames", text)
    return int(found.group(1)) if found else 0


def make_store(path, fresh):
    """The full mine's store at path, or the store the game makes on its first start."""
    if fresh:
        subprocess.run([game, "--seconds", "0", "--save", path], env=dict(base_env, SDL_VIDEODRIVER="offscreen"),
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    else:
        subprocess.run([game, "--load-save", path, os.path.join(root, "bench/sim/full-mine.txt")], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return path


def both_stores(prefix):
    """The full mine and a fresh store, for the sections that show both side by side."""
    return {"full mine": make_store(os.path.join(tmp, prefix + "-full.db"), False),
            "fresh store": make_store(os.path.join(tmp, prefix + "-fresh.db"), True)}


def copy_store(source, name):
    """A copy of a store, without what an earlier run left beside it."""
    save = os.path.join(tmp, name)
    for leftover in (save, save + "-wal", save + "-shm"):
        if os.path.exists(leftover):
            os.remove(leftover)
    shutil.copy(source, save)
    return save


full_mine = make_store(os.path.join(tmp, "full-mine.db"), fresh_store)


def fresh_copy(name):
    """A copy of the chosen store (the full mine unless --fresh)."""
    return copy_store(full_mine, name)


def game_run(seconds, env, extra=(), under_xvfb=False):
    save = fresh_copy("save.db")
    cpu, wall, rss, text = timed([game, "--seconds", str(seconds), "--save", save, *extra], env, under_xvfb)
    return cpu, wall, rss, frames_of(text)


def span(values, fmt="{:.2f}"):
    return f"{fmt.format(min(values))}..{fmt.format(max(values))}"


runs = 1 if quick else 3
has_fps = "--fps" in subprocess.run([game, "--help"], capture_output=True, text=True).stdout
print(f"== game {game}; reference programs from {build}; LP_NUM_THREADS={base_env['LP_NUM_THREADS']}; {runs} run(s) per figure; "
      f"{'a fresh store' if fresh_store else 'the full mine'}")

if section(1):
    # 1. CPU per frame at 60 fps.
    print("\n== 1. whole-process CPU per frame at 60 frames per second, 540x960 (steady state)")
    for name, env, in_x in (("off-screen", offscreen, False), ("Xvfb", base_env, True))[1 if xvfb_only else 0:]:
        if in_x and not xvfb:
            print(f"  {name}: xvfb-run not installed")
            continue
        ratios, game_ms, swap_ms = [], [], []
        for _ in range(runs):
            short = game_run(3, env, under_xvfb=in_x)
            long = game_run(13, env, under_xvfb=in_x)
            per_frame = (long[0] - short[0]) / max(long[3] - short[3], 1) * 1000
            text = timed([clearswap, "540", "960", "600", "paced"], env, in_x)[3]
            swap = float(re.search(r"CPU ([0-9.]+) ms per frame", text).group(1))
            game_ms.append(per_frame)
            swap_ms.append(swap)
            ratios.append(per_frame / swap)
        print(f"  {name}: game {span(game_ms, '{:.3f}')} ms, clear-and-swap {span(swap_ms, '{:.3f}')} ms: "
              f"{span(ratios)}x (target <= {1.5 if fresh_store else 3}x)")


if section(2):
    # 2. Instructions per frame.
    print("\n== 2. instructions per frame (callgrind, off-screen, all threads)")


    def per_frame_instructions(cmd, env, frame_function):
        """Median instructions of the frames after the first 60, every thread: callgrind dumps before each call
        of frame_function, so each dump holds one frame."""
        folder = tempfile.mkdtemp(dir=tmp)
        out = os.path.join(folder, "cg.out")
        subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out, "--dump-before=" + frame_function]
                       + cmd, env=env, capture_output=True, text=True)
        dumps = sorted((f for f in os.listdir(folder) if re.fullmatch(r"cg\.out\.\d+", f)),
                       key=lambda f: int(f.rsplit(".", 1)[1]))
        totals = []
        for name in dumps:
            found = re.search(r"^(?:summary|totals): (\d+)", open(os.path.join(folder, name)).read(), re.M)
            totals.append(int(found.group(1)) if found else 0)
        shutil.rmtree(folder, ignore_errors=True)
        late = totals[60:-1] if len(totals) > 80 else totals[1:-1]
        return statistics.median(late), len(late)


    if shutil.which("valgrind"):
        game_ir, game_frames = per_frame_instructions(
            [game, "--seconds", "30", "--save", fresh_copy("cg.db")], offscreen, "engine::Runtime::Frame(float)")
        swap_ir, swap_frames = per_frame_instructions([clearswap, "540", "960", "200", "paced"], offscreen, "SDL_GL_SwapWindow")
        print(f"  game {game_ir:,.0f} per frame (median of {game_frames} frames), clear-and-swap {swap_ir:,.0f} "
              f"(of {swap_frames}): {game_ir / swap_ir:.1f}x (target <= 10x)")
    else:
        print("  valgrind not installed")


if section(3):
    # 3. Start-up.
    print("\n== 3. start-up to the first presented frame (off-screen; median of runs, interleaved)")


    def to_first_frame(cmd, env):
        start = time.monotonic()
        process = subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        at = None
        for line in process.stdout:
            if at is None and "First frame presented" in line:
                at = time.monotonic() - start
        process.wait()
        return at * 1000 if at is not None else float("nan")


    # warm: Mesa's shader cache and the game's program cache filled by an earlier run; Mesa cold: a fresh Mesa
    # cache each run, the game's programs from its cache (the second run of a machine whose Mesa cache was
    # cleared); all cold: both fresh (a first run).
    for cache in ("warm", "Mesa cold", "all cold"):
        game_t, tri_t = [], []
        for i in range(3 if quick else 9):
            env = dict(offscreen)
            fresh = tempfile.mkdtemp(dir=tmp)
            warm_mesa = os.path.join(tmp, "mesa-warm")
            env.update(MESA_SHADER_CACHE_DIR=warm_mesa if cache == "warm" else os.path.join(fresh, "mesa"))
            if cache == "all cold":
                env.update(XDG_CACHE_HOME=os.path.join(fresh, "cache"))
            tri_t.append(to_first_frame([bare, "--triangle", "--announce"], env))
            game_t.append(to_first_frame([game, "--seconds", "0", "--save", fresh_copy("start.db")], env))
        if cache == "warm":  # the first run of each filled the caches
            game_t, tri_t = game_t[1:], tri_t[1:]
        g, t = statistics.median(game_t), statistics.median(tri_t)
        target = {"warm": "<= 1.25x", "Mesa cold": "<= 1.5x", "all cold": "-"}[cache]
        print(f"  {cache}: game {g:.1f} ms ({span(game_t, '{:.0f}')}), one triangle {t:.1f} ms "
              f"({span(tri_t, '{:.0f}')}): {g / t:.2f}x (target {target})")


if section(4):
    # 4. Peak memory with both maps' views built: map 2's view is built only when the player first opens it, so the
    # store has map 2 unlocked and a script opens it from the map list and goes back to map 1 (a view once built
    # stays, hidden).
    print("\n== 4. peak memory, both maps' views built (map 2 opened at 2 s, map 1 again at 4 s; 6 s in all)")
    dump = subprocess.run([game, "--dump-save", full_mine], capture_output=True, text=True, check=True).stdout
    both_maps = os.path.join(tmp, "both-maps.txt")
    with open(both_maps, "w") as f:
        f.write("".join(line + "\n" for line in dump.splitlines() if not line.startswith("Map_Level_2\t")))
        f.write("Map_Level_2\tint\t1\n")
    both_store = os.path.join(tmp, "both-maps.db")
    subprocess.run([game, "--load-save", both_store, both_maps], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    both_script = os.path.join(tmp, "both-maps-script.txt")
    with open(both_script, "w") as f:
        f.write("1 tap MainWindow Root/btnMap\n2 tap MapWindow Root/BG/Map/Map_2/btnSelect\n"
                "3 tap MainWindow Root/btnMap\n4 tap MapWindow Root/BG/Map/Map_1/btnSelect\n")

    def peak_with_both_maps(env, under_xvfb):
        save = os.path.join(tmp, "both-run.db")
        for leftover in (save, save + "-wal", save + "-shm"):
            if os.path.exists(leftover):
                os.remove(leftover)
        shutil.copy(both_store, save)
        rss, text = timed([game, "--seconds", "6", "--save", save, "--script", both_script], env, under_xvfb)[2:]
        if "no element" in text:
            sys.exit("section 4: a tap of the map script missed:\n" + text)
        return rss

    for name, env, in_x in (("off-screen", offscreen, False), ("Xvfb", base_env, True)):
        if in_x and not xvfb:
            print(f"  {name}: xvfb-run not installed")
            continue
        peak_with_both_maps(env, in_x)  # Mesa's shader cache and the game's program cache warm, as in a player's run
        timed([bare, "--triangle"], env, in_x)
        game_rss, tri_rss = [], []
        for _ in range(runs):  # interleaved
            game_rss.append(peak_with_both_maps(env, in_x))
            tri_rss.append(timed([bare, "--triangle"], env, in_x)[2])
        ratios = [g / t for g, t in zip(game_rss, tri_rss)]
        print(f"  {name}: game {span(game_rss, '{:.0f}')} KiB, one triangle {span(tri_rss, '{:.0f}')} KiB: "
              f"{span(ratios)}x, medians {statistics.median(game_rss) / statistics.median(tri_rss):.2f}x "
              f"(target <= 1.25x)")


if section(5):
    # 5. Unpaced frame rate.
    print("\n== 5. unpaced frame rate under Xvfb (steady state)")
    if xvfb:
        for w, h in (("1080", "1920"), ("540", "960"))[:1 if xvfb_only else 2]:
            ratios, game_fps, swap_fps = [], [], []
            for _ in range(runs):
                extra = (("--fps", "1000") if has_fps else ()) + ("--width", w, "--height", h)
                short = game_run(3, base_env, extra, True)
                long = game_run(8, base_env, extra, True)
                fps = (long[3] - short[3]) / max(long[1] - short[1], 1e-3)
                text = timed([clearswap, w, h, "600", "unpaced"], base_env, True)[3]
                swap = float(re.search(r"([0-9.]+) fps", text).group(1))
                game_fps.append(fps)
                swap_fps.append(swap)
                ratios.append(fps / swap)
            target = "0.3x" if w == "1080" else "-"
            print(f"  {w}x{h}: game {span(game_fps, '{:.0f}')} fps, clear-and-swap {span(swap_fps, '{:.0f}')} fps: "
                  f"{span(ratios)}x (target >= {target})")
    else:
        print("  xvfb-run not installed")


if section(6):
    # 6. Headless.
    print("\n== 6. headless, one hour of game time")
    hours = [game_run(3600, base_env, ("--headless",)) for _ in range(runs)]
    print(f"  wall {span([h[1] for h in hours])} s, CPU {span([h[0] for h in hours])} s, {hours[0][3]} frames "
          f"(target <= 3.6 s)")
    # The autosave commits changed progress once a second of game time, each commit waiting for the disk.
    quiet = [game_run(3600, base_env, ("--headless", "--autosave", "0")) for _ in range(runs)]
    print(f"  without the autosave: wall {span([h[1] for h in quiet])} s, CPU {span([h[0] for h in quiet])} s")


    def headless_instructions(seconds):
        out = os.path.join(tmp, "cg-headless.out")
        subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out, game, "--headless", "--seconds",
                        str(seconds), "--autosave", "0", "--save", fresh_copy("cg-headless.db")],
                       env=base_env, capture_output=True, text=True)
        return int(re.search(r"^(?:summary|totals): (\d+)", open(out).read(), re.M).group(1))


    if shutil.which("valgrind"):
        # The mean over a game minute: the difference of two run lengths leaves the start-up out.
        per_frame = (headless_instructions(80) - headless_instructions(20)) / (60 * 60)
        print(f"  {per_frame:,.0f} instructions per headless frame (callgrind, the mean of a game minute)")


if section(7):
    # 7. GL calls per frame.
    print("\n== 7. GL calls per frame at 60 fps, 540x960, off-screen (frames 121 on)")
    for _ in range(runs):
        text = timed([game, "--seconds", "10", "--fps", "60", "--save", fresh_copy("gl.db")],
                     dict(offscreen, LD_PRELOAD=call_counter, GLCOUNT_SKIP="120"))[3]
        found = re.search(r"^gl per frame: (.*)$", text, re.M)
        print(f"  {found.group(1) if found else 'no count (the counter did not load)'}")


def redrawn_figures():
    """Section 8: the game's frame statistics on the full mine and on a fresh store."""
    print("\n== 8. what is redrawn per frame (--frame-stats, 10 s at 60 fps, 540x960, "
          f"{'Xvfb' if xvfb else 'off-screen'})")
    if "--frame-stats" not in subprocess.run([game, "--help"], capture_output=True, text=True).stdout:
        print("  this game has no --frame-stats")
        return
    for name, store in both_stores("stats").items():
        for _ in range(runs):
            save = copy_store(store, "stats.db")
            text = timed([game, "--seconds", "10", "--fps", "60", "--frame-stats", "--save", save],
                         base_env if xvfb else offscreen, bool(xvfb))[3]
            found = re.search(r"Frame statistics: (.*)", text)
            print(f"  {name}: {found.group(1) if found else 'no statistics in the log'}")


if section(8):
    redrawn_figures()


def heap_calls_section():
    """9. Heap calls per steady frame, counted by the preloaded library over frames 300-900 of each run."""
    print("\n== 9. heap calls per steady frame (the whole process; frames 300-900 of a 60 fps run, 540x960)")
    counter = os.path.join(build, "bench/render/libmillstone_heap_calls.so")
    stores = both_stores("heap")

    def counted(store, env, in_x, callers=False):
        """One run's report: (allocations per frame, frees per frame, median, min, max, frames, caller lines)."""
        save = copy_store(store, "heap-run.db")
        out = os.path.join(tmp, "heap.txt")
        if os.path.exists(out):
            os.remove(out)
        cmd = ["env", "LD_PRELOAD=" + counter, "MILLSTONE_HEAP_OUT=" + out, "MILLSTONE_HEAP_SKIP=300",
               "MILLSTONE_HEAP_FRAMES=600", "MILLSTONE_HEAP_CALLERS=" + ("1" if callers else "0"),
               game, "--seconds", "22", "--save", save]
        if in_x:
            cmd = [xvfb, "-a", "-s", "-screen 0 1080x1920x24"] + cmd
        subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        text = open(out).read() if os.path.exists(out) else ""
        found = re.search(r"^heap frames=(\d+) from=\d+ allocs=(\d+) frees=(\d+) median=(\d+) min=(\d+) max=(\d+)",
                          text, re.M)
        if not found:
            return None
        frames, allocs, frees, median, low, high = (int(g) for g in found.groups())
        callers_found = [(int(n), obj, [int(a, 16) for a in g.split(",")]) for n, obj, g in
                         re.findall(r"^heap-caller allocs=(\d+) object=(\S+) game=(\S+)", text, re.M)]
        return allocs / frames, frees / frames, median, low, high, frames, callers_found

    for store_name, store in stores.items():
        for name, env, in_x in (("off-screen", offscreen, False), ("Xvfb", base_env, True)):
            if in_x and not xvfb:
                print(f"  {store_name}, {name}: xvfb-run not installed")
                continue
            results = [r for r in (counted(store, env, in_x) for _ in range(runs)) if r is not None]
            if not results:
                print(f"  {store_name}, {name}: no report (the counter did not load, or the run was too short)")
                continue
            target = " (target <= 20)" if store_name == "full mine" else ""
            print(f"  {store_name}, {name}: {span([r[0] for r in results], '{:.1f}')} allocations per frame{target}, "
                  f"frees {span([r[1] for r in results], '{:.1f}')}; a frame's median {results[0][2]}, "
                  f"{results[0][3]}..{results[0][4]} (over {min(r[5] for r in results)} frames)")

    # Once, by caller: which library made the call, and the game's call sites behind the most of them.
    split = counted(stores["full mine"], offscreen, False, callers=True)
    if split is None:
        print("  by caller: no report")
        return
    frames = split[5]
    names = {}
    addresses = sorted({a for _, _, chain in split[6] for a in chain if a})
    if addresses and shutil.which("addr2line"):
        lines = subprocess.run(["addr2line", "-f", "-C", "-e", game] + [hex(a) for a in addresses],
                               capture_output=True, text=True).stdout.splitlines()
        for i, address in enumerate(addresses):
            function = lines[2 * i] if 2 * i < len(lines) else "??"
            place = os.path.basename(lines[2 * i + 1]) if 2 * i + 1 < len(lines) else "??"
            names[address] = (function, place)

    def kind(obj):
        base = os.path.basename(obj)
        if os.path.realpath(obj) == os.path.realpath(game) or base == os.path.basename(game):
            return "the game"
        if re.match(r"(swrast_dri|libgallium|libLLVM|libGL|libEGL|libglapi|libdrm|libgbm)", base):
            return "the GL driver"
        if re.match(r"(libX|libxcb|libxkb)", base):
            return "X"
        if base.startswith("libSDL2"):
            return "SDL"
        return base if base != "?" else "unknown"

    def site(chain):
        """The first of the game's frames that is not the standard library's: where the call was made."""
        for address in chain:
            function, place = names.get(address, ("??", "??"))
            if address and not re.match(r"(void |bool )?(std::|__gnu_cxx::|operator new)", function):
                short = re.sub(r"\(.*", "", function.replace("(anonymous namespace)", "{anonymous}"))
                return short + ("" if place.startswith("??") else f" ({place})")
        return "another thread" if not any(chain) else "??"

    by_kind, by_site = {}, {}
    for count, obj, chain in split[6]:
        by_kind[kind(obj)] = by_kind.get(kind(obj), 0) + count
        key = (kind(obj), site(chain))
        by_site[key] = by_site.get(key, 0) + count
    print(f"  by caller (the full mine, off-screen, {frames} frames; {split[0]:.1f} per frame): " +
          ", ".join(f"{k} {v / frames:.2f}" for k, v in sorted(by_kind.items(), key=lambda kv: -kv[1])))
    print("  the call sites behind them, per frame (library: the game's innermost frame outside the standard library):")
    for (k, where), count in sorted(by_site.items(), key=lambda kv: -kv[1])[:25]:
        if count / frames >= 0.05:
            print(f"    {count / frames:8.2f}  {k}: {where}")
    # What each kind of GL call costs in heap calls on this driver (GlHeapProbe.cpp).
    probe = subprocess.run(["env", "LD_PRELOAD=" + counter, os.path.join(build, "bench/render/bench_render_heap_probe")],
                           env=offscreen, capture_output=True, text=True).stdout
    print("  the GL driver's heap calls by GL call (bench_render_heap_probe, off-screen):")
    for line in probe.splitlines():
        print("    " + line)


if section(9):
    heap_calls_section()


shutil.rmtree(tmp, ignore_errors=True)

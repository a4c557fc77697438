#!/usr/bin/env python3
"""Writes report.html for a balance-lab report folder (millstone --simulate ... --overlay DIR / --seeds N): one
self-contained page (no script, no network; the plots are PNGs inside it as data: URIs) with

  - gold and income per second over game time, one panel per strategy: the median over seeds as a line and the
    spread (lowest to highest seed) as a band, shipped data solid, overlay dashed;
  - the milestone table: median game minutes (and the seeds' range) per strategy, shipped and overlay, and the
    overlay's difference;
  - adverts per hour of each kind (interstitials, and rewarded adverts by placement), from each run's analytics;
  - the rows and settings the overlay changes (differences.txt) and the pacing targets' verdicts (targets.csv).

    python3 tools/simplot/lab_report.py REPORT_DIR

The folder is the simulator's: <data>/seed-<S>/<strategy>.csv and .analytics.jsonl, milestones.csv,
differences.txt, targets.csv. Needs Debian's python3-matplotlib (scripts/install-deps.sh installs it).
"""
import base64
import csv
import html
import io
import json
import math
import pathlib
import re
import statistics
import sys

import matplotlib

matplotlib.use("Agg")  # no display needed
import matplotlib.pyplot as plt  # noqa: E402

DATA = ("shipped", "overlay")
STRATEGY_ORDER = ("idle", "greedy", "saver", "ads")
DIFFERENCES_SHOWN = 40
REWARD_SHOWN = re.compile(r"^ad_(?!Total_|aa_)(\w+?)_Reward_Showed$")


def listed_runs(folder):
    """(data, seed folder, strategy) of every run of this report, from its milestones.csv: a folder left from an
    earlier report with other seeds is not read."""
    runs = []
    with (folder / "milestones.csv").open(newline="") as f:
        for r in csv.DictReader(f):
            run = (r["data"], folder / r["data"] / f"seed-{r['seed']}", r["strategy"])
            if run not in runs:
                runs.append(run)
    return runs


def read_runs(folder):
    """data -> strategy -> [rows of each seed, in seed order]."""
    runs = {}
    for data, seed_dir, strategy in listed_runs(folder):
        with (seed_dir / f"{strategy}.csv").open(newline="") as f:
            rows = [{k: float(v) for k, v in r.items()} for r in csv.DictReader(f)]
        runs.setdefault(data, {}).setdefault(strategy, []).append(rows)
    return runs


def strategies_of(runs):
    names = {name for by_strategy in runs.values() for name in by_strategy}
    return sorted(names, key=lambda n: (STRATEGY_ORDER.index(n) if n in STRATEGY_ORDER else 99, n))


def png_uri(fig):
    out = io.BytesIO()
    fig.savefig(out, format="png", dpi=90, metadata={"Software": None})
    plt.close(fig)
    return "data:image/png;base64," + base64.b64encode(out.getvalue()).decode("ascii")


def spread_plot(runs, strategies, column, title):
    cols = 2 if len(strategies) > 1 else 1
    rows = math.ceil(len(strategies) / cols)
    fig, axes = plt.subplots(rows, cols, figsize=(6 * cols, 3.4 * rows), squeeze=False)
    for i, name in enumerate(strategies):
        ax = axes[i // cols][i % cols]
        for data, style in zip(DATA, ("-", "--")):
            seeds = runs.get(data, {}).get(name)
            if not seeds:
                continue
            length = min(len(r) for r in seeds)
            hours = [seeds[0][k]["time_s"] / 3600.0 for k in range(length)]
            values = [[r[k][column] for r in seeds] for k in range(length)]
            # A log scale cannot show 0: those minutes are left out.
            keep = [k for k in range(length) if min(values[k]) > 0]
            if not keep:
                continue
            x = [hours[k] for k in keep]
            line = ax.plot(x, [statistics.median(values[k]) for k in keep], style, label=f"{data} (median)")[0]
            if len(seeds) > 1:
                ax.fill_between(x, [min(values[k]) for k in keep], [max(values[k]) for k in keep],
                                color=line.get_color(), alpha=0.2, linewidth=0)
        ax.set_yscale("log")
        ax.set_title(name)
        ax.set_xlabel("game hours")
        ax.grid(True, which="both", alpha=0.3)
        if ax.lines:
            ax.legend(fontsize="small")
    for j in range(len(strategies), rows * cols):
        axes[j // cols][j % cols].axis("off")
    fig.suptitle(title + " (band: lowest to highest seed)")
    fig.tight_layout()
    return png_uri(fig)


def read_milestones(folder):
    """(data, strategy, milestone) -> [seconds or None per seed], and the milestone names in order."""
    table, order = {}, []
    with (folder / "milestones.csv").open(newline="") as f:
        for r in csv.DictReader(f):
            if r["milestone"] not in order:
                order.append(r["milestone"])
            time = float(r["time_s"]) if r["time_s"] else None
            table.setdefault((r["data"], r["strategy"], r["milestone"]), []).append(time)
    return table, order


def median_time(times):
    """The median over seeds, a milestone not reached counting as later than any time (None: not reached)."""
    ordered = sorted(times, key=lambda t: math.inf if t is None else t)
    n = len(ordered)
    middle = ordered[(n - 1) // 2: n // 2 + 1]
    return None if None in middle else sum(middle) / len(middle)


def minutes(seconds):
    return "-" if seconds is None else f"{seconds / 60:.1f}"


def milestone_cell(times):
    median = median_time(times)
    reached = [t for t in times if t is not None]
    text = minutes(median)
    if len(times) > 1 and reached:
        text += f" <small>({minutes(min(reached))}&ndash;{minutes(max(reached))}"
        text += f", {len(reached)}/{len(times)})</small>" if len(reached) < len(times) else ")</small>"
    return text


def milestone_table(folder, strategies, compare):
    table, order = read_milestones(folder)
    head = "".join(f"<th colspan={3 if compare else 1}>{html.escape(s)}</th>" for s in strategies)
    sub = "".join("<th>shipped</th><th>overlay</th><th>difference</th>" for _ in strategies) if compare else ""
    lines = [f"<table><tr><th rowspan={2 if compare else 1}>milestone</th>{head}</tr>"]
    if compare:
        lines.append(f"<tr>{sub}</tr>")
    for milestone in order:
        cells = []
        for s in strategies:
            shipped = table.get(("shipped", s, milestone), [])
            cells.append(f"<td>{milestone_cell(shipped)}</td>")
            if compare:
                overlay = table.get(("overlay", s, milestone), [])
                a, b = median_time(shipped), median_time(overlay)
                if a is not None and b is not None:
                    diff = f"{(b - a) / 60:+.1f}"
                    css = "later" if b > a else "earlier" if b < a else ""
                else:
                    diff, css = ("", "") if (a is None) == (b is None) else (
                        ("reached", "earlier") if a is None else ("not reached", "later"))
                cells.append(f"<td>{milestone_cell(overlay)}</td><td class='{css}'>{diff}</td>")
        lines.append(f"<tr><th>{html.escape(milestone)}</th>{''.join(cells)}</tr>")
    lines.append("</table>")
    return "\n".join(lines)


def advert_counts(path):
    counts = {}
    if not path.exists():
        return counts
    with path.open() as f:
        for line in f:
            name = json.loads(line).get("name", "")
            if name == "ad_Total_Interstitial_Showed":
                kind = "interstitial"
            else:
                match = REWARD_SHOWN.match(name)
                if not match:
                    continue
                kind = "rewarded: " + match.group(1)
            counts[kind] = counts.get(kind, 0) + 1
    return counts


def adverts_table(folder, runs, strategies, compare):
    """Median adverts per game hour over seeds, per kind."""
    per_hour = {}
    for data, seed_dir, s in listed_runs(folder):
        rows = runs[data][s][0]  # every run of a report lasts the same game time
        hours = max(r["time_s"] for r in rows) / 3600.0 if rows else 0
        counts = advert_counts(seed_dir / f"{s}.analytics.jsonl")
        for kind in sorted(set(counts) | {"interstitial"}):
            rate = counts.get(kind, 0) / hours if hours > 0 else 0
            per_hour.setdefault((data, s, kind), []).append(rate)
    kinds = sorted({k for (_, _, k) in per_hour}, key=lambda k: (k != "interstitial", k))
    data_sets = DATA if compare else DATA[:1]
    head = "".join(f"<th colspan={len(data_sets)}>{html.escape(s)}</th>" for s in strategies)
    lines = [f"<table><tr><th rowspan={2 if compare else 1}>kind</th>{head}</tr>"]
    if compare:
        lines.append("<tr>" + "".join("<th>shipped</th><th>overlay</th>" for _ in strategies) + "</tr>")
    for kind in kinds:
        cells = []
        for s in strategies:
            for data in data_sets:
                rates = per_hour.get((data, s, kind))
                # A kind a run never showed counts 0 for that run.
                seeds = len(runs.get(data, {}).get(s, []))
                rates = (rates or []) + [0.0] * (seeds - len(rates or []))
                cells.append(f"<td>{statistics.median(rates):.1f}</td>" if rates else "<td></td>")
        lines.append(f"<tr><th>{html.escape(kind)}</th>{''.join(cells)}</tr>")
    lines.append("</table>")
    return "\n".join(lines)


def differences_list(folder):
    path = folder / "differences.txt"
    lines = [line for line in path.read_text().splitlines() if line] if path.exists() else []
    if not lines:
        return "<p>None: the overlay changes no row or setting.</p>"
    items = "".join(f"<li><code>{html.escape(line)}</code></li>" for line in lines[:DIFFERENCES_SHOWN])
    more = f"<p>and {len(lines) - DIFFERENCES_SHOWN} more (differences.txt)</p>" if len(lines) > DIFFERENCES_SHOWN else ""
    return f"<ul>{items}</ul>{more}"


def targets_table(folder):
    path = folder / "targets.csv"
    rows = list(csv.DictReader(path.open(newline=""))) if path.exists() else []
    if not rows:
        return "<p>No targets (give --targets FILE, or put targets.txt in the overlay folder).</p>"
    data_sets = [d for d in DATA if any(r["data"] == d for r in rows)]
    by_target = {}
    for r in rows:
        by_target.setdefault((int(r["line"]), r["target"]), {})[r["data"]] = r
    lines = ["<table><tr><th>line</th><th>target</th>" + "".join(f"<th>{d}</th>" for d in data_sets) + "</tr>"]
    for (line, text), verdicts in sorted(by_target.items()):
        cells = []
        for d in data_sets:
            v = verdicts.get(d)
            cells.append(f"<td class='{v['verdict']}'>{v['verdict']} ({html.escape(v['measured'])})</td>" if v
                         else "<td></td>")
        lines.append(f"<tr><td>{line}</td><td>{html.escape(text)}</td>{''.join(cells)}</tr>")
    lines.append("</table>")
    return "\n".join(lines)


STYLE = """
body { font-family: sans-serif; margin: 2em; max-width: 1300px; }
table { border-collapse: collapse; margin: 1em 0; }
th, td { border: 1px solid #ccc; padding: 0.25em 0.6em; text-align: right; }
th { background: #f3f3f3; }
td.met, td.earlier { background: #e3f5e1; }
td.missed, td.later { background: #fbe3e1; }
img { max-width: 100%; }
"""


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 64
    folder = pathlib.Path(sys.argv[1])
    runs = read_runs(folder)
    if "shipped" not in runs:
        print(f"no runs under {folder}/shipped", file=sys.stderr)
        return 1
    strategies = strategies_of(runs)
    compare = "overlay" in runs
    seeds = len(next(iter(runs["shipped"].values())))
    gold = spread_plot(runs, strategies, "gold", "Gold")
    income = spread_plot(runs, strategies, "income_per_s", "Income per second")
    title = "Balance lab: shipped data" + (" against the overlay" if compare else "")
    page = f"""<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>{title}</title><style>{STYLE}</style></head><body>
<h1>{title}</h1>
<p>{len(strategies)} strategies, {seeds} {"seed" if seeds == 1 else "seeds"} each{", on both data sets" if compare else ""}.</p>
<h2>Pacing targets</h2>
{targets_table(folder)}
<h2>Milestones (median game minutes; the seeds' range in brackets)</h2>
{milestone_table(folder, strategies, compare)}
<h2>Gold</h2>
<img alt="gold over time" src="{gold}">
<h2>Income per second</h2>
<img alt="income per second over time" src="{income}">
<h2>Adverts per game hour (median over seeds)</h2>
{adverts_table(folder, runs, strategies, compare)}
<h2>What the overlay changes</h2>
{differences_list(folder) if compare else "<p>No overlay.</p>"}
</body></html>
"""
    out = folder / "report.html"
    out.write_text(page)
    print(f"page: {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

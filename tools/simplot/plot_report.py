#!/usr/bin/env python3
"""Plots a balance-simulator report: gold and income per second over game time, log scale, one line per
strategy (every <strategy>.csv in the report folder). Writes gold.png and income.png into the folder.

    python3 tools/simplot/plot_report.py REPORT_DIR

Needs Debian's python3-matplotlib (scripts/install-deps.sh installs it).
"""
import csv
import pathlib
import sys

import matplotlib

matplotlib.use("Agg")  # no display needed
import matplotlib.pyplot as plt  # noqa: E402

COLUMNS = {"gold": "Gold", "income_per_s": "Income per second"}


def read_runs(folder):
    runs = {}
    for path in sorted(folder.glob("*.csv")):
        if path.name == "milestones.csv":
            continue
        with path.open(newline="") as f:
            rows = list(csv.DictReader(f))
        if rows and "gold" in rows[0]:
            runs[path.stem] = rows
    return runs


def plot(folder, runs, column, title):
    fig, ax = plt.subplots(figsize=(8, 4.5))
    for name, rows in runs.items():
        hours = [float(r["time_s"]) / 3600.0 for r in rows]
        # A log scale cannot show 0: those minutes are left out of the line.
        points = [(h, float(r[column])) for h, r in zip(hours, rows) if float(r[column]) > 0]
        if points:
            ax.plot([p[0] for p in points], [p[1] for p in points], label=name)
    ax.set_yscale("log")
    ax.set_xlabel("game hours")
    ax.set_ylabel(title)
    ax.set_title(title + " by strategy")
    ax.grid(True, which="both", alpha=0.3)
    ax.legend()
    out = folder / (("gold" if column == "gold" else "income") + ".png")
    fig.tight_layout()
    fig.savefig(out, dpi=100)
    plt.close(fig)
    return out


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 64
    folder = pathlib.Path(sys.argv[1])
    runs = read_runs(folder)
    if not runs:
        print(f"no strategy CSV in {folder}", file=sys.stderr)
        return 1
    for column, title in COLUMNS.items():
        print(f"plot: {plot(folder, runs, column, title)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

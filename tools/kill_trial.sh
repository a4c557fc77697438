#!/usr/bin/env bash
# The hard-kill trial of the store: a fresh game buys its first worker, is killed with SIGKILL at a random
# moment 1 s to 2 s later, and the purchase must be in the store (and nothing moved aside). Each trial waits
# for the game's own report of the purchase (its analytics line) before the delay starts.
#
#   tools/kill_trial.sh MILLSTONE [TRIALS]     (default 500 trials; CI runs a few dozen)
#
# Prints one line per lost purchase and a summary; the exit status is 1 when any purchase was lost.
set -euo pipefail

binary="${1:?usage: kill_trial.sh MILLSTONE [TRIALS]}"
trials="${2:-500}"
work="$(mktemp -d "${TMPDIR:-/tmp}/millstone-kill-trial-XXXXXX")"
trap 'rm -rf "$work"' EXIT

lost=0
for ((trial = 1; trial <= trials; ++trial)); do
  rm -rf "${work:?}"/*
  # The first press of Add in a fresh game buys the free worker: Upgrade_Level_Add_1 becomes 1.
  printf '0.%d tap MainWindow Root/BottomPanel/Add\n' $((2 + RANDOM % 6)) >"$work/script"
  "$binary" --headless --realtime --save "$work/s.db" --script "$work/script" --analytics "$work/events" \
    --log "$work/log" >/dev/null 2>&1 &
  game=$!
  for ((wait = 0; wait < 3000; ++wait)); do
    grep -q 'NewWorkerUnlock:1:1' "$work/events" 2>/dev/null && break
    sleep 0.01
  done
  if ! grep -q 'NewWorkerUnlock:1:1' "$work/events" 2>/dev/null; then
    kill -9 "$game" 2>/dev/null || true
    wait "$game" 2>/dev/null || true
    echo "kill-trial: trial $trial: the game never bought its worker (log: $(tail -n 3 "$work/log" 2>/dev/null))"
    exit 2
  fi
  sleep "1.$(printf '%03d' $((RANDOM % 1000)))"
  kill -9 "$game"
  wait "$game" 2>/dev/null || true

  if ! "$binary" --dump-save "$work/s.db" 2>"$work/dump-errors" | grep -q $'^Upgrade_Level_Add_1\tint\t1$'; then
    lost=$((lost + 1))
    echo "kill-trial: trial $trial lost the purchase: $(cat "$work/dump-errors")"
  fi
  if compgen -G "$work/s.db.corrupt-*" >/dev/null; then
    lost=$((lost + 1))
    echo "kill-trial: trial $trial moved the store aside"
  fi
done

echo "kill-trial: $trials trials, $lost lost"
[ "$lost" -eq 0 ]

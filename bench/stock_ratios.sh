#!/usr/bin/env bash
# The stock store against raw SQLite, every ratio from paired runs on one machine in one go:
# in-process pairs (load, import, searches), then whole-process pairs run in turn, A B A B ...
# (the stock view's load of 50,000 batches against a C scan of the same query: CPU time and peak
# memory through GNU time, /usr/bin/time from Debian's "time" package).
# Build a release tree first:
#   cmake -S . -B build/rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLORA_BUILD_TESTS=OFF
#   cmake --build build/rel --target bench_stock_reference
set -euo pipefail
bin=${1:-build/rel/bench/bench_stock_reference}
runs=${RUNS:-9}
export QT_QPA_PLATFORM=offscreen TZ=${TZ:-Asia/Kolkata}

"$bin" pairs "$runs"

[ -x /usr/bin/time ] || { echo "whole-process pairs need /usr/bin/time (apt-get install time)" >&2; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
db=$work/stock.db
"$bin" make-db "$db" 50000
# One line per run: CPU seconds (user + system) and peak memory in KiB.
measure() { /usr/bin/time -f '%U %S %M' -o "$work/one" "$@" > /dev/null && awk '{ print $1 + $2, $3 }' "$work/one"; }
measure "$bin" load "$db" > /dev/null
: > "$work/pairs"
for ((i = 0; i < runs; ++i)); do
    echo "$(measure "$bin" load "$db") $(measure "$bin" scan "$db")" >> "$work/pairs"
done
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "whole process, $runs pairs: load 50,000 batches vs the C scan"
echo "  CPU ratio (pair by pair): median $(awk '{ printf "%.3f\n", $1 / $3 }' "$work/pairs" | median)"
echo "  peak memory: load median $(awk '{ print $2 / 1024 }' "$work/pairs" | median) MiB," \
    "scan median $(awk '{ print $4 / 1024 }' "$work/pairs" | median) MiB"

#!/usr/bin/env bash
# The cold start to the first drawn frame, as whole processes: the host program loading data/app.so
# with a fresh data folder (so the first screen is the introduction a new user sees) against an
# empty Qt Widgets window, both ending right after their first frame. Runs them in turn, A B A B ...,
# after a warm-up pair, and prints each one's median wall time and the median of the pairs' ratios.
# Build a release tree first:
#   cmake -S . -B build/rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLORA_BUILD_TESTS=OFF
#   cmake --build build/rel --target quillora app bench_empty_window
# Usage: bench/start_ratio.sh [build folder]; RUNS=n (default 15); QT_QPA_PLATFORM=xcb under a
# display (xvfb-run -a bench/start_ratio.sh) instead of the default offscreen platform.
set -euo pipefail
build=${1:-build/rel}
runs=${RUNS:-15}
program=$build/bin/quillora
empty=$build/bench/bench_empty_window
for f in "$program" "$build/bin/data/app.so" "$empty"; do
    [ -x "$f" ] || [ -f "$f" ] || { echo "missing $f: build it first" >&2; exit 2; }
done
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} TZ=${TZ:-Asia/Kolkata}
export QUILLORA_EXIT_AFTER_FIRST_FRAME=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Wall milliseconds of one run of "$@" in a fresh home (data, settings and runtime folders).
run_ms() {
    local home
    home=$(mktemp -d "$work/home.XXXXXX")
    mkdir -p "$home/data" "$home/config"
    local start end
    start=$(date +%s%N)
    XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home "$@" > /dev/null 2>&1 ||
        { echo "$* failed" >&2; exit 1; }
    end=$(date +%s%N)
    rm -rf "$home"
    echo $(((end - start) / 1000))
}

run_ms "$program" > /dev/null
run_ms "$empty" > /dev/null
: > "$work/pairs"
for ((i = 0; i < runs; ++i)); do
    a=$(run_ms "$program")
    b=$(run_ms "$empty")
    echo "$a $b" >> "$work/pairs"
done

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
app=$(awk '{ print $1 / 1000 }' "$work/pairs" | median)
reference=$(awk '{ print $2 / 1000 }' "$work/pairs" | median)
ratio=$(awk '{ printf "%.4f\n", $1 / $2 }' "$work/pairs" | median)
ratios=$(awk '{ printf "%.2f ", $1 / $2 }' "$work/pairs")
echo "platform $QT_QPA_PLATFORM, $runs pairs"
echo "quillora to its first frame:      median ${app} ms"
echo "empty window to its first frame:  median ${reference} ms"
echo "ratio (pair by pair):             median ${ratio} [${ratios% }]"

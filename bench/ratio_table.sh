#!/usr/bin/env bash
# The performance table, every row printed the same way: the median of paired ratios (ours over the
# reference, each pair run in turn so that a machine whose speed drifts still gives a fair ratio) and
# their range [lowest–highest]. Whole processes are timed from outside by a small Python runner
# (bench/run_measured.py): wall time by the clock, CPU (user + system, in microseconds; GNU time's
# 10 ms steps were too coarse for a start of about 100 ms) and peak memory from the child's rusage.
#
#   start    cold start to the first frame vs an empty Qt window (a fresh data folder each run)
#   load     the stock view's load of 50,000 batches vs a C scan of the same query into structs
#   import   MedicineRepository::importStock vs raw SQLite inserts, 10,000 and 40,000 rows, and the
#            growth from 10,000 to 40,000 of each (in-process pairs)
#   bills    appending a page to the bills list at 100,000 rows shown vs at 10,000 (in-process)
#   xlsx     reading a 24 MB workbook from its file as the import wizard reads a picked one vs openpyxl
#            in read-only mode on the same file (python3-openpyxl, installed here when missing); both
#            read every shared string, ours the sheet's rows up to the 100,000 it keeps, openpyxl all
#
# Build a release tree first:
#   cmake -S . -B build/rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLORA_BUILD_TESTS=OFF
#   cmake --build build/rel --target quillora app bench_empty_window bench_stock_reference \
#       bench_bills_list bench_xlsx_read
# Usage: bench/ratio_table.sh [build folder] [rows...]   (rows default to all; RUNS=n pairs, default 9)
# Pin it away from other work, e.g. taskset -c 2-7 bench/ratio_table.sh. The start row uses
# QT_QPA_PLATFORM (default xcb under xvfb-run when there is no display, else offscreen).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/rel}
shift || true
rows=("$@")
[ ${#rows[@]} -gt 0 ] || rows=(start load import bills xlsx)
runs=${RUNS:-9}
export TZ=${TZ:-Asia/Kolkata}

[ -x /usr/bin/python3 ] || { echo "needs /usr/bin/python3" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# "median [lowest–highest]" of the numbers on standard input.
spread() {
    sort -g | awk '{ v[NR] = $1 } END {
        m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%.3f [%.3f–%.3f]", m, v[1], v[NR] }'
}

# One run of the command in the array named $1: "wall_ms cpu_ms peak_KiB". pair_setup runs before it,
# untimed (a fresh data folder, say).
pair_setup() { :; }
run_once() {
    local -n cmd=$1
    pair_setup
    /usr/bin/python3 bench/run_measured.py "${cmd[@]}" || { echo "${cmd[*]} failed" >&2; exit 1; }
}

# process_pairs LABEL: runs the arrays ours and reference in turn, one warm-up pair, then $runs pairs;
# prints the wall, CPU and peak-memory ratios.
process_pairs() {
    run_once ours > /dev/null
    run_once reference > /dev/null
    : > "$work/pairs"
    for ((i = 0; i < runs; ++i))
        do echo "$(run_once ours) $(run_once reference)" >> "$work/pairs"; done
    printf '%-44s wall %s  CPU %s  peak %s\n' "$1" \
        "$(awk '{ print $1 / $4 }' "$work/pairs" | spread)" \
        "$(awk '{ print $2 / $5 }' "$work/pairs" | spread)" \
        "$(awk '{ print $3 / $6 }' "$work/pairs" | spread)"
    printf '%-44s ours: wall %s ms, peak %s MiB; reference: wall %s ms, peak %s MiB\n' "" \
        "$(awk '{ print $1 }' "$work/pairs" | spread)" "$(awk '{ print $3 / 1024 }' "$work/pairs" | spread)" \
        "$(awk '{ print $4 }' "$work/pairs" | spread)" "$(awk '{ print $6 / 1024 }' "$work/pairs" | spread)"
}

need() {
    for f in "$@"; do
        [ -e "$f" ] || { echo "missing $f: build it first" >&2; exit 2; }
    done
}

row_start() {
    need "$build/bin/quillora" "$build/bin/data/app.so" "$build/bench/bench_empty_window"
    if [ -z "${QT_QPA_PLATFORM:-}" ] && [ -z "${DISPLAY:-}" ] && command -v xvfb-run > /dev/null; then
        QT_QPA_PLATFORM=xcb RUNS=$runs QUILLORA_TABLE_INNER=1 xvfb-run -a "$0" "$build" start
        return
    fi
    export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} QUILLORA_EXIT_AFTER_FIRST_FRAME=1
    pair_setup() {
        local home
        home=$(mktemp -d "$work/home.XXXXXX")
        mkdir -p "$home/data" "$home/config"
        export XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home
    }
    ours=("$build/bin/quillora")
    reference=("$build/bench/bench_empty_window")
    process_pairs "start to first frame vs empty window ($QT_QPA_PLATFORM)"
    pair_setup() { :; }
    unset QUILLORA_EXIT_AFTER_FIRST_FRAME
}

row_load() {
    local bin=$build/bench/bench_stock_reference
    need "$bin"
    QT_QPA_PLATFORM=offscreen "$bin" make-db "$work/stock.db" 50000
    ours=(env QT_QPA_PLATFORM=offscreen "$bin" load "$work/stock.db")
    reference=(env QT_QPA_PLATFORM=offscreen "$bin" scan "$work/stock.db")
    process_pairs "stock load 50,000 batches vs C scan"
}

# bench_stock_reference prints "ratio median M (min A, max B)" for its in-process pairs.
row_import() {
    local bin=$build/bench/bench_stock_reference
    need "$bin"
    QT_QPA_PLATFORM=offscreen TMPDIR=${IMPORT_TMPDIR:-${TMPDIR:-/tmp}} "$bin" pairs "$runs" imports |
        awk '/^(import|raw insert)/ {
            label = substr($0, 1, 35); sub(/ +$/, "", label)
            match($0, /ratio median [0-9.]+ \(min [0-9.]+, max [0-9.]+\)/)
            split(substr($0, RSTART, RLENGTH), f, /[ (),]+/)
            printf "%-44s time %.3f [%.3f–%.3f]\n", label, f[3], f[5], f[7] }'
}

row_bills() {
    local bin=$build/bench/bench_bills_list
    need "$bin"
    QT_QPA_PLATFORM=offscreen "$bin" --benchmark_filter='BM_AppendPageGrowth' --benchmark_format=csv 2> /dev/null |
        awk -F, '/BM_AppendPageGrowth/ { line = $0 } /^name/ { for (i = 1; i <= NF; ++i) col[$i] = i }
            END { split(line, f, ",")
                  printf "%-44s time %.3f [%.3f–%.3f]\n", "bills page append at 100,000 vs 10,000 shown",
                      f[col["\"ratio_median\""]], f[col["\"ratio_min\""]], f[col["\"ratio_max\""]] }'
}

row_xlsx() {
    local bin=$build/bench/bench_xlsx_read
    need "$bin"
    if ! /usr/bin/python3 -c 'import openpyxl' 2> /dev/null; then
        local as_root=()
        [ "$(id -u)" -eq 0 ] || as_root=(sudo)
        DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends \
            python3-openpyxl > /dev/null
    fi
    local file=$work/stock.xlsx
    # The first run writes the workbook (just under 25 MB) where QUILLORA_BENCH_XLSX points.
    QUILLORA_BENCH_XLSX=$file "$bin" --benchmark_filter='BM_XlsxReadOnce' > /dev/null 2>&1
    ours=(env QUILLORA_BENCH_XLSX="$file" "$bin" --benchmark_filter='BM_XlsxReadOnce')
    reference=(/usr/bin/python3 bench/openpyxl_read.py "$file")
    process_pairs "xlsx read 24 MB vs openpyxl read-only"
}

[ -n "${QUILLORA_TABLE_INNER:-}" ] || echo "$runs pairs a row; median [lowest–highest] of ours / reference"
for row in "${rows[@]}"; do
    "row_$row"
done

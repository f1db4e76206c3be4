#!/usr/bin/env bash
# The stock store against raw SQLite, every ratio from paired runs on one machine in one go:
# in-process pairs (load, import, searches) and whole-process pairs through farm-bench --vs
# (the stock view's load of 50,000 batches against a C scan of the same query: time and peak memory).
# Build a release tree first:
#   cmake -S . -B build/rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLORA_BUILD_TESTS=OFF
#   cmake --build build/rel --target bench_stock_reference
set -euo pipefail
bin=${1:-build/rel/bench/bench_stock_reference}
runs=${RUNS:-9}
export QT_QPA_PLATFORM=offscreen TZ=${TZ:-Asia/Kolkata}

"$bin" pairs "$runs"

if command -v farm-bench > /dev/null; then
    db=$(mktemp -d)/stock.db
    "$bin" make-db "$db" 50000
    farm-bench -n "$runs" --timeout 600 --vs "$bin scan $db" -- "$bin" load "$db"
    rm -rf "$(dirname "$db")"
fi

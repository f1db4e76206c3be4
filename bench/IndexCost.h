#pragma once

// What the indexes a file gains at its start (Schema::openingIndexNames) cost a write: the same
// write on a file with them and on one without, as the release before left its files, in turn.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <vector>

namespace indexcost {

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

inline double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Each iteration times `write(true)` (the file with the indexes) and `write(false)` (the file
// without), the one that goes first taking turns, so neither pays for going first or second; `tidy`
// runs after each write, outside the time. The iteration's time is the write with the indexes;
// `cpu_ms` its processor time (the calling thread's: the writes are synchronous); `growth` and
// `cpu_growth` are the medians of the pairs' ratios of with to without, so a machine whose speed
// drifts still gives a fair ratio.
inline void withAndWithout(benchmark::State& state, const std::function<void(bool)>& write,
                           const std::function<void(bool)>& tidy = {}) {
    std::vector<double> cpu, growth, cpuGrowth;
    bool withFirst = true;
    for (auto _ : state) {
        double wall[2] = {0, 0}; // [0] with the indexes, [1] without
        double used[2] = {0, 0};
        for (const bool withIndexes : {withFirst, !withFirst}) {
            const int arm = withIndexes ? 0 : 1;
            const double cpuStart = threadCpuSeconds();
            const auto start = std::chrono::steady_clock::now();
            write(withIndexes);
            wall[arm] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            used[arm] = threadCpuSeconds() - cpuStart;
            if (tidy)
                tidy(withIndexes);
        }
        withFirst = !withFirst;
        state.SetIterationTime(wall[0]);
        cpu.push_back(used[0]);
        growth.push_back(wall[0] / wall[1]);
        cpuGrowth.push_back(used[0] / used[1]);
    }
    state.counters["cpu_ms"] = median(cpu) * 1e3;
    state.counters["growth"] = median(growth);
    state.counters["cpu_growth"] = median(cpuGrowth);
}

} // namespace indexcost

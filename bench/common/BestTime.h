// Timing shared by the benchmarks: the best of several runs of a step.
#pragma once

#include <algorithm>
#include <chrono>

namespace bench {

// Milliseconds of the fastest of `runs` calls of f.
template <typename F>
double bestMs(int runs, F&& f)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return best;
}

} // namespace bench

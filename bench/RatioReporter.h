#pragma once
// Keeps each benchmark's time per iteration so that a program can end its
// output with "RATIO <name> <ours/baseline>" lines.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace vx::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                perIteration_[r.benchmark_name()] = r.real_accumulated_time / static_cast<double>(r.iterations);
            // With --benchmark_repetitions the ratio is one of medians.
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                median_[r.run_name.str()] = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Seconds per iteration of a benchmark by its full name; 0 when it did not run.
    double time(const std::string& name) const {
        const auto m = median_.find(name);
        if (m != median_.end()) return m->second;
        const auto it = perIteration_.find(name);
        return it == perIteration_.end() ? 0.0 : it->second;
    }
    // Prints the ratio line when both ran.
    void printRatio(const char* label, const std::string& ours, const std::string& baseline) const {
        const double o = time(ours), b = time(baseline);
        if (o > 0 && b > 0) std::printf("RATIO %s %.3f\n", label, o / b);
    }

private:
    std::map<std::string, double> perIteration_;
    std::map<std::string, double> median_;
};

}  // namespace vx::bench

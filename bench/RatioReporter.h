#pragma once
// Keeps each benchmark's time per iteration so that a program can end its
// output with "RATIO <name> <ours/baseline>" lines.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>

namespace vx::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
                perIteration_[r.benchmark_name()] = r.real_accumulated_time / static_cast<double>(r.iterations);
                if (!counters_.count(r.run_name.str()) || !hasMedian_.count(r.run_name.str()))
                    counters_[r.run_name.str()] = r.counters;
            }
            // With --benchmark_repetitions the ratio is one of medians.
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                median_[r.run_name.str()] = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
                counters_[r.run_name.str()] = r.counters;
                hasMedian_.insert(r.run_name.str());
            }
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

    // A counter of a benchmark by its run name (the median with repetitions); 0 when it did not run.
    double counter(const std::string& run, const std::string& name) const {
        const auto it = counters_.find(run);
        if (it == counters_.end()) return 0.0;
        const auto c = it->second.find(name);
        return c == it->second.end() ? 0.0 : c->second.value;
    }
    // A counter that is itself a ratio, as a RATIO line.
    void printCounter(const char* label, const std::string& run, const std::string& name) const {
        const double v = counter(run, name);
        if (v > 0) std::printf("RATIO %s %.3f\n", label, v);
    }
    // One counter of two benchmarks, as a RATIO line.
    void printCounterRatio(const char* label, const std::string& ours, const std::string& baseline,
                           const std::string& name) const {
        const double o = counter(ours, name), b = counter(baseline, name);
        if (o > 0 && b > 0) std::printf("RATIO %s %.3f\n", label, o / b);
    }

private:
    std::map<std::string, double> perIteration_;
    std::map<std::string, benchmark::UserCounters> counters_;
    std::set<std::string> hasMedian_;
    std::map<std::string, double> median_;
};

}  // namespace vx::bench

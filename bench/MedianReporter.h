#pragma once

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Keeps the median time of each benchmark beside the usual console output,
// under its name and, when it has them, "/" and its arguments.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> medians;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.aggregate_name == "median" && !run.error_occurred)
                medians[Key(run)] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    // The median of a benchmark, 0 when it did not run.
    double get(const std::string& name) const
    {
        const auto it = medians.find(name);
        return it == medians.end() ? 0 : it->second;
    }

private:
    static std::string Key(const Run& run)
    {
        const std::string& args = run.run_name.args;
        return run.run_name.function_name + (args.empty() ? "" : "/" + args);
    }
};

// Prints "<what> <value> us against <against> <reference> us: ratio R PASS
// (target T)" when both ran (PASS while the ratio is at most the target).
inline void PrintRatio(const char* what, double value, const char* against, double reference, double target)
{
    if (value <= 0 || reference <= 0)
        return;
    const double ratio = value / reference;
    std::printf("\n%s %.1f us against %s %.1f us: ratio %.2f %s (target %.1f)\n", what, value, against, reference,
                ratio, ratio <= target ? "PASS" : "FAIL", target);
}

/*
 * Collects figure targets from the benchmark files into a static list. It runs the selected
 * benchmarks through a console reporter that also keeps each benchmark's usable run and any error,
 * then prints one table row per target, comparing the measured figure with its limit. Targets must
 * be added before RunBenchmarks, because the table reads the list only after the runs. The table
 * goes to standard output and is also appended to a file when the environment names one.
 */
#include "bench_report.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include <benchmark/benchmark.h>

namespace
{
struct Target
{
    std::string benchmark;
    std::string counter;  // "" for the time per item
    std::string what;
    // Divides the per-iteration time into a per-item time; counter targets keep 1.
    double items = 1;
    double limit = 0;
    std::string unit;
};

// A function-local static is constructed on first use, so registrations made from other files'
// static initialisers find the vector ready whatever the order of initialisation.
std::vector<Target>& Targets()
{
    static std::vector<Target> targets;
    return targets;
}

// Any unit other than "ns", "us" or "ms" counts as seconds (factor 1).
double SecondsPer(const std::string& unit)
{
    if (unit == "ns")
        return 1e-9;
    if (unit == "us")
        return 1e-6;
    if (unit == "ms")
        return 1e-3;
    return 1;
}

double TimeUnitSeconds(benchmark::TimeUnit unit)
{
    switch (unit)
    {
    case benchmark::kNanosecond: return 1e-9;
    case benchmark::kMicrosecond: return 1e-6;
    case benchmark::kMillisecond: return 1e-3;
    default: return 1;
    }
}

// The result may point into unit, so it is valid only while that string lives.
const char* Shown(const std::string& unit)
{
    return unit == "us" ? "µs" : unit.c_str();
}

// Console output as usual, and the last run of each benchmark kept for the
// table.
class TargetReporter : public benchmark::ConsoleReporter
{
public:
    // Runs are keyed by benchmark_name() and errors by run_name.str(); a later entry under the
    // same key replaces an earlier one.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // With repetitions the median ("<name>_median") is kept beside the
        // single runs, and the table prefers it.
        for (const Run& run : runs)
            if (run.error_occurred)
                m_errors[run.run_name.str()] = run.error_message;
            else if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                m_runs[run.benchmark_name()] = run;
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintTable(FILE* out)
    {
        std::fprintf(out, "\n%-62s %14s %14s\n", "Figure", "measured", "target");
        for (const Target& t : Targets())
        {
            if (m_errors.count(t.benchmark))
            {
                std::fprintf(out, "%-62s %14s %14s  ERROR: %s\n", t.what.c_str(), "-", "-",
                            m_errors[t.benchmark].c_str());
                continue;
            }
            auto it = m_runs.find(t.benchmark + "_median");
            if (it == m_runs.end())
                it = m_runs.find(t.benchmark);
            if (it == m_runs.end())
                continue;  // not selected by the filter
            const Run& run = it->second;
            char measured[64];
            char target[64];
            bool ok = false;
            if (t.counter.empty())
            {
                // For example, 3490 items per iteration and a real time of 5000 µs per iteration
                // give 5000e-6 / 3490 ≈ 1.43e-6 s, which is 1.43 in "us" and passes a limit of 2.
                const double seconds = run.GetAdjustedRealTime() * TimeUnitSeconds(run.time_unit) /
                                       t.items;
                const double value = seconds / SecondsPer(t.unit);
                std::snprintf(measured, sizeof measured, "%.3f %s", value, Shown(t.unit));
                std::snprintf(target, sizeof target, "<= %g %s", t.limit, Shown(t.unit));
                ok = value <= t.limit;
            }
            else
            {
                const auto c = run.counters.find(t.counter);
                // A counter the run never set becomes -1, which fails the check below, so the row
                // shows MISSED rather than passing.
                const double value = c == run.counters.end() ? -1 : double(c->second);
                std::snprintf(measured, sizeof measured, "%.4g", value);
                std::snprintf(target, sizeof target, "<= %g", t.limit);
                ok = value >= 0 && value <= t.limit;
            }
            std::fprintf(out, "%-62s %14s %14s  %s\n", t.what.c_str(), measured, target,
                        ok ? "ok" : "MISSED");
        }
    }

private:
    std::map<std::string, Run> m_runs;
    std::map<std::string, std::string> m_errors;
};
} // namespace

void AddTimeTarget(const std::string& benchmark, const std::string& what, double itemsPerIteration,
                   double limit, const std::string& unit)
{
    Targets().push_back({benchmark, "", what, itemsPerIteration, limit, unit});
}

void AddCounterTarget(const std::string& benchmark, const std::string& counter,
                      const std::string& what, double limit)
{
    Targets().push_back({benchmark, counter, what, 1, limit, ""});
}

int RunBenchmarks(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TargetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintTable(stdout);
    std::fflush(stdout);
    // SPO2_BENCH_TABLE: a file the table is appended to as well (run.sh
    // gathers the tables of every benchmark program there).
    if (const char* path = std::getenv("SPO2_BENCH_TABLE"))
        if (FILE* f = std::fopen(path, "a"))
        {
            // If the file cannot be opened, only the copy on standard output is printed.
            reporter.PrintTable(f);
            std::fclose(f);
        }
    // Missed targets and benchmark errors still give 0.
    return 0;
}

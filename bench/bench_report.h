#pragma once

#include <string>

// The figures the benchmarks are judged by. Each benchmark states its
// targets; after the run a table shows every figure beside its target.
// Missed targets are reported, not turned into a failing exit code: the
// figures depend on the machine.
//
// Thread rules: call from main's thread before RunBenchmarks.

// A time per item: the benchmark's real time per iteration divided by
// itemsPerIteration, judged against limit in unit ("ns", "us" or "ms").
void AddTimeTarget(const std::string& benchmark, const std::string& what, double itemsPerIteration,
                   double limit, const std::string& unit);
// A counter the benchmark sets (state.counters[counter]), at most limit.
void AddCounterTarget(const std::string& benchmark, const std::string& counter,
                      const std::string& what, double limit);

// Runs the benchmarks selected on the command line with the usual console
// output, then prints the table of targets. Returns main's exit code.
int RunBenchmarks(int argc, char** argv);

#!/usr/bin/env bash
# Builds the benchmarks into build/bench and runs them: the micro-benchmarks
# and the latency of the live path (under Xvfb), then the whole program
# (bench/monitor.sh, 60 s per run); ends with every figure beside its target.
#   bench/run.sh                      all of it, five repetitions, medians judged
#   bench/run.sh --benchmark_filter=Trend   only micro-benchmarks, any Google
#                                     Benchmark option
# Run it on a quiet machine: other load shows in every figure.
set -euo pipefail
cd "$(dirname "$0")/.."
bench/build_programs.sh spo2_bench spo2 oximeter-sim >/dev/null

args=("$@")
everything=$(( ${#args[@]} == 0 ))
[ ${#args[@]} -gt 0 ] || args=(--benchmark_repetitions=5 --benchmark_report_aggregates_only=true)
bin=build/bench/bin
table=build/bench/last-figures.txt
: >"$table"
export SPO2_BENCH_TABLE=$PWD/$table
"$bin/bench_logic" "${args[@]}"
xvfb="xvfb-run -a -s '-screen 0 1280x1024x24 -noreset'"
eval "$xvfb" '"$bin/bench_gui" "${args[@]}"'
eval "$xvfb" '"$bin/bench_drawn_frame" "${args[@]}"'
if [ "$everything" = 1 ]; then
  # The live path on the real frame and event loop, at both line rates.
  for rate in 60 349; do
    eval "$xvfb" '"$bin/latency_bench" --rate "$rate" --frames $((rate * 30))' | tee -a "$table.more"
  done
  grep '^p99 latency' "$table.more" >>"$table"
  bench/monitor.sh 60 "$PWD/$bin" | tee "$table.more"
  sed -n '/^Figure/,$p' "$table.more" | tail -n +2 >>"$table"
  rm -f "$table.more"
fi

echo
echo "== Figures ($(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg))"
grep -v '^$' "$table" | awk 'NR == 1 || !/^Figure/'

#!/usr/bin/env bash
# What `make bench` runs after the Release build: the demo homes at scales 400, 100 and 10
# (made again only when the demo's sources are newer than them), the ledger movement against
# its plain query at scale 100, the data-packet figures, then the whole MENSAL run against its
# two floors at every scale, run, query floor and scan floor in turn. Prints the table and
# writes the figures as JSON.
#
#     bench/run.sh [BUILD_DIR] [JSON]        defaults: build-bench, bench/results.json
#
# BENCH_WORK (default $TMPDIR/aplicmt-bench) holds the homes and the runs' files;
# BENCH_ROUNDS (default 5) rounds of run and floors; BENCH_PACKET_ROWS (default 1000000);
# BENCH_SCALES (default "400 100 10").
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-bench}" && pwd)
json=${2:-$root/bench/results.json}
work=${BENCH_WORK:-${TMPDIR:-/tmp}/aplicmt-bench}
# bench_run writes the work folder into the figures as $BENCH_WORK.
export BENCH_WORK=$work
mkdir -p "$work"

echo "machine: $(nproc) cores, $(free -m | awk '/^Mem:/ {print $2}') MB of memory," \
  "load average $(cut -d' ' -f1-3 /proc/loadavg)"
scales=${BENCH_SCALES:-400 100 10}
homes=()
for scale in $scales; do
  home=$work/home-s$scale
  # Made again only when the demo's schema or generator changed since: scale 400 takes
  # minutes of generation.
  if [ ! -f "$home/.bench-made" ] ||
    [ -n "$(find "$root/demo" -newer "$home/.bench-made" -type f -print -quit)" ]; then
    # sed reads every line: head would close the pipe and fail the demo under pipefail.
    "$build/app/aplicmt" demo --home "$home" --scale "$scale" | sed -n 1p
    touch "$home/.bench-made"
  fi
  homes+=("$scale=$home")
done

if [ -d "$work/home-s100" ]; then
  echo
  echo "ledger movement of May against its plain query, scale 100:"
  "$build/bench/bench_run" reference "$work/home-s100" "$work/reference"
fi

echo
echo "LRF Cidadão of the third bimester against its bare fetch, scale 100:"
"$build/bench/bench_lrf" 100 "$work/lrf" "${BENCH_ROUNDS:-5}"

echo
echo "data packets:"
"$build/bench/bench_packet" "${BENCH_PACKET_ROWS:-1000000}" "$work" "$work/packet.json"
echo
"$build/bench/bench_run" --rounds "${BENCH_ROUNDS:-5}" --json "$json" \
  --packet-json "$work/packet.json" --work "$work/run" "${homes[@]}"

# The month of scale 100 compared with itself by `aplicmt diff` (every file read twice and
# matched record by record), to set against the run's CPU time above.
month100="$work/run/out-s100/MENSAL (05 - MAIO)"
if [ -d "$month100" ]; then
  echo
  echo "aplicmt diff of the scale 100 May against itself:"
  TIMEFORMAT='  %U s user, %S s system, %R s wall'
  time "$build/app/aplicmt" diff "$month100" "$month100" --quiet
fi

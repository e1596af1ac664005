#!/usr/bin/env bash
# What `make bench` runs after the Release build: the demo homes at scales 100 and 10 (made
# again only when the program is newer than them), the data-packet figures, then the whole
# MENSAL run against its floor at both scales, run and floor alternating. Prints the table
# and writes the figures as JSON.
#
#     bench/run.sh [BUILD_DIR] [JSON]        defaults: build-bench, bench/results.json
#
# BENCH_WORK (default $TMPDIR/aplicmt-bench) holds the homes and the runs' files;
# BENCH_ROUNDS (default 5) rounds of run and floor; BENCH_PACKET_ROWS (default 1000000).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-bench}" && pwd)
json=${2:-$root/bench/results.json}
work=${BENCH_WORK:-${TMPDIR:-/tmp}/aplicmt-bench}
mkdir -p "$work"

echo "machine: $(nproc) cores, $(free -m | awk '/^Mem:/ {print $2}') MB of memory," \
  "load average $(cut -d' ' -f1-3 /proc/loadavg)"
for scale in 100 10; do
  home=$work/home-s$scale
  if [ ! -f "$home/.bench-made" ] || [ "$build/app/aplicmt" -nt "$home/.bench-made" ]; then
    "$build/app/aplicmt" demo --home "$home" --scale "$scale" | head -n 1
    touch "$home/.bench-made"
  fi
done

echo
echo "data packets:"
"$build/bench/bench_packet" "${BENCH_PACKET_ROWS:-1000000}" "$work" "$work/packet.json"
echo
"$build/bench/bench_run" --rounds "${BENCH_ROUNDS:-5}" --json "$json" \
  --packet-json "$work/packet.json" --work "$work/run" \
  100="$work/home-s100" 10="$work/home-s10"

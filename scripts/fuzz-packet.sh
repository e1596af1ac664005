#!/usr/bin/env bash
# Builds the packet reader's fuzz target with clang in build-fuzz and runs it for a fixed
# number of inputs. Exits non-zero when the fuzzer finds a crash (the input is kept in
# build-fuzz/fuzz-artifacts/).
#   scripts/fuzz-packet.sh [RUNS]        default 20000
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${1:-20000}
BUILD=${FUZZ_BUILD:-build-fuzz}

if ! command -v clang++ >/dev/null; then
  echo "clang++ not found: the fuzz target needs clang" >&2
  exit 1
fi
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DAPLICMT_TESTS=ON >/dev/null
cmake --build "$BUILD" -j "${JOBS:-2}" --target packet_reader_fuzz

# Seeds: small valid and broken packets, so the fuzzer starts inside the format.
corpus="$BUILD/fuzz-corpus"
mkdir -p "$corpus" "$BUILD/fuzz-artifacts"
cp tests/fuzz/seeds/* "$corpus/"

"$BUILD/tests/fuzz/packet_reader_fuzz" -seed="${FUZZ_SEED:-1}" -runs="$RUNS" -max_len=4096 -timeout=10 \
  -artifact_prefix="$BUILD/fuzz-artifacts/" "$corpus"

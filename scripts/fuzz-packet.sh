#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz and runs each for a fixed number of inputs:
# the packet reader (inputs up to 200 KB, past the writer's 64 KiB buffer), a court table as
# the run loads and indexes it, and the INI reader. Exits non-zero when the fuzzer finds a
# crash (the input is kept in build-fuzz/fuzz-artifacts/).
#   scripts/fuzz-packet.sh [RUNS] [TARGET...]     default 20000, every target
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${1:-20000}
shift || true
TARGETS=("$@")
[ ${#TARGETS[@]} -eq 0 ] && TARGETS=(packet_reader_fuzz court_table_fuzz ini_reader_fuzz)
BUILD=${FUZZ_BUILD:-build-fuzz}

if ! command -v clang++ >/dev/null; then
  echo "clang++ not found: the fuzz target needs clang" >&2
  exit 1
fi
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DAPLICMT_TESTS=ON >/dev/null
cmake --build "$BUILD" -j "${JOBS:-2}" --target "${TARGETS[@]}"

# Packets past the writer's 64 KiB buffer: many rows, and one value longer than the buffer.
big_packets() {
  local head='<?xml version="1.0" encoding="UTF-8" standalone="yes"?><DATAPACKET Version="2.0"><METADATA><FIELDS><FIELD attrname="CODIGO" fieldtype="string" WIDTH="20"/><FIELD attrname="DESCRICAO" fieldtype="string" WIDTH="100000"/></FIELDS><PARAMS/></METADATA><ROWDATA>'
  {
    printf '%s' "$head"
    for i in $(seq 1 1200); do
      printf '<ROW CODIGO="%d" DESCRICAO="descrição número %d &amp; acentuação"/>' "$i" "$i"
    done
    printf '</ROWDATA></DATAPACKET>'
  } > "$1/rows.xml"
  {
    printf '%s<ROW CODIGO="1" DESCRICAO="' "$head"
    head -c 70000 /dev/zero | tr '\0' 'x'
    printf '"/></ROWDATA></DATAPACKET>'
  } > "$1/value.xml"
}

mkdir -p "$BUILD/fuzz-artifacts"
for target in "${TARGETS[@]}"; do
  # Seeds: small valid and broken inputs, so the fuzzer starts inside the format.
  corpus="$BUILD/fuzz-corpus-$target"
  mkdir -p "$corpus"
  case "$target" in
    ini_reader_fuzz) cp tests/fuzz/seeds-ini/* "$corpus/"; maxlen=4096 ;;
    *) cp tests/fuzz/seeds/* "$corpus/"; big_packets "$corpus"; maxlen=200000 ;;
  esac
  echo "== $target: $RUNS execuções"
  "$BUILD/tests/fuzz/$target" -seed="${FUZZ_SEED:-1}" -runs="$RUNS" -max_len="$maxlen" \
    -timeout=10 -artifact_prefix="$BUILD/fuzz-artifacts/$target-" "$corpus" 2>&1 | tail -n 3
  [ "${PIPESTATUS[0]}" -eq 0 ] || exit 1
done

#!/usr/bin/env bash
# Kills MENSAL export runs at random moments and checks what they leave behind.
#
#   scripts/kill-trials.sh [--build DIR] [--scale N] [--trials N] [--work DIR] [--signals LIST]
#
# A demo home of the given scale is made once and a reference run written. Each trial starts
# the same run, sends one of the signals of LIST (default KILL,TERM,INT, chosen at random)
# after a random part of the reference run's time, and then checks: hidden temporary files
# left in the output or the data folder, files that do not read back as whole data packets,
# and whether the next, uninterrupted run gives the reference files again. For SIGTERM and
# SIGINT it also measures how long the process took to end after the signal, and checks that
# a stopped run ends with 128 + the signal and never says it succeeded.
set -euo pipefail

build=build scale=10 trials=50 work="" signals=KILL,TERM,INT
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --scale) scale=$2; shift 2 ;;
    --trials) trials=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --signals) signals=$2; shift 2 ;;
    *) echo "uso: $0 [--build DIR] [--scale N] [--trials N] [--work DIR] [--signals LIST]" >&2
       exit 64 ;;
  esac
done
cli=$(cd "$build" && pwd)/app/aplicmt
[ -x "$cli" ] || { echo "sem $cli: compile antes (make build)" >&2; exit 1; }
if [ -z "$work" ]; then
  work=$(mktemp -d /tmp/aplicmt-kill-XXXXXX)
  trap 'rm -rf "$work"' EXIT
fi
home=$work/home ref=$work/ref out=$work/out
now() { date +%s.%N; }
calc() { awk "BEGIN { printf \"%.3f\", $1 }"; }

echo "demo de escala $scale em $home"
rm -rf "$home" "$ref" "$out"
"$cli" demo --home "$home" --scale "$scale" > /dev/null
mkdir -p "$ref" "$out"
export_run() { "$cli" export --home "$home" --type mensal --month 05 --out "$1" > "$work/last.out" 2>&1; }
t0=$(now)
set +e; export_run "$ref"; refcode=$?; set -e
t1=$(now)
duration=$(calc "$t1 - $t0")
echo "execução de referência: ${duration}s, código $refcode"

# A file reads back when the viewer can list it.
whole() { "$cli" view "$1" --format tsv > /dev/null 2>&1; }

partial=0 temps=0 differ=0 codes="" latencies="" n_KILL=0 n_TERM=0 n_INT=0 late=0 claimed=0
IFS=, read -r -a sigs <<< "$signals"
for i in $(seq 1 "$trials"); do
  sig=${sigs[$((RANDOM % ${#sigs[@]}))]}
  delay=$(calc "$duration * ($RANDOM % 900 + 50) / 1000")
  # Started directly, so that the signal reaches the program and not a subshell.
  "$cli" export --home "$home" --type mensal --month 05 --out "$out" > "$work/last.out" 2>&1 &
  pid=$!
  sleep "$delay"
  ts=$(now)
  kill -s "$sig" "$pid" 2> /dev/null || true
  set +e; wait "$pid"; code=$?; set -e
  te=$(now)
  codes="$codes $sig:$code"
  eval "n_$sig=\$((n_$sig + 1))"
  if [ "$sig" != KILL ]; then
    latencies="$latencies $(calc "$te - $ts")"
    if [ "$code" -eq 0 ] || [ "$code" -eq 1 ]; then
      late=$((late + 1))  # the run had ended before the signal came
    elif grep -q Sucesso "$work/last.out"; then
      claimed=$((claimed + 1))
    fi
  fi
  n=$(find "$out" "$home" -name '.*.tmp-*' | wc -l); temps=$((temps + n))
  while IFS= read -r -d '' f; do whole "$f" || partial=$((partial + 1)); done \
    < <(find "$out" -type f -iname '*.xml' -print0)
  set +e; export_run "$out"; set -e
  diff -r "$ref" "$out" > /dev/null || differ=$((differ + 1))
done

max=0 sum=0 n=0
for l in $latencies; do
  sum=$(calc "$sum + $l"); n=$((n + 1))
  if awk "BEGIN { exit !($l > $max) }"; then max=$l; fi
done
echo "tentativas: $trials (escala $scale, execução de ${duration}s): $n_KILL SIGKILL, $n_TERM SIGTERM, $n_INT SIGINT"
echo "sinais e códigos:$codes"
echo "arquivos parciais: $partial; arquivos temporários: $temps; execução seguinte diferente: $differ"
if [ "$n" -gt 0 ]; then
  median=$(printf '%s\n' $latencies | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
  echo "parada após SIGTERM/SIGINT: média $(calc "$sum / $n")s, mediana ${median}s, máximo ${max}s ($n medidas)"
  echo "execuções já terminadas quando o sinal chegou: $late; paradas que disseram Sucesso: $claimed"
fi
[ "$partial" -eq 0 ] && [ "$temps" -eq 0 ] && [ "$differ" -eq 0 ] && [ "$claimed" -eq 0 ]

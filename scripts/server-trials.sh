#!/usr/bin/env bash
# MENSAL exports of a demo home through a Firebird server of the script's own, and how they end
# when the server stops answering or a record they update is held by another transaction.
#
#   scripts/server-trials.sh [--build DIR] [--scale N] [--limit S] [--trials N] [--work DIR]
#
# The server is rooted in the work folder (its firebird.conf, messages, character sets and a
# security database made from the package's script, with a password drawn here), listens on
# 127.0.0.1 only and is stopped at the end; the machine's Firebird configuration is not read.
# [Conexao] TempoLimiteComando of the home is set to the limit. Each "stopped" trial sends the
# server SIGSTOP at a random moment of the run and measures how long the run takes to end; the
# "lock" trial holds, from isql, the deduction row that the revenue files repair and measures
# how long the run waits. Both check the exit code, the message, and the output folder for
# temporary files and for files that do not read back whole.
set -euo pipefail

build=build scale=100 limit=10 trials=5 work=""
while [ $# -gt 0 ]; do
  case "$1=${2-}" in
    --build=?* | --scale=?* | --limit=?* | --trials=?* | --work=?*) declare "${1#--}=$2" ;;
    *) echo "uso: $0 [--build DIR] [--scale N] [--limit S] [--trials N] [--work DIR]" >&2
       exit 64 ;;
  esac
  shift 2
done
cli=$(cd "$build" && pwd)/app/aplicmt
[ -x "$cli" ] || { echo "sem $cli: compile antes (make build)" >&2; exit 1; }
pkg=$(ls -d /usr/lib/*/firebird/3.0 2> /dev/null | head -1)
for f in /usr/sbin/firebird /usr/bin/isql-fb /usr/share/firebird/3.0/security.sql \
         "$pkg/intl/libfbintl.so"; do
  [ -e "$f" ] || { echo "sem $f (scripts/install-deps.sh test)" >&2; exit 1; }
done
if [ -z "$work" ]; then
  work=$(mktemp -d /tmp/aplicmt-server-XXXXXX)
  clean_work=1
fi
root=$work/fb home=$work/home out=$work/out
now() { date +%s.%N; }
calc() { awk "BEGIN { printf \"%.2f\", $1 }"; }

# The server's root and its security database.
rm -rf "$root" && mkdir -p "$root/lock" "$root/intl"
cp "$pkg/firebird.msg" "$root/"
cp "$pkg/intl/libfbintl.so" "$root/intl/"  # a link to it is refused
printf 'SecurityDatabase = %s\nRemoteBindAddress = 127.0.0.1\n' "$root/security3.fdb" \
  > "$root/firebird.conf"
: > "$root/databases.conf"
: > "$root/plugins.conf"
password=$(head -c 32 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 20)
fbenv=(env FIREBIRD="$root" FIREBIRD_LOCK="$root/lock" FIREBIRD_TMP="$root")
{
  echo "CREATE DATABASE '$root/security3.fdb' USER 'SYSDBA';"
  cat /usr/share/firebird/3.0/security.sql
  echo "CREATE USER SYSDBA PASSWORD '$password' USING PLUGIN Srp; COMMIT;"
} > "$root/security.sql"
"${fbenv[@]}" isql-fb -q -b -i "$root/security.sql" > "$root/security.log" 2>&1
rm -f "$root/security.sql"

port=$((30000 + RANDOM % 20000))
"${fbenv[@]}" setsid /usr/sbin/firebird -p "$port" > "$root/server.log" 2>&1 &
server=$!
holder=""
finish() {
  set +e  # whatever is already gone, the rest is still cleaned up
  [ -n "$holder" ] && kill "$holder" 2> /dev/null
  kill -CONT "$server" 2> /dev/null
  kill "$server" 2> /dev/null
  for _ in $(seq 1 100); do kill -0 "$server" 2> /dev/null || break; sleep 0.1; done
  kill -KILL "$server" 2> /dev/null
  wait "$server" 2> /dev/null
  [ -n "${clean_work:-}" ] && rm -rf "$work"
}
trap finish EXIT
for _ in $(seq 1 100); do
  (echo > "/dev/tcp/127.0.0.1/$port") 2> /dev/null && break
  sleep 0.1
done

echo "demo de escala $scale em $home; servidor 127.0.0.1/$port, limite de ${limit}s"
rm -rf "$home"
"$cli" demo --home "$home" --scale "$scale" > /dev/null
db=$home/NORVA_8/ARQ2014/NORVA2014.FDB
sed -i '/^Servidor=/d; /^SO_Servidor=/d; /^Diretorio_Servidor=/d' "$home/NORVA.INI"
sed -i "/^\[NORVA\]/a Servidor=127.0.0.1/$port\nSO_Servidor=LINUX\nDiretorio_Servidor=$home/NORVA_8/" \
  "$home/NORVA.INI"
printf '[Conexao]\nUsuario=SYSDBA\nSenha=%s\nTempoLimiteComando=%s\n' "$password" "$limit" \
  > "$home/APLICMT.INI"
isql() { isql-fb -q -user SYSDBA -password "$password" "127.0.0.1/$port:$db"; }

export_run() {
  "$cli" export --home "$home" --type mensal --month 05 --out "$out" > "$work/last.out" 2>&1
}
rm -rf "$out" && mkdir -p "$out"
t0=$(now)
set +e; export_run; refcode=$?; set -e
duration=$(calc "$(now) - $t0")
echo "execução de referência pelo servidor: ${duration}s, código $refcode"

whole() { "$cli" view "$1" --format tsv > /dev/null 2>&1; }
# Temporary files and files that do not read back, in the output folder.
leftovers() {
  local n p=0
  n=$(find "$out" -name '.*.tmp-*' | wc -l)
  while IFS= read -r -d '' f; do whole "$f" || p=$((p + 1)); done \
    < <(find "$out" -type f -iname '*.xml' -print0)
  echo "temporários $n, parciais $p"
}

for i in $(seq 1 "$trials"); do
  rm -rf "$out" && mkdir -p "$out"
  delay=$(calc "$duration * ($RANDOM % 800 + 100) / 1000")
  log=$work/parado-$i.out
  "$cli" export --home "$home" --type mensal --month 05 --out "$out" > "$log" 2>&1 &
  run=$!
  sleep "$delay"
  kill -STOP "$server"
  ts=$(now)
  set +e; wait "$run"; code=$?; set -e
  te=$(now)
  kill -CONT "$server"
  said=$(grep -o -m1 -E '(parou de responder|Tempo limite|conexão)[^.]*' "$log" || true)
  echo "parado ${delay}s após o início: fim $(calc "$te - $ts")s após o SIGSTOP, código $code," \
    "$(leftovers); \"${said:-sem mensagem conhecida: $log}\""
  sleep 1
done

# The lock: a deduction whose court code has the old 16-character form is rewritten by the
# revenue files; another transaction holds it, uncommitted, while the run goes.
echo "UPDATE RECORC_DEDUCOES SET COD_TCE = '9.5.1.7.21.01.02' ROWS 1; COMMIT;" | isql
mkfifo "$work/isql.in"
isql < "$work/isql.in" > "$work/isql.out" 2>&1 &
holder=$!
exec 3> "$work/isql.in"
echo "UPDATE RECORC_DEDUCOES SET VALOR = VALOR WHERE COD_TCE = '9.5.1.7.21.01.02';" >&3
sleep 1
rm -rf "$out" && mkdir -p "$out"
t0=$(now)
set +e; export_run; code=$?; set -e
te=$(now)
echo "ROLLBACK;" >&3
exec 3>&-
wait "$holder" 2> /dev/null || true
holder=""
said=$(grep -o 'Tempo limite[^"]*' "$work/last.out" | head -1 || true)
echo "registro travado: fim $(calc "$te - $t0")s após o início (execução livre: ${duration}s)," \
  "código $code, $(leftovers); \"${said:-$(tail -c 300 "$work/last.out" | tr '\n' ' ')}\""

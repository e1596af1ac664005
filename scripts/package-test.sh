#!/usr/bin/env bash
# Runs the installed command-line tool as a new user would: its version, a demo home in a
# temporary folder with an export on it, the checks of doctor, and the user's data folder as
# the program folder when no --home is given.
set -euo pipefail
aplicmt=${1:-/usr/bin/aplicmt}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$aplicmt" --version
"$aplicmt" demo --home "$tmp/demo" --quiet >/dev/null
"$aplicmt" doctor --home "$tmp/demo"
code=0
"$aplicmt" export --home "$tmp/demo" --type mensal --month 05 --out "$tmp/demo/XML" \
  --log-format json >"$tmp/summary.json" || code=$?
[ "$code" -le 1 ] || { echo "export ended with $code" >&2; exit 1; }
grep -Eq '"outcome":"(completed|incomplete)"' "$tmp/summary.json"

# No --home, no APLICMT_HOME: the user's data folder, never the folder of the program.
mkdir -p "$tmp/user"
out=$(env -u APLICMT_HOME HOME="$tmp/user" XDG_DATA_HOME= "$aplicmt" log 2>&1 || true)
echo "$out"
case "$out" in
  *"$tmp/user/.local/share/aplicmt/"*) ;;
  *) echo "the installed program does not use the user's data folder" >&2; exit 1 ;;
esac
echo "package test: OK"

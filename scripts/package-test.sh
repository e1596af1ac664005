#!/usr/bin/env bash
# Runs the installed programs as a new user would: the version, a demo home in a temporary
# folder with an export, an annex and the checks of doctor on it, the user's data folder as
# the program folder when no --home is given, and the desktop program started once on the
# offscreen platform. Run as root (as CI runs it), it then does all of that again as an
# ordinary user in the firebird group, and checks that a user outside the group is told what
# to do instead of the engine's raw error.
#   scripts/package-test.sh [/usr/bin/aplicmt]
set -euo pipefail
aplicmt=${1:-/usr/bin/aplicmt}
desktop=$(dirname "$aplicmt")/aplicmt-desktop
tmp=$(mktemp -d)
users=()
cleanup() {
  for u in "${users[@]}"; do userdel "$u" >/dev/null 2>&1 || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "package test ($(id -un)): $*" >&2; exit 1; }

"$aplicmt" --version
"$aplicmt" demo --home "$tmp/demo" --quiet >/dev/null
"$aplicmt" doctor --home "$tmp/demo" --out "$tmp"
code=0
"$aplicmt" export --home "$tmp/demo" --type mensal --month 05 --out "$tmp/demo/XML" \
  --log-format json >"$tmp/summary.json" || code=$?
[ "$code" -le 1 ] || fail "export ended with $code"
grep -Eq '"outcome":"(completed|incomplete)"' "$tmp/summary.json" || fail "export: no completed run"

# An annex as from cron or ssh: no display, no runtime folder, nothing on stderr.
env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u QT_QPA_PLATFORM \
  "$aplicmt" annex --home "$tmp/demo" --annex I --month 05 --entity 1 --out "$tmp/anexo.pdf" \
  >/dev/null 2>"$tmp/annex.err" || fail "annex ended with $?: $(cat "$tmp/annex.err")"
[ "$(head -c 5 "$tmp/anexo.pdf")" = "%PDF-" ] || fail "annex: no PDF"
if grep -v 'sem assinaturas' "$tmp/annex.err" | grep -q .; then
  fail "annex wrote on stderr: $(cat "$tmp/annex.err")"
fi

# No --home, no APLICMT_HOME: the user's data folder, never the folder of the program.
mkdir -p "$tmp/user"
out=$(env -u APLICMT_HOME HOME="$tmp/user" XDG_DATA_HOME= "$aplicmt" log 2>&1 || true)
echo "$out"
case "$out" in
  *"$tmp/user/.local/share/aplicmt/"*) ;;
  *) fail "the installed program does not use the user's data folder" ;;
esac

# The desktop program: its help without a window, then the window once, offscreen, closed by
# SIGTERM as "Sair" closes it.
env -u DISPLAY -u WAYLAND_DISPLAY "$desktop" --help | grep -q -- '--home' || fail "desktop --help"
env -u DISPLAY -u WAYLAND_DISPLAY "$desktop" --version | grep -q '^aplicmt-desktop ' ||
  fail "desktop --version"
code=0
QT_QPA_PLATFORM=offscreen timeout --preserve-status -k 10 -s TERM 8 \
  "$desktop" --home "$tmp/demo" >"$tmp/desktop.log" 2>&1 || code=$?
[ "$code" -eq 0 ] || fail "desktop ended with $code: $(cat "$tmp/desktop.log")"

if [ "$(id -u)" -eq 0 ] && [ -z "${APLICMT_PACKAGE_TEST_USER:-}" ]; then
  chmod 755 "$tmp"
  cp "$0" "$tmp/package-test.sh"
  chmod 755 "$tmp/package-test.sh"
  # An accountant on an account of her own, in the group of the engine's lock folder.
  member=aplicmt-pkg-test
  useradd --system --create-home --home-dir "$tmp/$member" --shell /bin/bash "$member"
  users+=("$member")
  if getent group firebird >/dev/null; then usermod -a -G firebird "$member"; fi
  runuser -u "$member" -- env APLICMT_PACKAGE_TEST_USER=1 HOME="$tmp/$member" \
    bash "$tmp/package-test.sh" "$aplicmt" || fail "as the user $member"

  # One outside the group, where the group exists: told what to do, doctor exits 1.
  if getent group firebird >/dev/null; then
    outsider=aplicmt-pkg-out
    useradd --system --create-home --home-dir "$tmp/$outsider" --shell /bin/bash "$outsider"
    users+=("$outsider")
    code=0
    runuser -u "$outsider" -- "$aplicmt" demo --home "$tmp/$outsider/demo" --quiet \
      >/dev/null 2>"$tmp/outsider.err" || code=$?
    [ "$code" -eq 1 ] || fail "demo outside the group ended with $code"
    grep -q "sudo adduser $outsider firebird" "$tmp/outsider.err" ||
      fail "demo outside the group: $(cat "$tmp/outsider.err")"
    code=0
    runuser -u "$outsider" -- "$aplicmt" doctor --home "$tmp/demo" --out "$tmp/$outsider" \
      >"$tmp/outsider.out" 2>&1 || code=$?
    [ "$code" -eq 1 ] || fail "doctor outside the group ended with $code"
    grep -q "FALHA  Travas do Firebird: .*sudo adduser $outsider firebird" "$tmp/outsider.out" ||
      fail "doctor outside the group: $(cat "$tmp/outsider.out")"
  fi
fi
echo "package test ($(id -un)): OK"

#!/usr/bin/env bash
# Installs the Debian packages a target of the Makefile needs, when they are missing:
#   build    compiling the programs and running them (make, make demo)
#   test     build, and the Firebird server daemon of the server tests and clang's fuzzer
#            (make test, make test-sanitize, scripts/fuzz-packet.sh)
#   package  build, and what makes and checks the Debian package (make package)
#   all      every one of them (CI)
# Runs apt-get only as root; otherwise it names what is missing and stops.
set -euo pipefail

target=${1:-build}

build=(
  cmake ninja-build g++ make pkg-config
  libfbclient2 firebird3.0-server-core firebird3.0-utils firebird-dev
  libexpat1-dev libfmt-dev libgtest-dev libcli11-dev nlohmann-json3-dev
  qt6-base-dev libgl-dev qt6-translations-l10n
)
test=(firebird3.0-server clang libclang-rt-14-dev)
package=(dpkg-dev file lintian)

case "$target" in
  build) packages=("${build[@]}") ;;
  test) packages=("${build[@]}" "${test[@]}") ;;
  package) packages=("${build[@]}" "${package[@]}") ;;
  all) packages=("${build[@]}" "${test[@]}" "${package[@]}") ;;
  *)
    echo "usage: $0 [build|test|package|all]" >&2
    exit 64
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, when they are missing.
# Runs apt-get only as root; otherwise it names what is missing and stops.
set -euo pipefail

packages=(
  cmake ninja-build g++ make pkg-config
  libfbclient2 firebird3.0-server-core firebird3.0-server firebird3.0-utils firebird-dev
  libexpat1-dev libfmt-dev libgtest-dev libcli11-dev nlohmann-json3-dev
  qt6-base-dev libgl-dev qt6-translations-l10n
  dpkg-dev file
  clang libclang-rt-14-dev
)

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

#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing; with "program",
# only those the program needs to build and run (the lines of debian-packages.txt above the tests').
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scope=${1:-all}
read -r -a wanted <<<"$(awk -v scope="$scope" '/^# The tests alone/ && scope == "program" { exit } !/^#/' \
  "$here/debian-packages.txt" | tr '\n' ' ')"

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq "${missing[@]}"

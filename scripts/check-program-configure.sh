#!/usr/bin/env bash
# A configure with run.sh's options names none of the tests' packages (GoogleTest, Google Benchmark,
# GStreamer, SQLite) and no dormant folder. It runs with GStreamer's and SQLite's pkg-config files out
# of sight, as on a machine that has only the program's packages.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/program-config.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/pkgconfig"
for folder in $(pkg-config --variable pc_path pkg-config | tr ':' ' '); do
  for file in "$folder"/*.pc; do
    name=$(basename "$file")
    [[ -e $file && ! -e $work/pkgconfig/$name && $name != gstreamer* && $name != sqlite3.pc ]] || continue
    ln -s "$file" "$work/pkgconfig/$name"
  done
done
if ! PKG_CONFIG_LIBDIR=$work/pkgconfig cmake -S "$root" -B "$work/build" -G Ninja "${program_options[@]}" \
  >"$work/configure.log" 2>&1; then
  cat "$work/configure.log"
  echo "run.sh's configure failed"
  exit 1
fi

status=0
# What the configure found and what the build links; Qt's own list of its features and the files that
# configure reads are not ours.
pattern='gtest|gmock|benchmark|gstreamer|sqlite'
named=$( (grep -v -E '^(//|QT_FEATURE_)' "$work/build/CMakeCache.txt" | sed 's/^/CMakeCache.txt: /'
  grep -v -F '.cmake' "$work/build/build.ninja" | sed 's/^/build.ninja: /') |
  grep -i -E "$pattern" | cut -c 1-300 | head -n 20 || true)
if [[ -n $named ]]; then
  echo "$named"
  echo "run.sh's configure names a package of the tests"
  status=1
fi
dormant=$(sed -n 's/^set(QUILLMOTH_DORMANT_FOLDERS \(.*\))$/\1/p' "$root/CMakeLists.txt")
for folder in $dormant platform/gst; do
  if [[ -e $work/build/src/$folder ]] || grep -q -F "$root/src/$folder/" "$work/build/build.ninja"; then
    echo "run.sh's configure names the dormant folder src/$folder"
    status=1
  fi
done
exit $status

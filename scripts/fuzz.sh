#!/usr/bin/env bash
# Builds the fuzz targets into build-asan/, the sanitized build the tests share (clang 16, libFuzzer,
# the address and undefined-behaviour sanitizers), then runs each for SECONDS seconds (default 10),
# starting from its seed corpus in fuzz/corpus/<target>/. A crash, a sanitizer report, a broken
# property or an input slower than TIMEOUT seconds (default 10) fails the run and leaves the input
# in build-asan/findings/.
#   scripts/fuzz.sh            brief run, as CI does
#   scripts/fuzz.sh 3600       an hour per target
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
timeout=${TIMEOUT:-10}
scripts/install-deps.sh
source scripts/sanitized-config.sh
BUILD_TARGETS=quillmoth_fuzz scripts/build.sh

export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1
findings=build-asan/findings
mkdir -p "$findings"
failed=()
for corpus in fuzz/corpus/*/; do
  target=$(basename "$corpus")
  # New inputs go to a scratch copy: the seeds in the tree change only by hand.
  work=$(mktemp -d)
  cp -r "$corpus". "$work"
  echo "== $target: ${seconds} s"
  if ! "build-asan/bin/$target" "$work" -max_total_time="$seconds" -timeout="$timeout" -max_len=16384 \
      -artifact_prefix="$findings/$target-" -print_final_stats=1 2>"$findings/$target.log"; then
    failed+=("$target")
    tail -n 40 "$findings/$target.log"
  else
    grep -E '^stat::number_of_executed_units' "$findings/$target.log" || true
  fi
  rm -rf "$work"
done
if ((${#failed[@]})); then
  echo "fuzzing found faults in: ${failed[*]} (inputs and logs in $findings/)"
  exit 1
fi
echo "fuzzing found nothing"

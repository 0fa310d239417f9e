#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ (the build
# the fuzz targets share) and runs them: the unit tests, or the labels given with -L (e.g. -L
# 'unit|x11'). Only those labels' test programs and what they run are built. Other ctest arguments
# may follow, e.g. -R. The first error ends the test program that met it, which fails that test; a
# leak fails it at its exit (lsan-suppressions.txt lists the few inside third-party libraries).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sanitized-config.sh
export ASAN_OPTIONS="halt_on_error=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$(pwd)/scripts/lsan-suppressions.txt"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

labels=unit
given=()
arguments=("$@")
for ((i = 0; i < ${#arguments[@]}; i++)); do
  [[ ${arguments[i]} == -L ]] && labels=${arguments[i + 1]:-} && given=(yes)
done
targets=()
for label in unit x11 e2e; do
  [[ $label =~ ^($labels)$ ]] && targets+=("quillmoth_${label}_tests")
done
((${#targets[@]})) || { echo "no test label matches: $labels"; exit 1; }
export BUILD_TARGETS="${targets[*]}"
((${#given[@]})) || set -- -L "$labels" "$@"
exec scripts/test.sh "$@"

#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and runs the
# unit and X11 tests from there (other ctest arguments may follow, e.g. -R, or -L e2e). The first
# error ends the test program that met it, which fails that test. Leaks are not reported: Qt and the
# GL stack keep allocations until exit on purpose.
set -euo pipefail
cd "$(dirname "$0")/.."
export BUILD_DIR=build-asan CMAKE_OPTIONS="-DQUILLMOTH_SANITIZE=ON"
export ASAN_OPTIONS="detect_leaks=0:halt_on_error=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
labels=(-L 'unit|x11')
for argument in "$@"; do
  [[ "$argument" == -L ]] && labels=()
done
exec scripts/test.sh "${labels[@]}" "$@"

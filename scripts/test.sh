#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test, side by side: each in a session of its own
# (tests/support/own-session.sh: its own HOME, session bus and, for X11 and end-to-end tests, Xvfb
# with openbox). Nothing is shared with the desktop or with another run: the displays, the buses and
# the fake service's ports are free ones. BUILD_DIR names another build folder (see build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=$root/${BUILD_DIR:-build}
scripts/install-deps.sh
CMAKE_OPTIONS="${CMAKE_OPTIONS:-} -DQUILLMOTH_PROGRAM_ONLY=OFF" scripts/build.sh

scratch=$(mktemp -d)
# Temporary files (the tests' screenshots among them) in a folder of the run's own; the screenshots
# are kept in build/artefacts/screenshots/.
export TMPDIR=$scratch/tmp
mkdir -p "$TMPDIR"
# The same locale whatever the user's: the tests' programs (xterm among them) read text as UTF-8.
unset LANGUAGE "${!LC_@}"
export LANG=C.UTF-8
cleanup() {
  if [[ -d $build ]]; then
    mkdir -p "$build/artefacts/screenshots"
    find "$TMPDIR" -maxdepth 1 -name '*.png' -exec cp {} "$build/artefacts/screenshots/" \;
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT

status=0
cd "$build"
# Half the processors by default: the end-to-end tests drive real programs (browsers, an office suite,
# GTK editors), whose answers slow down on a machine that is full.
ctest --output-on-failure --parallel "${TEST_JOBS:-$((($(nproc) + 1) / 2))}" "$@" || status=$?
exit $status

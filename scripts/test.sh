#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit tests on Qt's offscreen platform, X11
# and end-to-end tests on a private Xvfb with openbox, all inside a private D-Bus session and HOME.
# BUILD_DIR names another build folder (see build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/install-deps.sh
scripts/build.sh

scratch=$(mktemp -d)
export HOME=$scratch/home XDG_RUNTIME_DIR=$scratch/runtime XDG_CONFIG_HOME=$scratch/home/.config
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# Xvfb picks a free display itself: runs started side by side never share one.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
cleanup() {
  kill "${wm_pid:-}" "$xvfb_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
for _ in $(seq 100); do [[ -s $scratch/display ]] && break; sleep 0.1; done
[[ -s $scratch/display ]] || { echo "Xvfb did not start"; cat "$scratch/xvfb.log"; exit 1; }
export DISPLAY=:$(head -1 "$scratch/display")
openbox >"$scratch/openbox.log" 2>&1 &
wm_pid=$!
# Windows mapped before openbox manages the screen stay unmanaged: wait for its check window.
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done

dbus-run-session -- ctest --test-dir "$root/${BUILD_DIR:-build}" --output-on-failure --parallel "${TEST_JOBS:-$(nproc)}" "$@"

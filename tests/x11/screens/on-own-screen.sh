#!/usr/bin/env bash
# Runs a test program on an X server of its own whose screen is WIDTHxHEIGHT, with openbox managing
# it: the sizes of laptop screens, which the test script's server does not have.
# Usage: on-own-screen.sh WIDTHxHEIGHT program [arguments...]
set -euo pipefail
size=$1
shift
scratch=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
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
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
"$@"

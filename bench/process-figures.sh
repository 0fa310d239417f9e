#!/usr/bin/env bash
# Starts the program on a private Xvfb with openbox, a session bus and an empty HOME (onboarding done),
# and prints its process figures as medians: exec -> idle, PSS 10 s after exec, context switches over
# 30 idle seconds, and mouse-up -> bar mapped over drag-selects in xterm, a GTK editor (Mousepad) and
# the Qt program of the X11 tests.
# With --floors, sets it against the floor programs of bench/floor/ instead, started in turn with it
# run after run: prints the medians of mouse-up -> bar in xterm (against the Xlib bar), exec -> idle and
# unique resident memory (against the Qt tray program) and their ratios.
#   bench/process-figures.sh [--floors] [PROGRAM] [RUNS] [DRAGS_PER_RUN]
# PROGRAM defaults to build/bin/quillmothai; build first (scripts/build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
floors=()
if [[ "${1:-}" == "--floors" ]]; then
  floors=(--floors)
  shift
fi
program=$(realpath "${1:-build/bin/quillmothai}")
runs=${2:-$([[ ${#floors[@]} -gt 0 ]] && echo 7 || echo 5)}
drags=${3:-9}

scratch=$(mktemp -d)
export HOME=$scratch/home XDG_RUNTIME_DIR=$scratch/runtime XDG_CONFIG_HOME=$scratch/home/.config
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/QuillmothAI" && chmod 700 "$XDG_RUNTIME_DIR"
echo '{"hasCompletedOnboarding": true}' >"$XDG_CONFIG_HOME/QuillmothAI/settings.json"
unset QT_QPA_PLATFORM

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
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done

if [[ ${#floors[@]} -gt 0 ]]; then
  dbus-run-session -- "$root/build/bin/bench_process_figures" --floors "$program" "$root/build/bin/floor_xlib_bar" \
    "$root/build/bin/floor_qt_tray" "$runs" "$drags"
else
  dbus-run-session -- "$root/build/bin/bench_process_figures" "$program" "$runs" "$drags"
fi

#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit tests on Qt's offscreen platform, X11
# and end-to-end tests on a private Xvfb with openbox, all inside a private D-Bus session and HOME.
# Nothing is shared with the desktop or with another run: the display, the bus and the fake
# service's port are free ones. BUILD_DIR names another build folder (see build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=$root/${BUILD_DIR:-build}
scripts/install-deps.sh
scripts/build.sh

scratch=$(mktemp -d)
# Temporary files (the tests' screenshots among them) in a folder of the run's own; the screenshots
# are kept in build/artefacts/screenshots/.
export HOME=$scratch/home XDG_RUNTIME_DIR=$scratch/runtime XDG_CONFIG_HOME=$scratch/home/.config TMPDIR=$scratch/tmp
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$TMPDIR" "$scratch/logs" && chmod 700 "$XDG_RUNTIME_DIR"
logs=$scratch/logs
# The same locale whatever the user's: the tests' programs (xterm among them) read text as UTF-8.
unset LANGUAGE "${!LC_@}"
export LANG=C.UTF-8
status=1
cleanup() {
  # The bus first: what it started talks to the X server, and would complain of losing it.
  kill "${bus_pid:-}" 2>/dev/null || true
  wait "${bus_pid:-}" 2>/dev/null || true
  kill "${wm_pid:-}" 2>/dev/null || true
  wait "${wm_pid:-}" 2>/dev/null || true
  kill "${xvfb_pid:-}" 2>/dev/null || true
  wait "${xvfb_pid:-}" 2>/dev/null || true
  if [[ -d $build ]]; then
    mkdir -p "$build/artefacts/screenshots"
    find "$TMPDIR" -maxdepth 1 -name '*.png' -exec cp {} "$build/artefacts/screenshots/" \;
  fi
  if [[ $status -ne 0 && -d $build ]]; then
    mkdir -p "$build/Testing/Temporary/session"
    cp "$logs"/* "$build/Testing/Temporary/session/" 2>/dev/null || true
    echo "Logs of the X server, the window manager and the session bus: $build/Testing/Temporary/session/"
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT

# Xvfb picks a free display itself: runs started side by side never share one.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$scratch/display" >"$logs/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $scratch/display ]] && break; sleep 0.1; done
[[ -s $scratch/display ]] || { echo "Xvfb did not start"; cat "$logs/xvfb.log"; exit 1; }
export DISPLAY=:$(head -1 "$scratch/display")
openbox >"$logs/openbox.log" 2>&1 &
wm_pid=$!
# Windows mapped before openbox manages the screen stay unmanaged: wait for its check window.
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done

# The session bus starts only the services the tests provide: the accessibility bus, which a desktop
# session has, and nothing else installed on the machine (a notification daemon, say).
mkdir -p "$scratch/services"
for service in /usr/share/dbus-1/services/org.a11y.Bus.service; do
  [[ -f $service ]] && cp "$service" "$scratch/services/"
done
cat >"$scratch/session.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:dir=$XDG_RUNTIME_DIR</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$scratch/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
dbus-daemon --config-file="$scratch/session.conf" --nofork --print-address=3 3>"$scratch/bus" >"$logs/bus.log" 2>&1 &
bus_pid=$!
for _ in $(seq 100); do [[ -s $scratch/bus ]] && break; sleep 0.1; done
[[ -s $scratch/bus ]] || { echo "dbus-daemon did not start"; cat "$logs/bus.log"; exit 1; }
DBUS_SESSION_BUS_ADDRESS=$(head -1 "$scratch/bus")
export DBUS_SESSION_BUS_ADDRESS

status=0
cd "$build"
ctest --output-on-failure --parallel "${TEST_JOBS:-$(nproc)}" "$@" || status=$?
exit $status

#!/usr/bin/env bash
# Runs one test program in a session of its own: its own HOME and runtime folder, its own session bus
# that starts only the accessibility bus (nothing installed on the machine, a notification daemon
# say), and, with --display, its own Xvfb managed by openbox. Tests run side by side this way without
# sharing a pointer, a focus, a clipboard or a settings file. The logs of the X server, the window
# manager and the bus are printed only when the program fails.
# Usage: own-session.sh [--display [WIDTHxHEIGHT]] program [arguments...]
set -uo pipefail
display=
if [[ ${1:-} == --display ]]; then
  shift
  display=1920x1080
  [[ ${1:-} =~ ^[0-9]+x[0-9]+$ ]] && display=$1 && shift
fi

scratch=$(mktemp -d)
logs=$scratch/logs
export HOME=$scratch/home XDG_RUNTIME_DIR=$scratch/runtime XDG_CONFIG_HOME=$scratch/home/.config
unset XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME AT_SPI_BUS_ADDRESS
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$logs" "$scratch/services" && chmod 700 "$XDG_RUNTIME_DIR"

cleanup() {
  # The bus first: what it started talks to the X server, and would complain of losing it.
  for pid in "${bus_pid:-}" "${wm_pid:-}" "${xvfb_pid:-}"; do
    [[ -n $pid ]] || continue
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
  echo "$1" >&2
  cat "$logs"/* >&2 2>/dev/null
  exit 1
}

if [[ -n $display ]]; then
  # Xvfb picks a free display itself. A display another run was just leaving may be taken and then not
  # answer: a server that does not answer gives way to a new one, twice.
  answers() { for _ in $(seq 200); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.05; done; return 1; }
  for attempt in 1 2 3; do
    rm -f "$scratch/display"
    Xvfb -displayfd 3 -screen 0 "${display}x24" -nolisten tcp 3>"$scratch/display" >>"$logs/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 200); do [[ -s $scratch/display ]] && break; sleep 0.05; done
    [[ -s $scratch/display ]] || fail "Xvfb did not start"
    export DISPLAY=:$(head -1 "$scratch/display")
    answers && break
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    ((attempt < 3)) || fail "Xvfb does not answer on $DISPLAY"
  done
  # Windows mapped before openbox manages the screen stay unmanaged: wait for its check window. On a
  # loaded machine openbox has been seen to give up on the display: it gets one more try.
  managed() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
  for _ in 1 2; do
    openbox >>"$logs/openbox.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 400); do
      managed || ! kill -0 "$wm_pid" 2>/dev/null && break
      sleep 0.05
    done
    kill -0 "$wm_pid" 2>/dev/null && break
  done
  managed || fail "openbox does not manage $DISPLAY"
fi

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
for _ in $(seq 200); do [[ -s $scratch/bus ]] && break; sleep 0.05; done
[[ -s $scratch/bus ]] || fail "dbus-daemon did not start"
DBUS_SESSION_BUS_ADDRESS=$(head -1 "$scratch/bus")
export DBUS_SESSION_BUS_ADDRESS

# In the background, so that a stop asked of this script (CTest's time-out) reaches the test too.
"$@" &
test_pid=$!
trap 'kill "$test_pid" 2>/dev/null' TERM INT
wait "$test_pid"
status=$?
# A signal ends the first wait early: wait for the test itself.
kill -0 "$test_pid" 2>/dev/null && { wait "$test_pid"; status=$?; }
if [[ $status -ne 0 ]]; then
  for log in "$logs"/*; do
    [[ -s $log ]] && { echo "--- $(basename "$log")"; cat "$log"; } >&2
  done
fi
exit $status

#!/usr/bin/env bash
# Runs the real-window suite of a build (the ctest label "realwindow") on an Xvfb display of its
# own: first with no window manager, then under openbox. Stops what it started, even on failure;
# fails when a case fails in either run.
#   scripts/realwindow.sh [build folder] [more ctest arguments, e.g. -R Wheel]
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-asan}
shift $(( $# > 0 ? 1 : 0 ))
out="$build/test-output/realwindow"
mkdir -p "$out"
for tool in Xvfb xdotool xclip xdpyinfo xprop openbox; do
  command -v "$tool" >/dev/null || { echo "realwindow: $tool is missing (scripts/setup-deps.sh installs it)" >&2; exit 1; }
done

# The demo as a user gets it (scripts/demo.sh's build, not a test build), for the cases that
# drive the shipped program.
if [ -z "${VELMORA_SHIPPED_DEMO:-}" ]; then
  if command -v ccache >/dev/null 2>&1; then
    export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
  fi
  bash scripts/demo.sh --build > "$out/shipped-build.log" 2>&1 ||
    { echo "realwindow: the demo did not build (see $out/shipped-build.log)" >&2; exit 1; }
  export VELMORA_SHIPPED_DEMO="$PWD/build-release/demo/velmora-demo"
  export VELMORA_SHIPPED_SAMPLE="$PWD/build-release/demo/velmora-demo-sample"
fi

xvfb_pid="" wm_pid="" display=""
stop_wm() {
  if [ -n "$wm_pid" ]; then kill "$wm_pid" 2>/dev/null; wait "$wm_pid" 2>/dev/null; fi
  wm_pid=""
}
stop_all() {
  stop_wm
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
  xvfb_pid=""
}
trap stop_all EXIT
trap 'exit 130' INT TERM

# Polls `$@` every 50 ms for up to 5 s.
wait_until() {
  for _ in $(seq 100); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}
ours() {  # the display answers, and its lock names the server started here
  [ -e "/tmp/.X$1-lock" ] && [ "$(tr -d ' \n' < "/tmp/.X$1-lock")" = "$xvfb_pid" ] &&
    xdpyinfo -display ":$1" >/dev/null 2>&1
}

# The first display number from :90 up that nobody uses.
for n in $(seq 90 250); do
  { [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; } && continue
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -noreset > "$out/xvfb.log" 2>&1 &
  xvfb_pid=$!
  if wait_until ours "$n"; then display=":$n"; break; fi
  kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; xvfb_pid=""
done
[ -n "$display" ] || { echo "realwindow: could not start Xvfb" >&2; exit 1; }
export DISPLAY="$display" VELMORA_REALWINDOW_DISPLAY="$display"
echo "realwindow: Xvfb on $display"

status=0
run() {
  local wm=$1
  shift
  echo "realwindow: window manager: $wm"
  # FIXME: a key typed through X is now and then lost while windows come and go (seen under
  # openbox: the bell case and the 200 viewer openings, about one run in four); until its cause is
  # found a case that fails runs once more, and its first failure stays in the log.
  VELMORA_REALWINDOW_WM="$wm" ctest --test-dir "$build" -L realwindow --output-on-failure \
    --repeat until-pass:2 "$@" || status=1
}
run none "$@"

openbox --sm-disable > "$out/openbox.log" 2>&1 &
wm_pid=$!
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
if wait_until wm_running; then
  run openbox "$@"
else
  echo "realwindow: openbox did not start" >&2
  status=1
fi
stop_all
exit $status

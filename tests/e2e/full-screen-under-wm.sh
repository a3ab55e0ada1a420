#!/bin/sh
# The real program on the demo game under a window manager (openbox on Xvfb). Set to full
# screen ("SMode" 1), it shows full screen in every start and keeps the setting. The tool
# bar's window button gives the fixed-size window and "SMode" 0; the settings screen goes
# back to full screen; the desktop ending full screen counts as the player leaving it.
# Usage: full-screen-under-wm.sh QRL GAME_DIR [STARTS]. Exits 77 (skipped) without openbox,
# xvfb-run or xdotool.
set -eu
for tool in openbox xvfb-run xdotool xwininfo; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is missing: skipped"
    exit 77
  fi
done

if [ "${1:-}" != --on-display ]; then
  if [ ! -e "$2/zv_data.qrl" ]; then
    echo "the demo game is not built: skipped"
    exit 77
  fi
  WORK=$(mktemp -d)
  trap 'rm -rf "$WORK"' EXIT
  mkdir -p "$WORK/game" "$WORK/cfg/qrl" "$WORK/rt"
  chmod 700 "$WORK/rt"
  find "$2" -maxdepth 1 -type f -exec cp {} "$WORK/game/" \;
  cp "$1" "$WORK/game/qrl"  # the engine plays the archives beside it
  # A desktop key that ends full screen, as the player's desktop would.
  cat >"$WORK/rc.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <keyboard><keybind key="W-F11"><action name="ToggleFullscreen"/></keybind></keyboard>
</openbox_config>
EOF
  xvfb-run -a -s "-screen 0 1024x768x24" sh "$0" --on-display "$WORK" "${3:-5}"
  exit
fi

WORK=$2 STARTS=$3
INI=$WORK/cfg/qrl/registry.ini
export XDG_CONFIG_HOME="$WORK/cfg" XDG_RUNTIME_DIR="$WORK/rt" SDL_AUDIODRIVER=dummy
export QT_QPA_PLATFORM=xcb
P='' WM=''
stop() {
  if [ -n "$P" ]; then
    kill "$P" 2>/dev/null || true
    wait "$P" 2>/dev/null || true
  fi
  P=''
}
trap 'stop; if [ -n "$WM" ]; then kill "$WM"; fi' EXIT

# Polls a condition for up to 20 s.
within() {
  n=0
  until eval "$1"; do
    n=$((n + 1))
    [ $n -gt 200 ] && return 1
    sleep 0.1
  done
}
# The main window when it is mapped (tool tips are smaller), and its size.
window() {
  for w in $(xdotool search --onlyvisible --pid "$P" 2>/dev/null); do
    case $(size "$w") in [89][0-9][0-9]x* | 1[0-9][0-9][0-9]x*) echo "$w" && return ;; esac
  done
}
size() { xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: //p'; }
# Where the inside of the window is on the screen.
place() { xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } END { print x "," y }'; }
smode() { sed -n 's/^SMode=//p' "$INI"; }
shows() { w=$(window) && [ -n "$w" ] && [ "$(size "$w")" = "$1" ]; }
full_screen() { shows 1024x768 && [ "$(smode)" = 1 ]; }
windowed() { w=$(window) && [ -n "$w" ] && size "$w" | grep -q '^800x6' && [ "$(smode)" = 0 ]; }
state() { echo "window ${w:-none} $(size "${w:-0}" 2>/dev/null), SMode $(smode)"; }
fail() {
  echo "FAIL: $* ($(state))"
  exit 1
}
# A click at a point of the 800x600 picture of the window (below its menu bar).
click() {
  w=$(window)
  menu=$(($(size "$w" | cut -dx -f2) - 600))
  xdotool mousemove --window "$w" "$1" $(($2 + menu)) sleep 0.3 click 1 sleep 0.5
}

openbox --config-file "$WORK/rc.xml" --startup "touch $WORK/wm-ready" >/dev/null 2>&1 &
WM=$!
within '[ -e "$WORK/wm-ready" ]' || fail "openbox did not start"

cd "$WORK/game"
i=1
while [ $i -le "$STARTS" ]; do
  stop
  printf '%s\n' '[Software\QrlDemo\demo]' 'SMode=1' >"$INI"
  ./qrl >"$WORK/qrl.log" 2>&1 &
  P=$!
  within full_screen || fail "start $i: not shown full screen"
  # The window manager's late answers to the first map come within this.
  sleep 1
  full_screen || fail "start $i: full screen ended by itself"
  i=$((i + 1))
done

# The tool bar comes with the pointer at the top edge; its window button leaves.
within 'xdotool mousemove 300 5 sleep 0.2 mousemove 300 8 sleep 0.3 click 1 sleep 0.3; windowed' ||
  fail "the window button did not give the window"
xdotool windowsize "$(window)" 1000 700 sleep 0.5
size "$(window)" | grep -q '^800x6' || fail "the window took another size"

first=$(place "$(window)")

# The settings screen: its full-screen choice, then close.
settings_full_screen() {
  click 738 561
  click 389 107
  click 719 548
  within full_screen || fail "the settings did not go back to full screen"
  sleep 1  # the window manager takes the window full screen (else the key would do it)
}
settings_full_screen
xdotool key super+F11
within windowed || fail "the desktop ending full screen did not give the window"
# Each way back from full screen puts the window where it was, to the pixel.
sleep 0.5
[ "$(place "$(window)")" = "$first" ] || fail "the window moved from $first to $(place "$(window)")"
for trip in 1 2; do
  settings_full_screen
  within 'xdotool mousemove 300 5 sleep 0.2 mousemove 300 8 sleep 0.3 click 1 sleep 0.3; windowed' ||
    fail "round trip $trip: the window button did not give the window"
  sleep 0.5
  [ "$(place "$(window)")" = "$first" ] ||
    fail "round trip $trip: the window moved from $first to $(place "$(window)")"
done
echo "ok: $STARTS starts full screen; window button, settings and desktop switch; the window keeps its place"

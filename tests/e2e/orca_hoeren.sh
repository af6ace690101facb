#!/usr/bin/env bash
# What the screen reader Orca says about a program driven by keys, headless: Xvfb, a private
# D-Bus session bus, the AT-SPI bus, speech-dispatcher with its dummy output module (no sound
# device) and Orca itself; Orca's speech is read from its own debug file ("SPEECH OUTPUT").
#
#   eval "$(orca_hoeren.sh start)"      starts all of it (about 2 s); prints export lines for
#                                       DISPLAY, DBUS_SESSION_BUS_ADDRESS and the Qt switches
#   orca_hoeren.sh programm CMD [ARG]   starts CMD (in the current folder) with accessibility on,
#                                       waits for its first visible window, gives it the keyboard
#                                       focus, waits until Orca is quiet; prints the window id
#   orca_hoeren.sh tasten KEY...        sends keys (xdotool names: Down Return Escape Tab ctrl+s);
#                                       before each one, focuses the program's window again if
#                                       the focus is on no window of the program; then waits
#                                       until Orca is quiet
#   orca_hoeren.sh fokus [WINDOW]       gives the keyboard focus to WINDOW (default: the
#                                       program's first window) and waits until Orca is quiet
#   orca_hoeren.sh marke                sets the mark: "gesagt" lists what is spoken after it
#   orca_hoeren.sh gesagt               waits until Orca is quiet and prints each utterance
#                                       spoken since the mark (since start without one), one a
#                                       line; a line break inside an utterance is written \n
#   orca_hoeren.sh hoere KEY...         marke, tasten KEY..., gesagt: what the keys make Orca say
#   orca_hoeren.sh stop                 ends everything started here, by process id (also what
#                                       the program started itself), and removes the run folder
# English names: start, run, keys, focus, mark, said, hear, stop.
#
# ORCA_HOEREN_DIR  run folder (default: orca-hoeren in $TMPDIR or /tmp); one run per folder.
# ORCA_SPRACHE     Orca's language (default de: German role names and messages).
# ORCA_STILLE      tenths of a second without Orca activity that count as quiet (default 5).
# ORCA_WARTEN      seconds to wait for another Orca of the same user to end (default 300): Orca
#                  refuses to start while one runs anywhere on the machine.
set -uo pipefail
HIER=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
D=${ORCA_HOEREN_DIR:-${TMPDIR:-/tmp}/orca-hoeren}
D=$(realpath -m "$D")

fehler() { echo "orca-hoeren: $*" >&2; exit 1; }

warte() {  # warte SEKUNDEN BEDINGUNG: polls the condition every 0.1 s
  local i
  for ((i = 0; i < $1 * 10; i++)); do eval "$2" && return 0; sleep 0.1; done
  return 1
}

lade() {
  [ -f "$D/umgebung" ] || fehler "not started (no $D/umgebung)"
  set -a
  # shellcheck disable=SC1091
  . "$D/umgebung"
  set +a
}

# Orca is quiet when its debug file has not grown for half a second (it logs every event it
# handles); gives up after 10 s.
ruhig() {
  local vorher=-1 jetzt stille=0 i
  for ((i = 0; i < 100; i++)); do
    jetzt=$(stat -c %s "$D/orca.log" 2>/dev/null || echo 0)
    if [ "$jetzt" = "$vorher" ]; then
      stille=$((stille + 1))
      [ $stille -ge "${ORCA_STILLE:-5}" ] && return 0
    else
      stille=0
      vorher=$jetzt
    fi
    sleep 0.1
  done
  return 0
}

lebt() {  # alive and not a zombie
  local s
  s=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
  [[ $s != Z* ]]
}

unser() {  # the process carries the mark of this run in its environment
  grep -qzxF "ORCA_HOEREN_LAUF=$D" "/proc/$1/environ" 2>/dev/null
}

beende() {  # beende PID...: TERM, up to 2 s, then KILL; only processes of this run
  local p offen=() i
  for p in "$@"; do
    [ -n "$p" ] && [ "$p" != $$ ] && lebt "$p" && unser "$p" && kill "$p" 2>/dev/null && offen+=("$p")
  done
  for ((i = 0; i < 20; i++)); do
    local rest=()
    for p in "${offen[@]}"; do lebt "$p" && rest+=("$p"); done
    offen=("${rest[@]}")
    [ ${#offen[@]} -eq 0 ] && return 0
    sleep 0.1
  done
  kill -KILL "${offen[@]}" 2>/dev/null
  return 0
}

start() {
  [ -e "$D" ] && fehler "$D exists: run 'stop' first"
  # Orca itself refuses to start while any other process of this user is named orca (pgrep -x
  # orca), even a dead one not yet reaped: it is waited for, a live one (another run on the
  # machine, e.g. a second test suite) up to ORCA_WARTEN seconds (default 300), a zombie 6 s.
  local i p alle lebende="" zombies=0
  for ((i = 0; i < ${ORCA_WARTEN:-300} * 10; i++)); do
    lebende=""
    alle=$(pgrep -u "$(id -u)" -x orca)
    [ -z "$alle" ] && break
    for p in $alle; do lebt "$p" && lebende+="$p "; done
    if [ -z "$lebende" ]; then
      zombies=$((zombies + 1))
      [ $zombies -ge 60 ] && break
    fi
    sleep 0.1
  done
  [ -n "${lebende:-}" ] && fehler "another Orca of this user runs: pid $lebende"
  mkdir -p "$D"/home "$D"/xdg "$D"/prefs "$D"/spd || fehler "cannot create $D"
  chmod 700 "$D/xdg"
  cp "$HIER"/orca/user-settings.conf "$HIER"/orca/orca-customizations.py "$D/prefs/" \
    || fehler "missing $HIER/orca"
  export ORCA_HOEREN_LAUF=$D HOME=$D/home XDG_RUNTIME_DIR=$D/xdg XDG_CONFIG_HOME=$D/home/.config \
    XDG_DATA_HOME=$D/home/.local/share XDG_CACHE_HOME=$D/home/.cache
  unset AT_SPI_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER SPEECHD_ADDRESS

  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$D/display" >"$D/xvfb.log" 2>&1 &
  echo $! >"$D/pid.xvfb"
  warte 10 '[ -s "$D/display" ]' || { stop; fehler "Xvfb does not start"; }
  DISPLAY=":$(cat "$D/display")"
  export DISPLAY
  setxkbmap de 2>/dev/null || true

  dbus-daemon --session --nofork --print-address=3 3>"$D/bus" >"$D/dbus.log" 2>&1 &
  echo $! >"$D/pid.dbus"
  warte 10 '[ -s "$D/bus" ]' || { stop; fehler "dbus-daemon does not start"; }
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$D/bus")
  export DBUS_SESSION_BUS_ADDRESS

  /usr/libexec/at-spi-bus-launcher --launch-immediately --a11y=1 >"$D/atspi.log" 2>&1 &
  echo $! >"$D/pid.atspi"
  gdbus wait --session --timeout 10 org.a11y.Bus >/dev/null 2>&1 || { stop; fehler "no AT-SPI bus"; }

  speech-dispatcher -s -t 0 -C "$HIER/orca" -S "$D/speechd.sock" -P "$D/spd/pid" -L "$D/spd" \
    >"$D/spd/ausgabe.log" 2>&1 &
  echo $! >"$D/pid.spd"
  warte 10 '[ -S "$D/speechd.sock" ]' || { stop; fehler "speech-dispatcher does not start: $(cat "$D/spd/ausgabe.log")"; }
  export SPEECHD_ADDRESS=unix_socket:$D/speechd.sock

  LANGUAGE=${ORCA_SPRACHE:-de} orca -u "$D/prefs" --debug-file "$D/orca.log" >"$D/orca.aus" 2>&1 &
  local orca=$!
  echo $orca >"$D/pid.orca"
  # Orca has registered its listeners and spoken "Bildschirmleser an." when it starts its loop.
  warte 18 'grep -q "ORCA: Starting ATSPI registry" "$D/orca.log" 2>/dev/null || ! lebt $orca'
  grep -q "ORCA: Starting ATSPI registry" "$D/orca.log" 2>/dev/null \
    || { cat "$D/orca.aus" >&2; stop; fehler "Orca does not start"; }
  ruhig

  cat >"$D/umgebung" <<EOF
DISPLAY=$DISPLAY
DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS
SPEECHD_ADDRESS=$SPEECHD_ADDRESS
HOME=$HOME
XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR
XDG_CONFIG_HOME=$XDG_CONFIG_HOME
XDG_DATA_HOME=$XDG_DATA_HOME
XDG_CACHE_HOME=$XDG_CACHE_HOME
EOF
  stat -c %s "$D/orca.log" >"$D/marke"
  printf 'export DISPLAY=%q DBUS_SESSION_BUS_ADDRESS=%q ORCA_HOEREN_DIR=%q\n' \
    "$DISPLAY" "$DBUS_SESSION_BUS_ADDRESS" "$D"
  echo "export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0"
  echo "unset AT_SPI_BUS_ADDRESS"
}

fokus() {  # fokus WINDOW: X input focus (there is no window manager), then Orca settles
  timeout 5 xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1" 2>/dev/null
}

programm() {
  [ $# -ge 1 ] || fehler "usage: programm CMD [ARG...]"
  lade
  export ORCA_HOEREN_LAUF=$D QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
  unset AT_SPI_BUS_ADDRESS
  "$@" >>"$D/programm.log" 2>&1 &
  local pid=$! w=""
  echo "$pid" >>"$D/pid.programm"
  warte 20 'w=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n1); [ -n "$w" ] || ! lebt "$pid"'
  [ -n "$w" ] || fehler "$1 shows no window (ended: $(lebt "$pid" && echo no || echo yes)); see $D/programm.log"
  echo "$w" >"$D/fenster"
  fokus "$w"
  ruhig
  echo "$w"
}

fokus_befehl() {
  lade
  local w=${1:-$(cat "$D/fenster" 2>/dev/null)}
  [ -n "$w" ] || fehler "no window"
  fokus "$w"
  ruhig
}

tasten() {
  lade
  local w f p k
  w=$(cat "$D/fenster" 2>/dev/null)
  for k in "$@"; do
    if [ -n "$w" ]; then
      # A dialog of the program may hold the focus: only a focus outside the program is moved.
      f=$(xdotool getwindowfocus 2>/dev/null)
      p=$(xdotool getwindowpid "$f" 2>/dev/null)
      grep -qxF -- "${p:-none}" "$D/pid.programm" 2>/dev/null || fokus "$w"
    fi
    xdotool key --clearmodifiers "$k"
    sleep 0.1
  done
  ruhig
}

marke() {
  lade
  ruhig
  stat -c %s "$D/orca.log" >"$D/marke"
}

gesagt() {
  lade
  [ "${1:-}" = --schon-ruhig ] || ruhig
  local ab
  ab=$(cat "$D/marke" 2>/dev/null || echo 0)
  tail -c +$((ab + 1)) "$D/orca.log" | /usr/bin/python3 -c '
import re, sys
text = sys.stdin.buffer.read().decode("utf-8", "replace")
# One entry per time-stamped line; Orca indents the continuation lines of an entry by 18 spaces.
for eintrag in re.split(r"\n(?=\d\d:\d\d:\d\d\.\d{6} - )", text):
    m = re.match(r"\d\d:\d\d:\d\d\.\d{6} - SPEECH OUTPUT: \x27(.*)\x27(?: voice=\w+)? ?(?:\{.*\})?\s*$",
                 eintrag, re.S)
    if m:
        print(m.group(1).replace("\n" + " " * 18, "\n").replace("\n", "\\n"))
'
}

stop() {
  [ -d "$D" ] || return 0
  local n stufe1=() stufe2=()
  for n in programm orca; do [ -f "$D/pid.$n" ] && mapfile -t -O ${#stufe1[@]} stufe1 <"$D/pid.$n"; done
  for n in spd atspi dbus xvfb; do [ -f "$D/pid.$n" ] && mapfile -t -O ${#stufe2[@]} stufe2 <"$D/pid.$n"; done
  # Orca handles TERM only when its main loop wakes up (often not within 2 s: then KILL, which
  # loses nothing here); the program ends alongside.
  [ ${#stufe1[@]} -gt 0 ] && beende "${stufe1[@]}"
  [ ${#stufe2[@]} -gt 0 ] && beende "${stufe2[@]}"
  # What was started from these and lives on by itself (the AT-SPI registry, programs that the
  # program started detached): found by the mark of this run in their environment.
  local p rest=()
  for p in $(grep -lzxF "ORCA_HOEREN_LAUF=$D" /proc/[0-9]*/environ 2>/dev/null); do
    p=${p#/proc/}
    p=${p%/environ}
    [ "$p" != $$ ] && lebt "$p" && rest+=("$p")
  done
  [ ${#rest[@]} -gt 0 ] && beende "${rest[@]}"
  rm -rf "$D"
}

befehl=${1:-}
shift || true
case $befehl in
  start) start ;;
  programm | run) programm "$@" ;;
  tasten | keys) tasten "$@" ;;
  fokus | focus) fokus_befehl "$@" ;;
  marke | mark) marke ;;
  gesagt | said) gesagt ;;
  hoere | hear) marke && tasten "$@" && gesagt --schon-ruhig ;;
  stop) stop ;;
  *) fehler "usage: $0 start|programm CMD...|tasten KEY...|fokus [WINDOW]|marke|gesagt|stop" ;;
esac

# Shared by the tests that run the installed brivolta under a real X server (sourced).

# installieren BUILD ZIEL: brivolta installed into ZIEL with a complete Hauptkonto (automatic
# fetching off); abrufer and kontoset, where the build has none, end at once.
installieren() {
  cmake --install "$1" --prefix "$2" >/dev/null || return 1
  local p
  for p in abrufer kontoset; do [ -e "$2/$p" ] || { printf '#!/bin/sh\n' > "$2/$p"; chmod +x "$2/$p"; }; done
  printf '%s\r\n' smtp.example.de ja erika geheim "Erika Muster" erika@example.de Privat pop.example.de erika \
    geheim alt@example.de nein "F" f@example.de 587 110 nein ja nein > "$2/mail.mkd"
}

# xvfb_starten ORDNER: Xvfb on a free display (noted in ORDNER/display); exports DISPLAY and
# sets xvfb_pid.
xvfb_starten() {
  Xvfb -displayfd 3 -screen 0 1280x800x24 -noreset 3>"$1/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -s "$1/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(cat "$1/display")"
}

# sichtbares_fenster TITELMUSTER: waits up to 10 s for a visible window whose title matches;
# prints its id, or nothing.
sichtbares_fenster() {
  local w=""
  for _ in $(seq 100); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)
    [ -n "$w" ] && break
    sleep 0.1
  done
  echo "$w"
}

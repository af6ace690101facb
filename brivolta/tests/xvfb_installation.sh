# Shared by the Xvfb tests of brivolta (sourced): a fresh installation with a complete
# Hauptkonto that never fetches by itself, a private X server, and waiting for windows.
#   installation_anlegen BUILDORDNER ZIELORDNER    installs and changes into ZIELORDNER
#   xvfb_starten TMPORDNER                         sets DISPLAY and xvfb_pid
#   fenster TITELMUSTER                            prints the id of the visible window (20 s at most)
#   fokus FENSTER                                  gives it the keyboard focus

installation_anlegen() {
  cmake --install "$1" --prefix "$2" >/dev/null || return 1
  cd "$2" || return 1
  for p in abrufer kontoset; do [ -e "$p" ] || { printf '#!/bin/sh\n' > "$p"; chmod +x "$p"; }; done
  printf '%s\r\n' smtp.example.de ja erika geheim "Erika Muster" erika@example.de Privat pop.example.de erika \
    geheim alt@example.de nein "F" f@example.de 587 110 nein ja nein > mail.mkd
}

xvfb_starten() {
  Xvfb -displayfd 3 -screen 0 1280x800x24 -noreset 3>"$1/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$1/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(cat "$1/display")"
}

fenster() {
  local w=""
  for _ in $(seq 200); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  return 1
}

fokus() { timeout 5 xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"; sleep 0.3; }

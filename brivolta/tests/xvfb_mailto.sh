#!/usr/bin/env bash
# A mailto link given to a second start of brivolta under a real X server: the running brivolta
# opens the new mail with the link's fields and the focus in the body; the second start ends
# without a second program, abrufer or window. The new mail is checked through the draft that
# Escape and Enter write.
set -uo pipefail
build="$1"
tmp=$(mktemp -d)
brivolta_pid="" xvfb_pid=""
trap 'kill $brivolta_pid $xvfb_pid 2>/dev/null; rm -rf "$tmp"' EXIT
fehler() { echo "FEHLER: $*"; cat "$tmp/log" 2>/dev/null | tail -20; exit 1; }
cmake --install "$build" --prefix "$tmp/inst" >/dev/null || fehler "Installation"
cd "$tmp/inst"
# abrufer notes each of its starts and ends at once; kontoset is never needed
printf '#!/bin/sh\necho gestartet >> "%s/abrufer.starts"\n' "$tmp" > abrufer
printf '#!/bin/sh\n' > kontoset
chmod +x abrufer kontoset
printf '%s\r\n' smtp.example.de ja erika geheim "Erika Muster" erika@example.de Privat pop.example.de erika \
  geheim alt@example.de nein "F" f@example.de 587 110 nein ja nein > mail.mkd
export XDG_RUNTIME_DIR="$tmp/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"

Xvfb -displayfd 3 -screen 0 1280x800x24 -noreset 3>"$tmp/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$tmp/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$tmp/display")"
./brivolta >"$tmp/log" 2>&1 &
brivolta_pid=$!
win=""
for _ in $(seq 150); do
  win=$(xdotool search --name "^Brivolta - Ihr Mailprogramm$" 2>/dev/null | head -n1)
  [ -n "$win" ] && [ -S brivolta.link ] && break
  sleep 0.1
done
[ -n "$win" ] || fehler "Hauptfenster erscheint nicht"
[ -S brivolta.link ] || fehler "brivolta lauscht nicht auf brivolta.link"
[ "$(stat -c %a brivolta.link)" = 700 ] || fehler "Rechte von brivolta.link: $(stat -c %a brivolta.link)"

# The second start hands the link over and ends by itself.
timeout 20 ./brivolta 'mailto:anna@example.de?subject=Gr%C3%BC%C3%9Fe%20aus%20K%C3%B6ln&body=Zeile%201%0D%0AZeile%202' \
  >"$tmp/log2" 2>&1 || fehler "zweiter Start endet nicht sauber: $(cat "$tmp/log2")"
kill -0 "$brivolta_pid" 2>/dev/null || fehler "das laufende brivolta hat geendet"
[ "$(wc -l < "$tmp/abrufer.starts")" = 1 ] || fehler "abrufer wurde $(wc -l < "$tmp/abrufer.starts")-mal gestartet"
[ "$(xdotool search --onlyvisible --name "^Brivolta - Ihr Mailprogramm$" 2>/dev/null | wc -l)" = 1 ] || fehler "zweites Fenster"

# The new mail has the focus in its body: typed text goes to its start. Escape asks whether to
# keep it as a draft; Enter says yes.
entwurf() { ls Entwürfe/*.eml 2>/dev/null | head -n1; }
# The mail opened while the link was handed over (before the second start could end); key
# presses that follow reach it.
timeout 5 xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
xdotool type --delay 30 "Hallo "
xdotool key Escape
frage=""
for _ in $(seq 100); do
  frage=$(xdotool search --onlyvisible --name "^Abfrage$" 2>/dev/null | head -n1)
  [ -n "$frage" ] && break
  sleep 0.1
done
[ -n "$frage" ] || fehler "keine Entwurfsfrage"
xdotool windowfocus --sync "$frage" 2>/dev/null; xdotool key Return
for _ in $(seq 50); do [ -n "$(entwurf)" ] && break; sleep 0.1; done
[ -n "$(entwurf)" ] || fehler "kein Entwurf geschrieben"
inhalt=$(tr -d '\r' < "$(entwurf)")
erwartet=$(printf 'Entwurf der Mail\nFrom: anna@example.de\nTo: anna@example.de\nSubject: Grüße aus Köln\n\n\n\nHallo Zeile 1\nZeile 2')
[ "$inhalt" = "$erwartet" ] || fehler "Entwurf: $inhalt"

# A link that cannot be read: the running brivolta says so.
timeout 20 ./brivolta 'mailto:anna@example.de?subject=%ZZ' >"$tmp/log3" 2>&1 || fehler "dritter Start endet nicht"
for _ in $(seq 50); do
  meldung=$(xdotool search --onlyvisible --name "^brivolta$" 2>/dev/null | head -n1)
  [ -n "$meldung" ] && break
  sleep 0.1
done
[ -n "$meldung" ] || fehler "keine Meldung zum unlesbaren Link"
xdotool windowfocus --sync "$meldung" 2>/dev/null; xdotool key Return

# Quitting removes the socket.
xdotool windowfocus --sync "$win" key alt+d; sleep 0.3; xdotool key x
for _ in $(seq 50); do kill -0 "$brivolta_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$brivolta_pid" 2>/dev/null && fehler "brivolta endet nicht"
[ -e brivolta.link ] && fehler "brivolta.link bleibt nach dem Ende"
[ "$(wc -l < "$tmp/abrufer.starts")" = 1 ] || fehler "abrufer mehrfach gestartet"
echo "Mail-Link an das laufende brivolta übergeben"

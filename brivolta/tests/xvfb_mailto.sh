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
. "$(dirname "$0")/xvfb_hilfe.sh"
installieren "$build" "$tmp/inst" || fehler "Installation"
cd "$tmp/inst"
# abrufer notes each of its starts and ends at once
printf '#!/bin/sh\necho gestartet >> "%s/abrufer.starts"\n' "$tmp" > abrufer
export XDG_RUNTIME_DIR="$tmp/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
xvfb_starten "$tmp"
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
programme=0
for p in /proc/[0-9]*; do [ "$(readlink "$p/exe" 2>/dev/null)" = "$tmp/inst/brivolta" ] && programme=$((programme + 1)); done
[ "$programme" = 1 ] || fehler "$programme brivolta laufen"

# The new mail has the focus in its body: typed text goes to its start. Escape asks whether to
# keep it as a draft; Enter says yes.
entwurf() { ls Entwürfe/*.eml 2>/dev/null | head -n1; }
# The mail opened while the link was handed over (before the second start could end); key
# presses that follow reach it.
timeout 5 xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
xdotool type --delay 30 "Hallo "
xdotool key Escape
frage=$(sichtbares_fenster "^Abfrage$")
[ -n "$frage" ] || fehler "keine Entwurfsfrage"
xdotool windowfocus --sync "$frage" 2>/dev/null; xdotool key Return
for _ in $(seq 50); do [ -n "$(entwurf)" ] && break; sleep 0.1; done
[ -n "$(entwurf)" ] || fehler "kein Entwurf geschrieben"
inhalt=$(tr -d '\r' < "$(entwurf)")
erwartet=$(printf 'Entwurf der Mail\nFrom: anna@example.de\nTo: anna@example.de\nSubject: Grüße aus Köln\n\n\n\nHallo Zeile 1\nZeile 2')
[ "$inhalt" = "$erwartet" ] || fehler "Entwurf: $inhalt"

# A link that cannot be read: the running brivolta says so.
timeout 20 ./brivolta 'mailto:anna@example.de?subject=%ZZ' >"$tmp/log3" 2>&1 || fehler "dritter Start endet nicht"
meldung=$(sichtbares_fenster "^brivolta$")
[ -n "$meldung" ] || fehler "keine Meldung zum unlesbaren Link"
xdotool windowfocus --sync "$meldung" 2>/dev/null; xdotool key Return

# Quitting removes the socket.
xdotool windowfocus --sync "$win" key alt+d; sleep 0.3; xdotool key x
for _ in $(seq 50); do kill -0 "$brivolta_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$brivolta_pid" 2>/dev/null && fehler "brivolta endet nicht"
[ -e brivolta.link ] && fehler "brivolta.link bleibt nach dem Ende"
[ "$(wc -l < "$tmp/abrufer.starts")" = 1 ] || fehler "abrufer mehrfach gestartet"
echo "Mail-Link an das laufende brivolta übergeben"

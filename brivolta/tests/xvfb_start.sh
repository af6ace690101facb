#!/usr/bin/env bash
# brivolta, installed into a fresh folder with a complete Hauptkonto, opens its main window
# under a real X server, with its German menu.
set -euo pipefail
build="$1"
tmp=$(mktemp -d)
trap 'kill $brivolta_pid $xvfb_pid 2>/dev/null || true; rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/inst" >/dev/null
cd "$tmp/inst"
for p in abrufer kontoset; do [ -e "$p" ] || { printf '#!/bin/sh\n' > "$p"; chmod +x "$p"; }; done
printf '%s\r\n' smtp.example.de ja erika geheim "Erika Muster" erika@example.de Privat pop.example.de erika \
  geheim alt@example.de nein "F" f@example.de 587 110 nein ja nein > mail.mkd

Xvfb -displayfd 3 -screen 0 1280x800x24 -noreset 3>"$tmp/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$tmp/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$tmp/display")"
./brivolta >"$tmp/log" 2>&1 &
brivolta_pid=$!
for _ in $(seq 100); do
  win=$(xdotool search --name "^Brivolta - Ihr Mailprogramm$" 2>/dev/null | head -n1 || true)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "Hauptfenster erscheint nicht"; cat "$tmp/log"; exit 1; }
grep -qx "nein" <(tr -d '\r' < mail.tmp) || { echo "mail.tmp: $(cat mail.tmp)"; exit 1; }
for o in anlagen "Entwürfe" "Gelöschte Mails" Posteingang "Gesendete Mails"; do
  [ -d "$o" ] || { echo "Ordner fehlt: $o"; exit 1; }
done
# Alt+D opens the menu "Datei"; Escape closes it; Alt+D, x quits through "Brivolta beenden".
xdotool windowfocus --sync "$win" key alt+d
sleep 0.3
xdotool key x
for _ in $(seq 50); do kill -0 $brivolta_pid 2>/dev/null || break; sleep 0.1; done
if kill -0 $brivolta_pid 2>/dev/null; then echo "brivolta endet nicht"; exit 1; fi
grep -qx "ende" <(tr -d '\r' < mail.tmp) || { echo "mail.tmp nach Ende: $(cat mail.tmp)"; exit 1; }
echo "Hauptfenster geöffnet und beendet"

#!/usr/bin/env bash
# brivolta, installed into a fresh folder with a complete Hauptkonto, opens its main window
# under a real X server, with its German menu.
set -euo pipefail
build="$1"
tmp=$(mktemp -d)
trap 'kill $brivolta_pid $xvfb_pid 2>/dev/null || true; rm -rf "$tmp"' EXIT
. "$(dirname "$0")/xvfb_hilfe.sh"
installieren "$build" "$tmp/inst"
cd "$tmp/inst"
xvfb_starten "$tmp"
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

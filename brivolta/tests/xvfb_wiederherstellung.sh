#!/usr/bin/env bash
# A mail being written survives a kill: brivolta, installed into a fresh folder, under a real X
# server; a new mail is typed, brivolta is killed with SIGKILL once the recovery file holds the
# last paragraph, and the next start turns it into a draft and says so once.
set -uo pipefail
build="$1"
tmp=$(mktemp -d)
brivolta_pid=""
xvfb_pid=""
aufraeumen() {
  [ -n "$brivolta_pid" ] && kill -9 "$brivolta_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap aufraeumen EXIT
fehler() { echo "FEHLER: $*"; [ -f "$tmp/log" ] && tail -20 "$tmp/log"; exit 1; }

. "$(dirname "$0")/xvfb_hilfe.sh"
installieren "$build" "$tmp/inst" || fehler "Installation"
cd "$tmp/inst"
printf '#!/bin/sh\n' > abrufer  # no fetching here: a fetcher that ends at once
xvfb_starten "$tmp"
fenster() {  # up to 30 s on a loaded machine
  local w
  for _ in 1 2 3; do w=$(sichtbares_fenster "$1"); [ -n "$w" ] && { echo "$w"; return 0; }; done
  return 1
}
fokus() { timeout 5 xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"; sleep 0.3; }

./brivolta >"$tmp/log" 2>&1 &
brivolta_pid=$!
win=$(fenster "^Brivolta - Ihr Mailprogramm$") || fehler "Hauptfenster erscheint nicht"
fokus "$win"
xdotool key alt+d; sleep 0.3; xdotool key n; sleep 0.5          # "&Neue Mail schreiben"
xdotool type --delay 20 "anna@example.de"                        # no space: it opens the address book
xdotool key Tab Tab Tab
xdotool type --delay 20 "Nach dem Absturz"
xdotool key Tab
for i in 1 2 3 4 5 6; do
  xdotool type --delay 10 "Absatz$i mit etwas Text."
  xdotool key Return Return
done

# the recovery file follows a few seconds after the last key
for _ in $(seq 300); do grep -q "Absatz6" mail.wdh 2>/dev/null && break; sleep 0.1; done
grep -q "Absatz6" mail.wdh 2>/dev/null || fehler "keine Wiederherstellungsdatei mit dem letzten Absatz"
[ "$(stat -c %a mail.wdh)" = 600 ] || fehler "mail.wdh hat die Rechte $(stat -c %a mail.wdh)"
kill -9 "$brivolta_pid"
wait "$brivolta_pid" 2>/dev/null
brivolta_pid=""
[ -z "$(ls -A Entwürfe)" ] || fehler "Entwurf schon vor dem nächsten Start"

# the next start: one message, then the main window; the mail is a draft
./brivolta >"$tmp/log" 2>&1 &
brivolta_pid=$!
meldung=$(fenster "^brivolta$") || fehler "keine Meldung beim nächsten Start"
entwurf=$(ls Entwürfe/*.eml 2>/dev/null)
[ "$(echo "$entwurf" | wc -l)" = 1 ] && [ -n "$entwurf" ] || fehler "Entwürfe: $(ls Entwürfe)"
[ ! -e mail.wdh ] || fehler "mail.wdh ist noch da"
head -c 200 "$entwurf" | tr -d '\r' | head -4 | diff - <(printf 'Entwurf der Mail\nFrom: anna@example.de\nTo: anna@example.de\nSubject: Nach dem Absturz\n') \
  || fehler "Kopf des Entwurfs"
for i in 1 2 3 4 5 6; do grep -q "Absatz$i mit etwas Text." "$entwurf" || fehler "Absatz$i fehlt"; done
fokus "$meldung"
xdotool key Return
win=$(fenster "^Brivolta - Ihr Mailprogramm$") || fehler "Hauptfenster nach der Meldung"
fokus "$win"
xdotool key alt+d; sleep 0.3; xdotool key x
for _ in $(seq 100); do kill -0 "$brivolta_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$brivolta_pid" 2>/dev/null && fehler "brivolta endet nicht"
brivolta_pid=""
[ -z "$(ls -A 'Gesendete Mails')" ] || fehler "etwas wurde gesendet"
[ ! -e mail.wdh ] || fehler "mail.wdh nach dem Beenden"
echo "Mail nach kill -9 als Entwurf wiederhergestellt"

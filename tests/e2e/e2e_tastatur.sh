#!/usr/bin/env bash
# A newcomer's first hour, driven only by key presses on the installed programs under a real
# X server: kontoset creates the Hauptkonto, brivolta fetches three mails from Dovecot, opens
# the first, answers it, sends the answer through exim, and ends; abrufer ends with it.
#   e2e_tastatur.sh BUILDORDNER QUELLORDNER
set -uo pipefail
build=$1
quelle=$2
. "$quelle/tests/e2e/a11y_umgebung.sh"
. "$quelle/tests/e2e/installation.sh"
T=$(mktemp -d)
chmod 755 "$T"
aufraeumen() {
  [ -n "${brivolta:-}" ] && kill "$brivolta" 2>/dev/null
  [ -n "${server:-}" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  pkill -f "$T/inst/" 2>/dev/null
  a11y_aufraeumen
  rm -rf "$T"
}
trap aufraeumen EXIT
fehler() { echo "FEHLER: $*"; [ -f "$T/b.log" ] && tail -20 "$T/b.log"; exit 1; }

a11y_start
installation_mit_servern

fenster() {  # waits for a visible window whose title matches, prints its id
  local w=""
  for _ in $(seq 100); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  return 1
}
hoert() {  # what a screen reader reads of the program: its accessible tree
  /usr/bin/python3 "$quelle/tests/e2e/a11y_baum.py" "$1" --warten 10 2>/dev/null
}
warte_auf_text() {  # waits (up to a minute) until the program's tree holds the text
  for _ in $(seq 120); do
    hoert "$1" 2>/dev/null | grep -qF -- "$2" && return 0
    sleep 0.5
  done
  return 1
}
fokus() { timeout 5 xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"; sleep 0.3; }
fokus_ist() {  # the control with the keyboard focus is announced as "role | name" (a pattern)
  local gehoert=""
  for _ in $(seq 20); do
    gehoert=$(/usr/bin/python3 "$quelle/tests/e2e/a11y_baum.py" "$1" --fokus --warten 5 2>/dev/null)
    grep -qxE -- "$2" <<<"$gehoert" && return 0
    sleep 0.3
  done
  fehler "Fokus in $1: gehört wird \"$gehoert\", erwartet \"$2\""
}
tippe() { xdotool type --delay 15 -- "$1"; }

# --- kontoset in a folder without any account ---------------------------------------------
./kontoset >"$T/k.log" 2>&1 &
kontoset=$!
kw=$(fenster '^Kontenfenster$') || fehler "kontoset zeigt kein Fenster"
fokus "$kw"
fokus_ist kontoset "list item \\| mail.mkd < list \\| Name der Konfigurationsdatei wählen"
xdotool key Tab
fokus_ist kontoset "text \\| Postausgangsserver \\(SMTP\\):"
feld() { xdotool key ctrl+a; [ -n "$1" ] && tippe "$1"; xdotool key Tab; }
feld 127.0.0.1; xdotool key Tab                                  # SMTP, authentication stays "ja"
feld "$BENUTZER"; feld "$PASSWORT"; feld "Erika Muster"; feld erika@example.de; feld ""
feld 127.0.0.1; feld "$BENUTZER"; feld "$PASSWORT"; feld ""; xdotool key Tab  # read receipt "ja"
feld ""; feld ""; feld "$SMTP_PORT"; feld "$POP_PORT"
xdotool key ctrl+s
warte_auf_text kontoset "Die Konteneinstellungen wurden gespeichert!" || fehler "kontoset speichert nicht"
xdotool key Return; sleep 0.3
fokus "$kw"; xdotool key Escape
for _ in $(seq 50); do kill -0 "$kontoset" 2>/dev/null || break; sleep 0.1; done
kill -0 "$kontoset" 2>/dev/null && fehler "kontoset endet nicht auf Escape"
[ "$(tr -d '\r' < mail.mkd | sed -n 15,16p | tr '\n' ' ')" = "$SMTP_PORT $POP_PORT " ] || fehler "mail.mkd: $(cat mail.mkd)"

# --- brivolta fetches, reads, answers ------------------------------------------------------
./brivolta >"$T/b.log" 2>&1 &
brivolta=$!
bw=$(fenster '^Brivolta - Ihr Mailprogramm$') || fehler "brivolta zeigt kein Hauptfenster"
fokus "$bw"
fokus_ist brivolta "table cell \\| Der Ordner Posteingang ist leer! < table \\| Nachrichtenfenster"
xdotool key alt+d m
warte_auf_text brivolta "Sie haben 3 neue Nachrichten!" || fehler "kein Abrufergebnis: $(hoert brivolta)"
[ "$(ls Posteingang/*.eml | wc -l)" = 3 ] || fehler "Posteingang: $(ls Posteingang)"
xdotool key Return; sleep 0.5
fokus "$bw"
# The fetch ends with Left, which shows the folder list; Right opens the inbox again.
xdotool key Right; sleep 0.5
fokus_ist brivolta "table cell \\| .*Klaus Becker.*Bitte um Rückmeldung < table \\| Nachrichtenfenster"
baum=$(hoert brivolta)
for absender in "Klaus Becker" "Stadtbibliothek" "Jürgen Müller"; do
  grep -q "table cell | .*$absender" <<<"$baum" || fehler "Liste ohne $absender: $baum"
done
xdotool key Home Return
# Klaus asks for a read receipt, and the account answers such requests by itself.
warte_auf_text brivolta "Eine angeforderte Lesebestätigung wurde versendet!" || fehler "keine Lesebestätigung: $(hoert brivolta)"
xdotool key Return; sleep 0.3
fokus "$bw"
warte_auf_text brivolta "kannst Du mir bis Montag sagen" || fehler "Mail nicht geöffnet: $(hoert brivolta)"
fokus_ist brivolta "text \\| Nachrichtentext"
xdotool key r; sleep 1
tippe "Ja, ich bin dabei."
xdotool key ctrl+Return
for _ in $(seq 60); do hoert brivolta 2>/dev/null | grep -q "^  alert" && break; sleep 0.5; done
hoert brivolta | grep -A3 "^  alert"
# The result box, then the question whether the copy stays: Return answers both (Ja keeps it).
ruhig=0
for _ in $(seq 20); do
  if hoert brivolta 2>/dev/null | grep -q "^  alert"; then
    ruhig=0; xdotool key Return; sleep 0.5
  else
    ruhig=$((ruhig + 1)); [ $ruhig -ge 3 ] && break; sleep 0.3
  fi
done
ls "Gesendete Mails"/*.eml >/dev/null 2>&1 || fehler "keine Kopie im Ordner Gesendete Mails"
mail=""
for _ in $(seq 50); do   # the read receipt came first; the answer follows
  mail=$(grep -l "ich bin dabei" "$MAIL_ORDNER"/new/* 2>/dev/null | head -n1); [ -n "$mail" ] && break; sleep 0.2
done
[ -n "$mail" ] || fehler "der SMTP-Server hat die Antwort nicht erhalten: $(cat "$MAIL_ORDNER"/new/* 2>/dev/null)"
grep -lq "Ihre Mail wurde am" "$MAIL_ORDNER"/new/* || fehler "die Lesebestätigung ist nicht angekommen"
grep -q "^To: .*klaus.becker@example.de" "$mail" || fehler "Empfänger: $(head -30 "$mail")"
grep -q "kannst Du mir bis Montag sagen" "$mail" || fehler "zitierte Mail fehlt: $(cat "$mail")"

# --- Escape ends brivolta, and abrufer with it ---------------------------------------------
fokus "$bw"
for _ in 1 2 3; do
  kill -0 "$brivolta" 2>/dev/null || break
  fokus "$bw"; xdotool key Escape; sleep 0.7
done
kill -0 "$brivolta" 2>/dev/null && fehler "brivolta endet nicht auf Escape"
brivolta=""
for _ in $(seq 30); do pgrep -f "$T/inst/abrufer" >/dev/null || break; sleep 0.1; done
if pgrep -f "$T/inst/abrufer" >/dev/null; then fehler "abrufer läuft 3 Sekunden nach dem Ende noch"; fi
echo "Ende-zu-Ende: Konto angelegt, 3 Mails abgerufen, Antwort gesendet, sauber beendet"

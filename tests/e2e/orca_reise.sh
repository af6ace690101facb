#!/usr/bin/env bash
# What the screen reader Orca says at each step of an ordinary journey through the installed
# programs, driven only by keys: brivolta starts on three mails, the user moves in the list,
# opens a mail, tabs through its header fields, goes back to the list, answers, sends (result
# box and the question whether the copy stays), leaves a new mail (the draft question), fetches
# (result box), looks up an address in the address book, reads the help, opens an input box;
# then kontoset: its first field, one of its validation messages and its help. Orca runs headless (orca_hoeren.sh); Dovecot and exim are real.
#
#   orca_reise.sh BUILDORDNER QUELLORDNER [SCHRITT]
# With SCHRITT (start, liste, oeffnen, kopf, zurueck, anlage, antwort, senden, entwurf,
# rechtschreibung, abruf, adressbuch, hilfe, ordner, fortschritt, grossordner, listensuche, kontoset)
# the journey stops after that step, so a step can be tried again quickly.
set -uo pipefail
build=$1
quelle=$2
bis=${3:-}
H=$quelle/tests/e2e/orca_hoeren.sh
. "$quelle/tests/e2e/installation.sh"
T=$(mktemp -d)
chmod 755 "$T"
export ORCA_HOEREN_DIR=$T/orca
aufraeumen() {
  bash "$H" stop
  [ -n "${server:-}" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$T"
}
trap aufraeumen EXIT
fehler() {
  echo "FEHLER: $*"
  for f in "$ORCA_HOEREN_DIR/programm.log" "$ORCA_HOEREN_DIR/orca.aus"; do
    [ -s "$f" ] && { echo "--- $f"; tail -20 "$f"; }
  done
  exit 1
}

# Orca's utterances since the last mark, once Orca is quiet.
GESAGT=""
gesagt() { GESAGT=$(bash "$H" gesagt); }
# sagt MUSTER [KEY...]: sends the keys (Alt_gehalten+X: X with Alt held down) and waits (up to 30 s) until Orca has said, since the
# keys, a line that matches MUSTER (an extended regular expression, matching the whole line).
sagt() {
  local muster=$1 i k
  shift
  bash "$H" marke
  for k in "$@"; do
    if [[ $k == Alt_gehalten+* ]]; then
      # Alt held while the letter is typed: with Orca listening, xdotool's quick alt+d opens no menu.
      wieder_fokus
      xdotool keydown alt
      sleep 0.2
      xdotool key "${k#Alt_gehalten+}"
      sleep 0.2
      xdotool keyup alt
    else
      bash "$H" tasten "$k"
    fi
  done
  wieder_fokus
  for ((i = 0; i < 60; i++)); do
    gesagt
    grep -qxE -- "$muster" <<<"$GESAGT" && return 0
    sleep 0.5
  done
  fehler "erwartet: \"$muster\"; gesagt: $(tr '\n' '|' <<<"$GESAGT")"
}
# There is no window manager: when a message box closes, the X focus is on no window, and the
# program's window gets it back here as a window manager would give it.
wieder_fokus() {
  local f p
  f=$(xdotool getwindowfocus 2>/dev/null)
  p=$(xdotool getwindowpid "$f" 2>/dev/null)
  grep -qxF -- "${p:-keiner}" "$ORCA_HOEREN_DIR/pid.programm" 2>/dev/null || bash "$H" fokus
}
# danach MUSTER: among what was said since the keys, a line matching MUSTER follows the line
# that the last `sagt` waited for (checked once Orca is quiet).
danach() {
  gesagt
  grep -qxE -- "$1" <<<"$GESAGT" || fehler "erwartet auch: \"$1\"; gesagt: $(tr '\n' '|' <<<"$GESAGT")"
}
# nie MUSTER: nothing said since the keys matches MUSTER.
nie() {
  gesagt
  grep -qxE -- "$1" <<<"$GESAGT" && fehler "gesagt, aber falsch: \"$1\"; gesagt: $(tr '\n' '|' <<<"$GESAGT")"
  return 0
}
# Opens the menu "Datei" (Alt+D), heard on its first item; a key lost under load is pressed again.
menue_datei_oeffnen() {
  local versuch ende
  for versuch in 1 2 3; do
    bash "$H" marke
    wieder_fokus
    xdotool keydown alt; sleep 0.2; xdotool key d; sleep 0.2; xdotool keyup alt
    ende=$((SECONDS + 8))
    while [ $SECONDS -lt $ende ]; do
      gesagt
      grep -qE 'Mails abrufen' <<<"$GESAGT" && return 0
      sleep 0.3
    done
  done
  fehler "das Menü Datei öffnet nicht: $GESAGT"
}
schritt() {
  echo "ok: $1: $(tr '\n' '|' <<<"$GESAGT")"
  [ "$bis" = "$1" ] && exit 0
  return 0
}

# --- a folder of 10,000 mails: heard at once; Ctrl+F and F3 find a mail's line --------------
# "Archiv" holds 10,000 mails made from the demo mails, two of them from a sender that no other
# has; the newest is listed first, so the two come late in the list.
grosser_ordner_anlegen() {
  mkdir -p Archiv
  /usr/bin/python3 - "$quelle/scripts/demo" <<'PY' || fehler "Archiv anlegen"
import os, re, sys
demo = [open(os.path.join(sys.argv[1], f), 'rb').read() for f in sorted(os.listdir(sys.argv[1]))]
for i in range(10000):
    m = demo[i % len(demo)].replace(b'Subject: ', b'Subject: Nr. %d ' % i, 1)
    if i in (700, 300):
        m = re.sub(rb'(?m)^From: [^\r\n]*', b'From: Zacharias Quelle <zq@example.de>', m, count=1)
    # the names grow with i: the list shows Nr. 9999 first
    open('Archiv/2025%02d%02d_%06d_1.eml' % (1 + i // 1000, 1 + i % 1000 // 36, i), 'wb').write(m)
PY
}
# Seconds from the mark (set with the keys) until Orca's first utterance after it.
bis_erstes_wort() {
  local ab zeit
  ab=$(cat "$ORCA_HOEREN_DIR/marke")
  zeit=$(tail -c +$((ab + 1)) "$ORCA_HOEREN_DIR/orca.log" | grep -m1 -oE '^[0-9:.]+ - SPEECH OUTPUT' | cut -d' ' -f1)
  [ -n "$zeit" ] || { echo 999; return; }
  /usr/bin/python3 -c 'import sys
def s(z):
    h, m, x = z.split(":"); return int(h) * 3600 + int(m) * 60 + float(x)
print("%.2f" % ((s(sys.argv[1]) - s(sys.argv[2])) % 86400))' "$zeit" "$1"
}
grosser_ordner() {
  local i taste_zeit dauer
  # From the folder list: Home, then Down until "Archiv" is heard.
  sagt ' *anlagen\.' Home
  for ((i = 0; i < 12; i++)); do
    grep -qxE ' *Archiv\.' <<<"$GESAGT" && break
    GESAGT=$(bash "$H" hoere Down)
  done
  grep -qxE ' *Archiv\.' <<<"$GESAGT" || fehler "Archiv nicht in der Ordnerliste: $GESAGT"
  # Right opens it: its count with the list, then the newest mail, in under two seconds.
  taste_zeit=$(date +%H:%M:%S.%N)
  sagt '.*Nr\. 9999 .*' Right
  danach '.*Archiv 10000 Nachrichten.*'
  danach '.*10000 Zeilen.*'
  dauer=$(bis_erstes_wort "$taste_zeit")
  echo "Archiv mit 10000 Mails: erstes Wort nach $dauer s"
  /usr/bin/python3 -c "import sys; sys.exit(0 if $dauer < 2 else 1)" || fehler "Archiv erst nach $dauer s gehört"
  schritt grossordner

  # Ctrl+F: the input box asks "suche nach"; the line of the first mail from that sender is read.
  sagt '.*suche nach.*' ctrl+f
  bash "$H" tasten q u e l l e
  sagt '.*Zacharias Quelle.*Nr\. 700 .*' Return
  # F3: the next one; then nothing more, said in a message box, and the line stays selected.
  sagt '.*Zacharias Quelle.*Nr\. 300 .*' F3
  sagt '.*Suchbegriff nicht gefunden!.*' F3
  sagt '.*Zacharias Quelle.*Nr\. 300 .*' Return
  schritt listensuche
}

# --- an installation with three mails in the inbox, its account on the local servers ------
installation_mit_servern
konto=(127.0.0.1 ja "$BENUTZER" "$PASSWORT" "Erika Muster" erika@example.de Privat
       127.0.0.1 "$BENUTZER" "$PASSWORT" erika.muster@example.de nein "Erika M." erika.m@example.de
       "$SMTP_PORT" "$POP_PORT" nein nein nein)
printf '%s\r\n' "${konto[@]}" > mail.mkd
chmod 600 mail.mkd
printf '%s\r\n' "klaus.becker@example.de Klaus Becker" > adrbuch.txt
mkdir -p Posteingang
n=0
for m in "$quelle"/scripts/demo/*.eml; do
  n=$((n + 1))
  cp "$m" "Posteingang/2026121$n""_090000_1.eml"
done

grosser_ordner_anlegen

eval "$(bash "$H" start)" || fehler "Orca startet nicht"

# --- brivolta ---------------------------------------------------------------------------------
bash "$H" marke
bash "$H" programm ./brivolta >/dev/null || fehler "brivolta zeigt kein Fenster"
# The window by its name and as a window (not a dialog), then the selected mail's line.
for ((i = 0; i < 40; i++)); do
  gesagt
  grep -qE 'Klaus Becker' <<<"$GESAGT" && break
  sleep 0.5
done
grep -qxE 'Brivolta - Ihr Mailprogramm.*' <<<"$GESAGT" || fehler "Fenstername nicht gesagt: $GESAGT"
grep -qE 'Klaus Becker.*Bitte um Rückmeldung' <<<"$GESAGT" || fehler "Zeile der Mail nicht gesagt: $GESAGT"
nie 'Dialog.*'
schritt start

sagt '.*Stadtbibliothek.*Ihre Ausleihe läuft bald ab.*' Down
schritt liste

# Enter: the message text has the focus, and its first line is read.
sagt '.*Nachrichtentext.*' Return
danach '.*(Ihre Ausleihe|Sehr geehrte|Guten Tag|Liebe).*'
schritt oeffnen

# Down and Up move the caret through the message text line by line, each line heard alone.
sagt '.*die Leihfrist für das Buch.*' Down
nie '.*(Sie können|Sehr geehrte).*'
sagt '.*Sie können es online oder in der Bibliothek verlängern.*' Down
sagt '.*die Leihfrist für das Buch.*' Up
schritt zeilen

# Tab from the message text: the sender list with its line, then the header fields, each with
# its selected text whole (the last character was once cut off).
sagt '.*Stadtbibliothek <info@bibliothek\.example\.de>.*' Tab
sagt 'Freitag, 11\. Dezember 2026 14:30:00 +ausgewählt\.' Tab
sagt 'erika@example\.de ausgewählt\.' Tab
danach 'An: nur lesbar Text\.'
schritt kopf

# Escape: back to the list, on the line of the mail that was open.
sagt '.*Stadtbibliothek.*Ihre Ausleihe läuft bald ab.*' Escape
schritt zurueck

# A text attachment read in place: from the message text Shift+Tab reaches the attachment list;
# Enter shows the text in a window named by its file name, read line by line; Escape returns
# to the list of attachments, Escape again to the message list.
sagt '.*Sommerfest.*' Down
sagt '.*Nachrichtentext.*' Return
sagt '.*Anfahrt\.txt.*' shift+Tab
sagt '.*Anfahrt zum Sommerfest.*' Return
danach 'Anfahrt\.txt.*'
sagt '.*Ab Hauptbahnhof mit der Linie 5.*' Down
sagt '.*Anfahrt\.txt.*' Escape
sagt '.*Klaus Becker.*' Escape
sagt '.*Stadtbibliothek.*Ihre Ausleihe läuft bald ab.*' Down
schritt anlage

# R on an open mail: the focus stays in the message text, which is now editable and announced
# again so (its caret stays at the start of the quote, on the empty first line, which Orca does
# not read when it presents a field); nothing else claims the focus.
sagt '.*Nachrichtentext.*' Return
sagt 'Nachrichtentext Text\.' r
nie '(Von:|Liste mit .*|erika@example\.de\.?|.*nur lesbar.*)'
schritt antwort

# Sending: the result box with its question whether the copy stays, then the list again.
bash "$H" tasten D a n k e period
sagt '.*Mailversand erfolgreich!.*' ctrl+Return
sagt '[0-9]+\.[0-9]+\. .*' Return
schritt senden

# A new mail left with Escape: the draft question (Ja keeps the draft).
sagt '.*Nachrichtentext.*' Return
sagt '.*An:.*' n
sagt '.*Diese Nachricht als Entwurf speichern\?.*' Escape
sagt '[0-9]+\.[0-9]+\. .*' Return
schritt entwurf

# Spell checking by ear: F7 in the text of a new mail selects the unknown word and names it
# with its sentence and the first suggestion; Enter puts the suggestion in its place, and the
# line is heard with it; F7 again tells that no unknown word is left.
sagt '.*Nachrichtentext.*' Return
sagt '.*An:.*' n
sagt '.*Nachrichtentext.*' Tab Tab Tab Tab
bash "$H" tasten D i e space B i b l i o t e k space i s t space z u period Home
sagt '.*Unbekanntes Wort: Bibliotek\. Im Satz: Die Bibliotek ist zu\. Vorschlag: Bibliothek\..*' F7
sagt '.*Die Bibliothek ist zu\..*' Return
sagt '.*keine unbekannten Wörter mehr.*' F7
sagt '.*Nachrichtentext.*' Return
sagt '.*Diese Nachricht als Entwurf speichern\?.*' Escape
sagt '[0-9]+\.[0-9]+\. .*' Return
schritt rechtschreibung

# Fetching: the result box; after it the folder list is shown (Left), Right opens the inbox.
menue_datei_oeffnen
sagt '.*Sie haben 3 neue Nachrichten!.*' m
bash "$H" tasten Return
sagt '[0-9]+\.[0-9]+\. .*' Right
schritt abruf

# The address book from the To field of a new mail: the window and its list, no line while none
# is selected; Down selects the first; Enter brings its address into the field, heard there.
sagt '.*Nachrichtentext.*' Return
sagt '.*An:.*' n
sagt 'Liste mit 1 Eintrag\.' space
danach '.*Adressbuch.*'
nie '.*klaus\.becker.*'
sagt '.*klaus\.becker@example\.de Klaus Becker.*' Down
sagt 'klaus\.becker@example\.de\.?' Return
danach '.*An:.*'
sagt '.*Diese Nachricht als Entwurf speichern\?.*' Escape
bash "$H" tasten Return
schritt adressbuch

# Help (Alt+H) on a desktop without a program for HTML: brivolta's own help window, read by
# its name and its first line; Escape returns to the list.
sagt '.*Hilfe zu Brivolta.*' Alt_gehalten+h
danach 'Brivolta - Hilfe.*'
danach 'Hilfe nur lesbar Text\.'
sagt '[0-9]+\.[0-9]+\. .*' Escape
schritt hilfe

# The folder list (Left): Home is heard on the line the program takes, the first subfolder,
# never on the root "/" that the list leaves at once.
sagt ' *Posteingang\.' Left
sagt ' *anlagen\.' Home
nie ' */\.?'
# An input box (Ctrl+O, a new folder): its name, its prompt on the field, the field's text.
sagt 'brivolta Dialog\.' ctrl+o
danach 'Geben Sie bitte einen neuen Ordnernamen an Text\.'
danach 'Neuer Ordner ausgewählt\.'
bash "$H" tasten Escape
schritt ordner

# A fetch of 300 mails that says how far it is: while brivolta waits, F5 speaks the busy
# button's text. abrufer is held still (SIGSTOP) once it has begun, so the key comes during the
# fetch however fast the machine is.
sagt ' *Posteingang\.' End
sagt '[0-9]+\.[0-9]+\. .*' Right
for i in $(seq 300); do
  printf 'From: Versand <versand@example.de>\r\nTo: erika@example.de\r\nSubject: Nummer %d\r\nDate: Sun, 13 Dec 2026 10:00:00 +0100\r\n\r\nText %d\r\n' "$i" "$i" \
    > "$POP_ORDNER/tmp/reise$i"
done
chown -R dovecot "$POP_ORDNER" 2>/dev/null
for i in $(seq 300); do mv "$POP_ORDNER/tmp/reise$i" "$POP_ORDNER/new/$(date +%s).M${i}P$$.reise"; done
menue_datei_oeffnen
bash "$H" marke
xdotool key m
abrufer_pid=$(head -n 1 abrufer.lock 2>/dev/null)
for ((i = 0; i < 600; i++)); do
  [ -s mail.fst ] && [ "$(sed -n 2p mail.fst | tr -d '\r')" != 0 ] && break
  sleep 0.05
done
[ -n "$abrufer_pid" ] && kill -STOP "$abrufer_pid" || fehler "abrufer ruft nicht ab"
sagt 'Abruf: [0-9]+ von 300 Nachrichten.*' F5
kill -CONT "$abrufer_pid"
sagt '.*Sie haben 300 neue Nachrichten!.*'
bash "$H" tasten Return
schritt fortschritt
grosser_ordner

# --- kontoset: the first field, one validation message --------------------------------------
bash "$H" programm ./kontoset >/dev/null || fehler "kontoset zeigt kein Fenster"
gesagt
grep -qE 'Kontenfenster' <<<"$GESAGT" || fehler "kontoset: Fenstername nicht gesagt: $GESAGT"
grep -qE 'mail\.mkd' <<<"$GESAGT" || fehler "kontoset: erste Liste nicht gesagt: $GESAGT"
sagt '.*Postausgangsserver \(SMTP\).*127\.0\.0\.1.*|.*127\.0\.0\.1.*' Tab
bash "$H" tasten ctrl+a BackSpace
sagt '.*Syntaxfehler bei den Serverangaben!.*' ctrl+s
sagt '.*Postausgangsserver \(SMTP\).*' Return
# Its help (Alt+H) without a program for HTML: its own help window; Escape returns to the field.
sagt '.*Kontenfenster - Hilfe.*' Alt_gehalten+h
danach 'Hilfe nur lesbar Text\.'
sagt '.*Postausgangsserver \(SMTP\).*' Escape
schritt kontoset
echo "Orca hat jeden Schritt gesagt."

#!/usr/bin/env bash
# What a screen reader hears: every control of brivolta, kontoset and adrbuch has a German
# name (zuweiser shows no window of its own, only its message).
#   a11y_namen.sh BUILDORDNER QUELLORDNER
set -uo pipefail
build=$1
quelle=$2
. "$quelle/tests/e2e/a11y_umgebung.sh"
T=$(mktemp -d)
trap 'pkill -f "$T/inst/" 2>/dev/null; a11y_aufraeumen; rm -rf "$T"' EXIT
a11y_start
cmake --install "$build" --prefix "$T/inst" >/dev/null
cd "$T/inst"
printf '%s\r\n' smtp.example.de ja erika geheim "Erika Muster" erika@example.de Privat pop.example.de \
  erika geheim alt@example.de nein "F" f@example.de 587 110 nein ja nein > mail.mkd
printf '%s\r\n' "erika@example.de Erika Muster" > adrbuch.txt
ergebnis=0
for programm in brivolta kontoset adrbuch; do
  "./$programm" >"$T/$programm.log" 2>&1 &
  pid=$!
  if ! /usr/bin/python3 "$quelle/tests/e2e/a11y_baum.py" "$programm" --pruefen --warten 20 >"$T/$programm.baum"; then
    echo "$programm: Bedienelemente ohne Namen"
    cat "$T/$programm.baum"
    ergebnis=1
  else
    echo "$programm: $(grep -c '|' "$T/$programm.baum") Objekte, alle Bedienelemente benannt"
  fi
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
done
exit $ergebnis

# Sourced by the end-to-end tests: installs the build into $T/inst, starts the demo mail
# servers (Dovecot and exim on 127.0.0.1, the sample mails waiting), reads their ports and the
# account's user and password (POP_PORT, SMTP_PORT, BENUTZER, PASSWORT), trusts their CA and
# changes into the installation. Sets `server` (its pid, for the caller's EXIT trap); needs
# build, quelle, T and a function fehler.
installation_mit_servern() {
  cmake --install "$build" --prefix "$T/inst" >/dev/null || fehler "Installation"
  "$build/tests/server/demoserver" "$quelle/scripts/demo" "$T/server.env" >"$T/server.log" 2>&1 &
  server=$!
  for _ in $(seq 300); do [ -s "$T/server.env" ] && break; sleep 0.1; done
  [ -s "$T/server.env" ] || fehler "Mailserver starten nicht: $(cat "$T/server.log")"
  # shellcheck disable=SC1091
  . "$T/server.env"
  export SSL_CERT_FILE=$CA_DATEI
  cd "$T/inst" || fehler "keine Installation"
}

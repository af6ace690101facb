# Sourced by the tests under a real X server: Xvfb, a private session bus and the AT-SPI bus,
# so that the programs can be seen as a screen reader sees them. Sets DISPLAY and
# DBUS_SESSION_BUS_ADDRESS and registers the clean-up in the EXIT trap of the caller via
# a11y_aufraeumen.
a11y_start() {
  A11Y_TMP=$(mktemp -d)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset 3>"$A11Y_TMP/display" >/dev/null 2>&1 &
  A11Y_XVFB=$!
  for _ in $(seq 100); do [ -s "$A11Y_TMP/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(cat "$A11Y_TMP/display")"
  setxkbmap -display "$DISPLAY" de 2>/dev/null || true
  eval "$(dbus-launch --sh-syntax)"
  A11Y_DBUS=$DBUS_SESSION_BUS_PID
  /usr/libexec/at-spi-bus-launcher --launch-immediately --a11y=1 >/dev/null 2>&1 &
  A11Y_BUS=$!
  gdbus wait --session --timeout 10 org.a11y.Bus >/dev/null 2>&1 || true
  unset AT_SPI_BUS_ADDRESS
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
}

a11y_aufraeumen() {
  kill "$A11Y_BUS" "$A11Y_DBUS" "$A11Y_XVFB" 2>/dev/null || true
  rm -rf "$A11Y_TMP"
}

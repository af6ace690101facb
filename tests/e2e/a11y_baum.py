#!/usr/bin/python3
# Reads what a screen reader hears of a running program: every accessible object of the
# application with its role and name, as AT-SPI reports them.
#
#   a11y_baum.py PROGRAMMNAME [--pruefen] [--fokus] [--warten SEKUNDEN]
# Prints one line per object ("role | name"). With --pruefen it ends with exit code 1 and names
# every control that a user can operate (button, text field, list, check box, menu item, ...)
# but that has no name a screen reader could announce. With --fokus it prints only the control
# that has the keyboard focus ("role | name"), as a screen reader announces it.
import sys
import time

import pyatspi
from gi.repository import GLib

BEDIENBAR = {
    "push button", "text", "password text", "list", "list box", "check box", "menu item",
    "combo box", "tree", "table", "radio button", "entry", "page tab",
}


def anwendung_finden(name, frist):
    ende = time.time() + frist
    while time.time() < ende:
        try:
            desktop = pyatspi.Registry.getDesktop(0)
            for app in desktop:
                if app is not None and app.name == name and app.childCount > 0:
                    return app
        except GLib.GError:
            pass
        time.sleep(0.2)
    return None


FOKUSSIERT = []


def durchlaufen(obj, tiefe, zeilen):
    try:
        rolle = obj.getRoleName()
        name = obj.name or ""
        zustaende = obj.getState()
        sichtbar = zustaende.contains(pyatspi.STATE_SHOWING)
        fokus = zustaende.contains(pyatspi.STATE_FOCUSED)
    except GLib.GError:
        return
    if fokus and sichtbar and rolle == "filler":
        # the viewport of a text field: a screen reader announces the field
        try:
            e = obj.parent
            if e is not None and e.getRoleName() in ("text", "entry"):
                rolle, name = e.getRoleName(), e.name or ""
        except GLib.GError:
            pass
    if fokus and sichtbar:
        eltern = ""
        if rolle in ("list item", "table cell"):
            try:
                e = obj.parent
                eltern = f" < {e.getRoleName()} | {e.name or ''}"
            except GLib.GError:
                pass
        FOKUSSIERT.append((rolle, name + eltern))
    inhalt = ""
    if rolle in ("text", "entry", "paragraph"):
        try:
            t = obj.queryText()
            inhalt = t.getText(0, min(t.characterCount, 2000)).replace("\r", " ").replace("\n", " ")
        except (NotImplementedError, GLib.GError):
            inhalt = ""
    zeilen.append((tiefe, rolle, name, sichtbar, inhalt))
    for i in range(obj.childCount):
        try:
            kind = obj.getChildAtIndex(i)
        except GLib.GError:
            continue
        if kind is not None:
            durchlaufen(kind, tiefe + 1, zeilen)


def main():
    name = sys.argv[1]
    pruefen = "--pruefen" in sys.argv
    frist = 20.0
    if "--warten" in sys.argv:
        frist = float(sys.argv[sys.argv.index("--warten") + 1])
    app = anwendung_finden(name, frist)
    if app is None:
        print(f"{name}: kein Programm dieses Namens im Barrierefreiheitsbaum", file=sys.stderr)
        return 2
    zeilen = []
    durchlaufen(app, 0, zeilen)
    if "--fokus" in sys.argv:
        if not FOKUSSIERT:
            return 1
        rolle, text = FOKUSSIERT[-1]
        print(f"{rolle} | {text}")
        return 0
    namenlos = []
    for tiefe, rolle, text, sichtbar, inhalt in zeilen:
        zusatz = f" = {inhalt}" if inhalt else ""
        print(f"{'  ' * tiefe}{rolle} | {text}{zusatz}{'' if sichtbar else '  (verborgen)'}")
        if rolle in BEDIENBAR and not text.strip() and rolle != "menu item":
            namenlos.append(rolle)
        if rolle == "menu item" and not text.strip():
            namenlos.append("menu item")
    if pruefen and namenlos:
        print(f"Ohne Namen: {len(namenlos)} Bedienelemente: {', '.join(namenlos)}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

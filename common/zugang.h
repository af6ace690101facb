// What a screen reader is told about the programs' windows, beyond the names the windows give
// their controls. Called once after the QApplication exists, in every program with windows:
//
//   QApplication app(argc, argv);
//   ZugangEinrichten();
//
// It mends three things that Qt 6.4 reports in a way the screen reader Orca misreads:
// - a one-line text field reports its (missing) text attributes as empty runs, so Orca cuts the
//   last character of what it reads; the fields here report one run over the whole text;
// - a list that takes the focus reports only itself, never its current line; the focus is
//   reported on the current line, as a user needs to hear it;
// - a field that moves its caret while it takes the focus reports the caret before the focus,
//   so Orca moves there silently; caret and selection events of a control whose focus has not
//   been reported yet are left out (Orca reads the line at the caret with the focus).
// A window that calls AlsHauptfensterMelden is a main window for the screen reader (a frame,
// not a dialog), named with the given text even while its title shows a status text.
#pragma once

class QString;
class QWidget;

void ZugangEinrichten();
void AlsHauptfensterMelden(QWidget* fenster, const QString& name);

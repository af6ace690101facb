// What a screen reader is told about the programs' windows, beyond the names the windows give
// their controls. Called once after the QApplication exists, in every program with windows:
//
//   QApplication app(argc, argv);
//   ZugangEinrichten();
//
// It mends what Qt 6.4 reports in a way the screen reader Orca misreads:
// - one-line fields, multi-line fields and lists have accessible interfaces of our own
//   (zugangsklassen.h): whole text runs, line separators told as line breaks, and no hidden or
//   unfocused list (nor the inner area of a multi-line field) claiming the focus; a multi-line
//   field's text changes are told with its line separators as paragraph breaks;
// - a list that takes the focus reports only itself, never its current line; the focus is
//   reported on the current line, as a user needs to hear it;
// - a field that moves its caret while it takes the focus reports the caret before the focus,
//   so Orca moves there silently; caret and selection events of a control whose focus has not
//   been reported yet are left out (Orca reads the line at the caret with the focus).
// A window that calls AlsHauptfensterMelden is a main window for the screen reader (a frame,
// not a dialog), named with the given text even while its title shows a status text.
//
// NurLesbarSetzen locks or unlocks a text field (QLineEdit or QPlainTextEdit). A locked field keeps
// its caret and keyboard selection, as a locked field does in every program. When the field has
// the focus, the screen reader announces it anew with its new state and the line at the caret;
// otherwise Orca would go on presenting it as it was ("nur lesbar").
//
// NurGewaehlteZeileMelden marks a list that acts on its selected line only (Enter takes the
// selected one) and may have none: the current line under the focus frame, which Qt gives it on
// taking the focus, is not announced until it is selected; until then the list itself is.
//
// AlsTabelleMelden marks a list that may hold very many lines (the message list): the screen
// reader sees it as a table of one column, its lines as cells, read as before. Orca 43 counts the
// entries of a list by asking every line for its role, one round trip over the accessibility bus
// each, before it says anything (seconds for ten thousand lines); a table's rows it takes from
// one call, and it asks only the lines it reads.
#pragma once

class QAbstractItemView;
class QString;
class QWidget;

void ZugangEinrichten();
void AlsHauptfensterMelden(QWidget* fenster, const QString& name);
void NurLesbarSetzen(QWidget* feld, bool nurLesbar);
void NurGewaehlteZeileMelden(QAbstractItemView* liste);
void AlsTabelleMelden(QAbstractItemView* liste);

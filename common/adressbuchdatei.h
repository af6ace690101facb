// The address book file "adrbuch.txt", shared by brivolta and adrbuch: one entry per line, lines
// ended by CR LF. Read as UTF-8 or else Windows-1252, written as UTF-8. Every rewrite goes through
// DateiSchreiben (a complete scratch file renamed over the old one), so a failed write never leaves
// the address book deleted, empty or half written.
#pragma once

#include <QString>
#include <QStringList>

// The lines of the file without their line ends (CR LF, or a bare LF from other editors), in
// file order. A final line end does not start a further line. `gelesen` (if given) is set to
// false when the file exists but cannot be read.
QStringList AdressbuchZeilen(const QString& pfad, bool* gelesen = nullptr);

// Replaces the file by the lines, each followed by CR LF. False when it could not be written;
// the old file then stays as it was, and `fehler` (if given) gets the message of DateiSchreiben.
// The same holds for the two routines below.
bool AdressbuchZeilenSchreiben(const QString& pfad, const QStringList& zeilen, QString* fehler = nullptr);

// Replaces the file by a whole text (line breaks as CR LF) followed by CR LF.
bool AdressbuchTextSchreiben(const QString& pfad, const QString& text, QString* fehler = nullptr);

// Adds one line with CR LF at the end of the file (created when missing). A last line that has
// no line end of its own gets one first, so the new entry never sticks to it.
bool AdressbuchZeileAnhaengen(const QString& pfad, const QString& zeile, QString* fehler = nullptr);

// Sorts entries as the address lists show them: alphabetically without regard to case, German
// umlauts beside their base letters; entries that differ only in case keep a fixed order.
void AdressbuchSortieren(QStringList& eintraege);

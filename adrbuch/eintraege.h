// What adrbuch reads out of the entries of the address book: the address mark, the address word
// of an entry, and the reversal of every entry between address first and name first.
#pragma once

#include <QString>
#include <QStringList>

// Shown in the list when the address book holds no entry, and written into a new address book.
inline const QString KeineEintraege = QStringLiteral("keine Einträge vorhanden!");

// If `Markenposition` is 0, sets it to the position (from 1) of the first "ftp.", else of the
// first "http", else of the first "www." in the lower-cased text; otherwise leaves it.
void LinkMarke(int& Markenposition, const QString& text);

// The position (from 1) of the address mark: the first "@", else the web or ftp mark; 0: none.
int Adressmarke(const QString& text);

// The word of the entry that holds its address mark; an entry without any mark whole.
QString AdresseHerausschneiden(const QString& eintrag);

// Every line turned around between address first and name first, in the direction opposite to
// the form of the first line that holds a mark. Empty lines and lines without a mark are dropped.
QStringList SortierungUmdrehen(const QStringList& zeilen);

// The entries of the address book file as adrbuch lists them: spaces at both ends removed,
// empty lines skipped, in file order. `gelesen` false when the file exists but cannot be read.
QStringList AdrbuchEintraege(const QString& AdrbuchDatei, bool* gelesen = nullptr);

// brivolta's routines for the address book file (format and safe writing: adressbuchdatei.h).
#pragma once

#include <QString>
#include <QStringList>

// The entry of a new address book: a contact address, one space, a contact name. Together with
// its CR LF longer than 15 bytes, so it is not renewed at once.
inline const QString AdressbuchVorgabe = QStringLiteral("kontakt@brivolta.de Brivolta Kontakt");

// Makes sure the file exists and is not nearly empty: a missing file, or one shorter than
// 15 bytes, is replaced by one holding only the default entry. Answers the entries in file
// order: trailing spaces removed (leading ones stay), empty lines skipped. `ok` (if given) is
// false when the file could not be written or read.
QStringList AdressbuchLaden(const QString& AdrbuchDatei, bool* ok = nullptr);

// Appends `NeuerEintrag` as one new line; an entry that exists already is added once more.
bool EintragAnhaengen(const QString& AdrbuchDatei, const QString& NeuerEintrag, QString* fehler = nullptr);

// Rewrites the file without empty lines and without every line exactly equal to `AlterEintrag`
// (case and trailing spaces count). A missing file stays missing.
bool EintragEntfernen(const QString& AdrbuchDatei, const QString& AlterEintrag, QString* fehler = nullptr);

// A changed entry: EintragEntfernen(AlterEintrag) and EintragAnhaengen(NeuerEintrag) in one
// rewrite, so that a failure cannot remove the old entry without adding the new one.
bool EintragAendern(const QString& AdrbuchDatei, const QString& AlterEintrag, const QString& NeuerEintrag,
                    QString* fehler = nullptr);

// The address that "&OK" hands back for an entry: the last word when the first "@" lies behind
// the first space, otherwise the first word (an entry without "@" gives its first word).
QString LookUpAdresse(const QString& eintrag);

// The shared file routines of the programs, and the safe way to replace a file.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// True if the file exists and its length can be read; any failure gives false, silently.
bool DateiVorhanden(const QString& pfad);

// The whole file as text (UTF-8 or else Windows-1252); the empty text if it cannot be opened.
QString DateiLesen(const QString& pfad);

// Replaces the file by the value and CR LF. Written under a temporary name and renamed, so a
// reader never meets a half-written line. Answers false when the file could not be written.
bool ZeileSchreiben(const QString& pfad, const QString& wert);

// Moves or renames a file; a target that exists already makes the move fail.
bool DateiVerschieben(const QString& quelle, const QString& ziel);

// Replaces a file whole: writes the bytes to a temporary name in the same folder, flushes
// them, and renames it over the old file. On failure the old file stays as it was.
// `nurBesitzer` creates the file readable by its owner only (0600).
bool DateiErsetzen(const QString& pfad, const QByteArray& inhalt, bool nurBesitzer = false);

// A path in the same folder that does not exist yet: the path itself, or the name with
// "_2", "_3" ... before its extension.
QString FreierDateiname(const QString& pfad);

// File names as the file system holds them: bytes, which need not be UTF-8 (a mail saved by an
// older system as "M\xe4rz.eml" in Windows-1252). Qt's own file calls turn such bytes into
// U+FFFD and can then no longer find the file. DateinameAusBytes keeps every byte: a UTF-8 name
// is read as UTF-8, in any other name each byte above 127 becomes the lone surrogate U+DC00 +
// byte (which no UTF-8 text holds), and PfadBytes gives the same bytes back. The routines of
// this file take paths in that form; a path that holds no such character is ordinary UTF-8.
QString DateinameAusBytes(QByteArrayView roh);
QByteArray PfadBytes(const QString& pfad);
// A name of that form as the user reads it: the kept bytes shown as Windows-1252 ("März.eml").
QString DateinameAnzeige(const QString& name);
// The names of the ordinary files of a folder in that form: no folders, no hidden files.
QStringList DateienImOrdner(const QString& ordner);

// The bytes of the file (at most `hoechstens` when it is not negative); nullopt when it
// cannot be opened or is no ordinary file (a FIFO, a socket or a device is never read, and
// opening one never waits).
std::optional<QByteArray> DateiInhalt(const QString& pfad, qsizetype hoechstens = -1);
// Deletes the file; true when it is gone.
bool DateiEntfernen(const QString& pfad);
// The file:// address of a local file, for opening it with its program.
QUrl DateiAdresse(const QString& pfad);

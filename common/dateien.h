// The shared file routines of the programs, and the safe way to replace a file.
#pragma once

#include <QByteArray>
#include <QString>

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

// The shared file routines of the programs, and the safe way to replace a file.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <span>

// True if the file exists and its length can be read; any failure gives false, silently.
bool DateiVorhanden(const QString& pfad);

// The whole file as text (UTF-8 or else Windows-1252); the empty text if it cannot be opened.
QString DateiLesen(const QString& pfad);

// Replaces the file by the value and CR LF. Written under a temporary name and renamed, so a
// reader never meets a half-written line. Answers false when the file could not be written.
bool ZeileSchreiben(const QString& pfad, const QString& wert);

// Moves or renames a file; a target that exists already makes the move fail.
bool DateiVerschieben(const QString& quelle, const QString& ziel);

// What a written file is to the user, and so how carefully it is kept.
enum class Dateiart {
    Nutzerdaten,  // the user's own data (address book, rules, drafts, sent copies): synced to the disk
    NurBesitzer,  // the same, readable by its owner only (0600): account files, the recovery file
    Hilfsdatei,   // rebuilt or rewritten at once when lost (coordination files, head index): not synced
};

// Replaces a file whole or not at all, the one way every program writes a file:
//
//     const QString fehler = DateiSchreiben(w.MailRgl, inhalt);
//     if (!fehler.isEmpty())
//         plattform().Meldung(fehler, ...);   // the old file is still there, byte for byte
//
// The bytes go to a new file under a hidden temporary name in the same folder
// (".<name>.schreiben-<pid>-<zufall>", created exclusively), every write is checked, user data
// is synced, the file is closed (checked) and renamed over the old one, and the folder synced.
// On any failure the temporary file is removed and the old file is untouched. The answer is the
// empty text when the file is whole on disk, otherwise the German message naming the file and
// the reason ("... Auf dem Datenträger ist kein Platz mehr."). A replaced file keeps its access
// rights; temporary files that a killed program left for this file are removed on the way.
QString DateiSchreiben(const QString& pfad, QByteArrayView inhalt, Dateiart art = Dateiart::Nutzerdaten);
// The same for content in many pieces (the records of an index where they lie), written in order.
QString DateiSchreiben(const QString& pfad, std::span<const QByteArrayView> teile, Dateiart art);

// DateiSchreiben for callers that only ask whether it worked. `nurBesitzer`: Dateiart::NurBesitzer.
bool DateiErsetzen(const QString& pfad, const QByteArray& inhalt, bool nurBesitzer = false);

// The message of DateiSchreiben for the system error `fehlernummer` (errno) on the file `pfad`:
// "Die Datei „…“ konnte nicht gespeichert werden. " and the reason.
QString SchreibfehlerText(const QString& pfad, int fehlernummer);
// The reason alone, as a German sentence ("Auf dem Datenträger ist kein Platz mehr.").
QString SchreibfehlerGrund(int fehlernummer);

// The checked primitives under DateiSchreiben, for writers that stream big data themselves.
// All of `laenge` bytes to `fd`, through short writes and interruptions: 0, or the errno.
int AllesSchreiben(int fd, const char* daten, qsizetype laenge);
// Closes `fd` and reports the error a delayed write may only give here: 0, or the errno.
int DateiSchliessen(int fd);
// Syncs the folder itself, so that a rename in it is on the disk (errors ignored: the data is).
void OrdnerSynchronisieren(const QString& ordner);

// Removes the temporary files of DateiSchreiben in `ordner` whose program is gone or which are
// older than ten minutes; only those of the file `name` when it is given.
void SchreibresteEntfernen(const QString& ordner, const QString& name = {});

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

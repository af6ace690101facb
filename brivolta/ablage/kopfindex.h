// Reading the mails of a folder for the message list, with the head index as a cache.
//
//   Ordnerinhalt inhalt = OrdnerLesen(ordnerPfad, false);
//   for (const Listeneintrag& m : inhalt.mails) ...   // sorted, newest first; m.zeile, m.Werte()
//   KopfindexSchreiben(ordnerPfad, inhalt, behalten);  // the mails that stay listed
//
// The heads are read and the lines composed on every core, into the places of the sorted names,
// so that the result is the same as reading one file after the other; without an index, one core
// begins with the files listed so far while the other still lists and sorts. The head index (a hidden
// file in the folder, never listed) keeps per mail file its line and what the filter rules test,
// together with the file's identity (name, size, inode, modification and change times in
// nanoseconds): a file whose identity is unchanged is not read again. The index is only a cache.
// A missing, damaged, foreign or outdated index is passed over and written anew; one that cannot
// be written is not; neither is ever reported. It is written on a thread of its own, so the
// window does not wait for it; every routine here waits for a write still running before it
// touches a folder, and so does the end of the program. Window-free.
#pragma once

#include "kopf.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The format of the head index. Any change to what the list lines or the filter rules take from
// a head (KopfwerteLesen, ListenzeileBilden, WoerterDekodieren, the attachment test, the codecs
// they use) must raise this number, or an index written before would go on showing the old lines.
inline constexpr quint32 KopfindexVersion = 3;

// A file changed less than this before a build is read again at the next build: a change within
// the same tick of the file system's clock would not show in its times.
inline constexpr qint64 KopfindexUnruheNs = 2'000'000'000;

// The index's file name in its folder: hidden, so no folder command counts, lists or moves it.
inline constexpr char KopfindexName[] = ".kopfindex";

// One listed file.
struct Listeneintrag {
    QString name;        // the file name as shown and kept in Dateinamen
    QByteArrayView roh;  // the name as the file system holds it, ended by a NUL (in Ordnerinhalt::namen)
    QString zeile;       // the list line (the file name itself in the attachments folder)
    bool lesbar = true;  // false: the file could not be read; listed with its date alone

    // What the filter rules test (empty values for a file that could not be read).
    Kopfwerte Werte() const;

    // The index record of the file: in Ordnerinhalt::satzbloecke when it was read now (`neu`),
    // otherwise in the loaded index. Only a file that did not change lately is put into the index
    // (`speichern`).
    QByteArrayView satz;
    bool neu = false;
    bool speichern = false;
    bool ausIndex = false;
};

struct Ordnerinhalt {
    std::vector<Listeneintrag> mails;  // in the order of the list
    QByteArray namen;                  // the names of the files as the file system holds them
    bool gefunden = false;             // the folder held at least one file that is not empty
    qsizetype ausIndex = 0;            // lines taken from the index
    qsizetype gelesen = 0;             // heads read from the files
    qsizetype vorgelesen = 0;          // of these, read while the folder was still being listed
    std::shared_ptr<const QByteArray> index;  // the loaded index, which records may point into
    qsizetype indexEintraege = -1;            // its records; -1 when there was none to use
    std::vector<QByteArray> satzbloecke;      // the records made now, one behind the other
};

// Lists the folder (ending in "/") as the message list shows it: its ordinary files that are not
// hidden, every one of them (`alleDateien`, the attachments folder) or those ending in ".eml";
// sorted by DateinameVor. Files of length 0 are deleted and not listed; files that vanish
// meanwhile are passed over. The heads of mail files come from the index where it can.
// A folder that cannot be read gives an empty list. `vorDenKoepfen`, when given, learns the number
// of files found before their heads are read.
Ordnerinhalt OrdnerLesen(const QString& ordnerPfad, bool alleDateien,
                         const std::function<void(size_t)>& vorDenKoepfen = {});

// Writes the folder's index anew (to a temporary name, renamed over the old one) for the mails
// whose flag in `behalten` is set, unless it holds exactly those already. The file is written on
// a thread of its own; the call returns at once. Failures are ignored.
void KopfindexSchreiben(const QString& ordnerPfad, const Ordnerinhalt& inhalt, const std::vector<bool>& behalten);

// Waits until an index that is being written is in place (or has failed).
void KopfindexAbwarten();

// For tests: without an index, a build reads the heads of the files on another core while it
// still lists and sorts the folder, and stops that when it has sorted it. With `ganz` it lets it
// read every file first, so that what was read that way is taken over whatever the timing.
void KopfindexGanzVorlesen(bool ganz);

// The number of records in the bytes of an index file, as loading it finds them; nullopt for an
// index that cannot be used. Room is taken only for as many records as the bytes can hold.
std::optional<size_t> KopfindexSatzzahl(QByteArrayView daten);

// Removes the folder's index (before the folder itself is removed).
void KopfindexEntfernen(const QString& ordnerPfad);

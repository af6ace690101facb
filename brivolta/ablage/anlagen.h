// Attachments of the shown mail: their names, saving them, and the copies opened from the list.
//
// Opened copies (for the reading commands of the message list):
//   AnlagenKopieSchreiben(anlagen, position, name, appPfad, kopien)
//       writes one attachment as an opened copy into the copy folder (AnlagenKopienOrdner) under
//       a name no file has yet, and remembers its path in `kopien` (Form1::GeoeffneteAnlagen);
//   AnlagenKopienEntfernen(kopien)
//       removes exactly the copies remembered there, and empties the list. The message list
//       calls it when it takes the focus: AnlagenKopienEntfernen(GeoeffneteAnlagen).
//
// Attachment names come from outside: before a name touches the disk it is reduced to a plain
// file name (SichererDateiname), and no existing file is ever replaced: a suffix makes the name
// unique. Opened copies live in their own hidden folder inside the installation folder, so an
// attachment named like one of the installation's files ("mail.mkd", "abrufer") cannot touch it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class MimeAnlagen;

// The attachment name of an entry of the attachment list: its text before the last " (";
// empty when there is none.
QString AnlagennameAusEintrag(const QString& eintrag);

// A name reduced to a plain file name: no folder part (behind the last "/" or "\"), no control
// characters, no leading dots or spaces, at most 200 bytes; "Anlage" when nothing is left.
QString SichererDateiname(const QString& name);

// A path in `ordner` (ending in "/") for the file name that no file, folder or link has yet:
// the name itself, or the name with "_2", "_3" ... before its extension.
QString FreierAnlagenpfad(const QString& ordner, const QString& dateiname);

// The folder of opened copies: a hidden folder in the installation folder.
QString AnlagenKopienOrdner(const QString& appPfad);

// Writes attachment `position` under the (reduced, made unique) name into `ordner`. Answers the
// path written, or the empty text when it could not be written.
QString AnlageSchreiben(const MimeAnlagen& anlagen, int position, const QString& name, const QString& ordner);

// Writes an opened copy (see above) and appends its path to `kopien`. Answers the path, or the
// empty text when it could not be written.
QString AnlagenKopieSchreiben(const MimeAnlagen& anlagen, int position, const QString& name, const QString& appPfad,
                              QStringList& kopien);

// The text of an attachment that brivolta shows itself, or nullopt when it goes to the desktop.
// Text is what says so (text/plain, text/csv; for a type that says nothing, no type or
// application/octet-stream, the extension of the name says it) and holds no NUL byte, or what
// says nothing of its kind at all and reads as text: valid UTF-8, or Windows-1252 without the
// bytes that code page leaves undefined, and in either case no control character but tab, line
// feed, form feed and carriage return. Read as UTF-8 when valid, Windows-1252 otherwise.
std::optional<QString> AnlageAlsText(const QString& typ, const QString& name, const QByteArray& daten);

// Removes the files in `kopien` (only ordinary files; a path that has become a folder or a
// link is left alone) and empties the list.
void AnlagenKopienEntfernen(QStringList& kopien);

// The head of a mail file as the message list and the header information see it, the list line
// of a mail, the word replacements over a list line, and the order of the file names.
//
// The message list does not parse its mails: for speed it reads the first bytes of every file
// itself and takes sender and subject out of the raw head. Everything here works on plain values
// and is tested without any window.
#pragma once

#include "kodiertewoerter.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

// At most this many bytes of a mail file are read for its head and its attachment test.
inline constexpr qsizetype KopfLeseGrenze = 16000;

// The mark that a list line carries when its mail has an attachment: the control character 1
// followed by "Anlagen". The reading commands look for it.
inline const QString AnlagenMarkeText = QStringLiteral("\u0001Anlagen");

// The head of one mail as the header information shows it.
struct Kopf {
    QString Kopftext;         // the head lines, unfolded and with the fixed replacements applied
    bool HatAnlagen = false;  // a MIME part announces a file name within the bytes read
};

// Whether the first bytes of a mail (at most KopfLeseGrenze of them) announce an attachment: a
// MIME part (the mail itself, a part of a multipart, also in an attached mail) whose
// Content-Type or Content-Disposition names a file by a name or filename parameter (quoted or
// not, on the field's line or a continuation, RFC 2231 forms such as name*= too) or whose
// disposition is "attachment". A plain single-part text mail never is; in every other mail a
// file name announced on a continuation line (a tab followed by name=") counts wherever it stands.
bool AnlagenAngekuendigt(QByteArrayView anfang);

// The head from the first bytes of a mail file (at most KopfLeseGrenze of them). The head ends at
// the first empty line; without one it is empty. Bytes are read as UTF-8 when the head is valid
// UTF-8 and as Windows-1252 otherwise. A file whose lines end in LF alone is read as if they
// ended in CR LF.
Kopf KopfAusBytes(QByteArrayView anfang);

// Reads the first KopfLeseGrenze bytes of the file and prepares them as KopfAusBytes does.
// A file that cannot be read gives an empty head.
Kopf KopfLesen(const QString& pfad);

// What the message list and the filter rules take from the head of one mail. The values are
// unfolded and their MIME encoded words decoded (KodierteWoerterAufloesen).
struct Kopfwerte {
    bool OhneKopf = true;  // no head, or one too short to hold anything: the line is the date alone
    bool HatAnlagen = false;
    QString Absender;    // the whole From value, address included
    QString Empfaenger;  // the whole To value
    QString Betreff;     // the subject as the list shows it; "<ohne>" when the head has none
};

// The values of one mail from the first bytes of its file (at most KopfLeseGrenze of them).
// The recipient is only read `mitEmpfaenger` (the list does not show it; the rules test it).
Kopfwerte KopfwerteLesen(QByteArrayView anfang, bool mitEmpfaenger = true);

// The same values from fewer bytes where they suffice: `teil` are the first bytes of a file that
// may go on. True, with `werte` as KopfwerteLesen gives them for the first KopfLeseGrenze bytes,
// when the bytes behind `teil` cannot change them (the head ends in CR LF CR LF within `teil` and
// decides the attachment test); false otherwise. Most mails need only their first page.
bool KopfwerteAusAnfang(QByteArrayView teil, Kopfwerte& werte, bool mitEmpfaenger = true);

// The line of a mail in the message list: date piece from the file name, sender name (the
// whole From value when it names several addresses), the attachment mark, the separators and the subject; then the word replacements, double quotes
// become spaces and every "Subject:" is removed.
QString ListenzeileBilden(const QString& dateiname, const Kopfwerte& werte);

// The fixed sequence of replacements over a composed list line (quoted-printable codes of the
// usual German characters, charset labels and end marks of encoded words).
void WoerterDekodieren(QString& Listenzeile);

// Sorts file names in descending order by their code units, so that the program's own names
// (date and time first) put the newest mail first. A name that is a prefix of another sorts
// after it.
void DateinamenSortieren(QStringList& Dateinamen);
// The order of DateinamenSortieren: true when `a` comes before `b`.
inline bool DateinameVor(const QString& a, const QString& b) { return a > b; }

// The status line above the list: the folder name and the number of lines.
QString StatusTextBilden(const QString& ordnername, qsizetype zeilen);

// The name of a folder from its path ending in "/": its last component.
QString OrdnernameAusPfad(const QString& ordnerPfad);

// The pure pieces of writing and sending: the quote of a reply, the date of a new mail, the
// address triples of a send, the dot lines of a body, the draft file, and the names of copies.
//
// Line breaks: the texts of these routines use CR LF. Texts that come from the body field or
// from a mail may hold LF alone; ZeilenumbruecheCrLf brings them into that form first.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "texte.h"
#include "verweise.h"

// The date and time at which writing begins, as the Gesendet field shows it:
// "Samstag, 12. Dezember 2026 10:30:00" (German day and month names in full, day without a
// leading zero, 24-hour time).
QString DatumDeutsch(const QDateTime& zeit);

// The name part of an entry of the attachment list: the text before the last " (" (the size
// shown behind the name); the whole entry when it holds none.
QString AnlagenName(const QString& eintrag);

// The attachment line of the header block: "Anlagen: " followed by every non-empty name, each
// followed by ";  ", and CR LF.
QString AnlagenZeile(const QStringList& eintraege);

// The header block of an opened mail: "Von: ", "An: ", "Gesendet: ", "Betreff: " with their
// values, each line ended by CR LF, then the attachment line (empty when the mail shows no
// attachment list) and one more CR LF.
QString KopfBlockText(const QString& von, const QString& an, const QString& gesendet, const QString& betreff,
                      const QString& anlagenZeile);

// Marks every line of a body that begins with a line break: a line that already begins with ">"
// gets ">" in front, every other line "> ".
QString ZitatMarkieren(const QString& text);

// What the preparation makes of the shown body and the header block.
struct Zitat {
    QString mailText;   // the body without its leading empty lines, one line break in front, marked if asked
    QString zitatText;  // line break, marker line, line break, header block, then mailText
};
Zitat ZitatBilden(const QString& mailText, const QString& markierungszeile, const QString& kopfBlock,
                  bool markieren);

// An address field reduced to its addresses, each followed by one space (empty when it holds
// none): the text without leading and trailing spaces, through AdressenAuslesen.
QString AdressListe(const QString& feld);

// The first address of the To, CC and Bcc fields (in this order) that cannot be used
// (AdresseVerwendbar): `feld` is the index of its field, 1 to 3; 0 when every address can be used.
struct Fehladresse {
    int feld = 0;
    QString adresse;
};
Fehladresse UnbrauchbareAdresse(const QString& anFeld, const QString& ccFeld, const QString& bccFeld);

// One send: at most one To, one CC and one Bcc address.
struct Adresstripel {
    QString an, cc, bcc;
    bool operator==(const Adresstripel&) const = default;
};

// The sends of a mail: the k-th send carries the k-th address of each of the three lists that
// has one. No send when no field holds an address.
QList<Adresstripel> AdresstripelBilden(const QString& anFeld, const QString& ccFeld, const QString& bccFeld);

// A body line that holds only "." becomes an empty line; one pass from left to right over
// CR LF "." CR LF, so such a line at the very start or end of the text, and one that directly
// follows another replaced dot line, stays as it is.
QString PunktzeilenErsetzen(const QString& text);

// The SMTP port of the account value: the number at its start (after spaces), rounded to a
// whole number; 0 when it does not start with a number.
int PortWert(const QString& text);

// The time stamp of copy and draft names: "yyyymmdd_hhmmss".
QString Zeitstempel(const QDateTime& zeit);

// The draft file: "Entwurf der Mail", "From: " and "To: " with the recipients, "Subject: ",
// three empty lines, then the body and CR LF; every line ended by CR LF, written as UTF-8.
// The draft of a reply keeps its thread headers: "In-Reply-To: " and "References: " lines
// follow the subject when they are not empty.
QByteArray EntwurfInhalt(const QString& an, const QString& betreff, const QString& koerper,
                         const Antwortbezug& bezug = {});

// The text of an automatic read receipt: when the mail was read, then the header block.
QString LeseBestText(const QDateTime& jetzt, const QString& kopfBlock);

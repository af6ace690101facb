// Reading a stored mail (.eml): its head, its body and its attachments, decoded for display.
//
//   MimeNachricht m;
//   if (m.Laden(pfad)) {
//       const MimeKopf kopf = m.Kopf();          // Absender(), Datum(), An(), Betreff() ...
//       const QString text = m.Inhalt().Text();
//       for (int i = 0; i < m.Anlagen().Anzahl(); ++i)
//           m.Anlagen().Speichern(ziel, true, false, i);
//   }
//
// Head, body and attachment objects stay valid on their own (they share the parsed mail).
// Kopf(), Inhalt() and Anlagen() before a successful Laden, and a position that is not an
// attachment, throw MimeFehler with a German text.
#pragma once

#include "mailergebnis.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <stdexcept>

class MimeFehler : public std::runtime_error {
public:
    explicit MimeFehler(const QString& text);
    QString Text() const { return QString::fromUtf8(what()); }
    // The same failure in the shape of every mail outcome: the caller asked for what is not there.
    Mailergebnis ergebnis() const { return {Mailergebnis::Art::Eingabe, {}, Text()}; }
};

namespace mimeintern {
struct Daten;
}

// The head, every value decoded for display (encoded words in any charset, folded lines).
class MimeKopf {
public:
    // The address headers as the mail writes them, every address and name of the list:
    // "Eva Muster <eva@example.org>", "a@example.org; b@example.org".
    QString Absender() const;
    QString Datum() const;     // the Date header as written in the mail
    QString An() const;
    QString Cc() const;
    QString Bcc() const;
    QString Betreff() const;
    QString LeseBestAnforderung() const;  // address of Disposition-Notification-To, or empty
    // The value of any head line, decoded as the others (e.g. "Message-ID"), or empty.
    QString Feld(const char* name) const;

private:
    friend class MimeNachricht;
    explicit MimeKopf(std::shared_ptr<const mimeintern::Daten> d) : d(std::move(d)) {}
    std::shared_ptr<const mimeintern::Daten> d;
};

// The body: the first text/plain and the first text/html part that is not an attachment,
// converted from their charsets; empty when the mail has none.
class MimeInhalt {
public:
    QString Text() const;
    QString Html() const;

private:
    friend class MimeNachricht;
    explicit MimeInhalt(std::shared_ptr<const mimeintern::Daten> d) : d(std::move(d)) {}
    std::shared_ptr<const mimeintern::Daten> d;
};

// The attachments in the order of the mail: every part with a file name or an attachment
// disposition, in nested multiparts too, and every attached mail (message/rfc822).
class MimeAnlagen {
public:
    int Anzahl() const;
    // The file name, reduced to a plain name: no folder parts, no leading dots, no control
    // characters; "Anlage<n>" (n counted from 1) when the mail gives none.
    QString Name(int position) const;
    qint64 Groesse(int position) const;  // decoded size in bytes
    // The content type in lower case without parameters ("text/plain"); empty when the part
    // names none.
    QString Typ(int position) const;
    // Writes the decoded content to `pfad`. An existing file is replaced when `ersetzen` is
    // set and left alone (answer false) otherwise; the second flag has no meaning yet.
    // Answers false when the file could not be written (nothing half-written stays behind).
    bool Speichern(const QString& pfad, bool ersetzen, bool reserviert, int position) const;
    QByteArray Daten(int position) const;  // the decoded content

private:
    friend class MimeNachricht;
    explicit MimeAnlagen(std::shared_ptr<const mimeintern::Daten> d) : d(std::move(d)) {}
    void pruefen(int position) const;
    std::shared_ptr<const mimeintern::Daten> d;
};

class MimeNachricht {
public:
    // Reads a mail file. False when the file cannot be read or does not hold a mail.
    // Mails without MIME headers, with 8-bit bytes, and the program's own drafts (whose first
    // line is not a header) are read too: the text after the first empty line is the body.
    bool Laden(const QString& pfad);
    bool LadenDaten(const QByteArray& daten);  // the same for a mail in memory

    MimeKopf Kopf() const;
    MimeInhalt Inhalt() const;
    MimeAnlagen Anlagen() const;

    // A readable plain text of an HTML text: no tags, no scripts or styles, entities
    // resolved, blocks and line breaks as line breaks.
    static QString TextAusHtml(const QString& html);

private:
    bool Parsen(struct _GMimeStream* strom);
    std::shared_ptr<const mimeintern::Daten> geladen() const;
    std::shared_ptr<const mimeintern::Daten> d;
};

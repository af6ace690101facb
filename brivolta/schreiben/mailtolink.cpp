/*
 * Reads a mailto link into recipient lists, subject and body text. The part before "?" and every
 * "to", "cc" and "bcc" field are percent-decoded, split at commas outside quotes and added to one
 * comma-separated list per kind. The link is rejected with nullopt when it lacks the "mailto:"
 * prefix or when any single percent code in it is broken.
 */
#include "mailtolink.h"

#include "textcodec.h"
#include "texte.h"

#include <QByteArrayList>
#include <QStringList>

#include <algorithm>
#include <cctype>

namespace {

// The text of a piece of the link with its percent codes undone; nullopt for a broken code.
std::optional<QString> Dekodiert(QByteArrayView stueck)
{
    // Every "%" needs two hex digits after it, and the search resumes behind each checked code. So
    // "%41%42" passes, while in "a%2" the "%" at index 1 of a 3-byte piece fails.
    for (qsizetype i = stueck.indexOf('%'); i >= 0; i = stueck.indexOf('%', i + 3))
        if (i + 2 >= stueck.size() || !std::isxdigit(uchar(stueck[i + 1])) || !std::isxdigit(uchar(stueck[i + 2])))
            return std::nullopt;
    return TextDekodieren(QByteArray::fromPercentEncoding(stueck.toByteArray()));
}

QString EinZeilig(QString t)
{
    SteuerzeichenErsetzen(t);
    return t.trimmed();
}

// Adds the comma-separated addresses of a field to a list. A comma inside quotes belongs to its
// address ("a,b"@example.org, "Muster, Anna" <anna@example.org>).
void AdressenAnhaengen(QString& liste, const QString& wert)
{
    const QString text = EinZeilig(wert);
    auto anhaengen = [&](QStringView adresse) {
        adresse = adresse.trimmed();
        if (adresse.isEmpty())
            return;
        if (!liste.isEmpty())
            liste += QStringLiteral(", ");
        liste += adresse;
    };
    bool zitat = false;
    qsizetype anfang = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Inside quotes a backslash keeps the next character, so an escaped quote does not end the
        // quoted part.
        if (zitat && text[i] == u'\\') {
            ++i;
        } else if (text[i] == u'"') {
            zitat = !zitat;
        } else if (text[i] == u',' && !zitat) {
            anhaengen(QStringView(text).sliced(anfang, i - anfang));
            anfang = i + 1;
        }
    }
    // This takes the last address. After a trailing comma, anfang equals the size, the slice is
    // empty, and anhaengen drops it.
    anhaengen(QStringView(text).sliced(std::min(anfang, text.size())));
}

}  // namespace

std::optional<MailtoFelder> MailtoLinkLesen(const QString& link)
{
    const QByteArray roh = link.trimmed().toUtf8();
    // The scheme is matched regardless of case, so "MAILTO:" is accepted too.
    if (roh.left(7).toLower() != "mailto:")
        return std::nullopt;
    const QByteArray rest = roh.mid(7);
    const qsizetype frage = rest.indexOf('?');

    MailtoFelder f;
    const std::optional<QString> adressen = Dekodiert(QByteArrayView(rest).first(frage < 0 ? rest.size() : frage));
    if (!adressen)
        return std::nullopt;
    AdressenAnhaengen(f.an, *adressen);

    bool betreffGesehen = false, textGesehen = false;
    // A field without "=" is decoded with an empty value, and fields with unknown names are
    // skipped.
    const QByteArrayList felder = frage < 0 ? QByteArrayList() : rest.mid(frage + 1).split('&');
    for (const QByteArray& feld : felder) {
        const qsizetype gleich = feld.indexOf('=');
        const std::optional<QString> name = Dekodiert(QByteArrayView(feld).first(gleich < 0 ? feld.size() : gleich));
        const std::optional<QString> wert = Dekodiert(gleich < 0 ? QByteArrayView() : QByteArrayView(feld).sliced(gleich + 1));
        if (!name || !wert)
            return std::nullopt;
        // Names are decoded before they are lowercased, so "%53ubject" counts as a subject.
        const QString n = name->toLower();
        if (n == QLatin1String("to")) {
            AdressenAnhaengen(f.an, *wert);
        } else if (n == QLatin1String("cc")) {
            AdressenAnhaengen(f.cc, *wert);
        } else if (n == QLatin1String("bcc")) {
            AdressenAnhaengen(f.bcc, *wert);
        } else if (n == QLatin1String("subject") && !betreffGesehen) {
            betreffGesehen = true;
            f.betreff = EinZeilig(*wert);
        } else if (n == QLatin1String("body") && !textGesehen) {
            textGesehen = true;
            f.text = Zeilenumbrueche(*wert, u"\n");
        }
    }
    return f;
}

#include "mailtolink.h"

#include "textcodec.h"
#include "texte.h"

#include <QByteArrayList>
#include <QStringList>

#include <cctype>

namespace {

// The text of a piece of the link with its percent codes undone; nullopt for a broken code.
std::optional<QString> Dekodiert(QByteArrayView stueck)
{
    for (qsizetype i = stueck.indexOf('%'); i >= 0; i = stueck.indexOf('%', i + 3))
        if (i + 2 >= stueck.size() || !std::isxdigit(uchar(stueck[i + 1])) || !std::isxdigit(uchar(stueck[i + 2])))
            return std::nullopt;
    return TextDekodieren(QByteArray::fromPercentEncoding(stueck.toByteArray()));
}

QString EinZeilig(QString t)
{
    for (QChar& c : t)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char(' ');
    return t.trimmed();
}

// Adds the comma-separated addresses of a field to a list.
void AdressenAnhaengen(QString& liste, const QString& wert)
{
    for (const QString& adresse : EinZeilig(wert).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString a = adresse.trimmed();
        if (a.isEmpty())
            continue;
        if (!liste.isEmpty())
            liste += QStringLiteral(", ");
        liste += a;
    }
}

}  // namespace

std::optional<MailtoFelder> MailtoLinkLesen(const QString& link)
{
    const QByteArray roh = link.trimmed().toUtf8();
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
    const QByteArrayList felder = frage < 0 ? QByteArrayList() : rest.mid(frage + 1).split('&');
    for (const QByteArray& feld : felder) {
        const qsizetype gleich = feld.indexOf('=');
        const std::optional<QString> name = Dekodiert(QByteArrayView(feld).first(gleich < 0 ? feld.size() : gleich));
        const std::optional<QString> wert = Dekodiert(gleich < 0 ? QByteArrayView() : QByteArrayView(feld).sliced(gleich + 1));
        if (!name || !wert)
            return std::nullopt;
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

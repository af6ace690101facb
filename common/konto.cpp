#include "konto.h"

#include "dateien.h"

#include "texte.h"
#include "textcodec.h"


namespace {
// Lines of the file as the reading procedure sees them: each up to its line end.
QStringList ZeilenLesen(const QByteArray& roh)
{
    QStringList zeilen;
    const QString text = TextDekodieren(roh);
    qsizetype anfang = 0;
    const qsizetype n = text.size();
    while (anfang < n && zeilen.size() < Konto::Anzahl) {
        qsizetype ende = anfang;
        while (ende < n && text[ende] != QLatin1Char('\r') && text[ende] != QLatin1Char('\n'))
            ++ende;
        zeilen << text.mid(anfang, ende - anfang);
        if (ende < n && text[ende] == QLatin1Char('\r') && ende + 1 < n && text[ende + 1] == QLatin1Char('\n'))
            ++ende;
        anfang = ende + 1;
    }
    return zeilen;
}
}  // namespace

QStringList KontoLesen(const QString& pfad, bool stutzen)
{
    QStringList werte;
    const std::optional<QByteArray> alt = DateiInhalt(pfad);
    if (alt) {
        // The file is lengthened by one empty line and read again from the top until it has
        // every line; the lengthened file then replaces the old one whole (or, failing that,
        // the old one stays and the missing values are empty).
        QByteArray roh = *alt;
        while ((werte = ZeilenLesen(roh)).size() < Konto::Anzahl)
            roh += "\r\n";
        if (roh.size() != alt->size() && !DateiSchreiben(pfad, roh, Dateiart::NurBesitzer).isEmpty())
            werte = ZeilenLesen(*alt);
    }
    while (werte.size() < Konto::Anzahl)
        werte << QString();
    if (stutzen)
        for (QString& w : werte)
            w = LeerzeichenStutzen(w);
    return werte;
}

#include "konto.h"

#include "texte.h"
#include "textcodec.h"

#include <QFile>

namespace {
// Lines of the file as the reading procedure sees them: each up to its line end.
QStringList ZeilenLesen(QFile& f)
{
    QStringList zeilen;
    const QString text = TextDekodieren(f.readAll());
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
    for (;;) {
        QFile f(pfad);
        werte.clear();
        if (f.open(QIODevice::ReadOnly))
            werte = ZeilenLesen(f);
        f.close();
        if (werte.size() >= Konto::Anzahl)
            break;
        // Lengthen the file by one empty line and read it again from the top.
        QFile anhang(pfad);
        // Unbuffered, so that a refused write shows here and not only when the file is closed.
        if (!anhang.exists() || !anhang.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered) ||
            anhang.write("\r\n") != 2)
            break;
        anhang.close();
    }
    while (werte.size() < Konto::Anzahl)
        werte << QString();
    if (stutzen)
        for (QString& w : werte)
            w = LeerzeichenStutzen(w);
    return werte;
}

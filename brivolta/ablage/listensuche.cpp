#include "listensuche.h"

#include "kopf.h"

namespace {

// Whether the text holds a combining mark that NFC may join with the letter before it.
bool MitZeichenZusatz(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x300 && c.category() == QChar::Mark_NonSpacing)
            return true;
    return false;
}

bool Enthaelt(QStringView teil, const QString& suchtext)
{
    if (teil.size() < suchtext.size())
        return false;
    if (MitZeichenZusatz(teil))
        return teil.toString().normalized(QString::NormalizationForm_C).contains(suchtext, Qt::CaseInsensitive);
    return teil.contains(suchtext, Qt::CaseInsensitive);
}

}  // namespace

QString Suchtext(QStringView eingabe) { return eingabe.toString().normalized(QString::NormalizationForm_C); }

int ZeileSuchen(const QStringList& zeilen, int ab, const QString& suchtext, bool mailzeilen)
{
    if (suchtext.isEmpty())
        return -1;
    const QStringView marke = AnlagenMarkeText;
    for (qsizetype i = qMax(ab, 0); i < zeilen.size(); ++i) {
        QStringView zeile = zeilen.at(i);
        if (!mailzeilen) {
            if (Enthaelt(zeile, suchtext))
                return int(i);
            continue;
        }
        // The date piece "dd.mm. " (shorter for a file name shorter than the program's own).
        const qsizetype datum = zeile.first(qMin<qsizetype>(7, zeile.size())).lastIndexOf(u". ");
        zeile = zeile.mid(datum < 0 ? 0 : datum + 2);
        const qsizetype m = zeile.indexOf(marke);
        if (m < 0 ? Enthaelt(zeile, suchtext)
                  : Enthaelt(zeile.left(m), suchtext) || Enthaelt(zeile.mid(m + marke.size()), suchtext))
            return int(i);
    }
    return -1;
}

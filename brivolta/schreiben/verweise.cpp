#include "verweise.h"

#include <algorithm>

QStringList MessageIds(const QString& wert)
{
    QStringList ids;
    qsizetype i = 0;
    while ((i = wert.indexOf(QLatin1Char('<'), i)) >= 0) {
        const qsizetype ende = wert.indexOf(QLatin1Char('>'), i + 1);
        if (ende < 0)
            break;
        const QStringView id = QStringView(wert).sliced(i + 1, ende - i - 1);
        const bool sauber = !id.isEmpty() && std::none_of(id.begin(), id.end(), [](QChar c) {
            return c.isSpace() || c == QLatin1Char('<') || c.unicode() < 0x20 || c.unicode() == 0x7F;
        });
        if (sauber)
            ids << QLatin1Char('<') + id.toString() + QLatin1Char('>');
        i = sauber ? ende + 1 : i + 1;
    }
    if (ids.isEmpty()) {
        const QString nackt = wert.trimmed();
        const bool eineId = nackt.contains(QLatin1Char('@')) && std::none_of(nackt.begin(), nackt.end(), [](QChar c) {
            return c.isSpace() || c == QLatin1Char('<') || c == QLatin1Char('>') || c.unicode() < 0x20;
        });
        if (eineId)
            ids << QLatin1Char('<') + nackt + QLatin1Char('>');
    }
    return ids;
}

Antwortbezug BezugAusKopf(const QString& inReplyTo, const QString& references)
{
    return {MessageIds(inReplyTo).value(0), MessageIds(references).join(QLatin1Char(' '))};
}

Antwortbezug AntwortbezugBilden(const QString& messageId, const Antwortbezug& gezeigt)
{
    const QString id = MessageIds(messageId).value(0);
    QStringList kette = MessageIds(gezeigt.references);
    if (kette.isEmpty()) {
        const QStringList vorher = MessageIds(gezeigt.inReplyTo);
        if (vorher.size() == 1)
            kette = vorher;
    }
    if (!id.isEmpty())
        kette << id;
    return {id, kette.join(QLatin1Char(' '))};
}

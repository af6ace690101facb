/*
 * Pulls the bracketed message ids out of header values and builds the thread headers from them.
 * BezugAusKopf reads them for a mail on display, and AntwortbezugBilden builds them for a reply to
 * that mail. Both builders run their References list through VerweiseKuerzen and join it with
 * single spaces.
 */
#include "verweise.h"

#include "messageids.h"

#include <algorithm>

QStringList MessageIds(const QString& wert)
{
    QStringList ids;
    qsizetype i = 0;
    // Each "<" opens a candidate running to the next ">". For "<a <b@c>" the candidate holds a
    // second "<" at offset 3, so the scan restarts at "<b@c>".
    while ((i = wert.indexOf(QLatin1Char('<'), i)) >= 0) {
        const qsizetype ende = wert.indexOf(QLatin1Char('>'), i + 1);
        if (ende < 0)
            break;
        const QStringView id = QStringView(wert).sliced(i, ende - i + 1);
        // Another "<" before the ">" begins the id anew.
        const qsizetype innen = id.lastIndexOf(QLatin1Char('<'));
        if (innen > 0) {
            i += innen;
            continue;
        }
        if (MessageIdGueltig(id, true))
            ids << id.toString();
        i = ende + 1;
    }
    // The bare-id fallback runs only when the value has no "<" at all. For example, " a@b " is
    // tested as "<a@b>".
    if (ids.isEmpty() && !wert.contains(QLatin1Char('<'))) {
        const QString nackt = QLatin1Char('<') + wert.trimmed() + QLatin1Char('>');
        if (MessageIdGueltig(nackt, true))
            ids << nackt;
    }
    return ids;
}

Antwortbezug BezugAusKopf(const QString& inReplyTo, const QString& references)
{
    return {MessageIds(inReplyTo).value(0), VerweiseKuerzen(MessageIds(references)).join(QLatin1Char(' '))};
}

Antwortbezug AntwortbezugBilden(const QString& messageId, const Antwortbezug& gezeigt)
{
    const QString id = MessageIds(messageId).value(0);
    QStringList kette = MessageIds(gezeigt.references);
    // Without References, In-Reply-To carries the chain only when it names exactly one id.
    if (kette.isEmpty()) {
        const QStringList vorher = MessageIds(gezeigt.inReplyTo);
        if (vorher.size() == 1)
            kette = vorher;
    }
    if (!id.isEmpty())
        kette << id;
    return {id, VerweiseKuerzen(kette).join(QLatin1Char(' '))};
}

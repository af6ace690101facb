/*
 * Writes, reads and words the fetch progress kept in three CR LF lines: account, message being
 * fetched, message count. The writer and the reader share only this text layout, so changing one
 * side means changing the other.
 */
#include "abrufstand.h"

#include "dateien.h"
#include "textcodec.h"

#include <QStringList>

bool AbrufstandSchreiben(const QString& pfad, const Abrufstand& stand)
{
    const QString text = stand.konto + QStringLiteral("\r\n") + QString::number(stand.nachricht) +
                         QStringLiteral("\r\n") + QString::number(stand.anzahl) + QStringLiteral("\r\n");
    // DateiErsetzen puts the file in place whole, so a reader meets either the old or the new
    // three lines.
    return DateiErsetzen(pfad, TextKodieren(text));
}

std::optional<Abrufstand> AbrufstandLesen(const QString& pfad)
{
    // A missing or unreadable file yields an empty string, which splits into one part and fails
    // the size check below.
    const QStringList zeilen = DateiLesen(pfad).split(QStringLiteral("\r\n"));
    if (zeilen.size() < 3)
        return std::nullopt;
    bool ok1 = false, ok2 = false;
    Abrufstand s{zeilen[0], zeilen[1].toInt(&ok1), zeilen[2].toInt(&ok2)};
    // An unparsable or negative number makes the whole file count as no progress.
    if (!ok1 || !ok2 || s.nachricht < 0 || s.anzahl < 0)
        return std::nullopt;
    return s;
}

QString AbrufstandText(const Abrufstand& stand)
{
    // Example: {"", 12, 300} gives "Abruf: 12 von 300 Nachrichten"; anzahl 0 means the server is
    // still being asked.
    QString text = stand.anzahl == 0 ? QStringLiteral("Abruf: Der Server wird gefragt")
                                     : QStringLiteral("Abruf: %1 von %2 Nachrichten").arg(stand.nachricht).arg(stand.anzahl);
    if (!stand.konto.isEmpty())
        text += QStringLiteral(", Konto ") + stand.konto;
    return text;
}

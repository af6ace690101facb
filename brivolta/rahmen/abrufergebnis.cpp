/*
 * Sorts abrufer's result text into a count, a no-news notice or a message that is shown as it
 * came.
 */
#include "abrufergebnis.h"

#include "texte.h"

Abrufergebnis AbrufergebnisDeuten(const QString& inhalt)
{
    Abrufergebnis e;
    QString zeile = inhalt;
    // Only one trailing CRLF is cut, and only spaces are removed, so a tab or a second line fails
    // the digit test.
    if (zeile.endsWith(QLatin1String("\r\n")))
        zeile.chop(2);
    const QString ohneLeer = QString(zeile).remove(QLatin1Char(' '));
    bool nurZiffern = true;
    // " 12 " gives "12", a count of 12; "1 2" also reads as 12.
    for (QChar c : ohneLeer)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            nurZiffern = false;
    if (ohneLeer.isEmpty()) {
        // An empty file is no count: it would say "0" while mails wait on the server.
        e.text = QStringLiteral("Fehler: Das Abrufprogramm hat kein Ergebnis gemeldet (die Datei mail.mld ist leer).");
    } else if (nurZiffern) {
        e.art = Abrufergebnis::Art::Anzahl;
        e.anzahl = ZahlWert(ohneLeer);
        e.text = QStringLiteral("Sie haben ") + QString::number(e.anzahl) + QStringLiteral(" neue Nachrichten!");
    } else {
        // The unchopped text is shown, with any trailing CRLF still in it.
        e.art = inhalt.startsWith(QLatin1Char('K')) ? Abrufergebnis::Art::KeineNeuen : Abrufergebnis::Art::Meldung;
        e.text = inhalt;
    }
    return e;
}

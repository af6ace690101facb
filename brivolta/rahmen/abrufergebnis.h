// Reading the result line that abrufer leaves in "mail.mld".
#pragma once

#include <QString>

struct Abrufergebnis {
    bool istAnzahl = false;  // the line is a count of new mails
    qint64 anzahl = 0;
    QString text;            // what the user is shown
};

// A line of digits (spaces around them allowed, an empty line meaning 0) is a count, of any
// size, and becomes "Sie haben n neue Nachrichten!"; every other text is shown as it came.
Abrufergebnis AbrufergebnisDeuten(const QString& inhalt);

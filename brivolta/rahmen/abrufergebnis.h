// Reading the result line that abrufer leaves in "mail.mld".
#pragma once

#include <QString>

struct Abrufergebnis {
    // What the line says: a count of new mails, that none came, or anything else (an error).
    enum class Art { Anzahl, KeineNeuen, Meldung };
    Art art = Art::Meldung;
    qint64 anzahl = 0;
    QString text;  // what the user is shown
};

// A line of digits (spaces around them allowed) is a count, of any size, and becomes "Sie haben
// n neue Nachrichten!"; an empty file or line is no count but an error (nothing was written,
// while mails may wait on the server); every other text is shown as it came. The
// file is shared with abrufer, so its texts are read here and nowhere else: a text beginning
// with "K" ("Keine neuen Nachrichten angekommen!") says that none came.
Abrufergebnis AbrufergebnisDeuten(const QString& inhalt);

// The outcome of a call to a mail server or of reading a mail, in one shape for every client:
// what kind of outcome it is, the server's line that explains it, and the German text to show.
// Callers decide by the kind; the text is for the user only.
//
//   if (!pop.Verbinden() && pop.ergebnis().art == Mailergebnis::Art::Anmeldung) ...
#pragma once

#include <QString>

struct Mailergebnis {
    enum class Art {
        Erfolg,            // done; the text may still carry a note (a copy that could not be written)
        Eingabe,           // the caller's values do not fit: server name, sender, message number
        Empfaenger,        // no usable recipient: none given, or every one refused
        Verbindung,        // no connection, none any more, or the server answered nonsense
        Verschluesselung,  // TLS could not be set up, or the certificate is not trusted
        Anmeldung,         // the server refused the login
        Abgelehnt,         // the server refused a command (a message, a recipient, the mail)
        Datei,             // a file could not be read, written or made safe on disk
    };
    Art art = Art::Erfolg;
    QString serverzeile;  // "Antwort des Servers: ..." or a German note about the reply, or empty
    QString text;         // German: what happened; empty on a plain success

    bool ok() const { return art == Art::Erfolg; }
};

// The SMTP client: builds one mail from its fields and sends it, one send per connection.
//
//   sevSMTP smtp;
//   smtp.Server = "smtp.example.org"; smtp.Port = 587; smtp.Authentifizierung = true; ...
//   smtp.AbsenderName = "Eva Muster"; smtp.AbsenderAdresse = "eva@example.org";
//   smtp.An = "max@example.org"; smtp.Betreff = "Hallo"; smtp.Nachricht = "Text";
//   smtp.AnlageHinzufuegen("/pfad/bild.jpg");
//   if (smtp.Verbinden()) {
//       smtp.SendeKopie = kopiePfad;            // written only when the server took the mail
//       if (smtp.Senden() < 0) zeigen(smtp.ergebnis().text);
//       smtp.Trennen();
//   } else zeigen(smtp.ergebnis().text + "\r\n" + smtp.ergebnis().serverzeile);
//
// The connection is encrypted as TlsRegel() says. Every call blocks until it is done.
#pragma once

#include "mailergebnis.h"
#include "mailtls.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <curl/curl.h>

#include <memory>

namespace curlhilfe {
class Sitzung;
}

class sevSMTP {
public:
    sevSMTP();
    virtual ~sevSMTP();
    sevSMTP(const sevSMTP&) = delete;
    sevSMTP& operator=(const sevSMTP&) = delete;

    QString Server;
    int Port = 25;  // 0 = the standard port
    bool Authentifizierung = false;  // log in with Benutzer and Passwort
    QString Benutzer;
    QString Passwort;

    QString AbsenderName;
    QString AbsenderAdresse;
    QString Organisation;    // Organization header when not empty
    QString AntwortAdresse;  // Reply-To when not empty
    QString An;   // each of An, Cc, Bcc: one address (or a list), may be empty
    QString Cc;
    QString Bcc;  // envelope only, never a header
    QString Betreff;
    QString Nachricht;
    QString Zusatztext;  // appended to the text after an empty line when not empty
    QString AntwortAuf;  // In-Reply-To when not empty: the message id of the mail answered
    QString Verweise;    // References when not empty: the message ids of the conversation
    bool Lesebestaetigung = false;  // asks for a read receipt to AbsenderAdresse
    int Prioritaet = 3;             // 0 = high priority
    int Option0 = 0;                // kept for the callers; it changes nothing
    // Where the sent mail is written, exactly as the server received it; only after the
    // server accepted it. Empty: no copy. An existing file of that name is replaced.
    QString SendeKopie;

    void AnlagenLeeren();
    // Adds a file to attach; false when it does not exist (Senden then reports it).
    bool AnlageHinzufuegen(const QString& pfad);

    // Connects and logs in; true when the server is ready for the mail.
    bool Verbinden();
    // Sends the mail: the number of recipients (> 0), or a negative number when nothing was
    // sent. If the server refuses one of several recipients, the mail goes to nobody.
    int Senden();
    // Ends the connection; harmless when none is open.
    void Trennen();

    // The outcome of the last call. After a send that went out it is Erfolg, with a text
    // when the copy could not be written. A send without any usable recipient is Empfaenger.
    Mailergebnis ergebnis() const { return {m_art, m_serverantwort, m_fehlertext}; }
    // Views of the same outcome, kept for the callers and tests that read them.
    // What went wrong, in German. A send without any usable recipient (none given, or every
    // one refused) gives exactly KeinEmpfaengerText. After a failed Senden the text ends with
    // the server's reply line when there is one.
    QString Fehlertext() const { return m_fehlertext; }
    // The server's reply line to the failure ("Antwort des Servers: ..."), or empty.
    QString Serverantwort() const { return m_serverantwort; }

    static inline const QString KeinEmpfaengerText = QStringLiteral("Es wurde keine Empfänger-Adresse angegeben.");

    // The mail as it is sent (CR LF line ends), built from the fields; empty with a
    // Fehlertext when an attachment cannot be read.
    QByteArray MailErzeugen();

protected:
    // How this connection is encrypted; TlsRegel() for Server and Port.
    virtual TlsArt Verschluesselung() const;

private:
    // Who the mail is from and to, as the server is told (MAIL FROM, RCPT TO).
    struct Umschlag {
        QString absender;
        QStringList empfaenger;  // each address once
    };
    void fehler(Mailergebnis::Art art, const QString& text, const QByteArray& zeile = {});
    bool verbinden(TlsArt art);
    // The steps of Senden: the envelope from the fields (false, with the text, when it has
    // no recipient or no sender), the transfer of the mail, and the text for a failed one.
    bool umschlagBilden(Umschlag& u);
    CURLcode uebertragen(const Umschlag& u, const QByteArray& mail);
    void fehlschlagDeuten(CURLcode code, const Umschlag& u);

    std::unique_ptr<curlhilfe::Sitzung> m_sitzung;
    QByteArray m_adresse;
    QStringList m_anlagen;
    Mailergebnis::Art m_art = Mailergebnis::Art::Erfolg;
    QString m_fehlertext;
    QString m_serverantwort;
    bool m_fremdeAdresse = false;  // the last attempt was refused: not the own machine
};

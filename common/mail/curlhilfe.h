// What the SMTP and the POP3 client share: one libcurl handle with the safe TLS settings,
// the server's reply lines, and German texts for libcurl's failures. Not for the programs.
#pragma once

#include "mailergebnis.h"
#include "mailtls.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <curl/curl.h>

namespace curlhilfe {

// One connection's libcurl handle and what the server answered on it.
class Sitzung {
public:
    Sitzung();
    ~Sitzung();  // ends the session normally (QUIT)
    Sitzung(const Sitzung&) = delete;
    Sitzung& operator=(const Sitzung&) = delete;

    CURL* h = nullptr;
    char fehlerPuffer[CURL_ERROR_SIZE] = {};

    QByteArray letzteZeile;        // the server's last reply line
    QByteArray letzteFehlerzeile;  // its last error line (4xx/5xx, -ERR)
    // Recipients that the server refused during the last send, with its reply line.
    QList<QPair<QString, QByteArray>> abgelehnteEmpfaenger;

    // Clears the replies; call before each operation.
    void neuerVorgang();
    // True when the last connection attempt was refused because its address was not the own
    // machine while the connection was to go without TLS (see Einrichten).
    bool fremdeAdresse = false;
    // Drops the connection without ending the session (no QUIT is sent, so a POP3 server
    // deletes nothing and an SMTP server takes no half-sent mail).
    void abbrechen();

private:
    static int mitschreiben(CURL*, curl_infotype art, char* daten, size_t laenge, void* selbst);
    static curl_socket_t oeffnen(void* selbst, curlsocktype zweck, curl_sockaddr* adresse);
    friend void Einrichten(Sitzung& s, TlsArt art, const char* protokolle);
    bool nurEigenerRechner = false;
    void zeileGelesen(const QByteArray& zeile);
    QString m_rcpt;  // the recipient of the RCPT command awaiting its reply
};

// The URL of a server: scheme, host and port (0 = the scheme's standard port). Empty, with a
// German text in `fehler`, when the server name or port cannot be used.
QByteArray Adresse(const char* schema, const QString& server, int port, QString* fehler);

// Sets what every connection must have: certificate and host name checks, TLS 1.2 at least,
// STARTTLS / STLS as the rule says, time limits, and the CA file from SSL_CERT_FILE.
// A connection that may go without TLS (StarttlsWennAngeboten) is opened only to a loopback
// address, judged on the address the socket is about to connect to, whatever the name said;
// any other address is refused and `fremdeAdresse` set, so the caller connects again with
// TLS required.
void Einrichten(Sitzung& s, TlsArt art, const char* protokolle);

// True for a loopback address (127.0.0.0/8, ::1, and 127.x mapped into IPv6).
bool IstLoopback(const sockaddr* adresse);

// A German text for a failed libcurl call (connection, TLS, certificate, login).
QString Beschreibung(CURLcode code, const Sitzung& s, const QString& server, int port);

// The kind of outcome a libcurl code stands for.
Mailergebnis::Art Art(CURLcode code);

// "Antwort des Servers: " and the line, or empty.
QString AntwortText(const QByteArray& zeile);

}  // namespace curlhilfe

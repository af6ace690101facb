/*
 * Gives each mail connection one libcurl handle. Einrichten sets its TLS rules and time limits,
 * and the socket callback refuses non-loopback addresses while TLS is optional. The debug callback
 * records the server's reply lines, the last error line and any refused recipients in the Sitzung.
 * Adresse builds the base URL, and Beschreibung and Art turn a failed CURLcode, together with the
 * session's error buffer and connection info, into a German text and an outcome kind. neuerVorgang
 * must come before each operation, or earlier replies are taken as the current ones.
 */
#include "curlhilfe.h"

#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>

namespace curlhilfe {

namespace {

// Runs curl_global_init at most once per process, through the thread-safe initialisation of a
// function-local static; its result is not looked at.
void Start()
{
    static const bool fertig = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)fertig;
}

// A POP3 "-ERR", or a three-digit reply code starting with 4 or 5: "550 no such user" is an error,
// while "250 ok" and "5x" are not.
bool IstFehlerzeile(const QByteArray& z)
{
    if (z.startsWith("-ERR"))
        return true;
    return z.size() >= 3 && (z[0] == '4' || z[0] == '5') && isdigit(uchar(z[1])) && isdigit(uchar(z[2]));
}

// Claims every byte as handled (size times count), so libcurl goes on with the transfer while the
// data goes nowhere.
size_t verwerfen(char*, size_t groesse, size_t anzahl, void*) { return groesse * anzahl; }

// The last line of a (possibly multi-line) SMTP reply: "250 ok", not "250-SIZE".
bool IstSchlusszeile(const QByteArray& z) { return z.size() < 4 || z[3] != '-'; }

}  // namespace

// `this` serves as debug and socket data; it stays valid because a Sitzung cannot be copied, and
// the error buffer is a member, so it lives as long as the handle.
Sitzung::Sitzung()
{
    Start();
    h = curl_easy_init();
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, fehlerPuffer);
    // Keeps libcurl from using signals, for instance to time out a name lookup.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // The reply lines come through the debug channel; nothing is printed.
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, &Sitzung::mitschreiben);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, this);
    // Whatever a command delivers is dropped unless the caller asks for it.
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &verwerfen);
    curl_easy_setopt(h, CURLOPT_OPENSOCKETFUNCTION, &Sitzung::oeffnen);
    curl_easy_setopt(h, CURLOPT_OPENSOCKETDATA, this);
}

bool IstLoopback(const sockaddr* adresse)
{
    if (adresse->sa_family == AF_INET)
        return (ntohl(reinterpret_cast<const sockaddr_in*>(adresse)->sin_addr.s_addr) >> 24) == 127;
    if (adresse->sa_family == AF_INET6) {
        const in6_addr& a = reinterpret_cast<const sockaddr_in6*>(adresse)->sin6_addr;
        return IN6_IS_ADDR_LOOPBACK(&a) || (IN6_IS_ADDR_V4MAPPED(&a) && a.s6_addr[12] == 127);
    }
    return false;
}

// Called for every socket, before it connects: the one place where the address that is
// really spoken to is known before any byte goes out.
curl_socket_t Sitzung::oeffnen(void* selbst, curlsocktype, curl_sockaddr* adresse)
{
    auto* s = static_cast<Sitzung*>(selbst);
    // Only a session set up for StarttlsWennAngeboten checks addresses; refusing before connect
    // fails the attempt and records why in fremdeAdresse.
    if (s->nurEigenerRechner && !IstLoopback(&adresse->addr)) {
        s->fremdeAdresse = true;
        return CURL_SOCKET_BAD;
    }
    return ::socket(adresse->family, adresse->socktype | SOCK_CLOEXEC, adresse->protocol);
}

Sitzung::~Sitzung()
{
    if (h)
        curl_easy_cleanup(h);
}

void Sitzung::neuerVorgang()
{
    fehlerPuffer[0] = 0;
    letzteZeile.clear();
    letzteFehlerzeile.clear();
    abgelehnteEmpfaenger.clear();
    // The pending recipient is cleared too, so a reply in the next operation is not charged to a
    // recipient of this one.
    m_rcpt.clear();
}

void Sitzung::abbrechen()
{
    if (!h)
        return;
    // The socket is shut down before cleanup, so the closing command that curl_easy_cleanup would
    // send can no longer reach the server.
    curl_socket_t sock = CURL_SOCKET_BAD;
    if (curl_easy_getinfo(h, CURLINFO_ACTIVESOCKET, &sock) == CURLE_OK && sock != CURL_SOCKET_BAD)
        ::shutdown(sock, SHUT_RDWR);
    curl_easy_cleanup(h);
    h = nullptr;
}

int Sitzung::mitschreiben(CURL*, curl_infotype art, char* daten, size_t laenge, void* selbst)
{
    auto* s = static_cast<Sitzung*>(selbst);
    // One call may carry several lines; each is split on LF and trimmed of its CR.
    if (art == CURLINFO_HEADER_IN) {
        for (const QByteArray& z : QByteArray(daten, qsizetype(laenge)).split('\n')) {
            const QByteArray zeile = z.trimmed();
            // "." only ends a list (the capabilities, for instance); it answers nothing.
            if (!zeile.isEmpty() && zeile != ".")
                s->zeileGelesen(zeile);
        }
    } else if (art == CURLINFO_HEADER_OUT) {
        // Only the recipient of a RCPT command is kept; no other command (AUTH carries the
        // password) is looked at.
        const QByteArray befehl(daten, qsizetype(qMin<size_t>(laenge, 1024)));
        // Every outgoing command clears the pending recipient, so a reply counts for a RCPT only
        // when that RCPT was the last command sent.
        s->m_rcpt.clear();
        if (befehl.left(8).toUpper() == "RCPT TO:") {
            QByteArray adresse = befehl.mid(8).trimmed();
            const qsizetype auf = adresse.indexOf('<'), zu = adresse.indexOf('>');
            if (auf >= 0 && zu > auf)
                adresse = adresse.mid(auf + 1, zu - auf - 1);
            s->m_rcpt = QString::fromUtf8(adresse);
        }
    }
    return 0;
}

void Sitzung::zeileGelesen(const QByteArray& zeile)
{
    letzteZeile = zeile.left(1000);
    if (IstFehlerzeile(zeile))
        letzteFehlerzeile = letzteZeile;
    // Only the last line of a reply settles the recipient. After "RCPT TO:<x@y>", "550-first"
    // leaves it pending, "550 5.1.1 unknown" records (x@y, that line), and "250 ok" just clears
    // it.
    if (!m_rcpt.isEmpty() && IstSchlusszeile(zeile)) {
        if (IstFehlerzeile(zeile))
            abgelehnteEmpfaenger.append({m_rcpt, letzteZeile});
        m_rcpt.clear();
    }
}

QByteArray Adresse(const char* schema, const QString& server, int port, QString* fehler)
{
    QString host = server.trimmed();
    if (host.isEmpty()) {
        *fehler = QStringLiteral("Es wurde kein Server angegeben.");
        return {};
    }
    // Port 0 passes and means the scheme's standard port; anything outside 0 to 65535 stops here.
    if (port < 0 || port > 65535) {
        *fehler = QStringLiteral("Die Portnummer %1 ist ungültig.").arg(port);
        return {};
    }
    // An IPv6 literal needs brackets in a URL: "::1" becomes "[::1]", while "[::1]" stays as it
    // is.
    if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('[')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    Start();
    CURLU* u = curl_url();
    QByteArray url;
    // Each part is set only if the one before was accepted; any refusal leaves url empty, which
    // triggers the error text below.
    if (curl_url_set(u, CURLUPART_SCHEME, schema, 0) == CURLUE_OK
        && curl_url_set(u, CURLUPART_HOST, host.toUtf8().constData(), 0) == CURLUE_OK
        && (port == 0 || curl_url_set(u, CURLUPART_PORT, QByteArray::number(port).constData(), 0) == CURLUE_OK)) {
        char* text = nullptr;
        if (curl_url_get(u, CURLUPART_URL, &text, 0) == CURLUE_OK)
            url = text;
        curl_free(text);
    }
    curl_url_cleanup(u);
    if (url.isEmpty())
        *fehler = QStringLiteral("Der Servername „%1“ ist ungültig.").arg(server.trimmed());
    // Paths are appended by the callers.
    while (url.endsWith('/'))
        url.chop(1);
    return url;
}

void Einrichten(Sitzung& s, TlsArt art, const char* protokolle)
{
    CURL* h = s.h;
    // Plain text is allowed only with StarttlsWennAngeboten, so only then are socket addresses
    // checked; resetting fremdeAdresse keeps an earlier refusal from lingering.
    s.nurEigenerRechner = art == TlsArt::StarttlsWennAngeboten;
    s.fremdeAdresse = false;
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, protokolle);
    // With CURLUSESSL_TRY the session goes on unencrypted when STARTTLS/STLS is not offered; with
    // CURLUSESSL_ALL it fails with CURLE_USE_SSL_FAILED.
    curl_easy_setopt(h, CURLOPT_USE_SSL, long(art == TlsArt::StarttlsWennAngeboten ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    // TLS 1.2 is the lowest version allowed; the peer check proves the chain, and VERIFYHOST 2
    // checks that the certificate names the host.
    curl_easy_setopt(h, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // The standard variables of OpenSSL name other trusted CAs (tests trust their own CA so).
    const QByteArray caDatei = qgetenv("SSL_CERT_FILE");
    if (!caDatei.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, caDatei.constData());
    const QByteArray caOrdner = qgetenv("SSL_CERT_DIR");
    if (!caOrdner.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAPATH, caOrdner.constData());
    // Connecting may take 30 s and each reply 120 s; a transfer below 1 byte a second for 120 s is
    // aborted as stalled.
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, 120L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 120L);
}

// The codes of a TLS connection that could not be set up (the certificate aside).
static bool TlsAufbauFehler(CURLcode code)
{
    switch (code) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        return true;
    default:
        return false;
    }
}

QString Beschreibung(CURLcode code, const Sitzung& s, const QString& server, int port)
{
    const QString name = server.trimmed();
    // This is checked before the switch, so every TLS setup failure gets the same text.
    if (TlsAufbauFehler(code))
        return QStringLiteral("Die verschlüsselte Verbindung (TLS) zum Server „%1“ konnte nicht aufgebaut werden.").arg(name);
    switch (code) {
    case CURLE_OK:
        return {};
    case CURLE_URL_MALFORMAT:
        return QStringLiteral("Der Servername „%1“ ist ungültig.").arg(name);
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Der Server „%1“ wurde nicht gefunden.").arg(name);
    case CURLE_COULDNT_CONNECT: {
        long fehlerNr = 0;
        curl_easy_getinfo(s.h, CURLINFO_OS_ERRNO, &fehlerNr);
        // ECONNREFUSED means a machine answered but nothing listens on that port, which is told
        // apart from an unreachable host.
        if (fehlerNr == ECONNREFUSED)
            return QStringLiteral("Der Server „%1“ nimmt auf Port %2 keine Verbindung an.").arg(name).arg(port);
        return QStringLiteral("Der Server „%1“ ist nicht erreichbar.").arg(name);
    }
    case CURLE_OPERATION_TIMEDOUT: {
        // Timed out before any connection stood: nothing answered at that address.
        curl_off_t verbunden = 0;
        curl_easy_getinfo(s.h, CURLINFO_CONNECT_TIME_T, &verbunden);
        if (verbunden == 0)
            return QStringLiteral("Der Server „%1“ ist nicht erreichbar.").arg(name);
        return QStringLiteral("Der Server „%1“ antwortet nicht (Zeitüberschreitung).").arg(name);
    }
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("Der Server „%1“ bietet keine Verschlüsselung an; ohne sie werden weder Passwort noch "
                              "Mails übertragen.").arg(name);
    case CURLE_PEER_FAILED_VERIFICATION: {
        long ergebnis = 0;
        curl_easy_getinfo(s.h, CURLINFO_SSL_VERIFYRESULT, &ergebnis);
        // libcurl compares the host name itself, after OpenSSL accepted the chain, and leaves the
        // verification result unset then; only its message tells this case apart.
        if (ergebnis == 0 || QByteArray(s.fehlerPuffer).contains("target host name"))
            ergebnis = 62;  // X509_V_ERR_HOSTNAME_MISMATCH
        // The verification result picks the message; any code not listed gets the general text
        // about an invalid certificate.
        switch (ergebnis) {
        case 62: case 64:  // the certificate is sound but names another server
            return QStringLiteral("Das Zertifikat des Servers „%1“ gilt nicht für diesen Servernamen.").arg(name);
        case 9:
            return QStringLiteral("Das Zertifikat des Servers „%1“ ist noch nicht gültig.").arg(name);
        case 10:
            return QStringLiteral("Das Zertifikat des Servers „%1“ ist abgelaufen.").arg(name);
        case 2: case 18: case 19: case 20: case 21:
            return QStringLiteral("Das Zertifikat des Servers „%1“ stammt von keiner vertrauenswürdigen Stelle.").arg(name);
        default:
            return QStringLiteral("Das Zertifikat des Servers „%1“ ist ungültig.").arg(name);
        }
    }
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("Die Anmeldung am Server „%1“ wurde abgelehnt. Bitte Benutzername und Passwort prüfen.").arg(name);
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
        return QStringLiteral("Die Verbindung zum Server „%1“ wurde unterbrochen.").arg(name);
    case CURLE_WEIRD_SERVER_REPLY:
        return QStringLiteral("Der Server „%1“ hat unerwartet geantwortet.").arg(name);
    case CURLE_OUT_OF_MEMORY:
        return QStringLiteral("Nicht genügend Arbeitsspeicher.");
    default:
        return QStringLiteral("Die Verbindung zum Server „%1“ ist fehlgeschlagen (Fehler %2).").arg(name).arg(int(code));
    }
}

Mailergebnis::Art Art(CURLcode code)
{
    // TLS setup failures count as encryption problems like a refused certificate; every other
    // unlisted code counts as a connection problem.
    switch (code) {
    case CURLE_OK:
        return Mailergebnis::Art::Erfolg;
    case CURLE_URL_MALFORMAT:
        return Mailergebnis::Art::Eingabe;
    case CURLE_USE_SSL_FAILED:
    case CURLE_PEER_FAILED_VERIFICATION:
        return Mailergebnis::Art::Verschluesselung;
    case CURLE_LOGIN_DENIED:
        return Mailergebnis::Art::Anmeldung;
    default:
        return TlsAufbauFehler(code) ? Mailergebnis::Art::Verschluesselung : Mailergebnis::Art::Verbindung;
    }
}

QString AntwortText(const QByteArray& zeile)
{
    return zeile.isEmpty() ? QString() : QStringLiteral("Antwort des Servers: ") + QString::fromUtf8(zeile);
}

}  // namespace curlhilfe

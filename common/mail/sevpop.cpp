#include "sevpop.h"

#include "curlhilfe.h"

#include "dateien.h"

#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

using curlhilfe::Sitzung;

namespace {

// Without any byte from the server for this long, the session counts as broken.
constexpr int kWartezeitMs = 120000;

// How many RETRs a server that takes commands in a row gets ahead of the answer being read;
// they are topped up when half of them are answered, so one send carries several.
constexpr int kVorlauf = 16;

// A message file while it arrives: a hidden temporary name in the target folder, readable by
// the owner only, removed again unless the file is put into place. (A fetcher that is killed
// leaves it behind; abrufer removes such remnants when it starts.)
class Eingangsdatei {
public:
    explicit Eingangsdatei(const QString& ordner) : m_name(PfadBytes(ordner) + "/.abruf-XXXXXX")
    {
        m_fd = ::mkostemp(m_name.data(), O_CLOEXEC);
        if (m_fd < 0)
            m_name.clear();
    }
    ~Eingangsdatei()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_name.isEmpty())
            ::unlink(m_name.constData());
    }
    Eingangsdatei(const Eingangsdatei&) = delete;
    Eingangsdatei& operator=(const Eingangsdatei&) = delete;

    bool offen() const { return m_fd >= 0; }

    // 0, or the errno of the failed write.
    int schreiben(const QByteArray& block) { return AllesSchreiben(m_fd, block.constData(), block.size()); }

    // Closes the file, checked (a delayed write error may show only here): 0, or the errno.
    int schliessen()
    {
        const int fehler = DateiSchliessen(m_fd);
        m_fd = -1;
        return fehler;
    }

    // Gives the file its name `pfad`; an existing file is never replaced.
    bool ablegen(const QString& pfad)
    {
        if (!DateiVerschieben(DateinameAusBytes(m_name), pfad))
            return false;
        m_name.clear();
        return true;
    }

private:
    QByteArray m_name;
    int m_fd = -1;
};

// Flushes everything written into the folder's file system, and the folder itself.
bool OrdnerSichern(const QString& ordner)
{
    const int fd = ::open(PfadBytes(ordner).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::syncfs(fd) == 0 && ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

sevPOP::sevPOP() = default;

sevPOP::~sevPOP() { Trennen(); }

TlsArt sevPOP::Verschluesselung() const { return TlsRegel(Server, Port, MailDienst::Pop3); }

QString sevPOP::Statustext() const
{
    if (!m_statustext.isEmpty())
        return m_statustext;
    return m_letzteZeile.isEmpty() ? QStringLiteral("keine Antwort des Servers.") : curlhilfe::AntwortText(m_letzteZeile);
}

Mailergebnis sevPOP::ergebnis() const
{
    if (m_fehlernummer == 0)
        return {};
    Mailergebnis::Art art;
    switch (m_fehlernummer) {
    case KeineVerbindung:
    case Unterbrochen:
        art = Mailergebnis::Art::Verbindung;
        break;
    case UnbekannteNachricht:
        art = Mailergebnis::Art::Eingabe;
        break;
    case DateiFehler:
    case NichtGesichert:
        art = Mailergebnis::Art::Datei;
        break;
    case Abgelehnt:
        art = Mailergebnis::Art::Abgelehnt;
        break;
    default:
        art = curlhilfe::Art(CURLcode(m_fehlernummer));
    }
    return {art, Statustext(), m_fehlertext};
}

void sevPOP::fehler(int nummer, const QString& text, const QString& status)
{
    m_fehlernummer = nummer;
    m_fehlertext = text;
    m_statustext = status;
}

// The connection is gone or cannot be trusted any more: drop it without QUIT. Nothing marked
// for deletion was sent, so the server keeps every message.
void sevPOP::sitzungVerloren()
{
    if (m_sitzung)
        m_sitzung->abbrechen();
    m_sitzung.reset();
    m_steht = false;
    m_anzahl = -1;
    m_groessen.clear();
    m_zuLoeschen.clear();
    m_ungesichert.clear();
    m_unterwegs.clear();
    m_befehleInFolge.reset();
    m_eingang.clear();
    m_eingangPos = 0;
}

void sevPOP::unterbrochen()
{
    fehler(Unterbrochen, QStringLiteral("Die Verbindung zum Server „%1“ wurde unterbrochen.").arg(Server.trimmed()));
    sitzungVerloren();
}

bool sevPOP::Verbinden()
{
    Trennen();
    fehler(0, {});
    m_letzteZeile.clear();
    TlsArt art = Verschluesselung();
    if (!anmelden(art)) {
        // The name promised the own machine, but the address behind it is another one: that
        // connection follows the rule for every other machine.
        if (!m_sitzung || !m_sitzung->fremdeAdresse || art != TlsArt::StarttlsWennAngeboten) {
            sitzungVerloren();
            return false;
        }
        sitzungVerloren();
        fehler(0, {});
        m_letzteZeile.clear();
        if (!anmelden(TlsArt::StarttlsPflicht)) {
            sitzungVerloren();
            return false;
        }
    }
    m_steht = true;
    // "+OK <count> <size>"
    if (!befehl("STAT")) {
        if (m_fehlernummer == 0)
            fehler(int(CURLE_WEIRD_SERVER_REPLY), curlhilfe::Beschreibung(CURLE_WEIRD_SERVER_REPLY, *m_sitzung, Server, Port));
        sitzungVerloren();
        return false;
    }
    const QList<QByteArray> teile = m_letzteZeile.simplified().split(' ');
    bool ok = false;
    m_anzahl = teile.value(1).toInt(&ok);
    if (!ok || m_anzahl < 0) {
        fehler(int(CURLE_WEIRD_SERVER_REPLY), curlhilfe::Beschreibung(CURLE_WEIRD_SERVER_REPLY, *m_sitzung, Server, Port));
        sitzungVerloren();
        return false;
    }
    return true;
}

// libcurl connects, speaks TLS or STLS and logs in, then leaves the connection to us.
bool sevPOP::anmelden(TlsArt art)
{
    QString text;
    m_adresse = curlhilfe::Adresse(art == TlsArt::Implizit ? "pop3s" : "pop3", Server, Port, &text);
    if (m_adresse.isEmpty()) {
        fehler(int(CURLE_URL_MALFORMAT), text);
        return false;
    }
    m_sitzung = std::make_unique<Sitzung>();
    CURL* h = m_sitzung->h;
    curlhilfe::Einrichten(*m_sitzung, art, "pop3,pop3s");
    curl_easy_setopt(h, CURLOPT_USERNAME, Benutzer.toUtf8().constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, Passwort.toUtf8().constData());
    curl_easy_setopt(h, CURLOPT_URL, (m_adresse + "/").constData());
    curl_easy_setopt(h, CURLOPT_CONNECT_ONLY, 1L);
    m_sitzung->neuerVorgang();
    const CURLcode code = curl_easy_perform(h);
    m_letzteZeile = m_sitzung->letzteFehlerzeile.isEmpty() ? m_sitzung->letzteZeile : m_sitzung->letzteFehlerzeile;
    if (code == CURLE_OK)
        return true;
    fehler(int(code), curlhilfe::Beschreibung(code, *m_sitzung, Server, Port));
    if (code == CURLE_LOGIN_DENIED)
        m_fehlertext = QStringLiteral("Die Anmeldung am POP3-Server „%1“ wurde abgelehnt. Bitte Benutzername und "
                                      "Passwort prüfen.").arg(Server.trimmed());
    else if (code == CURLE_USE_SSL_FAILED)
        m_statustext = QStringLiteral("STLS fehlt in der Liste seiner Fähigkeiten.");
    else if (m_sitzung->letzteFehlerzeile.isEmpty())
        m_letzteZeile.clear();  // a line of the greeting or the capabilities explains nothing here
    return false;
}

// Waits until the socket is ready; false after kWartezeitMs or on a socket error.
bool sevPOP::warten(short ereignis)
{
    curl_socket_t sock = CURL_SOCKET_BAD;
    if (curl_easy_getinfo(m_sitzung->h, CURLINFO_ACTIVESOCKET, &sock) != CURLE_OK || sock == CURL_SOCKET_BAD)
        return false;
    pollfd p{sock, ereignis, 0};
    int r;
    do
        r = ::poll(&p, 1, kWartezeitMs);
    while (r < 0 && errno == EINTR);
    return r > 0;
}

// Reads what the server sent so far into m_eingang; false when the line is broken or silent.
bool sevPOP::nachladen()
{
    if (m_eingangPos > 0) {
        m_eingang.remove(0, m_eingangPos);
        m_eingangPos = 0;
    }
    const qsizetype alt = m_eingang.size();
    m_eingang.resize(alt + 65536);
    for (;;) {
        size_t n = 0;
        const CURLcode code = curl_easy_recv(m_sitzung->h, m_eingang.data() + alt, 65536, &n);
        if (code == CURLE_AGAIN) {
            if (!warten(POLLIN)) {
                m_eingang.resize(alt);
                return false;
            }
            continue;
        }
        m_eingang.resize(alt + qsizetype(n));
        return code == CURLE_OK && n > 0;  // 0 bytes: the server closed the connection
    }
}

bool sevPOP::zeileLesen(QByteArray& zeile)
{
    for (;;) {
        const qsizetype ende = m_eingang.indexOf('\n', m_eingangPos);
        if (ende >= 0) {
            zeile = m_eingang.mid(m_eingangPos, ende - m_eingangPos);
            if (zeile.endsWith('\r'))
                zeile.chop(1);
            m_eingangPos = ende + 1;
            return true;
        }
        if (m_eingang.size() - m_eingangPos > 100000 || !nachladen())
            return false;
    }
}

bool sevPOP::befehl(const QByteArray& text)
{
    if (!m_sitzung || !m_steht) {
        fehler(KeineVerbindung, QStringLiteral("Es besteht keine Verbindung zum POP3-Server."));
        return false;
    }
    return retrVerwerfen(0) && senden(text + "\r\n") && antwort();
}

bool sevPOP::senden(const QByteArray& zeilen)
{
    size_t gesendet = 0;
    while (gesendet < size_t(zeilen.size())) {
        size_t n = 0;
        const CURLcode code = curl_easy_send(m_sitzung->h, zeilen.constData() + gesendet, size_t(zeilen.size()) - gesendet, &n);
        if (code == CURLE_AGAIN) {
            if (!warten(POLLOUT)) {
                unterbrochen();
                return false;
            }
            continue;
        }
        if (code != CURLE_OK) {
            unterbrochen();
            return false;
        }
        gesendet += n;
    }
    return true;
}

bool sevPOP::antwort()
{
    QByteArray zeile;
    if (!zeileLesen(zeile)) {
        unterbrochen();
        return false;
    }
    m_letzteZeile = zeile.left(1000);
    return zeile.startsWith("+OK");
}

bool sevPOP::nimmtBefehleInFolge()
{
    if (m_befehleInFolge)
        return *m_befehleInFolge;
    QByteArray liste;
    m_befehleInFolge = false;
    if (!befehl("CAPA") || !mehrzeilig([&](const QByteArray& block) {
            liste += block;
            return true;
        }))
        return false;
    for (const QByteArray& zeile : liste.split('\n'))
        if (zeile.trimmed().compare("PIPELINING", Qt::CaseInsensitive) == 0)
            m_befehleInFolge = true;
    return *m_befehleInFolge;
}

bool sevPOP::retrAnfordern(int nummer)
{
    if (!retrVerwerfen(nummer))
        return false;
    if (m_unterwegs.size() > kVorlauf / 2)
        return true;
    // The window is only opened once the server has said it takes commands in a row.
    const int bis = nimmtBefehleInFolge() ? qMin(m_anzahl, nummer + kVorlauf - 1) : nummer;
    if (!m_steht)
        return false;
    QByteArray zeilen;
    for (int n = m_unterwegs.isEmpty() ? nummer : m_unterwegs.last() + 1; n <= bis; ++n) {
        zeilen += "RETR " + QByteArray::number(n) + "\r\n";
        m_unterwegs.append(n);
    }
    return zeilen.isEmpty() || senden(zeilen);
}

bool sevPOP::retrVerwerfen(int nummer)
{
    while (!m_unterwegs.isEmpty() && m_unterwegs.first() != nummer) {
        m_unterwegs.removeFirst();
        // A refused one has nothing after its status line.
        if (antwort() ? !mehrzeilig([](const QByteArray&) { return true; }) : !m_steht)
            return false;
    }
    return true;
}

bool sevPOP::mehrzeilig(const std::function<bool(const QByteArray&)>& ziel)
{
    // Handed over in blocks of 64 KiB or at the end: one write for a message of usual size.
    constexpr qsizetype kBlock = 65536;
    QByteArray block;
    block.reserve(kBlock + 1024);
    for (;;) {
        const qsizetype ende = m_eingang.indexOf('\n', m_eingangPos);
        if (ende < 0) {
            if (!nachladen()) {
                unterbrochen();
                return false;
            }
            continue;
        }
        const char* z = m_eingang.constData() + m_eingangPos;
        qsizetype laenge = ende + 1 - m_eingangPos;
        m_eingangPos = ende + 1;
        if (z[0] == '.') {
            // The end mark: a line holding only the dot.
            if (laenge == 2 || (laenge == 3 && z[1] == '\r'))
                return block.isEmpty() || ziel(block);
            ++z;  // a doubled dot at the start of a line stands for one
            --laenge;
        }
        block.append(z, laenge);
        if (block.size() >= kBlock) {
            if (!ziel(block))
                return false;
            block.resize(0);
        }
    }
}

bool sevPOP::bereit(int nummer)
{
    fehler(0, {});
    if (!m_sitzung || !m_steht || m_anzahl < 0) {
        fehler(KeineVerbindung, QStringLiteral("Es besteht keine Verbindung zum POP3-Server."));
        return false;
    }
    if (nummer != 0 && (nummer < 1 || nummer > m_anzahl)) {
        fehler(UnbekannteNachricht, QStringLiteral("Die Nachricht Nummer %1 gibt es auf dem Server nicht.").arg(nummer));
        return false;
    }
    return true;
}

int sevPOP::NachrichtenZahl()
{
    if (!bereit(0))
        return -1;
    return m_anzahl;
}

std::optional<PopNachricht> sevPOP::Nachricht(int nummer)
{
    if (!bereit(nummer))
        return std::nullopt;
    if (m_groessen.isEmpty()) {
        // One LIST answers the sizes of all messages: "<number> <size>" per line.
        QByteArray liste;
        if (!befehl("LIST")) {
            if (m_steht)
                fehler(Abgelehnt, QStringLiteral("Der Server „%1“ nennt die Größen der Nachrichten nicht.").arg(Server.trimmed()));
            return std::nullopt;
        }
        if (!mehrzeilig([&](const QByteArray& b) { liste += b; return true; }))
            return std::nullopt;
        m_groessen = QList<qint64>(m_anzahl, 0);
        for (const QByteArray& zeile : liste.split('\n')) {
            const QList<QByteArray> teile = zeile.simplified().split(' ');
            const int n = teile.value(0).toInt();
            if (n >= 1 && n <= m_anzahl)
                m_groessen[n - 1] = teile.value(1).toLongLong();
        }
    }
    return PopNachricht{nummer, m_groessen.value(nummer - 1)};
}

bool sevPOP::NachrichtSpeichern(int nummer, const QString& pfad, bool /*reserviert*/)
{
    if (!bereit(nummer))
        return false;
    // A name that exists already is found when the file is put into place.
    const QFileInfo ziel(pfad);
    const QString ordner = ziel.absolutePath();
    Eingangsdatei datei(ordner);
    if (!datei.offen()) {
        fehler(DateiFehler, QStringLiteral("Die Datei „%1“ kann nicht angelegt werden.").arg(pfad));
        return false;
    }
    // RETR nummer is the first one on its way now; its answer comes next.
    if (!retrAnfordern(nummer))
        return false;
    m_unterwegs.removeFirst();
    if (!antwort()) {
        if (m_steht)
            fehler(Abgelehnt, QStringLiteral("Der Server „%1“ gibt die Nachricht Nummer %2 nicht heraus.")
                                  .arg(Server.trimmed()).arg(nummer), curlhilfe::AntwortText(m_letzteZeile));
        return false;
    }
    int schreibfehler = 0;
    const bool ganz = mehrzeilig([&](const QByteArray& block) {
        // A full disk does not end the session: the rest of the answer is read and dropped.
        if (schreibfehler == 0)
            schreibfehler = datei.schreiben(block);
        return true;
    });
    if (!ganz) {
        m_fehlertext = QStringLiteral("Die Verbindung zum Server „%1“ wurde unterbrochen; die Nachricht Nummer %2 "
                                      "kam nicht vollständig an.").arg(Server.trimmed()).arg(nummer);
        return false;
    }
    if (const int zu = datei.schliessen(); schreibfehler == 0)
        schreibfehler = zu;
    if (schreibfehler != 0) {
        fehler(DateiFehler, SchreibfehlerText(pfad, schreibfehler));
        return false;
    }
    if (!datei.ablegen(ziel.absoluteFilePath())) {
        fehler(DateiFehler, QFileInfo::exists(pfad)
                                ? QStringLiteral("Die Datei „%1“ gibt es schon; sie wird nicht überschrieben.").arg(pfad)
                                : QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden.").arg(pfad));
        return false;
    }
    m_ungesichert.insert(ordner);
    return true;
}

bool sevPOP::NachrichtLoeschen(int nummer)
{
    if (!bereit(nummer))
        return false;
    if (!m_zuLoeschen.contains(nummer))
        m_zuLoeschen.append(nummer);
    return true;
}

void sevPOP::Trennen()
{
    if (!m_sitzung)
        return;
    fehler(0, {});
    if (m_steht && !m_zuLoeschen.isEmpty()) {
        // Every saved file reaches the disk before the first DELE leaves.
        for (const QString& ordner : std::as_const(m_ungesichert)) {
            if (!OrdnerSichern(ordner)) {
                sitzungVerloren();
                fehler(NichtGesichert, QStringLiteral("Die abgerufenen Nachrichten konnten nicht sicher gespeichert "
                                                      "werden; auf dem Server wurde nichts gelöscht."));
                return;
            }
        }
        // Answers to RETRs sent ahead for messages nobody asked for come first.
        if (!retrVerwerfen(0))
            return;
        // A server that takes commands in a row gets the DELEs in blocks, their answers read
        // after each block: no round trip per message. Others get one at a time.
        const qsizetype block = m_zuLoeschen.size() > 1 && nimmtBefehleInFolge() ? 100 : 1;
        for (qsizetype i = 0; i < m_zuLoeschen.size() && m_steht; i += block) {
            const QList<int> teil = m_zuLoeschen.mid(i, block);
            QByteArray zeilen;
            for (int nummer : teil)
                zeilen += "DELE " + QByteArray::number(nummer) + "\r\n";
            if (!senden(zeilen))
                return;  // broken line: the server deletes nothing without QUIT
            for (qsizetype k = 0; k < teil.size(); ++k)
                if (!antwort() && !m_steht)
                    return;
        }
    }
    if (m_steht)
        befehl("QUIT");  // the deletions take effect
    sitzungVerloren();   // our QUIT is the only one
}

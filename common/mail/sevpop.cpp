#include "sevpop.h"

#include "curlhilfe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using curlhilfe::Sitzung;

struct sevPOP::Empfang {
    QFile* datei = nullptr;        // the message goes here ...
    QByteArray* puffer = nullptr;  // ... or here; with neither it is dropped
};

size_t sevPOP::empfangen(char* daten, size_t groesse, size_t anzahl, void* ziel)
{
    auto* e = static_cast<Empfang*>(ziel);
    const qint64 laenge = qint64(groesse * anzahl);
    if (e->datei)
        return e->datei->write(daten, laenge) == laenge ? size_t(laenge) : 0;
    if (e->puffer)
        e->puffer->append(daten, laenge);
    return size_t(laenge);
}

namespace {

// Renames without ever replacing an existing file.
bool UmbenennenOhneErsetzen(const QString& von, const QString& nach)
{
    const QByteArray a = QFile::encodeName(von), b = QFile::encodeName(nach);
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without RENAME_NOREPLACE: a hard link fails just the same when the name exists.
    if (::link(a.constData(), b.constData()) != 0)
        return false;
    ::unlink(a.constData());
    return true;
}

// Flushes everything written into the folder's file system, and the folder itself.
bool OrdnerSichern(const QString& ordner)
{
    const int fd = ::open(QFile::encodeName(ordner).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
    return m_letzteZeile.isEmpty() ? QStringLiteral("Keine Antwort vom Server.") : curlhilfe::AntwortText(m_letzteZeile);
}

void sevPOP::fehler(int nummer, const QString& text)
{
    m_fehlernummer = nummer;
    m_fehlertext = text;
}

// The connection is gone or cannot be trusted any more: drop it without QUIT.
void sevPOP::sitzungVerloren()
{
    if (m_sitzung)
        m_sitzung->abbrechen();
    m_sitzung.reset();
    m_steht = false;
    m_anzahl = -1;
    m_groessen.clear();
    m_ungesichert.clear();
}

bool sevPOP::Verbinden()
{
    Trennen();
    fehler(0, {});
    m_letzteZeile.clear();
    const TlsArt art = Verschluesselung();
    QString text;
    m_adresse = curlhilfe::Adresse(art == TlsArt::Implizit ? "pop3s" : "pop3", Server, Port, &text);
    if (m_adresse.isEmpty()) {
        fehler(int(CURLE_URL_MALFORMAT), text);
        return false;
    }
    m_sitzung = std::make_unique<Sitzung>();
    curlhilfe::Einrichten(*m_sitzung, art, "pop3,pop3s");
    curl_easy_setopt(m_sitzung->h, CURLOPT_USERNAME, Benutzer.toUtf8().constData());
    curl_easy_setopt(m_sitzung->h, CURLOPT_PASSWORD, Passwort.toUtf8().constData());
    m_steht = false;
    if (!ausfuehren("/", "STAT")) {
        sitzungVerloren();
        return false;
    }
    // "+OK <count> <size>"
    const QList<QByteArray> teile = m_letzteZeile.simplified().split(' ');
    bool ok = false;
    m_anzahl = teile.value(1).toInt(&ok);
    if (!ok || m_anzahl < 0) {
        fehler(int(CURLE_WEIRD_SERVER_REPLY), curlhilfe::Beschreibung(CURLE_WEIRD_SERVER_REPLY, *m_sitzung, Server, Port));
        sitzungVerloren();
        return false;
    }
    m_steht = true;
    return true;
}

// Sends one command on the open session. Without `ziel` the answer is one status line.
bool sevPOP::ausfuehren(const QByteArray& pfad, const char* befehl, Empfang* ziel)
{
    CURL* h = m_sitzung->h;
    m_sitzung->neuerVorgang();
    curl_easy_setopt(h, CURLOPT_URL, (m_adresse + pfad).constData());
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, befehl);
    curl_easy_setopt(h, CURLOPT_NOBODY, ziel ? 0L : 1L);
    Empfang nichts;
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &empfangen);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, ziel ? ziel : &nichts);
    const CURLcode code = curl_easy_perform(h);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &nichts);
    m_letzteZeile = m_sitzung->letzteFehlerzeile.isEmpty() ? m_sitzung->letzteZeile : m_sitzung->letzteFehlerzeile;
    long neu = 0;
    curl_easy_getinfo(h, CURLINFO_NUM_CONNECTS, &neu);
    if (m_steht && neu > 0) {
        // libcurl had to open a new connection: that is another session, in which the
        // deletions of the old one no longer count. Nothing is trusted any more.
        fehler(Unterbrochen, QStringLiteral("Die Verbindung zum Server „%1“ wurde unterbrochen.").arg(Server.trimmed()));
        sitzungVerloren();
        return false;
    }
    if (code != CURLE_OK) {
        fehler(int(code), curlhilfe::Beschreibung(code, *m_sitzung, Server, Port));
        if (code == CURLE_LOGIN_DENIED)
            m_fehlertext = QStringLiteral("Die Anmeldung am POP3-Server „%1“ wurde abgelehnt. Bitte Benutzername und "
                                          "Passwort prüfen.").arg(Server.trimmed());
        return false;
    }
    return true;
}

bool sevPOP::bereit(int nummer)
{
    fehler(0, {});
    if (!m_sitzung || m_anzahl < 0) {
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
        Empfang e{nullptr, &liste};
        if (!ausfuehren("/", nullptr, &e))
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
    const QFileInfo ziel(pfad);
    const QString ordner = ziel.absolutePath();
    if (ziel.exists()) {
        fehler(DateiFehler, QStringLiteral("Die Datei „%1“ gibt es schon; sie wird nicht überschrieben.").arg(pfad));
        return false;
    }
    QTemporaryFile datei(ordner + QStringLiteral("/.abruf-XXXXXX"));
    if (!datei.open()) {
        fehler(DateiFehler, QStringLiteral("Die Datei „%1“ kann nicht angelegt werden.").arg(pfad));
        return false;
    }
    Empfang e{&datei, nullptr};
    if (!ausfuehren("/" + QByteArray::number(nummer), nullptr, &e)) {
        if (m_fehlernummer == int(CURLE_WRITE_ERROR))
            fehler(DateiFehler, QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden.").arg(pfad));
        return false;
    }
    if (!datei.flush() || datei.error() != QFileDevice::NoError) {
        fehler(DateiFehler, QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden.").arg(pfad));
        return false;
    }
    if (!UmbenennenOhneErsetzen(datei.fileName(), ziel.absoluteFilePath())) {
        fehler(DateiFehler, QFileInfo::exists(pfad)
                                ? QStringLiteral("Die Datei „%1“ gibt es schon; sie wird nicht überschrieben.").arg(pfad)
                                : QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden.").arg(pfad));
        return false;
    }
    datei.setAutoRemove(false);
    m_ungesichert.insert(ordner);
    return true;
}

bool sevPOP::NachrichtLoeschen(int nummer)
{
    if (!bereit(nummer))
        return false;
    return ausfuehren("/" + QByteArray::number(nummer), "DELE");
}

void sevPOP::Trennen()
{
    if (!m_sitzung)
        return;
    for (const QString& ordner : std::as_const(m_ungesichert)) {
        if (!OrdnerSichern(ordner)) {
            sitzungVerloren();
            fehler(NichtGesichert, QStringLiteral("Die abgerufenen Nachrichten konnten nicht sicher gespeichert "
                                                  "werden; auf dem Server wurde nichts gelöscht."));
            return;
        }
    }
    m_ungesichert.clear();
    m_sitzung.reset();  // QUIT: the deletions take effect
    m_steht = false;
    m_anzahl = -1;
    m_groessen.clear();
}

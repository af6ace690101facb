/*
 * A scripted POP3 server for tests. Zeilenserver binds to the given IPv4 address on a port the
 * kernel picks, and runs one background thread that accepts clients one after another. For each
 * client it feeds every received line to a reply callback, logging each line. SkriptPop3 supplies
 * that callback: it keeps the mails, the DELE marks and the login flag under m_sperre, and removes
 * marked mails only on QUIT. A separate halt mechanism under m_haltSperre lets a test freeze the
 * server thread at a chosen command: haltenBei arms it, gehalten waits until the thread stops, and
 * freigeben lets it continue.
 */
#include "skriptpop.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testserver {

namespace {

// Loops because send may write only part of the buffer. MSG_NOSIGNAL makes a closed peer return an
// error instead of raising SIGPIPE. A zero or negative result counts as failure.
bool alles(int fd, const QByteArray& daten)
{
    qsizetype pos = 0;
    while (pos < daten.size()) {
        const ssize_t n = ::send(fd, daten.constData() + pos, size_t(daten.size() - pos), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        pos += n;
    }
    return true;
}

// The answer to RETR: every line starting with "." doubled, CR LF line ends, no end mark.
QByteArray Gestopft(const QByteArray& mail)
{
    QByteArray aus;
    for (const QByteArray& zeile : mail.split('\n')) {
        QByteArray z = zeile;
        if (z.endsWith('\r'))
            z.chop(1);
        if (z.startsWith('.'))
            z.prepend('.');
        aus += z + "\r\n";
    }
    // Example: "a\n.b\n" splits into "a", ".b" and "", giving "a\r\n..b\r\n\r\n". Chopping two
    // bytes leaves "a\r\n..b\r\n".
    if (mail.endsWith('\n'))
        aus.chop(2);  // split() gave one empty piece after the last line end
    return aus;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Zeilenserver

Zeilenserver::Zeilenserver(const QByteArray& gruss, Antwort antwort, std::function<void()> neueVerbindung,
                           std::function<void()> gesendet)
    : m_gruss(gruss), m_antwort(std::move(antwort)), m_neu(std::move(neueVerbindung)), m_gesendet(std::move(gesendet))
{
}

Zeilenserver::~Zeilenserver()
{
    // Set before the join so the 50 ms poll loops of the thread, and of any session it is serving,
    // see the flag and end.
    m_ende = true;
    if (m_faden.joinable())
        m_faden.join();
    if (m_fd >= 0)
        ::close(m_fd);
}

// The address struct is zeroed, so the port is 0 and the kernel chooses one, read back through
// getsockname. On failure m_fd may stay open until the destructor closes it.
bool Zeilenserver::start(const char* adresse)
{
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    if (m_fd < 0 || ::inet_pton(AF_INET, adresse, &a.sin_addr) != 1)
        return false;
    socklen_t l = sizeof a;
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(m_fd, 8) != 0 ||
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &l) != 0)
        return false;
    m_port = ntohs(a.sin_port);
    // Clients are served strictly in turn: while one session runs, a further client waits in the
    // listen backlog.
    m_faden = std::thread([this] {
        while (!m_ende) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int c = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0)
                continue;
            ++m_verbindungen;
            bedienen(c);
            ::close(c);
        }
    });
    return true;
}

void Zeilenserver::bedienen(int fd)
{
    // Runs before the greeting. Without a reply callback the client gets only the greeting and is
    // then disconnected.
    if (m_neu)
        m_neu();
    if (!alles(fd, m_gruss) || !m_antwort)
        return;
    QByteArray eingang;
    while (!m_ende) {
        const qsizetype nl = eingang.indexOf('\n');
        if (nl < 0) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            char puffer[4096];
            const ssize_t n = ::recv(fd, puffer, sizeof puffer, 0);
            if (n <= 0)
                return;  // the client hung up
            eingang.append(puffer, n);
            continue;
        }
        // Counts the newlines already buffered, which is how many commands arrived in one go, so a
        // test can tell whether the client pipelined.
        m_aufEinmal = qMax<int>(m_aufEinmal, int(eingang.count('\n')));
        const QByteArray zeile = eingang.left(nl).trimmed();
        eingang.remove(0, nl + 1);
        {
            QMutexLocker s(&m_sperre);
            m_zeilen << QString::fromLatin1(zeile);
        }
        QByteArray antwort;
        const bool weiter = m_antwort(zeile, antwort);
        // The reply is sent even when the callback asks to stop, so the final answer to QUIT or to
        // a cut RETR still reaches the client.
        const bool raus = alles(fd, antwort);
        // Called after the bytes are on the wire, which lets a mid-RETR halt take effect once half
        // the mail has been sent.
        if (m_gesendet)
            m_gesendet();
        if (!raus || !weiter)
            return;
    }
}

QStringList Zeilenserver::zeilen() const
{
    QMutexLocker s(&m_sperre);
    return m_zeilen;
}

// ---------------------------------------------------------------------------------------
// SkriptPop3

SkriptPop3::SkriptPop3(const QList<QByteArray>& mails)
    : m_mails(mails),
      m_server("+OK Skript-POP3 bereit\r\n", [this](const QByteArray& z, QByteArray& a) { return antworten(z, a); },
               [this] {
                   // A session that ends without QUIT makes nothing final.
                   QMutexLocker s(&m_sperre);
                   m_markiert.clear();
                   m_angemeldet = false;
               },
               [this] {
                   // Runs after each reply. exchange resets the flag, so a halt requested by
                   // antwortBilden fires only once.
                   bool halt = false;
                   {
                       const std::lock_guard<std::mutex> h(m_haltSperre);
                       halt = std::exchange(m_haltNachSenden, false);
                   }
                   if (halt)
                       halten();
               })
{
}

void SkriptPop3::haltenBei(const QByteArray& wort, int n, Halt wie)
{
    const std::lock_guard<std::mutex> h(m_haltSperre);
    m_haltWort = wort;
    m_haltRest = n;
    m_haltWie = wie;
}

void SkriptPop3::halten()
{
    // Blocks the server thread. It wakes any gehalten waiter and then sleeps until freigeben
    // clears m_haelt.
    std::unique_lock<std::mutex> h(m_haltSperre);
    m_haelt = true;
    m_haltWechsel.notify_all();
    m_haltWechsel.wait(h, [this] { return !m_haelt; });
}

bool SkriptPop3::gehalten(int ms)
{
    std::unique_lock<std::mutex> h(m_haltSperre);
    // True if the server thread reached halten within ms milliseconds.
    return m_haltWechsel.wait_for(h, std::chrono::milliseconds(ms), [this] { return m_haelt; });
}

void SkriptPop3::freigeben()
{
    const std::lock_guard<std::mutex> h(m_haltSperre);
    // Also disarms pending halts, so the server does not stop again after release.
    m_haltRest = 0;
    m_haltNachSenden = false;
    m_haelt = false;
    m_haltWechsel.notify_all();
}

bool SkriptPop3::antworten(const QByteArray& zeile, QByteArray& antwort)
{
    const QList<QByteArray> teile = zeile.split(' ');
    const QByteArray wort = teile.value(0).toUpper();
    const int nummer = teile.value(1).toInt();
    bool haltVorher = false, haltMittenIn = false;
    {
        const std::lock_guard<std::mutex> h(m_haltSperre);
        // Only matching commands count down. haltenBei("RETR", 2, …) stops at the second RETR.
        // Halting midway applies only to RETR; any other case halts after the reply is built but
        // before it is sent.
        if (m_haltRest > 0 && wort == m_haltWort && --m_haltRest == 0) {
            haltMittenIn = m_haltWie == Halt::MittenIn && wort == "RETR";
            haltVorher = !haltMittenIn;
        }
    }
    const bool weiter = antwortBilden(wort, nummer, zeile, antwort, haltMittenIn);
    if (haltVorher)
        halten();
    return weiter;
}

bool SkriptPop3::antwortBilden(const QByteArray& wort, int nummer, const QByteArray& zeile, QByteArray& antwort,
                               bool mittenIn)
{
    QMutexLocker s(&m_sperre);
    // The number must be in range, not already removed by an earlier QUIT, and not marked by DELE
    // in this session.
    const bool gibt = nummer >= 1 && nummer <= m_mails.size() && !m_mails[nummer - 1].isNull() &&
                      !m_markiert.contains(nummer);
    if (wort == "CAPA") {
        antwort = "+OK\r\nUSER\r\nUIDL\r\n" + QByteArray(m_stls ? "STLS\r\n" : "") +
                  QByteArray(m_pipelining ? "PIPELINING\r\n" : "") + ".\r\n";
    } else if (wort == "STLS") {
        antwort = "-ERR nicht verfügbar\r\n";
    } else if (wort == "USER") {
        antwort = "+OK\r\n";
    } else if (wort == "PASS") {
        // mid(5) skips "PASS ". Every PASS resets the login flag, so a wrong password logs out.
        m_angemeldet = zeile.mid(5) == "s3cret";
        antwort = m_angemeldet ? "+OK angemeldet\r\n" : "-ERR [AUTH] Anmeldung fehlgeschlagen\r\n";
    } else if (wort == "QUIT") {
        // QUIT is answered even without login. Removed mails become null entries, so the numbers
        // of the remaining mails stay the same in later sessions.
        QList<int> liste = m_markiert.values();
        std::sort(liste.begin(), liste.end());
        m_endgueltig += liste;
        for (int k : std::as_const(liste))
            m_mails[k - 1] = QByteArray();
        antwort = "+OK Ende\r\n";
        // False ends the session after the reply is sent.
        return false;
    } else if (!m_angemeldet) {
        antwort = "-ERR erst anmelden\r\n";
    } else if (wort == "STAT") {
        int n = 0;
        qint64 summe = 0;
        for (const QByteArray& m : std::as_const(m_mails))
            if (!m.isNull()) {
                ++n;
                summe += m.size();
            }
        antwort = "+OK " + QByteArray::number(n) + " " + QByteArray::number(summe) + "\r\n";
    } else if (wort == "LIST") {
        antwort = "+OK\r\n";
        // Only null entries are skipped, so mails marked in this session are still listed. The
        // size comes from m_groessen if set, otherwise it is the stuffed length without the end
        // mark.
        for (int k = 1; k <= m_mails.size(); ++k)
            if (!m_mails[k - 1].isNull())
                antwort += QByteArray::number(k) + " " +
                           QByteArray::number(m_groessen.value(k, Gestopft(m_mails[k - 1]).size())) + "\r\n";
        antwort += ".\r\n";
    } else if (wort == "RETR" && gibt) {
        if (m_abgelehnt.contains(nummer)) {
            antwort = "-ERR Nachricht gesperrt\r\n";
        } else if (mittenIn) {
            const QByteArray ganz = Gestopft(m_mails[nummer - 1]);
            // Half of the stuffed mail with no end mark. The thread then halts once this has been
            // sent.
            antwort = "+OK\r\n" + ganz.left(ganz.size() / 2);
            const std::lock_guard<std::mutex> h(m_haltSperre);
            m_haltNachSenden = true;
        } else if (m_schnitt.contains(nummer)) {
            // m_schnitt gives how many stuffed bytes to send before the connection is dropped.
            antwort = "+OK\r\n" + Gestopft(m_mails[nummer - 1]).left(m_schnitt.value(nummer));
            return false;  // the line breaks here
        } else {
            antwort = "+OK\r\n" + Gestopft(m_mails[nummer - 1]) + ".\r\n";
        }
    } else if (wort == "DELE" && gibt) {
        m_markiert.insert(nummer);
        antwort = "+OK markiert\r\n";
    } else if (wort == "NOOP") {
        antwort = "+OK\r\n";
    } else {
        antwort = "-ERR unbekannt\r\n";
    }
    return true;
}

QList<int> SkriptPop3::endgueltig() const
{
    QMutexLocker s(&m_sperre);
    return m_endgueltig;
}

QList<QByteArray> SkriptPop3::nachrichten() const
{
    QMutexLocker s(&m_sperre);
    // Mails removed by a QUIT are left out. Mails that are only marked are still included.
    QList<QByteArray> rest;
    for (const QByteArray& m : m_mails)
        if (!m.isNull())
            rest << m;
    return rest;
}

}  // namespace testserver

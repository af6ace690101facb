// Helpers of abrufer's tests: a throw-away installation folder with account files, test mails,
// and a relay to the real POP3 server that cuts the line after a number of bytes.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace abrufertest {

// An installation folder: the fixed files that abrufer reads, and account files.
struct Installation {
    QTemporaryDir ordner;
    QString pfad;  // ends in "/"

    Installation() : pfad(ordner.path() + QLatin1Char('/')) { QDir().mkpath(pfad + QStringLiteral("Posteingang")); }

    QString eingang() const { return pfad + QStringLiteral("Posteingang/"); }

    void schreiben(const QString& name, const QByteArray& inhalt) const
    {
        QFile f(pfad + name);
        if (f.open(QIODevice::WriteOnly))
            f.write(inhalt);
    }

    QByteArray lesen(const QString& name) const
    {
        QFile f(pfad + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // An account file whose POP3 values point at the given server.
    void konto(const QString& name, const QString& server, int port, const QString& benutzer = QStringLiteral("test"),
               const QString& passwort = QStringLiteral("s3cret")) const
    {
        QStringList w(19);
        w[0] = QStringLiteral("127.0.0.1");
        w[1] = QStringLiteral("nein");
        w[4] = QStringLiteral("Erika Muster");
        w[5] = QStringLiteral("erika@example.de");
        w[7] = server;
        w[8] = benutzer;
        w[9] = passwort;
        w[14] = QStringLiteral("587");
        w[15] = QString::number(port);
        w[16] = QStringLiteral("nein");
        schreiben(name, (w.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    }

    // The ".eml" files of the inbox (or another folder), sorted by name.
    QStringList mails(const QString& ordnerPfad = {}) const
    {
        return QDir(ordnerPfad.isEmpty() ? eingang() : ordnerPfad)
            .entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
    }
};

// A small mail with a unique marker; `auffuellen` bytes of body lines make it larger.
inline QByteArray testMail(const QByteArray& marke, int auffuellen = 0)
{
    QByteArray m = "From: Absender <absender@example.de>\r\nTo: erika@example.de\r\nSubject: Test " + marke +
                   "\r\nMessage-ID: <" + marke + "@example.de>\r\nDate: Sat, 12 Dec 2026 10:00:00 +0100\r\n"
                   "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nInhalt " + marke + "\r\n";
    const QByteArray zeile(76, 'x');
    for (int n = 0; n < auffuellen; n += zeile.size() + 2)
        m += zeile + "\r\n";
    return m;
}

// Relays one connection to 127.0.0.1:`ziel` and cuts both sides once more than `grenze`
// bytes have come from the server, as a broken line would in the middle of a transfer.
class Trennrelais {
public:
    Trennrelais(int ziel, qint64 grenze)
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, 4);
        socklen_t l = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &l);
        port = ntohs(a.sin_port);
        faden = std::thread([this, ziel, grenze] { weiterleiten(ziel, grenze); });
    }
    ~Trennrelais()
    {
        ende = true;
        faden.join();
        if (fd >= 0)
            ::close(fd);
    }
    int port = 0;
    std::atomic<bool> getrennt{false};

private:
    void weiterleiten(int ziel, qint64 grenze)
    {
        int c = -1;
        while (!ende && c < 0) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0)
                c = ::accept(fd, nullptr, nullptr);
        }
        ::close(fd);  // one connection only: a second one is refused
        fd = -1;
        if (c < 0)
            return;
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(quint16(ziel));
        if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(c);
            ::close(s);
            return;
        }
        qint64 vomServer = 0;
        char puffer[16384];
        while (!ende) {
            pollfd p[2] = {{c, POLLIN, 0}, {s, POLLIN, 0}};
            if (::poll(p, 2, 50) <= 0)
                continue;
            if (p[0].revents) {
                const ssize_t n = ::read(c, puffer, sizeof puffer);
                if (n <= 0 || ::write(s, puffer, size_t(n)) != n)
                    break;
            }
            if (p[1].revents) {
                const ssize_t n = ::read(s, puffer, sizeof puffer);
                if (n <= 0 || ::write(c, puffer, size_t(n)) != n)
                    break;
                vomServer += n;
                if (vomServer > grenze) {
                    getrennt = true;
                    break;
                }
            }
        }
        ::shutdown(c, SHUT_RDWR);
        ::close(c);
        ::close(s);
    }

    int fd = -1;
    std::atomic<bool> ende{false};
    std::thread faden;
};

}  // namespace abrufertest

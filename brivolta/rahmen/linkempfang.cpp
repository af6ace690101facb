#include "linkempfang.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr qsizetype LinkGrenze = 1024 * 1024;  // longer lines are no link of ours
constexpr qsizetype PfadGrenze = sizeof(sockaddr_un::sun_path) - 1;
const QByteArray Bestaetigung = QByteArrayLiteral("ok\n");

bool PasstAlsSocketpfad(const QString& pfad) { return QFile::encodeName(pfad).size() <= PfadGrenze; }

// A folder that nobody but the user can write to: the user's own, without write rights for
// the group or others. Only there can no one else put a socket or a link of their own.
bool NurEigenerOrdner(const QString& ordner, bool ohneVerweis = false)
{
    struct stat st {};
    const QByteArray pfad = QFile::encodeName(ordner);
    if ((ohneVerweis ? ::lstat(pfad.constData(), &st) : ::stat(pfad.constData(), &st)) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// A folder of the user alone in the system's temporary folder, made with mode 0700; empty when
// the name is taken by a folder that is not such a one (another user's, a link).
QString PrivaterOrdner()
{
    const QString ordner = QDir::tempPath() + QStringLiteral("/brivolta-") + QString::number(geteuid());
    ::mkdir(QFile::encodeName(ordner).constData(), 0700);
    return NurEigenerOrdner(ordner, true) ? ordner : QString();
}

// The process at the other end of a local socket runs as this user: a listener of anyone
// else never gets a link, and never sends one.
bool EigenerPartner(const QLocalSocket& s)
{
    ucred partner {};
    socklen_t laenge = sizeof partner;
    return ::getsockopt(int(s.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &partner, &laenge) == 0 &&
           partner.uid == geteuid();
}

}  // namespace

Linkempfang::Linkempfang(const QString& appPfad, QObject* eltern) : QObject(eltern), m_appPfad(appPfad)
{
    if (!m_appPfad.endsWith(QLatin1Char('/')))
        m_appPfad += QLatin1Char('/');
}

Linkempfang::~Linkempfang() = default;

QStringList Linkempfang::Orte() const
{
    QStringList orte;
    // The installation folder only when no one else can write to it.
    const QString imOrdner = m_appPfad + QStringLiteral("brivolta.link");
    if (PasstAlsSocketpfad(imOrdner) && NurEigenerOrdner(m_appPfad))
        orte << imOrdner;
    // Else the runtime folder, which belongs to the user alone (Qt checks its owner and its
    // rights), under a name made from the installation path; without one, a private folder.
    const QByteArray kennung =
        QCryptographicHash::hash(QFile::encodeName(m_appPfad), QCryptographicHash::Sha256).toHex().left(20);
    const QString name = QStringLiteral("/brivolta-") + QString::fromLatin1(kennung) + QStringLiteral(".link");
    const QString laufzeit = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!laufzeit.isEmpty() && NurEigenerOrdner(laufzeit) && PasstAlsSocketpfad(laufzeit + name))
        orte << laufzeit + name;
    if (orte.isEmpty()) {
        const QString privat = PrivaterOrdner();
        if (!privat.isEmpty() && PasstAlsSocketpfad(privat + name))
            orte << privat + name;
    }
    return orte;
}

Linkuebergabe Linkempfang::Uebergeben(const QString& link, int wartezeitMs) const
{
    const QStringList orte = Orte();
    if (orte.isEmpty())
        return Linkuebergabe::KeinSichererOrt;
    const QDeadlineTimer frist(wartezeitMs);
    for (const QString& ort : orte) {
        QLocalSocket s;
        s.connectToServer(ort);
        if (!s.waitForConnected(int(frist.remainingTime())))
            continue;  // a socket file left behind by a program that has ended
        // Who listens is asked of the connection itself, never of a path that may change.
        if (!EigenerPartner(s)) {
            s.abort();
            continue;
        }
        s.write(link.toUtf8() + '\n');
        QByteArray antwort;
        while (!antwort.contains('\n') && !frist.hasExpired()) {
            if (s.bytesToWrite() > 0)
                s.waitForBytesWritten(int(frist.remainingTime()));
            else if (!s.waitForReadyRead(int(frist.remainingTime())))
                break;
            antwort += s.readAll();
        }
        return antwort == Bestaetigung ? Linkuebergabe::Uebergeben : Linkuebergabe::KeineAntwort;
    }
    return Linkuebergabe::KeinerDa;
}

bool Linkempfang::Lauschen()
{
    if (m_server)
        return true;
    if (Uebergeben(QString()) != Linkuebergabe::KeinerDa)
        return false;
    for (const QString& ort : Orte()) {
        auto* server = new QLocalServer(this);
        // Made in a private folder with the rights of the user alone, then moved into place
        // (over a socket file that an ended program left behind).
        server->setSocketOptions(QLocalServer::UserAccessOption);
        if (server->listen(ort)) {
            m_server = server;
            connect(m_server, &QLocalServer::newConnection, this, &Linkempfang::Verbindung);
            return true;
        }
        delete server;
    }
    return false;
}

QString Linkempfang::Ort() const { return m_server ? m_server->fullServerName() : QString(); }

void Linkempfang::Verbindung()
{
    while (QLocalSocket* s = m_server->nextPendingConnection()) {
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        if (!EigenerPartner(*s)) {
            s->abort();
            continue;
        }
        // A start that connects and says nothing is not waited for.
        QTimer::singleShot(5000, s, [s] { s->abort(); });
        connect(s, &QLocalSocket::readyRead, this, [this, s] {
            if (s->property("fertig").toBool())
                return;
            const qsizetype ende = s->peek(LinkGrenze + 1).indexOf('\n');
            if (ende < 0) {
                if (s->bytesAvailable() > LinkGrenze)
                    s->abort();
                return;
            }
            const QString link = QString::fromUtf8(s->read(ende + 1).chopped(1));
            s->setProperty("fertig", true);
            s->write(Bestaetigung);
            s->flush();
            s->disconnectFromServer();
            // Handed on from the event loop, not from within the socket's signal: opening the
            // mail may ask a question, whose event loop must not delete the socket under us.
            if (!link.isEmpty())
                QTimer::singleShot(0, this, [this, link] { emit linkErhalten(link); });
        });
    }
}

#include "linkempfang.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr qsizetype LinkGrenze = 1024 * 1024;  // longer lines are no link of ours
constexpr qsizetype PfadGrenze = sizeof(sockaddr_un::sun_path) - 1;
const QByteArray Bestaetigung = QByteArrayLiteral("ok\n");

bool PasstAlsSocketpfad(const QString& pfad) { return QFile::encodeName(pfad).size() <= PfadGrenze; }

// A socket file that the user owns: only such a listener gets a link.
bool EigeneSocketdatei(const QString& pfad)
{
    const QFileInfo info(pfad);
    return info.exists() && info.ownerId() == geteuid();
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
    const QString imOrdner = m_appPfad + QStringLiteral("brivolta.link");
    if (PasstAlsSocketpfad(imOrdner))
        orte << imOrdner;
    // The runtime folder belongs to the user alone (Qt checks its owner and its rights).
    const QString laufzeit = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!laufzeit.isEmpty()) {
        const QByteArray kennung =
            QCryptographicHash::hash(QFile::encodeName(m_appPfad), QCryptographicHash::Sha256).toHex().left(20);
        const QString dort = laufzeit + QStringLiteral("/brivolta-") + QString::fromLatin1(kennung) + QStringLiteral(".link");
        if (PasstAlsSocketpfad(dort))
            orte << dort;
    }
    return orte;
}

Linkuebergabe Linkempfang::Uebergeben(const QString& link, int wartezeitMs) const
{
    const QDeadlineTimer frist(wartezeitMs);
    for (const QString& ort : Orte()) {
        if (!EigeneSocketdatei(ort))
            continue;
        QLocalSocket s;
        s.connectToServer(ort);
        if (!s.waitForConnected(int(frist.remainingTime())))
            continue;  // a socket file left behind by a program that has ended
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

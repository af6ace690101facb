// Fetching N messages (default 1,000 of about 10 KB) from a local Dovecot: abrufer's fetch run
// against mpop on the same server, in alternating rounds. Both delete what they fetched; both
// leave every message on disk before the deletions take effect (mpop syncs every message,
// abrufer flushes its files and the folder once before its first DELE). abrufer's 600 ms
// pause after its sound is not part of fetching and is left out (sound switch off).
#include "abrufer.h"
#include "konto.h"

#include "skriptplattform.h"
#include "testserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

struct Uhrzeit : SkriptPlattform {
    QDateTime Jetzt() override { return QDateTime::currentDateTime(); }
};

QList<QByteArray> mailsMachen(int anzahl, int groesse, int runde)
{
    QList<QByteArray> mails;
    const QByteArray zeile(76, 'x');
    for (int i = 1; i <= anzahl; ++i) {
        QByteArray m = "From: bench@example.de\r\nTo: erika@example.de\r\nSubject: Bench " + QByteArray::number(runde) +
                       "/" + QByteArray::number(i) + "\r\nMessage-ID: <b" + QByteArray::number(runde) + "." +
                       QByteArray::number(i) + "@example.de>\r\n\r\n";
        while (m.size() < groesse)
            m += zeile + "\r\n";
        mails << m;
    }
    return mails;
}

qint64 abruferLauf(const testserver::DovecotServer& pop, int erwartet)
{
    QTemporaryDir ordner;
    const QString pfad = ordner.path() + QLatin1Char('/');
    QDir().mkpath(pfad + QStringLiteral("Posteingang"));
    QStringList konto(19);
    konto[Konto::PopServer] = QStringLiteral("127.0.0.1");
    konto[Konto::PopBenutzer] = QString::fromLatin1(testserver::kUser);
    konto[Konto::PopPasswort] = QString::fromLatin1(testserver::kPassword);
    konto[Konto::PopPort] = QString::number(pop.plainPort());
    QFile f(pfad + QStringLiteral("mail.mkd"));
    if (!f.open(QIODevice::WriteOnly))
        return -1;
    f.write((konto.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    f.close();

    Abrufer a(pfad);
    a.Laden({});
    a.Timer3Sek->stop();
    a.TonSchalter = 0;
    QElapsedTimer uhr;
    uhr.start();
    a.AbrufLauf();
    const qint64 ms = uhr.elapsed();
    const int da = int(QDir(pfad + QStringLiteral("Posteingang")).entryList({QStringLiteral("*.eml")}, QDir::Files).size());
    if (da != erwartet || pop.messageCount() != 0) {
        std::fprintf(stderr, "abrufer: %d Dateien, %d auf dem Server\n", da, pop.messageCount());
        return -1;
    }
    return ms;
}

qint64 mpopLauf(const testserver::DovecotServer& pop, int erwartet)
{
    QTemporaryDir ordner;
    const QString md = ordner.path() + QStringLiteral("/Maildir");
    for (const char* sub : {"/tmp", "/new", "/cur"})
        QDir().mkpath(md + QLatin1String(sub));
    const QString rc = ordner.path() + QStringLiteral("/mpoprc");
    QFile f(rc);
    if (!f.open(QIODevice::WriteOnly))
        return -1;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(QStringLiteral("defaults\ntls on\ntls_starttls on\ntls_trust_file %1\nauth plain\n"
                           "account bench\nhost 127.0.0.1\nport %2\nuser %3\npassword %4\n"
                           "keep off\nonly_new off\ndelivery maildir %5\n")
                .arg(testserver::caFile())
                .arg(pop.plainPort())
                .arg(QString::fromLatin1(testserver::kUser), QString::fromLatin1(testserver::kPassword), md)
                .toUtf8());
    f.close();
    QProcess p;
    QElapsedTimer uhr;
    uhr.start();
    p.start(QStringLiteral("mpop"), {QStringLiteral("-C"), rc, QStringLiteral("-q"), QStringLiteral("bench")});
    if (!p.waitForFinished(300000) || p.exitCode() != 0) {
        std::fprintf(stderr, "mpop: %s\n", p.readAllStandardError().constData());
        return -1;
    }
    const qint64 ms = uhr.elapsed();
    const int da = int(QDir(md + QStringLiteral("/new")).entryList(QDir::Files).size());
    if (da != erwartet || pop.messageCount() != 0) {
        std::fprintf(stderr, "mpop: %d Dateien, %d auf dem Server\n", da, pop.messageCount());
        return -1;
    }
    return ms;
}

qint64 median(QList<qint64> werte)
{
    std::sort(werte.begin(), werte.end());
    return werte[werte.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int anzahl = args.value(1, QStringLiteral("1000")).toInt();
    const int runden = args.value(2, QStringLiteral("3")).toInt();
    const int groesse = args.value(3, QStringLiteral("10240")).toInt();

    Uhrzeit uhrzeit;
    testserver::DovecotServer pop;
    if (!pop.start()) {
        std::fprintf(stderr, "Dovecot: %s\n", qPrintable(pop.error()));
        return 1;
    }
    QList<qint64> zeitenAbrufer, zeitenMpop, verhaeltnisse;
    // A round that is not counted: the server builds its index, the caches fill.
    pop.seed(mailsMachen(100, groesse, 0));
    abruferLauf(pop, 100);
    pop.seed(mailsMachen(100, groesse, 1));
    mpopLauf(pop, 100);
    for (int r = 1; r <= runden; ++r) {
        // Which one goes first changes from round to round.
        qint64 a = 0, m = 0;
        for (int schritt = 0; schritt < 2; ++schritt) {
            pop.seed(mailsMachen(anzahl, groesse, 2 * r + schritt));
            if ((schritt == 0) == (r % 2 == 1))
                a = abruferLauf(pop, anzahl);
            else
                m = mpopLauf(pop, anzahl);
        }
        if (a < 0 || m < 0)
            return 1;
        std::printf("Runde %d: abrufer %lld ms, mpop %lld ms, Verhältnis %.2f\n", r, a, m, double(a) / double(m));
        zeitenAbrufer << a;
        zeitenMpop << m;
        verhaeltnisse << qint64(1000.0 * double(a) / double(m));
    }
    // The rounds alternate, so the ratio of each round compares runs under the same load.
    std::printf("%d Nachrichten zu %d Bytes, Median aus %d Runden: abrufer %lld ms, mpop %lld ms, "
                "Verhältnis je Runde im Median %.2f\n",
                anzahl, groesse, runden, median(zeitenAbrufer), median(zeitenMpop),
                double(median(verhaeltnisse)) / 1000.0);
    return 0;
}

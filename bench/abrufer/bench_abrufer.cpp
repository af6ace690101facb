// Fetching N messages (default 1,000 of about 10 KB) from a local Dovecot: abrufer's fetch run
// against mpop on the same server, in alternating rounds. Both delete what they fetched; both
// leave every message on disk before the deletions take effect (mpop syncs every message,
// abrufer flushes its files and the folder once before its first DELE). abrufer's 600 ms
// pause after its sound is not part of fetching and is left out (sound switch off).
//
// Each round prints the wall time of both and the processor time the client itself used
// (abrufer runs inside this program, mpop as a child). On a busy machine the wall times grow
// with the load, the processor times much less; the load average is printed beside them. The
// last line holds the result: the median over the rounds of abrufer's time divided by mpop's.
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

#include <sys/resource.h>

namespace {

struct Uhrzeit : SkriptPlattform {
    QDateTime Jetzt() override { return QDateTime::currentDateTime(); }
};

// One run: wall time and the processor time of the client, in milliseconds; -1 on failure.
struct Messung {
    qint64 ms = -1;
    qint64 cpuMs = -1;
};

// User and system time of this process (`wer` RUSAGE_SELF) or of its waited-for children.
qint64 prozessorMs(int wer)
{
    rusage r{};
    getrusage(wer, &r);
    return qint64(r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1000;
}

QByteArray lastmittel()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').mid(0, 3).join(' ') : QByteArray("?");
}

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

Messung abruferLauf(const testserver::DovecotServer& pop, int erwartet)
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
        return {};
    f.write((konto.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    f.close();

    Abrufer a(pfad);
    a.Laden({});
    a.Timer3Sek->stop();
    a.TonSchalter = 0;
    const qint64 cpu = prozessorMs(RUSAGE_SELF);
    QElapsedTimer uhr;
    uhr.start();
    a.AbrufLauf();
    const Messung m{uhr.elapsed(), prozessorMs(RUSAGE_SELF) - cpu};
    const int da = int(QDir(pfad + QStringLiteral("Posteingang")).entryList({QStringLiteral("*.eml")}, QDir::Files).size());
    if (da != erwartet || pop.messageCount() != 0) {
        std::fprintf(stderr, "abrufer: %d Dateien, %d auf dem Server\n", da, pop.messageCount());
        return {};
    }
    return m;
}

Messung mpopLauf(const testserver::DovecotServer& pop, int erwartet)
{
    QTemporaryDir ordner;
    const QString md = ordner.path() + QStringLiteral("/Maildir");
    for (const char* sub : {"/tmp", "/new", "/cur"})
        QDir().mkpath(md + QLatin1String(sub));
    const QString rc = ordner.path() + QStringLiteral("/mpoprc");
    QFile f(rc);
    if (!f.open(QIODevice::WriteOnly))
        return {};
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
    const qint64 cpu = prozessorMs(RUSAGE_CHILDREN);
    QElapsedTimer uhr;
    uhr.start();
    p.start(QStringLiteral("mpop"), {QStringLiteral("-C"), rc, QStringLiteral("-q"), QStringLiteral("bench")});
    if (!p.waitForFinished(300000) || p.exitCode() != 0) {
        std::fprintf(stderr, "mpop: %s\n", p.readAllStandardError().constData());
        return {};
    }
    const Messung m{uhr.elapsed(), prozessorMs(RUSAGE_CHILDREN) - cpu};
    const int da = int(QDir(md + QStringLiteral("/new")).entryList(QDir::Files).size());
    if (da != erwartet || pop.messageCount() != 0) {
        std::fprintf(stderr, "mpop: %d Dateien, %d auf dem Server\n", da, pop.messageCount());
        return {};
    }
    return m;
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
    std::printf("Lastmittel vorher: %s\n", lastmittel().constData());
    QList<qint64> zeitenAbrufer, zeitenMpop, cpuAbrufer, cpuMpop, verhaeltnisse;
    // A round that is not counted: the server builds its index, the caches fill.
    pop.seed(mailsMachen(100, groesse, 0));
    abruferLauf(pop, 100);
    pop.seed(mailsMachen(100, groesse, 1));
    mpopLauf(pop, 100);
    for (int r = 1; r <= runden; ++r) {
        // Which one goes first changes from round to round.
        Messung a, m;
        for (int schritt = 0; schritt < 2; ++schritt) {
            pop.seed(mailsMachen(anzahl, groesse, 2 * r + schritt));
            if ((schritt == 0) == (r % 2 == 1))
                a = abruferLauf(pop, anzahl);
            else
                m = mpopLauf(pop, anzahl);
        }
        if (a.ms < 0 || m.ms < 0)
            return 1;
        std::printf("Runde %d: abrufer %lld ms (Prozessor %lld ms), mpop %lld ms (Prozessor %lld ms), Verhältnis %.2f\n",
                    r, a.ms, a.cpuMs, m.ms, m.cpuMs, double(a.ms) / double(m.ms));
        zeitenAbrufer << a.ms;
        zeitenMpop << m.ms;
        cpuAbrufer << a.cpuMs;
        cpuMpop << m.cpuMs;
        verhaeltnisse << qint64(1000.0 * double(a.ms) / double(m.ms));
    }
    std::printf("%d Nachrichten zu %d Bytes, Median aus %d Runden: abrufer %lld ms (Prozessor %lld ms), "
                "mpop %lld ms (Prozessor %lld ms); Lastmittel nachher: %s\n",
                anzahl, groesse, runden, median(zeitenAbrufer), median(cpuAbrufer), median(zeitenMpop),
                median(cpuMpop), lastmittel().constData());
    // The rounds alternate, so the ratio of each round compares runs under the same load.
    std::printf("Ergebnis: abrufer/mpop, Median der Verhältnisse je Runde: %.2f\n", double(median(verhaeltnisse)) / 1000.0);
    return 0;
}

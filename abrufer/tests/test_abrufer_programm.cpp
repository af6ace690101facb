// The abrufer program itself, installed into a throw-away folder and run as its own process
// against a real Dovecot: one fetcher per folder, the end on "ende", a run with its sound, and
// the fault test in which it is killed at random moments while it fetches.
#include "abruferhilfe.h"

#include "abruferlock.h"
#include "skriptpop.h"
#include "testserver.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>
#include <QtTest>

#include <signal.h>

using namespace abrufertest;
using testserver::DovecotServer;

namespace {

// Installs the built program (and its sound) into the folder.
bool programmInstallieren(const Installation& inst)
{
    return QFile::copy(QStringLiteral(ABRUFER_EXE), inst.pfad + QStringLiteral("abrufer")) &&
           QFile::copy(qEnvironmentVariable("BRIVOLTA_SOURCE") + QStringLiteral("/daten/notify.mp3"),
                       inst.pfad + QStringLiteral("notify.mp3"));
}

std::unique_ptr<QProcess> starten(const Installation& inst)
{
    auto p = std::make_unique<QProcess>();
    p->setProgram(inst.pfad + QStringLiteral("abrufer"));
    p->setWorkingDirectory(QDir::rootPath());
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start();
    return p;
}

// Waits until the file exists; false after `ms`.
bool warten(const QString& pfad, int ms)
{
    QElapsedTimer uhr;
    uhr.start();
    while (!QFile::exists(pfad)) {
        if (uhr.elapsed() > ms)
            return false;
        QThread::msleep(20);
    }
    return true;
}

}  // namespace

class TestAbruferProgramm : public QObject {
    Q_OBJECT

    DovecotServer pop;

private slots:
    void initTestCase() { QVERIFY2(pop.start(), qPrintable(pop.error())); }
    void init() { pop.clearMailbox(); }

    // One fetcher per installation folder: a second one ends quietly at once; "ende" ends the
    // first at its next tick, and the lock goes with it.
    void einAbruferProOrdner()
    {
        Installation inst;
        QVERIFY(programmInstallieren(inst));
        inst.schreiben(QStringLiteral("mail.tmp"), "nein\r\n");
        auto erster = starten(inst);
        QVERIFY(erster->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(AbruferLaeuft(inst.pfad), 30000);

        auto zweiter = starten(inst);
        QVERIFY(zweiter->waitForFinished(30000));
        QCOMPARE(zweiter->exitStatus(), QProcess::NormalExit);
        QCOMPARE(zweiter->exitCode(), 0);
        QCOMPARE(erster->state(), QProcess::Running);
        QVERIFY(AbruferLaeuft(inst.pfad));

        inst.schreiben(QStringLiteral("mail.tmp"), "ende\r\n");
        QVERIFY(erster->waitForFinished(30000));
        QCOMPARE(erster->exitCode(), 0);
        QVERIFY(!AbruferLaeuft(inst.pfad));
        QVERIFY(!QFile::exists(inst.pfad + "mail.mld"));
    }

    // An installation folder removed while abrufer runs: it ends instead of polling for ever.
    void ordnerEntfernt()
    {
        auto inst = std::make_unique<Installation>();
        QVERIFY(programmInstallieren(*inst));
        inst->schreiben(QStringLiteral("mail.tmp"), "nein\r\n");
        auto p = starten(*inst);
        QTRY_VERIFY_WITH_TIMEOUT(AbruferLaeuft(inst->pfad), 30000);
        inst.reset();
        QVERIFY(p->waitForFinished(30000));
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
    }

    // A whole run of the program: "ja" fetches, the sound plays without any window or audio
    // device, and "mail.tmp" is never written by abrufer.
    void abrufMitKlang()
    {
        Installation inst;
        QVERIFY(programmInstallieren(inst));
        inst.konto(QStringLiteral("mail.mkd"), QStringLiteral("127.0.0.1"), pop.plainPort());
        QVERIFY(pop.seed({testMail("p1"), testMail("p2")}));
        inst.schreiben(QStringLiteral("mail.tmp"), "ja\r\n");
        auto p = starten(inst);
        QVERIFY(warten(inst.pfad + "mail.mld", 60000));
        QCOMPARE(inst.lesen(QStringLiteral("mail.mld")), QByteArray("2\r\n"));
        QCOMPARE(inst.mails().size(), 2);
        inst.schreiben(QStringLiteral("mail.tmp"), "ende\r\n");
        QVERIFY(p->waitForFinished(30000));
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(inst.lesen(QStringLiteral("mail.tmp")), QByteArray("ende\r\n"));
        QCOMPARE(pop.messageCount(), 0);
    }

    // The program under strace against a server that refuses RETR 2 of 3: the flush to disk
    // comes before the first DELE, the QUIT after the DELEs makes only 1 and 3 final.
    void syncVorDemLoeschen()
    {
        Installation inst;
        QVERIFY(programmInstallieren(inst));
        testserver::SkriptPop3 pop({testMail("s1"), testMail("s2"), testMail("s3")});
        pop.retrAblehnen(2);
        QVERIFY(pop.start());
        inst.konto(QStringLiteral("mail.mkd"), QStringLiteral("127.0.0.1"), pop.port());
        inst.schreiben(QStringLiteral("mail.tmp"), "ja\r\n");
        const QString spur = inst.pfad + QStringLiteral("strace.txt");
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QStringLiteral("strace"), {"-f", "-qq", "-e", "trace=sync,syncfs,fsync,fdatasync,sendto,write", "-s",
                                           "24", "-o", spur, inst.pfad + QStringLiteral("abrufer")});
        QVERIFY(p.waitForStarted());
        QVERIFY(warten(inst.pfad + "mail.mld", 60000));
        inst.schreiben(QStringLiteral("mail.tmp"), "ende\r\n");
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(inst.lesen(QStringLiteral("mail.mld")), QByteArray("3\r\n"));
        QCOMPARE(inst.mails().size(), 2);
        QCOMPARE(pop.endgueltig(), QList<int>({1, 3}));

        const QStringList zeilen = QString::fromUtf8(inst.lesen(QStringLiteral("strace.txt"))).split('\n');
        auto erste = [&](const QRegularExpression& muster) {
            for (qsizetype i = 0; i < zeilen.size(); ++i)
                if (muster.match(zeilen[i]).hasMatch())
                    return i;
            return qsizetype(-1);
        };
        const qsizetype sync = erste(QRegularExpression(QStringLiteral("\\b(syncfs|fsync|fdatasync|sync)\\(")));
        const qsizetype dele = erste(QRegularExpression(QStringLiteral("\"DELE ")));
        const qsizetype quit = erste(QRegularExpression(QStringLiteral("\"QUIT")));
        QVERIFY2(sync >= 0 && dele > sync && quit > dele, qPrintable(zeilen.join('\n').right(3000)));
    }

    // abrufer is killed (SIGKILL) at random moments of runs of 200 messages, 20 times over.
    // Afterwards every message is in the inbox or still on the server, and every ".eml" in the
    // inbox is a whole message. A last run undisturbed brings everything in.
    void sigkillWaehrendAbruf()
    {
        Installation inst;
        QVERIFY(programmInstallieren(inst));
        inst.konto(QStringLiteral("mail.mkd"), QStringLiteral("127.0.0.1"), pop.plainPort());
        inst.schreiben(QStringLiteral("mail.tmp"), "ja\r\n");

        QSet<QByteArray> alle;
        int nummer = 0;
        auto auffuellen = [&] {
            QList<QByteArray> neu;
            for (int i = pop.messageCount(); i < 200; ++i) {
                const QByteArray m = testMail("k" + QByteArray::number(++nummer),
                                              int(QRandomGenerator::global()->bounded(1000, 60000)));
                neu << m;
                alle.insert(m);
            }
            QVERIFY(pop.seed(neu));
        };
        auto pruefen = [&](const char* wann) {
            QSet<QByteArray> vorhanden;
            const QStringList dateien = inst.mails();
            for (const QString& name : dateien) {
                const QByteArray inhalt = inst.lesen(QStringLiteral("Posteingang/") + name);
                QVERIFY2(alle.contains(inhalt), qPrintable(QStringLiteral("%1: unvollständige oder fremde Datei %2 (%3 Bytes)")
                                                               .arg(QLatin1String(wann), name).arg(inhalt.size())));
                vorhanden.insert(inhalt);
            }
            for (const QByteArray& m : pop.messages())
                vorhanden.insert(m);
            for (const QByteArray& m : std::as_const(alle))
                QVERIFY2(vorhanden.contains(m), qPrintable(QStringLiteral("%1: verloren: %2").arg(QLatin1String(wann),
                                                                                                  QString::fromLatin1(m.left(160)))));
        };

        // One undisturbed run tells how long a run lasts.
        auffuellen();
        QElapsedTimer uhr;
        uhr.start();
        auto p = starten(inst);
        QVERIFY(warten(inst.pfad + "mail.mld", 60000));
        const qint64 lauf = qMax<qint64>(200, uhr.elapsed() - 3000);
        ::kill(pid_t(p->processId()), SIGKILL);
        QVERIFY(p->waitForFinished(30000));
        pruefen("nach dem ersten Lauf");

        int mittendrin = 0;
        for (int runde = 1; runde <= 20; ++runde) {
            auffuellen();
            QFile::remove(inst.pfad + "mail.mld");
            const qint64 vorher = inst.mails().size();
            p = starten(inst);
            QVERIFY(p->waitForStarted());
            // The first tick comes after 3 s; the kill falls anywhere in the run or just after.
            QThread::msleep(2900 + QRandomGenerator::global()->bounded(quint32(lauf + lauf / 4 + 200)));
            ::kill(pid_t(p->processId()), SIGKILL);
            QVERIFY(p->waitForFinished(30000));
            QCOMPARE(p->exitStatus(), QProcess::CrashExit);
            const qint64 neu = inst.mails().size() - vorher;
            if (neu > 0 && !QFile::exists(inst.pfad + "mail.mld"))
                ++mittendrin;
            pruefen(qPrintable(QStringLiteral("Runde %1").arg(runde)));
        }
        qInfo("%d von 20 Abbrüchen fielen mitten in einen Abruf (Lauf ca. %lld ms)", mittendrin, lauf);

        // A last run, undisturbed: the lock of the killed fetcher is taken over, its remnants
        // are removed, and every message arrives.
        QFile::remove(inst.pfad + "mail.mld");
        p = starten(inst);
        QVERIFY(warten(inst.pfad + "mail.mld", 60000));
        inst.schreiben(QStringLiteral("mail.tmp"), "ende\r\n");
        QVERIFY(p->waitForFinished(30000));
        QCOMPARE(pop.messageCount(), 0);
        pruefen("am Ende");
        QCOMPARE(QDir(inst.eingang()).entryList(QDir::Files | QDir::Hidden).size(), inst.mails().size());
    }
};

QTEST_GUILESS_MAIN(TestAbruferProgramm)
#include "test_abrufer_programm.moc"

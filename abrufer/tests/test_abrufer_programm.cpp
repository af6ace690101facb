// The abrufer program itself, installed into a throw-away folder and run as its own process
// against a real Dovecot: one fetcher per folder, the end on "ende", a run with its sound, and
// the fault test in which it is killed at chosen points while it fetches.
#include "abruferhilfe.h"

#include "abruferlock.h"
#include "skriptpop.h"
#include "testserver.h"

#include <QElapsedTimer>
#include <QProcess>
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

    // abrufer is killed (SIGKILL) at points the scripted server holds it at: in the middle of a
    // message, after the fourth RETR answer, between the flush and the DELEs, and after the
    // QUIT made the deletions final but before abrufer heard so. After each kill every ".eml" in
    // the inbox is a whole message, the run saved exactly the messages it had received in full,
    // each once, and every message is in the inbox or still on the server. A message saved by a
    // run killed before its QUIT is still on the server and comes again with the next run (POP3
    // keeps no other record); after the final QUIT nothing comes again. The server names no
    // PIPELINING, so abrufer asks for a message only once the one before is saved.
    void sigkillWaehrendAbruf()
    {
        QList<QByteArray> alle;
        for (int k = 1; k <= 6; ++k)
            alle << testMail("k" + QByteArray::number(k), k % 2 ? 60000 : 2000);
        testserver::SkriptPop3 skript(alle);
        QVERIFY(skript.start());

        Installation inst;
        QVERIFY(programmInstallieren(inst));
        inst.konto(QStringLiteral("mail.mkd"), QStringLiteral("127.0.0.1"), skript.port());
        inst.schreiben(QStringLiteral("mail.tmp"), "ja\r\n");

        // How often each message is in the inbox; false for a file that is no whole message.
        auto zaehlen = [&](QMap<int, int>& anzahl) {
            anzahl.clear();
            for (const QString& name : inst.mails()) {
                const int k = int(alle.indexOf(inst.lesen(QStringLiteral("Posteingang/") + name))) + 1;
                if (k == 0) {
                    qWarning("unvollständige oder fremde Datei %s", qPrintable(name));
                    return false;
                }
                ++anzahl[k];
            }
            return true;
        };

        struct Halt {
            const char* wann;
            QByteArray wort;
            int n;
            testserver::SkriptPop3::Halt wie;
            QList<int> gespeichert;  // what the killed run has saved
            bool endgueltig;         // the server has deleted what was saved
        };
        const QList<int> alleNummern{1, 2, 3, 4, 5, 6};
        const QList<Halt> halte{
            {"mitten in Nachricht 3", "RETR", 3, testserver::SkriptPop3::Halt::MittenIn, {1, 2}, false},
            {"nach der vierten RETR-Antwort", "RETR", 5, testserver::SkriptPop3::Halt::VorDerAntwort, {1, 2, 3, 4}, false},
            {"zwischen Sync und DELE", "DELE", 1, testserver::SkriptPop3::Halt::VorDerAntwort, alleNummern, false},
            {"nach dem QUIT", "QUIT", 1, testserver::SkriptPop3::Halt::VorDerAntwort, alleNummern, true},
        };
        QMap<int, int> vorher, danach;
        for (const Halt& h : halte) {
            QVERIFY(zaehlen(vorher));
            QFile::remove(inst.pfad + "mail.mld");
            skript.haltenBei(h.wort, h.n, h.wie);
            auto p = starten(inst);
            QVERIFY2(skript.gehalten(60000), h.wann);
            ::kill(pid_t(p->processId()), SIGKILL);
            QVERIFY(p->waitForFinished(30000));
            skript.freigeben();
            QCOMPARE(p->exitStatus(), QProcess::CrashExit);
            QVERIFY2(!QFile::exists(inst.pfad + "mail.mld"), h.wann);

            QVERIFY2(zaehlen(danach), h.wann);
            for (int k : alleNummern) {
                const int neu = danach.value(k) - vorher.value(k);
                QVERIFY2(neu == (h.gespeichert.contains(k) ? 1 : 0),
                         qPrintable(QStringLiteral("%1: Nachricht %2 %3-mal gespeichert").arg(QLatin1String(h.wann)).arg(k).arg(neu)));
                const bool aufDemServer = skript.nachrichten().contains(alle[k - 1]);
                QVERIFY2(danach.value(k) > 0 || aufDemServer,
                         qPrintable(QStringLiteral("%1: Nachricht %2 verloren").arg(QLatin1String(h.wann)).arg(k)));
                QCOMPARE(aufDemServer, !h.endgueltig);
            }
        }

        // A last run, undisturbed: the lock of the killed fetcher is taken over, its remnants
        // are removed, and nothing comes again.
        QVERIFY(zaehlen(vorher));
        QFile::remove(inst.pfad + "mail.mld");
        auto p = starten(inst);
        QVERIFY(warten(inst.pfad + "mail.mld", 60000));
        inst.schreiben(QStringLiteral("mail.tmp"), "ende\r\n");
        QVERIFY(p->waitForFinished(30000));
        QCOMPARE(inst.lesen(QStringLiteral("mail.mld")), QByteArray("Keine neuen Nachrichten angekommen!\r\n"));
        QVERIFY(zaehlen(danach));
        QCOMPARE(danach, vorher);
        QCOMPARE(skript.endgueltig(), alleNummern);
        QCOMPARE(QDir(inst.eingang()).entryList(QDir::Files | QDir::Hidden).size(), inst.mails().size());
    }
};

QTEST_GUILESS_MAIN(TestAbruferProgramm)
#include "test_abrufer_programm.moc"

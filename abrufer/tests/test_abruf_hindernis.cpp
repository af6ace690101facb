// A fetch that cannot start says so at once: an installation that cannot be written (read-only,
// no free inode) and an abrufer that cannot take its lock. brivolta's window in this process,
// the installed abrufer as its own process. Runs in a mount namespace of its own (ctest starts
// it under `unshare -m`), where it mounts read-only and tiny file systems over test folders.
#include "abruferlock.h"
#include "form1.h"
#include "konto.h"
#include "skriptplattform.h"
#include "testinstallation.h"

#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool ausfuehren(const QString& programm, const QStringList& argumente)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(programm, argumente);
    return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Never mount over the machine's own folders: only inside a mount namespace of this test.
bool eigenerNamensraum()
{
    return QFileInfo(QStringLiteral("/proc/self/ns/mnt")).symLinkTarget() !=
           QFileInfo(QStringLiteral("/proc/1/ns/mnt")).symLinkTarget();
}

// Creates empty files in `ordner` until the file system has no inode left.
void inodesAufbrauchen(const QString& ordner)
{
    for (int i = 0; i < 100000; ++i) {
        const QByteArray name = QFile::encodeName(ordner + QStringLiteral("/fuell%1").arg(i));
        const int fd = ::open(name.constData(), O_CREAT | O_EXCL | O_WRONLY, 0600);
        if (fd < 0) {
            QCOMPARE(errno, ENOSPC);
            return;
        }
        ::close(fd);
    }
    QFAIL("kein Ende der Inodes");
}

// The fetch command as the user starts it; its one message.
QString abrufen(Form1& f, SkriptPlattform& sp)
{
    f.MDMailsAbrufen_Click();
    [&] { QCOMPARE(sp.meldungen().size(), 1); }();
    [&] { QVERIFY(f.CmdMoment->isHidden()); }();
    return sp.meldungen().value(0);
}

}  // namespace

class TestAbrufHindernis : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(eigenerNamensraum(), "nur unter »unshare -m« (eigener Mount-Namensraum)"); }

    // A read-only installation while abrufer runs: "ja" cannot be written, and the command says
    // so at once instead of waiting for the time limit.
    void schreibgeschuetzt()
    {
        Testinstallation inst;
        inst.werte.MailMKDLaden(inst.werte.MailMkd);
        QLockFile sperre(AbruferLockPfad(inst.werte.AppPfad));  // a running abrufer
        QVERIFY(sperre.tryLock());
        const QString ordner = inst.ordner.path();
        QVERIFY(ausfuehren("mount", {"--bind", ordner, ordner}));
        QVERIFY(ausfuehren("mount", {"-o", "remount,ro,bind", ordner}));
        SkriptPlattform sp;
        {
            Form1 f(inst.werte);
            f.rahmen.AbrufZeitlimit = 20000;
            const QString meldung = abrufen(f, sp);
            QCOMPARE(meldung, "Fehler: Die Mails können nicht abgerufen werden. Die Datei " + inst.pfad("mail.tmp") +
                                  " konnte nicht geschrieben werden.\r\nBitte prüfen Sie, ob in den Ordner " +
                                  inst.werte.AppPfad + " geschrieben werden kann und ob auf dem Datenträger noch Platz ist.");
            QCOMPARE(inst.lesen("mail.tmp"), QByteArray("nein\r\n"));
        }
        // an old answer that cannot be deleted is not read as the answer
        QVERIFY(ausfuehren("umount", {ordner}));
        inst.anlegen("mail.mld", "5\r\n");
        // a file that is a mount point cannot be deleted (EBUSY), not even by root
        QVERIFY(ausfuehren("mount", {"--bind", inst.pfad("mail.mld"), inst.pfad("mail.mld")}));
        sp.leeren();
        {
            Form1 f(inst.werte);
            f.rahmen.AbrufZeitlimit = 20000;
            const QString meldung = abrufen(f, sp);
            QVERIFY2(meldung.startsWith("Fehler: Die Mails können nicht abgerufen werden. Die Datei " +
                                        inst.pfad("mail.mld") + " konnte nicht gelöscht werden."),
                     qPrintable(meldung));
            QCOMPARE(inst.lesen("mail.tmp"), QByteArray("nein\r\n"));
        }
        QVERIFY(ausfuehren("umount", {inst.pfad("mail.mld")}));
    }

    // No free inode: abrufer cannot take its lock and says so as it ends; brivolta cannot write
    // "ja" and says so at once.
    void keineInodes()
    {
        QTemporaryDir basis;
        const QString ordner = basis.path() + "/inst";
        QVERIFY(QDir().mkpath(ordner));
        QVERIFY(ausfuehren("mount", {"-t", "tmpfs", "-o", "size=256m,nr_inodes=200", "tmpfs", ordner}));
        {
            Testinstallation inst;  // its files, copied into the small file system
            inst.werte.MailMKDLaden(inst.werte.MailMkd);
            QVERIFY(ausfuehren("cp", {"-r", inst.ordner.path() + "/.", ordner}));
        }
        QFile::remove(ordner + "/abrufer");
        QVERIFY(QFile::copy(QStringLiteral(ABRUFER_EXE), ordner + "/abrufer"));
        Programmwerte werte;
        werte.PfadeSetzen(ordner);
        werte.MailMKDLaden(werte.MailMkd);
        inodesAufbrauchen(ordner);

        QProcess abrufer;
        abrufer.start(werte.AbruferExe, {});
        QVERIFY(abrufer.waitForFinished(30000));
        QCOMPARE(abrufer.exitCode(), 1);
        QVERIFY2(abrufer.readAllStandardError().contains("Sperrdatei"), "abrufer sagt nicht, warum");

        SkriptPlattform sp;
        Form1 f(werte);
        f.rahmen.AbrufZeitlimit = 20000;
        const QString meldung = abrufen(f, sp);
        QVERIFY2(meldung.startsWith("Fehler: Die Mails können nicht abgerufen werden. Die Datei " + werte.MailTmp +
                                    " konnte nicht geschrieben werden."),
                 qPrintable(meldung));
        QVERIFY(ausfuehren("umount", {ordner}));
    }

    // abrufer cannot take its lock (its name is taken by a folder): it ends at once, and the
    // waiting brivolta learns within seconds that no abrufer runs, and why.
    void sperreBlockiert()
    {
        Testinstallation inst;
        inst.werte.MailMKDLaden(inst.werte.MailMkd);
        QFile::remove(inst.pfad("abrufer"));
        QVERIFY(QFile::copy(QStringLiteral(ABRUFER_EXE), inst.pfad("abrufer")));
        QVERIFY(QDir().mkdir(inst.pfad("abrufer.lock")));
        QProcess abrufer;
        abrufer.start(inst.werte.AbruferExe, {});
        QVERIFY(abrufer.waitForFinished(30000));
        QCOMPARE(abrufer.exitCode(), 1);

        SkriptPlattform sp;
        Form1 f(inst.werte);
        f.rahmen.AbrufGnadenfrist = 2000;
        f.rahmen.AbrufZeitlimit = 20000;
        const QString meldung = abrufen(f, sp);
        QCOMPARE(meldung, "Fehler: Das Abrufprogramm kann nicht laufen. Die Sperrdatei " + inst.pfad("abrufer.lock") +
                              " ist keine Datei.");
        QCOMPARE(inst.lesen("mail.tmp"), QByteArray("nein\r\n"));
    }
};

QTEST_MAIN(TestAbrufHindernis)
#include "test_abruf_hindernis.moc"

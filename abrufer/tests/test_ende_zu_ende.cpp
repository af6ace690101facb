// brivolta, abrufer and Dovecot together: brivolta's windows in this process, the installed
// abrufer as its own process, the mails on a real POP3 server on 127.0.0.1.
#include "abruferhilfe.h"

#include "abruferlock.h"
#include "brivoltastart.h"
#include "dateien.h"
#include "form1.h"
#include "konto.h"
#include "skriptplattform.h"
#include "testinstallation.h"
#include "testserver.h"

#include <QListWidget>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

using abrufertest::testMail;
using testserver::DovecotServer;

namespace {

// The seam of the tests, except that programs are really started (abrufer, here).
struct StartendePlattform : SkriptPlattform {
    QList<qint64> gestartet;
    bool ProgrammStarten(const QString& programm, const QStringList& argumente, bool sichtbar) override
    {
        SkriptPlattform::ProgrammStarten(programm, argumente, sichtbar);
        qint64 pid = 0;
        const bool ok = QProcess::startDetached(programm, argumente, QDir::rootPath(), &pid);
        if (ok)
            gestartet << pid;
        return ok;
    }
};

// An installation with the real abrufer and a Hauptkonto on the test server.
struct Aufbau {
    Testinstallation inst;

    Aufbau(const DovecotServer& pop, const QString& automatik)
    {
        QFile::remove(inst.pfad(QStringLiteral("abrufer")));
        QVERIFY(QFile::copy(QStringLiteral(ABRUFER_EXE), inst.pfad(QStringLiteral("abrufer"))));
        QStringList konto = Testinstallation::StandardKonto();
        konto[Konto::PopServer] = QStringLiteral("127.0.0.1");
        konto[Konto::PopBenutzer] = QString::fromLatin1(testserver::kUser);
        konto[Konto::PopPasswort] = QString::fromLatin1(testserver::kPassword);
        konto[Konto::PopPort] = QString::number(pop.plainPort());
        konto[Konto::AutoAbruf] = automatik;
        inst.kontoSchreiben(konto);
    }

    // The account loaded as brivolta loads it, and the installed abrufer started by the test as
    // its own process.
    bool abruferStarten(QProcess& abrufer)
    {
        inst.werte.MailMKDLaden(inst.werte.MailMkd);
        abrufer.start(inst.werte.AbruferExe, {});
        return abrufer.waitForStarted();
    }

    QStringList eingang() const
    {
        return QDir(inst.werte.PosteingangPfad).entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
    }

    // Tells abrufer to end and waits until it has.
    bool abruferBeenden() const
    {
        ZeileSchreiben(inst.werte.MailTmp, QStringLiteral("ende"));
        QElapsedTimer uhr;
        uhr.start();
        while (AbruferLaeuft(inst.werte.AppPfad)) {
            if (uhr.elapsed() > 8000)
                return false;
            QTest::qWait(50);
        }
        return true;
    }
};

// The subjects that the message list shows, sorted.
QStringList listenBetreffe(const Form1& f)
{
    QStringList r;
    for (int i = 0; i < f.LstMails->count(); ++i) {
        const QString zeile = f.LstMails->zeile(i);
        const qsizetype pos = zeile.indexOf(QStringLiteral("Test "));
        r << (pos < 0 ? zeile : zeile.mid(pos).trimmed());
    }
    r.sort();
    return r;
}

const QList<QByteArray> dreiMails{testMail("Erste"), testMail("Zweite"), testMail("Dritte")};

}  // namespace

class TestEndeZuEnde : public QObject {
    Q_OBJECT

    DovecotServer pop;

private slots:
    void initTestCase() { QVERIFY2(pop.start(), qPrintable(pop.error())); }
    void init() { pop.clearMailbox(); }

    // The fetch command of the main window, with abrufer started as brivolta starts it.
    void abrufbefehl()
    {
        SkriptPlattform s;
        Aufbau a(pop, QStringLiteral("nein"));
        QProcess abrufer;
        QVERIFY(a.abruferStarten(abrufer));
        QVERIFY(pop.seed(dreiMails));

        Form1 f(a.inst.werte);
        f.rahmen.AbrufZeitlimit = 60000;  // a lost "ja" shows as a failure, not as a hung test
        f.Laden();
        f.show();
        f.MDMailsAbrufen_Click();

        QCOMPARE(s.meldungen(), QStringList{"Sie haben 3 neue Nachrichten!"});
        QCOMPARE(a.eingang().size(), 3);
        QCOMPARE(pop.messageCount(), 0);
        QCOMPARE(a.inst.lesen(QStringLiteral("mail.tmp")), QByteArray("nein\r\n"));
        QCOMPARE(listenBetreffe(f), QStringList({"Test Dritte", "Test Erste", "Test Zweite"}));

        // Nothing new: the text comes from abrufer unchanged.
        s.leeren();
        f.MDMailsAbrufen_Click();
        QCOMPARE(s.meldungen(), QStringList{"Keine neuen Nachrichten angekommen!\r\n"});

        QVERIFY(a.abruferBeenden());
        QTRY_COMPARE_WITH_TIMEOUT(abrufer.state(), QProcess::NotRunning, 5000);
    }

    // With abrufer stopped the command ends with a message instead of waiting for ever.
    void ohneAbrufer()
    {
        SkriptPlattform s;
        Aufbau a(pop, QStringLiteral("nein"));
        QProcess abrufer;
        QVERIFY(a.abruferStarten(abrufer));
        QTRY_VERIFY(AbruferLaeuft(a.inst.werte.AppPfad));
        QVERIFY(a.abruferBeenden());
        QTRY_COMPARE_WITH_TIMEOUT(abrufer.state(), QProcess::NotRunning, 5000);
        QVERIFY(pop.seed(dreiMails));

        Form1 f(a.inst.werte);
        f.Laden();
        f.rahmen.AbrufGnadenfrist = 1500;
        f.MDMailsAbrufen_Click();
        QCOMPARE(s.meldungen().size(), 1);
        QVERIFY2(s.meldungen().first().startsWith(QStringLiteral("Fehler: Das Abrufprogramm läuft nicht.")),
                 qPrintable(s.meldungen().first()));
        QCOMPARE(pop.messageCount(), 3);
        QCOMPARE(a.eingang().size(), 0);
    }

    // The whole start with automatic fetching: brivolta starts abrufer, the main window's
    // loading fetches at once, and closing the main window ends abrufer.
    void startMitAutomatik()
    {
        StartendePlattform s;
        Aufbau a(pop, QStringLiteral("ja"));
        QVERIFY(pop.seed(dreiMails));

        BrivoltaStart start(a.inst.werte);
        QStringList gesehen;
        int dateienImEingang = -1;
        QStringList liste;
        start.hauptfensterZeigen = [&](Form1& f) {
            gesehen = s.meldungen();
            dateienImEingang = int(a.eingang().size());
            liste = listenBetreffe(f);
        };
        QSignalSpy beendet(&start, &BrivoltaStart::beendet);
        QVERIFY(start.Laden());
        QVERIFY(beendet.wait(60000));

        QCOMPARE(s.von(QStringLiteral("Start")).size(), 1);
        QCOMPARE(s.von(QStringLiteral("Start")).first().text, a.inst.werte.AbruferExe);
        QCOMPARE(gesehen, QStringList{"Sie haben 3 neue Nachrichten!"});
        QCOMPARE(dateienImEingang, 3);
        QCOMPARE(liste, QStringList({"Test Dritte", "Test Erste", "Test Zweite"}));
        QCOMPARE(pop.messageCount(), 0);
        // "ende" went into mail.tmp when the main window closed: abrufer is gone soon after.
        QTRY_VERIFY_WITH_TIMEOUT(!AbruferLaeuft(a.inst.werte.AppPfad), 8000);
    }
};

QTEST_MAIN(TestEndeZuEnde)
#include "test_ende_zu_ende.moc"

// brivolta's writers on a full disk: the installation lies on a small tmpfs in the test's own
// mount namespace (testdatentraeger.h), which is filled before the write, or filled up to a few
// pages so that a longer write stops midway. Whatever could not be written leaves the old file
// byte for byte and no temporary file, the user reads why, the text stays where the user has it,
// and nothing is called saved or sent that is not.
#include "dateien.h"
#include "frmregel.h"
#include "schreibfenster.h"
#include "testdatentraeger.h"
#include "testkonto.h"
#include "testserver.h"
#include "wiederherstellung.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace schreibtest;
using testserver::EximServer;

namespace {
const QString voll = QStringLiteral("Auf dem Datenträger ist kein Platz mehr.");
constexpr qint64 platz = 1024 * 1024;  // the size of the file system

// The two ways a write fails: nothing fits, or the room ends in the middle of a long text.
void faelle()
{
    QTest::addColumn<qint64>("frei");
    QTest::addColumn<QString>("text");
    QTest::newRow("voll") << qint64(0) << QStringLiteral("Kurzer Text");
    QTest::newRow("mitten im Schreiben") << qint64(16384) << QString(QStringLiteral("Eine lange Zeile Text.\n")).repeated(4000);
}

bool keinErfolg(const QStringList& meldungen)
{
    for (const QString& m : meldungen)
        if (m.contains(QStringLiteral("erfolgreich")) || m.contains(QStringLiteral("wurde gespeichert")) ||
            m.contains(QStringLiteral("wurden gespeichert")))
            return false;
    return true;
}
}  // namespace

class TestVollerDatentraeger : public QObject {
    Q_OBJECT
    EximServer server;

    QStringList konto() const
    {
        return testserver::smtpKonto(Testinstallation::StandardKonto(), server.submissionPort());
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QVERIFY2(server.start(), qPrintable(server.error()));
    }

    // A draft that cannot be written: the mail stays open with its text, and the user is told
    // why; with room again, leaving asks again and keeps it.
    void entwurf_data() { faelle(); }
    void entwurf()
    {
        QFETCH(qint64, frei);
        QFETCH(QString, text);
        Schreibfenster t;
        Form1& f = *t.f;
        const QString frueher = t.inst.werte.EntwuerfePfad + "20250101_080000.eml";
        dateiSchreiben(frueher, "früherer Entwurf");
        KleinerDatentraeger platte(t.inst.werte.AppPfad, platz);
        QVERIFY2(platte.bereit(), platte.fehler());
        t.neueMail({.an = "anna@example.org", .betreff = "Entwurf", .text = text});
        QVERIFY(platte.fuellen() && platte.freigeben(frei));
        t.verlassen(QMessageBox::Yes);

        QVERIFY(t.sp.meldungen().contains(entwurfFrage));
        QVERIFY2(t.sp.meldungen().last().startsWith("Der Entwurf konnte nicht gespeichert werden!\r\nDie Datei „" +
                                                    t.inst.werte.EntwuerfePfad),
                 qPrintable(t.sp.meldungen().last()));
        QVERIFY(t.sp.meldungen().last().contains(voll));
        QVERIFY(keinErfolg(t.sp.meldungen()));
        QVERIFY(f.Schreibzustand());
        QCOMPARE(f.TxtText(5), text);
        QCOMPARE(platte.namen(QStringLiteral("Entwürfe")), QStringList{"20250101_080000.eml"});
        QCOMPARE(dateiBytes(frueher), QByteArray("früherer Entwurf"));

        QVERIFY(QFile::remove(platte.pfad() + ".fueller"));
        t.sp.leeren();
        t.verlassen(QMessageBox::Yes);
        QCOMPARE(t.sp.meldungen(), QStringList{entwurfFrage});
        QVERIFY(!f.Schreibzustand());
        QCOMPARE(platte.namen(QStringLiteral("Entwürfe")).size(), 2);
    }

    // The rules: the old file stays, the editor stays open with the text.
    void regeln_data() { faelle(); }
    void regeln()
    {
        QFETCH(qint64, frei);
        QFETCH(QString, text);
        Testinstallation inst;
        const QByteArray alt = "if von = \"werbung@example.org\" then verschiebediemail \"\\Gelöschte Mails\"\r\n"
                               "if betreff = \"Rechnung\" then löschdiemail\r\n";
        inst.anlegen("mail.rgl", alt);
        KleinerDatentraeger platte(inst.werte.AppPfad, platz);
        QVERIFY2(platte.bereit(), platte.fehler());
        SkriptPlattform sp;
        FrmRegel e(inst.werte);
        e.show();
        e.TxtRegel->setPlainText(text);
        QVERIFY(platte.fuellen() && platte.freigeben(frei));
        e.CmdOk->click();
        QCOMPARE(sp.meldungen(), QStringList{"Die Regeln konnten nicht gespeichert werden.\r\n" +
                                             SchreibfehlerText(inst.pfad("mail.rgl"), ENOSPC)});
        QVERIFY(e.isVisible());
        QCOMPARE(e.TxtRegel->toPlainText(), text);
        QCOMPARE(inst.lesen("mail.rgl"), alt);
        QVERIFY(!platte.namen().join(' ').contains(".schreiben-"));
    }

    // The recovery file: the one written before stays whole, and the user hears of it once,
    // not at every pause in typing.
    void wiederherstellung_data() { faelle(); }
    void wiederherstellung()
    {
        QFETCH(qint64, frei);
        QFETCH(QString, text);
        Schreibfenster t;
        Form1& f = *t.f;
        KleinerDatentraeger platte(t.inst.werte.AppPfad, platz);
        QVERIFY2(platte.bereit(), platte.fehler());
        t.neueMail({.an = "anna@example.org", .text = "Erste Fassung"});
        f.Sicherung->Sichern();
        const QByteArray alt = t.inst.lesen("mail.wdh");
        QVERIFY(alt.contains("Erste Fassung"));
        QVERIFY(platte.fuellen() && platte.freigeben(frei));
        for (int i = 0; i < 3; ++i) {
            f.TxtSetzen(5, text + QString::number(i));
            f.Sicherung->Sichern();
        }
        QCOMPARE(t.sp.meldungen(), QStringList{SchreibfehlerText(WiederherstellungsDatei(t.inst.werte.AppPfad), ENOSPC) +
                                               "\r\nIhr Text steht weiterhin im Fenster, ist aber nicht gegen einen "
                                               "Absturz gesichert."});
        QCOMPARE(t.inst.lesen("mail.wdh"), alt);
        QVERIFY(!platte.namen().join(' ').contains(".schreiben-"));
        QVERIFY(f.Schreibzustand());
    }

    // A send whose copy cannot be written: the mail went out, the user reads that it did and
    // that the copy in "Gesendete Mails" is missing, and the mail stays open in the window.
    void sendeKopie_data() { faelle(); }
    void sendeKopie()
    {
        QFETCH(qint64, frei);
        QFETCH(QString, text);
        server.clearReceived();
        Schreibfenster t(konto());
        Form1& f = *t.f;
        f.Sicherung->SicherungsAbstand = 3600000;  // only the copy is written during this test
        KleinerDatentraeger platte(t.inst.werte.AppPfad, platz);
        QVERIFY2(platte.bereit(), platte.fehler());
        t.neueMail({.an = "anna@example.org", .betreff = "Voll", .text = text});
        QVERIFY(platte.fuellen() && platte.freigeben(frei));
        f.MDSendeMail_Click();

        const QString kopie = t.inst.werte.GesendetePfad + "20261212_103000.eml";
        QCOMPARE(t.sp.meldungen(), QStringList{"Die Mail wurde versendet.\r\nDie Kopie im Ordner \\Gesendete Mails fehlt: " +
                                               SchreibfehlerText(kopie, ENOSPC) +
                                               "\r\nDie Mail bleibt im Fenster geöffnet."});
        QCOMPARE(t.sp.von("Meldung").size(), 1);
        QCOMPARE(server.waitForMails(1).size(), 1);
        QVERIFY(f.Schreibzustand());
        QCOMPARE(f.TxtText(5), text);
        QVERIFY(platte.namen(QStringLiteral("Gesendete Mails")).isEmpty());
    }
};

QTEST_MAIN(TestVollerDatentraeger)
#include "test_vollerdatentraeger.moc"

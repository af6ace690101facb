// abrufer's fetch run and poll tick, driven in-process against a real Dovecot on 127.0.0.1.
#include "abrufer.h"
#include "abruferhilfe.h"
#include "abrufstand.h"
#include "konto.h"

#include "sevpop.h"
#include "skriptplattform.h"
#include "skriptpop.h"
#include "testkonto.h"
#include "testserver.h"
#include "trennrelais.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace abrufertest;
using testserver::DovecotServer;

namespace {
const QString stempel = QStringLiteral("20261212_103000");  // SkriptPlattform's clock
}

class TestAbrufer : public QObject {
    Q_OBJECT

    DovecotServer pop;

    // An abrufer loaded in the installation, as the program would be.
    static std::unique_ptr<Abrufer> abrufer(const Installation& inst, const QStringList& argumente = {})
    {
        auto a = std::make_unique<Abrufer>(inst.pfad);
        a->Laden(argumente);
        a->Timer3Sek->stop();  // the test ticks by hand
        return a;
    }

    static QStringList medien(const SkriptPlattform& s)
    {
        QStringList r;
        for (const Aufruf& a : s.von(QStringLiteral("Medien")))
            r << a.text;
        return r;
    }

private slots:
    void initTestCase()
    {
        pop.addUser(QStringLiteral("test"), QStringLiteral("s3cret"));
        pop.addUser(QStringLiteral("zweit"), QStringLiteral("geheim2"));
        pop.addUser(QStringLiteral("dritt"), QStringLiteral("geheim3"));
        QVERIFY2(pop.start(), qPrintable(pop.error()));
    }

    void init()
    {
        for (const char* u : {"test", "zweit", "dritt"})
            pop.clearMailbox(QString::fromLatin1(u));
    }

    // The account files: "*.mkd" in any letter case, sorted by name regardless of case.
    void kontodateien()
    {
        Installation inst;
        for (const char* n : {"mail.mkd", "B.MKD", "a.mkd", "neue.mkd", "notiz.txt", "mail.mkd.x1y2z3", "c.Mkd"})
            inst.schreiben(QString::fromLatin1(n), "x\r\n");
        QDir().mkpath(inst.pfad + QStringLiteral("ordner.mkd"));
        const auto a = abrufer(inst);
        QStringList namen;
        for (const QString& p : a->Kontodateien())
            namen << QFileInfo(p).fileName();
        QCOMPARE(namen, QStringList({"a.mkd", "B.MKD", "c.Mkd", "mail.mkd", "neue.mkd"}));
    }

    // a.mkd and mail.mkd are fetched in that order, neue.mkd is lengthened but not fetched.
    // Two messages numbered 1 in the same second: the second gets another name, none is lost.
    void kontenReihenfolgeOhneNeue()
    {
        SkriptPlattform s;
        Installation inst;
        inst.konto(QStringLiteral("a.mkd"), QStringLiteral("127.0.0.1"), pop.plainPort(), QStringLiteral("zweit"),
                   QStringLiteral("geheim2"));
        inst.konto(QStringLiteral("mail.mkd"), QStringLiteral("127.0.0.1"), pop.plainPort());
        inst.schreiben(QStringLiteral("neue.mkd"), "\r\n\r\n\r\n\r\n\r\n\r\n\r\n127.0.0.1\r\ndritt\r\ngeheim3\r\n");
        QVERIFY(pop.seed({testMail("a1")}, QStringLiteral("zweit")));
        QVERIFY(pop.seed({testMail("m1"), testMail("m2")}));
        QVERIFY(pop.seed({testMail("n1")}, QStringLiteral("dritt")));

        auto a = abrufer(inst);
        a->AbrufLauf();

        QCOMPARE(inst.lesen(QStringLiteral("mail.mld")), QByteArray("3\r\n"));
        QCOMPARE(inst.mails(), QStringList({stempel + "_1.eml", stempel + "_1_2.eml", stempel + "_2.eml"}));
        QCOMPARE(inst.lesen(QStringLiteral("Posteingang/") + stempel + "_1.eml"), testMail("a1"));
        QCOMPARE(inst.lesen(QStringLiteral("Posteingang/") + stempel + "_1_2.eml"), testMail("m1"));
        QCOMPARE(inst.lesen(QStringLiteral("Posteingang/") + stempel + "_2.eml"), testMail("m2"));
        QCOMPARE(pop.messageCount(QStringLiteral("zweit")), 0);
        QCOMPARE(pop.messageCount(), 0);
        QCOMPARE(pop.messages(QStringLiteral("dritt")), QList<QByteArray>{testMail("n1")});
        QCOMPARE(inst.lesen(QStringLiteral("neue.mkd")).count("\r\n"), 19);
        QVERIFY(!a->AbrufAktiv);
    }

    // Three messages: "3", three files named by date, time and number, the server emptied,
    // and the notify sound after the account.
    void dreiNachrichtenMitKlang()
    {
        SkriptPlattform s;
        Installation inst;
        inst.konto(QStringLiteral("mail.mkd"), QStringLiteral("127.0.0.1"), pop.plainPort());
        const QList<QByteArray> mails{testMail("eins"), testMail("zwei", 200000), testMail("drei")};
        QVERIFY(pop.seed(mails));

        auto a = abrufer(inst);
        a->AbrufLauf();

        QCOMPARE(inst.lesen(QStringLiteral("mail.mld")), QByteArray("3\r\n"));
        QCOMPARE(inst.mails(), QStringList({stempel + "_1.eml", stempel + "_2.eml", stempel + "_3.eml"}));
        for (int k = 1; k <= 3; ++k)
            QCOMPARE(inst.lesen(QStringLiteral("Posteingang/%1_%2.eml").arg(stempel).arg(k)), mails[k - 1]);
        QCOMPARE(pop.messageCount(), 0);
        const QString ton = inst.pfad + QStringLiteral("notify.mp3");
        QCOMPARE(medien(s), QStringList({"close " + ton, "open " + ton, "play " + ton}));
        // nothing but the mails is left in the inbox
        QCOMPARE(QDir(inst.eingang()).entryList(QDir::Files | QDir::Hidden).size(), 3);
    }

    // 300 messages: before each one is saved, "mail.fst" tells how far the run is (written at
    // most every StandAbstand ms, always for the first and the last message), and it is gone
    // once "mail.mld" holds the result. One account: no account is named.
    void fortschrittBei300()
    {
        SkriptPlattform s;
        Installation inst;
        inst.konto(QStringLiteral("mail.mkd"), QStringLiteral("127.0.0.1"), pop.plainPort());
        QList<QByteArray> mails;
        for (int i = 1; i <= 300; ++i)
            mails << testMail(QByteArray::number(i));
        QVERIFY(pop.seed(mails));

        auto a = abrufer(inst);
        QList<Abrufstand> gelesen;
        a->vorDemSpeichern = [&](int k, const QString&) {
            const auto stand = AbrufstandLesen(inst.pfad + QStringLiteral("mail.fst"));
            QVERIFY2(stand, qPrintable(QString::number(k)));
            QVERIFY(stand->nachricht <= k);
            QVERIFY(gelesen.isEmpty() || gelesen.last().nachricht <= stand->nachricht);
            gelesen << *stand;
        };
        a->AbrufLauf();

        QCOMPARE(inst.lesen(QStringLiteral("mail.mld")), QByteArray("300\r\n"));
        QCOMPARE(gelesen.size(), 300);
        QCOMPARE(gelesen.first(), (Abrufstand{QString(), 1, 300}));
        QCOMPARE(gelesen.last(), (Abrufstand{QString(), 300, 300}));
        QCOMPARE(AbrufstandText(gelesen.last()), QString("Abruf: 300 von 300 Nachrichten"));
        QVERIFY(!QFile::exists(inst.pfad + QStringLiteral("mail.fst")));
        QCOMPARE(inst.mails().size(), 300);
    }

    // With two accounts the progress names the account by its address.
    void fortschrittNenntKonto()
    {
        SkriptPlattform s;
        Installation inst;
        inst.konto(QStringLiteral("a.mkd"), QStringLiteral("127.0.0.1"), pop.plainPort(), QStringLiteral("zweit"),
                   QStringLiteral("geheim2"));
        inst.konto(QStringLiteral("mail.mkd"), QStringLiteral("127.0.0.1"), pop.plainPort());
        QVERIFY(pop.seed({testMail("a1")}, QStringLiteral("zweit")));
        QVERIFY(pop.seed({testMail("m1"), testMail("m2")}));
        auto a = abrufer(inst);
        QStringList texte;
        a->vorDemSpeichern = [&](int, const QString&) {
            texte << AbrufstandText(AbrufstandLesen(inst.pfad + QStringLiteral("mail.fst")).value_or(Abrufstand{}));
        };
        a->AbrufLauf();
        const QString adresse = KontoLesen(inst.pfad + QStringLiteral("mail.mkd"), true)[Konto::Adresse];
        QVERIFY(!adresse.isEmpty());
        QCOMPARE(texte.size(), 3);
        QVERIFY(texte[0].startsWith("Abruf: 1 von 1 Nachrichten, Konto "));
        QCOMPARE(texte[2], "Abruf: 2 von 2 Nachrichten, Konto " + adresse);
    }

    // The second of three messages cannot be saved (its name is taken meanwhile): two files,
    // two deletions, message 2 stays on the server, and the count is still 3.
    void zweiteNichtGespeichert()
    {
        SkriptPlattform s;
        Installation inst;
        inst.konto(QStringLiteral("mail.mkd"), QStringLiteral("127.0.0.1"), pop.plainPort());
        QVERIFY(pop.seed({testMail("eins"), testMail("zwei"), testMail("drei")}));

        auto a = abrufer(inst);
        QString besetzt;
        a->vorDemSpeichern = [&](int k, const QString& pfad) {
            if (k == 2) {
                besetzt = pfad;
                QFile f(pfad);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write("fremd");
            }
        };
        a->AbrufLauf();

        QCOMPARE(inst.lesen(QStringLiteral("mail.mld")), QByteArray("3\r\n"));
        QCOMPARE(inst.lesen(QStringLiteral("Posteingang/") + stempel + "_1.eml"), testMail("eins"));
        QCOMPARE(inst.lesen(QStringLiteral("Posteingang/") + stempel + "_3.eml"), testMail("drei"));
        QFile blockiert(besetzt);
        QVERIFY(blockiert.open(QIODevice::ReadOnly));
        QCOMPARE(blockiert.readAll(), QByteArray("fremd"));  // never overwritten
        QCOMPARE(pop.messages(), QList<QByteArray>{testMail("zwei")});
    }

    // Results of a run over two accounts, and how the run's single retry is spent.
    void zweiUnerreichbar()
    {
        SkriptPlattform s;
        Installation inst;
        // Two servers that hang up at once.
        testserver::Zeilenserver erster("", {}), zweiter("", {});
        QVERIFY(erster.start() && zweiter.start());
        inst.konto(QStringLiteral("a.mkd"), QStringLiteral("127.0.0.1"), erster.port());
        inst.konto(QStringLiteral("b.mkd"), QStringLiteral("127.0.0.1"), zweiter.port());

        auto a = abrufer(inst);
        a->AbrufLauf();
        QCOMPARE(erster.verbindungen(), 2);   // spends the retry
        QCOMPARE(zweiter.verbindungen(), 1);  // fails at once

        sevPOP vergleich;
        testserver::anmeldung(vergleich, QStringLiteral("127.0.0.1"), zweiter.port());
        QVERIFY(!vergleich.Verbinden());
        const QString erwartet = Fehlerzeile(vergleich.Fehlertext(), vergleich.Statustext());
        QVERIFY2(!erwartet.contains(QStringLiteral("., ")), qPrintable(erwartet));
        QVERIFY(vergleich.Fehlertext().contains(QString::number(zweiter.port())) ||
                vergleich.Fehlertext().contains(QStringLiteral("unterbrochen")));
        QCOMPARE(QString::fromUtf8(inst.lesen(QStringLiteral("mail.mld"))), erwartet + "\r\n");

        // The next run has its own retry again.
        a->AbrufLauf();
        QCOMPARE(erster.verbindungen(), 4);
        QCOMPARE(zweiter.verbindungen(), 3);  // one was the comparison above
    }

    void ergebnisZeile_data()
    {
        QTest::addColumn<int>("ersteMails");
        QTest::addColumn<int>("zweiteMails");
        QTest::addColumn<QString>("zweitesPasswort");
        QTest::addColumn<QByteArray>("mld");
        QTest::newRow("erste mit Post, zweite ohne") << 2 << 0 << "geheim2" << QByteArray("2\r\n");
        QTest::newRow("keine Post") << 0 << 0 << "geheim2" << QByteArray("Keine neuen Nachrichten angekommen!\r\n");
        QTest::newRow("Post, dann Anmeldung abgelehnt") << 1 << 0 << "falsch" << QByteArray("1\r\n");
        QTest::newRow("keine Post, dann Anmeldung abgelehnt")
            << 0 << 0 << "falsch" << QByteArray("Fehler: Die Anmeldung am POP3-Server „127.0.0.1“ wurde abgelehnt.");
    }
    void ergebnisZeile()
    {
        QFETCH(int, ersteMails);
        QFETCH(int, zweiteMails);
        QFETCH(QString, zweitesPasswort);
        QFETCH(QByteArray, mld);
        SkriptPlattform s;
        Installation inst;
        inst.konto(QStringLiteral("a.mkd"), QStringLiteral("127.0.0.1"), pop.plainPort());
        inst.konto(QStringLiteral("b.mkd"), QStringLiteral("127.0.0.1"), pop.plainPort(), QStringLiteral("zweit"),
                   zweitesPasswort);
        for (int i = 0; i < ersteMails; ++i)
            QVERIFY(pop.seed({testMail("e" + QByteArray::number(i))}));
        for (int i = 0; i < zweiteMails; ++i)
            QVERIFY(pop.seed({testMail("z" + QByteArray::number(i))}, QStringLiteral("zweit")));

        auto a = abrufer(inst);
        a->AbrufLauf();
        QVERIFY2(inst.lesen(QStringLiteral("mail.mld")).startsWith(mld), inst.lesen(QStringLiteral("mail.mld")));
        QCOMPARE(inst.mails().size(), ersteMails + zweiteMails);
        // a sound only after an account that brought mail
        QCOMPARE(s.von(QStringLiteral("Medien")).size(), ersteMails > 0 ? 3 : 0);
    }

    // The standing command: only exactly "ja" starts a run, only exactly "ende" ends.
    void befehlsdatei_data()
    {
        QTest::addColumn<QByteArray>("inhalt");
        QTest::addColumn<bool>("lauf");
        QTest::addColumn<bool>("ende");
        QTest::newRow("ja") << QByteArray("ja\r\n") << true << false;
        QTest::newRow("ja ohne Zeilenende") << QByteArray("ja") << true << false;
        QTest::newRow("Ja") << QByteArray("Ja\r\n") << false << false;
        QTest::newRow("ja und Leerzeichen") << QByteArray("ja \r\n") << false << false;
        QTest::newRow("nein") << QByteArray("nein\r\n") << false << false;
        QTest::newRow("leer") << QByteArray() << false << false;
        QTest::newRow("fehlt") << QByteArray("-") << false << false;
        QTest::newRow("ende") << QByteArray("ende\r\n") << false << true;
        QTest::newRow("Ende") << QByteArray("Ende\r\n") << false << false;
    }
    void befehlsdatei()
    {
        QFETCH(QByteArray, inhalt);
        QFETCH(bool, lauf);
        QFETCH(bool, ende);
        SkriptPlattform s;
        Installation inst;  // no account at all: a run writes an empty line
        if (inhalt != "-")
            inst.schreiben(QStringLiteral("mail.tmp"), inhalt);
        auto a = abrufer(inst);
        QSignalSpy beendet(a.get(), &Abrufer::beenden);
        a->Timer3Sek->start();
        a->Timer3Sek_Timer();
        QCOMPARE(QFile::exists(inst.pfad + "mail.mld"), lauf);
        if (lauf)
            QCOMPARE(inst.lesen(QStringLiteral("mail.mld")), QByteArray("\r\n"));
        QCOMPARE(beendet.size(), ende ? 1 : 0);
        QCOMPARE(a->Timer3Sek->isActive(), !ende);
    }

    // "ende" during a run: ticks return at once while it lasts, the run completes and writes
    // its result, and the next tick ends abrufer.
    void endeWaehrendLauf()
    {
        SkriptPlattform s;
        Installation inst;
        inst.konto(QStringLiteral("mail.mkd"), QStringLiteral("127.0.0.1"), pop.plainPort());
        QList<QByteArray> mails;
        for (int i = 0; i < 5; ++i)
            mails << testMail("e" + QByteArray::number(i));
        QVERIFY(pop.seed(mails));
        inst.schreiben(QStringLiteral("mail.tmp"), "ja\r\n");

        auto a = abrufer(inst);
        QSignalSpy beendet(a.get(), &Abrufer::beenden);
        a->vorDemSpeichern = [&](int k, const QString&) {
            if (k == 2) {
                inst.schreiben(QStringLiteral("mail.tmp"), "ende\r\n");
                a->Timer3Sek_Timer();
            }
        };
        a->Timer3Sek_Timer();
        QCOMPARE(beendet.size(), 0);
        QCOMPARE(inst.lesen(QStringLiteral("mail.mld")), QByteArray("5\r\n"));
        QCOMPARE(inst.mails().size(), 5);
        a->Timer3Sek_Timer();
        QCOMPARE(beendet.size(), 1);
    }

    // An inbox that cannot be written: nothing is fetched, and "mail.mld" says why.
    void eingangNichtBeschreibbar()
    {
        SkriptPlattform s;
        Installation inst;
        inst.konto(QStringLiteral("mail.mkd"), QStringLiteral("127.0.0.1"), pop.plainPort());
        QVERIFY(pop.seed({testMail("eins")}));
        QVERIFY(QDir(inst.eingang()).removeRecursively());
        inst.schreiben(QStringLiteral("Posteingang"), "keine Ablage");  // a file where the folder belongs

        auto a = abrufer(inst);
        a->AbrufLauf();
        QCOMPARE(QString::fromUtf8(inst.lesen(QStringLiteral("mail.mld"))),
                 QStringLiteral("Fehler: In den Ordner Posteingang kann nicht geschrieben werden. "
                                "Die Mails bleiben auf dem Server.\r\n"));
        QCOMPARE(pop.messageCount(), 1);

        // A missing inbox is made.
        QVERIFY(QFile::remove(inst.pfad + "Posteingang"));
        a->AbrufLauf();
        QCOMPARE(inst.lesen(QStringLiteral("mail.mld")), QByteArray("1\r\n"));
        QCOMPARE(inst.mails().size(), 1);
    }

    // The line is cut in the middle of a transfer: the message is not in the inbox, not even
    // in part, nothing is deleted on the server, and the run reports the break.
    void verbindungBrichtAb()
    {
        SkriptPlattform s;
        Installation inst;
        const QList<QByteArray> mails{testMail("eins"), testMail("gross", 3'000'000), testMail("drei")};
        QVERIFY(pop.seed(mails));
        testserver::Trennrelais relais(pop.plainPort(), 1'500'000);
        inst.konto(QStringLiteral("mail.mkd"), QStringLiteral("127.0.0.1"), relais.port);

        auto a = abrufer(inst);
        a->AbrufLauf();
        QVERIFY(relais.getrennt);
        QVERIFY2(inst.lesen(QStringLiteral("mail.mld")).startsWith("Fehler: Die Verbindung zum Server „127.0.0.1“ wurde "
                                                                  "unterbrochen; die Nachricht Nummer 2"),
                 inst.lesen(QStringLiteral("mail.mld")));
        QCOMPARE(inst.mails(), QStringList({stempel + "_1.eml"}));
        QCOMPARE(inst.lesen(QStringLiteral("Posteingang/") + stempel + "_1.eml"), mails[0]);
        QCOMPARE(QDir(inst.eingang()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no partial file
        QTRY_COMPARE(pop.messages(), mails);
    }

    // The other layout: inbox "Mails/Posteingang", the sound only when the 58th character of
    // the first line of "orxsndwahl.ini" is the digit 1.
    void orxLayout_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("ton");
        const QByteArray vorn(57, 'a');
        QTest::newRow("1 an Stelle 58") << vorn + "1xyz\r\n" << 1;
        QTest::newRow("Zeile zu kurz") << vorn + "\r\n1\r\n" << 0;
        QTest::newRow("2 an Stelle 58") << vorn + "2\r\n" << 2;
        QTest::newRow("Buchstabe") << vorn + "j\r\n" << 0;
        QTest::newRow("Datei fehlt") << QByteArray("-") << 0;
    }
    void orxLayout()
    {
        QFETCH(QByteArray, ini);
        QFETCH(int, ton);
        SkriptPlattform s;
        Installation inst;
        if (ini != "-")
            inst.schreiben(QStringLiteral("orxsndwahl.ini"), ini);
        inst.konto(QStringLiteral("mail.mkd"), QStringLiteral("127.0.0.1"), pop.plainPort());
        QVERIFY(pop.seed({testMail("orx")}));

        auto a = abrufer(inst, {QStringLiteral("orx")});
        QCOMPARE(a->TonSchalter, ton);
        QCOMPARE(a->EingangsPfad, inst.pfad + QStringLiteral("Mails/Posteingang/"));
        a->AbrufLauf();
        QCOMPARE(inst.mails(inst.pfad + QStringLiteral("Mails/Posteingang")), QStringList{stempel + "_1.eml"});
        QCOMPARE(inst.mails(), QStringList());
        QCOMPARE(s.von(QStringLiteral("Medien")).size(), ton == 1 ? 3 : 0);
    }

    void befehlszeile_data()
    {
        QTest::addColumn<QStringList>("argumente");
        QTest::addColumn<QString>("eingang");
        QTest::newRow("leer") << QStringList() << "Posteingang/";
        QTest::newRow("orx") << QStringList{"orx"} << "Mails/Posteingang/";
        QTest::newRow("ORX") << QStringList{"ORX"} << "Posteingang/";
        QTest::newRow("orx und mehr") << QStringList{"orx", "x"} << "Posteingang/";
    }
    void befehlszeile()
    {
        QFETCH(QStringList, argumente);
        QFETCH(QString, eingang);
        SkriptPlattform s;
        Installation inst;
        auto a = abrufer(inst, argumente);
        QCOMPARE(a->EingangsPfad, inst.pfad + eingang);
        QCOMPARE(a->Timer3Sek->interval(), 3000);
    }

    // Unfinished temporary files of a killed fetcher are removed at the next start.
    void resteEntfernt()
    {
        SkriptPlattform s;
        Installation inst;
        inst.schreiben(QStringLiteral("Posteingang/.abruf-a1B2c3"), "halb");
        inst.schreiben(QStringLiteral("Posteingang/20261212_103000_1.eml"), "ganz");
        auto a = abrufer(inst);
        QCOMPARE(QDir(inst.eingang()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"20261212_103000_1.eml"});
    }
};

QTEST_GUILESS_MAIN(TestAbrufer)
#include "test_abrufer.moc"

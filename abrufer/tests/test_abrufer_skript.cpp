// abrufer against a scripted POP3 server that misbehaves on purpose: a refused RETR, a line cut
// in the middle of a message or just before its end mark, sizes that lie. What the server
// logs shows which deletions a QUIT made final.
#include "abrufer.h"
#include "abruferhilfe.h"

#include "sevpop.h"
#include "skriptplattform.h"
#include "skriptpop.h"
#include "testkonto.h"

#include <QtTest>

using namespace abrufertest;
using testserver::SkriptPop3;

namespace {
const QString stempel = QStringLiteral("20261212_103000");  // SkriptPlattform's clock

const QList<QByteArray> kMails{testMail("eins"), testMail("zwei", 3000), testMail("drei")};

std::unique_ptr<Abrufer> abrufer(const Installation& inst, int port)
{
    inst.konto(QStringLiteral("mail.mkd"), QStringLiteral("127.0.0.1"), port);
    auto a = std::make_unique<Abrufer>(inst.pfad);
    a->Laden({});
    a->Timer3Sek->stop();
    return a;
}

// The position of the first command that starts with `anfang`, -1 without one.
qsizetype erster(const QStringList& befehle, const QString& anfang)
{
    for (qsizetype i = 0; i < befehle.size(); ++i)
        if (befehle[i].startsWith(anfang))
            return i;
    return -1;
}
}  // namespace

class TestAbruferSkript : public QObject {
    Q_OBJECT

private slots:
    // RETR 2 refused: 1 and 3 are saved and deleted, 2 stays, the count is still 3. No DELE
    // leaves before every RETR of the session is done. The same when the server takes commands
    // in a row and the refusal comes in the middle of RETRs sent ahead.
    void retrAbgelehnt_data()
    {
        QTest::addColumn<bool>("inFolge");
        QTest::newRow("einzeln") << false;
        QTest::newRow("in Folge") << true;
    }
    void retrAbgelehnt()
    {
        QFETCH(bool, inFolge);
        SkriptPlattform s;
        Installation inst;
        SkriptPop3 pop(kMails);
        pop.retrAblehnen(2);
        pop.befehleInFolge(inFolge);
        QVERIFY(pop.start());
        auto a = abrufer(inst, pop.port());
        a->AbrufLauf();
        QCOMPARE(pop.befehleAufEinmal() >= 3, inFolge);  // RETR 1 to 3 at once

        QCOMPARE(inst.lesen(QStringLiteral("mail.mld")), QByteArray("3\r\n"));
        QCOMPARE(inst.mails(), QStringList({stempel + "_1.eml", stempel + "_3.eml"}));
        QCOMPARE(inst.lesen(QStringLiteral("Posteingang/") + stempel + "_1.eml"), kMails[0]);
        QCOMPARE(inst.lesen(QStringLiteral("Posteingang/") + stempel + "_3.eml"), kMails[2]);
        QCOMPARE(pop.endgueltig(), QList<int>({1, 3}));
        QCOMPARE(pop.nachrichten(), QList<QByteArray>{kMails[1]});
        const QStringList b = pop.befehle();
        QVERIFY2(erster(b, "RETR 3") < erster(b, "DELE"), qPrintable(b.join(" | ")));
        QCOMPARE(b.last(), QStringLiteral("QUIT"));
        QCOMPARE(pop.verbindungen(), 1);
        QCOMPARE(QDir(inst.eingang()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    // The line breaks while message 2 comes: in its middle (the size in LIST is smaller than
    // the message, so a short file would look whole), or after its body but before the end
    // mark. Message 2 is not kept, not even in part; nothing is deleted on the server (no
    // QUIT ever came), and the run reports the break instead of a count.
    // With commands in a row, RETR 3 is on its way when the line breaks.
    void abgeschnitten_data()
    {
        QTest::addColumn<qint64>("schnitt");
        QTest::addColumn<qint64>("listGroesse");
        QTest::addColumn<bool>("inFolge");
        const qint64 ganz = kMails[1].size();
        QTest::newRow("mitten in der Nachricht, LIST zu klein") << qint64(995) << qint64(900) << false;
        QTest::newRow("vor der Endmarke") << ganz << ganz << false;
        QTest::newRow("vor der Endmarke, LIST zu klein") << ganz << qint64(10) << false;
        QTest::newRow("mitten im Zeilenende") << ganz - 1 << qint64(0) << false;
        QTest::newRow("in Folge, mitten in der Nachricht") << qint64(995) << qint64(900) << true;
        QTest::newRow("in Folge, vor der Endmarke") << ganz << ganz << true;
    }
    void abgeschnitten()
    {
        QFETCH(qint64, schnitt);
        QFETCH(qint64, listGroesse);
        QFETCH(bool, inFolge);
        SkriptPlattform s;
        Installation inst;
        SkriptPop3 pop(kMails);
        pop.abschneiden(2, schnitt);
        if (listGroesse > 0)
            pop.groesseVorgeben(2, listGroesse);
        pop.befehleInFolge(inFolge);
        QVERIFY(pop.start());
        auto a = abrufer(inst, pop.port());
        a->AbrufLauf();

        QCOMPARE(pop.befehleAufEinmal() >= 3, inFolge);
        QCOMPARE(inst.mails(), QStringList{stempel + "_1.eml"});
        QCOMPARE(inst.lesen(QStringLiteral("Posteingang/") + stempel + "_1.eml"), kMails[0]);
        QCOMPARE(QDir(inst.eingang()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no partial file
        QCOMPARE(pop.endgueltig(), QList<int>());
        QCOMPARE(pop.nachrichten(), kMails);
        QVERIFY(!pop.befehle().contains(QStringLiteral("QUIT")));
        QCOMPARE(QString::fromUtf8(inst.lesen(QStringLiteral("mail.mld"))),
                 QStringLiteral("Fehler: Die Verbindung zum Server „127.0.0.1“ wurde unterbrochen; die Nachricht "
                                "Nummer 2 kam nicht vollständig an.\r\n"));
    }

    // Sizes larger than the messages change nothing: each is saved whole and deleted.
    void groesseZuGross()
    {
        SkriptPlattform s;
        Installation inst;
        SkriptPop3 pop(kMails);
        pop.groesseVorgeben(1, 999999);
        pop.groesseVorgeben(3, 1);
        QVERIFY(pop.start());
        auto a = abrufer(inst, pop.port());
        a->AbrufLauf();
        QCOMPARE(inst.lesen(QStringLiteral("mail.mld")), QByteArray("3\r\n"));
        for (int k = 1; k <= 3; ++k)
            QCOMPARE(inst.lesen(QStringLiteral("Posteingang/%1_%2.eml").arg(stempel).arg(k)), kMails[k - 1]);
        QCOMPARE(pop.endgueltig(), QList<int>({1, 2, 3}));
    }

    // Dot-stuffed lines come back as the sender wrote them; a lone dot inside a message is no
    // end mark.
    void punkteImText()
    {
        SkriptPlattform s;
        Installation inst;
        const QByteArray mail = "Subject: Punkte\r\n\r\n.\r\n..zwei\r\n.eins\r\n. \r\nEnde\r\n";
        SkriptPop3 pop({mail});
        QVERIFY(pop.start());
        auto a = abrufer(inst, pop.port());
        a->AbrufLauf();
        QCOMPARE(inst.lesen(QStringLiteral("Posteingang/") + stempel + "_1.eml"), mail);
    }

    // RETRs sent ahead whose messages the caller passes over: their answers, refused or not,
    // are read and dropped, so each file holds its own message, and a message asked for again
    // is fetched again. Only what was marked is deleted.
    void vorausGesendetUebergangen()
    {
        const QList<QByteArray> mails{testMail("eins"), testMail("zwei"), testMail("drei", 5000), testMail("vier")};
        SkriptPop3 pop(mails);
        pop.retrAblehnen(2);
        pop.befehleInFolge(true);
        QVERIFY(pop.start());
        QTemporaryDir ordner;
        sevPOP p;
        testserver::anmeldung(p, QStringLiteral("127.0.0.1"), pop.port());
        QVERIFY2(p.Verbinden(), qPrintable(p.Fehlertext()));
        for (int k : {1, 4, 3}) {
            QVERIFY2(p.NachrichtSpeichern(k, ordner.filePath(QString::number(k))), qPrintable(p.Fehlertext()));
            QVERIFY(p.NachrichtLoeschen(k));
        }
        p.Trennen();
        QCOMPARE(p.Fehlernummer(), 0);
        for (int k : {1, 3, 4}) {
            QFile f(ordner.filePath(QString::number(k)));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), mails[k - 1]);
        }
        QCOMPARE(pop.endgueltig(), QList<int>({1, 3, 4}));
        QCOMPARE(pop.nachrichten(), QList<QByteArray>{mails[1]});
        QCOMPARE(pop.befehle().filter(QStringLiteral("RETR 3")).size(), 2);
    }

    // A server that offers no STLS, where encryption is required: no user name, no password,
    // and a message that says so, joined without doubled punctuation.
    void ohneStls()
    {
        testserver::MitTls<sevPOP> p(TlsArt::StarttlsPflicht);
        SkriptPop3 pop(kMails);
        QVERIFY(pop.start());
        testserver::anmeldung(p, QStringLiteral("127.0.0.1"), pop.port());
        QVERIFY(!p.Verbinden());
        QCOMPARE(p.Fehlertext(), QStringLiteral("Der Server „127.0.0.1“ bietet keine Verschlüsselung an; ohne sie "
                                                "werden weder Passwort noch Mails übertragen."));
        QCOMPARE(Fehlerzeile(p.Fehlertext(), p.Statustext()),
                 QStringLiteral("Fehler: Der Server „127.0.0.1“ bietet keine Verschlüsselung an; ohne sie werden "
                                "weder Passwort noch Mails übertragen, STLS fehlt in der Liste seiner Fähigkeiten."));
        QCOMPARE(pop.befehle(), QStringList{"CAPA"});
    }
};

QTEST_GUILESS_MAIN(TestAbruferSkript)
#include "test_abrufer_skript.moc"

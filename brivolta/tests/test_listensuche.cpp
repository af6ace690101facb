// Finding a mail in the message list: Ctrl+F asks "suche nach" and selects the first line from
// the selected one on whose sender or subject holds the text, F3 the next one behind it.
#include "hauptfenster.h"
#include "kopf.h"
#include "listensuche.h"

#include <QtTest>

namespace {

// A list line as the folder index composes it from the file name and the head of a mail.
QString Zeile(const QString& dateiname, const QByteArray& kopf)
{
    return ListenzeileBilden(dateiname, KopfwerteLesen(kopf + "\r\n"));
}

const QByteArray kodiert = "From: =?iso-8859-1?q?J=FCrgen_M=FCller?= <j@example.de>\r\n"
                           "Subject: =?utf-8?B?R3LDvMOfZSBhdXMgS8O2bG4=?=\r\n";  // "Grüße aus Köln"

// Mails of the inbox, newest first: file name and head.
const QList<std::pair<QString, QByteArray>> posteingang{
    {"20250416_101500_1.eml", "From: Max Muster <max@example.de>\r\nSubject: Hallo\r\n"},
    {"20250415_080000_1.eml", kodiert},
    {"20250414_120000_1.eml", "From: Erika Muster <erika@example.de>\r\nSubject: Termin\r\n"},
    {"20250413_090000_1.eml", "From: Max Muster <max@example.de>\r\nSubject: Nochmals\r\n"},
};

struct Fenster : Hauptfenster<> {
    explicit Fenster(bool mitMails = true)
    {
        if (mitMails)
            for (const auto& [name, kopf] : posteingang)
                inst.anlegen(QStringLiteral("Posteingang/") + name, kopf + "\r\nText\r\n");
        listeZeigen(inst.werte.PosteingangPfad);
    }
    // Ctrl+F with the given answer of the input box (std::nullopt: cancelled).
    void suchen(std::optional<QString> antwort)
    {
        sp.eingaben.enqueue(antwort);
        QTest::keyClick(f->LstMails, Qt::Key_F, Qt::ControlModifier);
    }
    void weiter() { QTest::keyClick(f->LstMails, Qt::Key_F3); }
};

}  // namespace

class TestListensuche : public QObject {
    Q_OBJECT
private slots:
    void zeileSuchen_data()
    {
        QTest::addColumn<QStringList>("zeilen");
        QTest::addColumn<int>("ab");
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<bool>("mailzeilen");
        QTest::addColumn<int>("erwartet");

        const QString max = Zeile("20250416_101500_1.eml", "From: Max Muster <max@example.de>\r\nSubject: Hallo\r\n");
        const QString erika = Zeile("20250415_080000_1.eml", "From: Erika Schäfer <e@example.de>\r\nSubject: ÜBERSICHT\r\n");
        const QString juergen = Zeile("20250414_120000_1.eml", kodiert);
        const QString anlage = Zeile("20250413_090000_1.eml",
                                     "From: Anna Weiß <a@example.de>\r\nSubject: Rechnung\r\n"
                                     "Content-Type: application/pdf; name=\"r.pdf\"\r\n");
        const QStringList liste{max, erika, juergen, anlage};
        QVERIFY(anlage.contains(AnlagenMarkeText));
        QVERIFY(juergen.contains(QStringLiteral("Jürgen Müller")));

        QTest::newRow("Absender, andere Groß- und Kleinschreibung") << liste << 0 << "ERIKA" << true << 1;
        QTest::newRow("Betreff mit Umlaut, klein gesucht") << liste << 0 << "übersicht" << true << 1;
        QTest::newRow("Umlaut im Namen") << liste << 0 << "schäfer" << true << 1;
        QTest::newRow("ß") << liste << 0 << "WEIß" << true << 3;
        QTest::newRow("kodierter Absender") << liste << 0 << "jürgen müller" << true << 2;
        QTest::newRow("kodierter Betreff") << liste << 0 << "köln" << true << 2;
        QTest::newRow("ü in zwei Zeichen in der Eingabe") << liste << 0 << QString("mu\u0308ller") << true << 2;
        QTest::newRow("ü in zwei Zeichen in der Zeile")
            << QStringList{"17.04.  Hans Mu\u0308ller    Hallo"} << 0 << "Müller" << true << 0;
        QTest::newRow("u findet kein ü") << liste << 0 << "muller" << true << -1;
        QTest::newRow("von der Startzeile an") << liste << 1 << "muster" << true << -1;
        QTest::newRow("die Startzeile selbst") << liste << 0 << "muster" << true << 0;
        QTest::newRow("Datum zählt nicht") << liste << 0 << "16.04" << true << -1;
        QTest::newRow("Anlagenmarke zählt nicht") << liste << 0 << "anlagen" << true << -1;
        QTest::newRow("Betreff hinter der Anlagenmarke") << liste << 0 << "rechnung" << true << 3;
        QTest::newRow("Absender vor der Anlagenmarke") << liste << 0 << "weiß" << true << 3;
        QTest::newRow("letzte Zeile") << liste << 3 << "rechnung" << true << 3;
        QTest::newRow("hinter der letzten Zeile") << liste << 4 << "rechnung" << true << -1;
        QTest::newRow("leere Eingabe") << liste << 0 << "" << true << -1;
        QTest::newRow("Anlagenordner: der ganze Dateiname")
            << QStringList{"bild.png", "20.12. Rechnung.pdf"} << 0 << "20.12" << false << 1;
    }
    void zeileSuchen()
    {
        QFETCH(QStringList, zeilen);
        QFETCH(int, ab);
        QFETCH(QString, eingabe);
        QFETCH(bool, mailzeilen);
        QFETCH(int, erwartet);
        QCOMPARE(ZeileSuchen(zeilen, ab, Suchtext(eingabe), mailzeilen), erwartet);
    }

    // Ctrl+F finds from the selected line on, F3 behind it; at the end of the list a message
    // says that nothing more was found and the selection stays.
    void suchenUndWeitersuchen()
    {
        Fenster t;
        Form1& f = *t.f;
        QCOMPARE(f.LstMails->currentRow(), 0);
        t.suchen(QStringLiteral("MUSTER"));
        QCOMPARE(t.sp.von("Eingabe").size(), 1);
        QCOMPARE(t.sp.von("Eingabe")[0].text, QStringLiteral("suche nach"));
        QCOMPARE(f.LstMails->currentRow(), 0);
        QCOMPARE(f.MailIndex(), 0);
        t.weiter();
        QCOMPARE(f.LstMails->currentRow(), 2);
        QCOMPARE(f.ablage.AktDateiname, posteingang[2].first);
        t.weiter();
        QCOMPARE(f.LstMails->currentRow(), 3);
        QVERIFY(t.sp.meldungen().isEmpty());
        t.weiter();
        QCOMPARE(t.sp.meldungen(), QStringList{"Suchbegriff nicht gefunden!"});
        QCOMPARE(f.LstMails->currentRow(), 3);
        QCOMPARE(t.sp.von("Eingabe").size(), 1);  // F3 asked nothing

        // A new search starts on the selected line; an encoded sender is found as it is read.
        f.LstMails->setCurrentRow(0);
        t.suchen(QStringLiteral("Müller"));
        QCOMPARE(f.LstMails->currentRow(), 1);
        QVERIFY(f.LstMails->hasFocus());
    }

    // A cancelled or empty box changes nothing and says nothing; F3 then goes on with the text
    // searched before, and asks when there is none.
    void abgebrochen()
    {
        Fenster t;
        Form1& f = *t.f;
        f.LstMails->setCurrentRow(1);
        t.suchen(std::nullopt);
        t.suchen(QString());
        QCOMPARE(f.LstMails->currentRow(), 1);
        QCOMPARE(t.sp.meldungen(), QStringList());

        t.sp.eingaben.enqueue(QStringLiteral("termin"));
        t.weiter();  // nothing searched yet: F3 asks
        QCOMPARE(t.sp.von("Eingabe").size(), 3);
        QCOMPARE(f.LstMails->currentRow(), 2);
        t.suchen(std::nullopt);
        f.LstMails->setCurrentRow(0);
        t.weiter();
        QCOMPARE(f.LstMails->currentRow(), 2);
    }

    // Text that no line holds, and the line of an empty folder, which stands for no mail.
    void nichtGefunden()
    {
        Fenster t;
        t.suchen(QStringLiteral("Zimmermann"));
        QCOMPARE(t.sp.meldungen(), QStringList{"Suchbegriff nicht gefunden!"});
        QCOMPARE(t.f->LstMails->currentRow(), 0);

        Fenster leer(false);
        QVERIFY(leer.f->LstMails->zeile(0).contains(QStringLiteral("ist leer")));
        leer.suchen(QStringLiteral("leer"));
        QCOMPARE(leer.sp.meldungen(), QStringList{"Suchbegriff nicht gefunden!"});
    }
};

QTEST_MAIN(TestListensuche)
#include "test_listensuche.moc"

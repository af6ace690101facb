// The spell check of the mail being written: which words the walk looks at (addresses, links,
// quotes, capitals and digits passed over), the German dictionary, the own word list across a
// restart, and F7 in the body with the window of suggestions.
#include "dateien.h"
#include "rechtschreibfenster.h"
#include "rechtschreibung.h"
#include "schreibfenster.h"

#include <QAccessible>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTimer>

using namespace schreibtest;

namespace {
// Every word the walk looks at, from the start of the text.
QStringList AlleWoerter(const QString& text)
{
    QStringList woerter;
    qsizetype ab = 0;
    while (auto stelle = NaechstesWort(text, ab)) {
        woerter << stelle->wort(text);
        ab = stelle->ende();
    }
    return woerter;
}

// Runs `schritt` once the spell check's window is open, then waits until F7's work is done.
void ImFenster(QWidget* feld, const std::function<void(Rechtschreibfenster&)>& schritt)
{
    bool gesehen = false;
    QTimer::singleShot(0, [&] {
        auto* fenster = qobject_cast<Rechtschreibfenster*>(QApplication::activeModalWidget());
        QVERIFY(fenster);
        gesehen = true;
        schritt(*fenster);
    });
    QTest::keyClick(feld, Qt::Key_F7);
    QVERIFY(gesehen);
}
}  // namespace

class TestRechtschreibung : public QObject {
    Q_OBJECT
private slots:
    void woerter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("woerter");
        QTest::newRow("ein Satz") << "Das ist ein Satz." << QStringList{"Das", "ist", "ein", "Satz"};
        QTest::newRow("Adresse") << "Schreib an anna@example.de bitte" << QStringList{"Schreib", "an", "bitte"};
        QTest::newRow("Adresse in Klammern") << "Anna <anna.muster@example.de> fragt"
                                             << QStringList{"Anna", "fragt"};
        QTest::newRow("Link") << "Siehe https://example.de/seite-eins dort" << QStringList{"Siehe", "dort"};
        QTest::newRow("Link ohne Schema") << "Auf (www.beispiel.de) steht es" << QStringList{"Auf", "steht", "es"};
        QTest::newRow("Zitatzeilen") << "Hallo\n> Zitat Fehlr\n  > auch zitiert\nDanke"
                                     << QStringList{"Hallo", "Danke"};
        QTest::newRow("Zitat nur am Zeilenanfang") << "Es gilt a > b hier" << QStringList{"Es", "gilt", "hier"};
        QTest::newRow("Großbuchstaben") << "Die GmbH und die EU-KOMMISSION" << QStringList{"Die", "GmbH", "und", "die"};
        QTest::newRow("Ziffern") << "Im Raum B12 mit MP3 und 3te Zeile" << QStringList{"Im", "Raum", "mit", "und", "Zeile"};
        QTest::newRow("Bindestrich und Apostroph") << "Eine E-Mail, geht's? Bahn- und Busfahrt"
                                                   << QStringList{"Eine", "E-Mail", "geht's", "Bahn", "und", "Busfahrt"};
        QTest::newRow("einzelne Buchstaben") << "z. B. a und o" << QStringList{"und"};
        QTest::newRow("Umlaute") << "Grüße aus Köln, Straße" << QStringList{"Grüße", "aus", "Köln", "Straße"};
        QTest::newRow("Zeilenenden CR LF") << "Hallo\r\n> alt\r\nneu" << QStringList{"Hallo", "neu"};
        QTest::newRow("leer") << "" << QStringList{};
    }
    void woerter()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, woerter);
        QCOMPARE(AlleWoerter(text), woerter);
    }

    // The walk begins at the caret; a caret inside a word takes that word from its start, and
    // one in a quoted line stays in the quote until its end.
    void abDemCaret_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("ab");
        QTest::addColumn<QString>("erstes");
        QTest::newRow("vor einem Wort") << "eins zwei drei" << 5 << "zwei";
        QTest::newRow("im Wort") << "eins zwei drei" << 7 << "zwei";
        QTest::newRow("am Wortende") << "eins zwei drei" << 9 << "drei";
        QTest::newRow("im Bindestrichwort") << "eine E-Mail hier" << 8 << "E-Mail";
        QTest::newRow("im Zitat") << "> alt und alt\nneu" << 6 << "neu";
        QTest::newRow("in einer Adresse") << "an anna@example.de dann" << 8 << "dann";
    }
    void abDemCaret()
    {
        QFETCH(QString, text);
        QFETCH(int, ab);
        QFETCH(QString, erstes);
        const auto stelle = NaechstesWort(text, ab);
        QVERIFY(stelle);
        QCOMPARE(stelle->wort(text), erstes);
    }

    void satz()
    {
        const QString text = "Erster Satz. Hier steht ein Fehlr\nim Text! Dritter Satz.";
        const auto stelle = NaechstesWort(text, text.indexOf("Fehlr"));
        QCOMPARE(SatzUm(text, *stelle), QString("Hier steht ein Fehlr im Text!"));
    }

    // The German dictionary of the system: a wrong word is found, its words counted, and the
    // suggestion is the right word.
    void deutschesWoerterbuch()
    {
        QTemporaryDir ordner;
        Rechtschreibpruefer p(ordner.filePath("woerterbuch.txt"));
        QVERIFY2(p.Bereit(), "hunspell-de-de fehlt");
        QVERIFY(p.Richtig(u"Straße"));
        QVERIFY(p.Richtig(u"Grüße"));
        QVERIFY(!p.Richtig(u"Fehlr"));
        QCOMPARE(p.Vorschlaege("Bibliotek"), QStringList{"Bibliothek"});
        int gezaehlt = 0;
        const QString text = "Viele Grüße, hier ist ein Fehlr.";
        const auto fund = NaechsterFehler(text, 0, [&](QStringView w) { return p.Richtig(w); }, gezaehlt);
        QVERIFY(fund);
        QCOMPARE(fund->wort(text), QString("Fehlr"));
        QCOMPARE(gezaehlt, 6);
    }

    void ohneWoerterbuch()
    {
        QTemporaryDir ordner;
        Rechtschreibpruefer p(ordner.filePath("woerterbuch.txt"), "de_DE", ordner.path() + "/");
        QVERIFY(!p.Bereit());
    }

    // A word added to the own list is known to a checker made afterwards, as after a restart;
    // the list is one word a line, and a word added twice is written once.
    void eigeneWoerterNachNeustart()
    {
        QTemporaryDir ordner;
        const QString liste = ordner.filePath("woerterbuch.txt");
        {
            Rechtschreibpruefer p(liste);
            QVERIFY(!p.Richtig(u"Brivolta"));
            QVERIFY(p.Hinzufuegen("Brivolta"));
            QVERIFY(p.Hinzufuegen("Zwölfgrüßli"));
            QVERIFY(p.Hinzufuegen("Brivolta"));
            QVERIFY(p.Richtig(u"Brivolta"));
        }
        QCOMPARE(DateiInhalt(liste).value(), QByteArray("Brivolta\r\nZw\xc3\xb6lfgr\xc3\xbc\xc3\x9fli\r\n"));
        Rechtschreibpruefer neu(liste);
        QVERIFY(neu.Richtig(u"Brivolta"));
        QVERIFY(neu.Richtig(u"Zwölfgrüßli"));
    }

    // A list that cannot be written leaves the word unknown and the file as it was.
    void eigeneWoerterNichtSchreibbar()
    {
        QTemporaryDir ordner;
        const QString liste = ordner.filePath("fehlt/woerterbuch.txt");
        Rechtschreibpruefer p(liste);
        QVERIFY(!p.Hinzufuegen("Brivolta"));
        QVERIFY(p.EigeneWoerter().isEmpty());
        QVERIFY(!p.Richtig(u"Brivolta"));
    }

    // F7 in the body: the word is selected and named with its sentence and first suggestion;
    // Enter puts the suggestion in its place and nothing else of the text changes; F7 again
    // goes on, and at the end the message counts the words looked at.
    void f7Ersetzen()
    {
        Schreibfenster s;
        const QString text = "Hallo Anna,\n\n> Zitat mit Bibliotek\ndie Bibliotek ist zu,  siehe https://x.de/Bibliotek\n"
                             "\tund  Ende € hier.\n";
        s.neueMail({"anna@example.de", {}, {}, "Test", text});
        s.f->TxtKoerper->setFocus();
        QTRY_VERIFY(s.f->TxtKoerper->hasFocus());
        s.f->TxtKoerper->moveCursor(QTextCursor::Start);

        QString hinweis, markiert;
        ImFenster(s.f->TxtKoerper, [&](Rechtschreibfenster& f) {
            hinweis = QAccessible::queryAccessibleInterface(f.LstVorschlaege)->text(QAccessible::Name);
            markiert = s.f->TxtKoerper->textCursor().selectedText();
            QCOMPARE(f.LstVorschlaege->currentItem()->text(), QString("Bibliothek"));
            QTest::keyClick(f.LstVorschlaege, Qt::Key_Return);
        });
        QCOMPARE(markiert, QString("Bibliotek"));
        QCOMPARE(hinweis, QString("Unbekanntes Wort: Bibliotek. Im Satz: die Bibliotek ist zu, siehe https://x.de/Bibliotek "
                                  "und Ende € hier. Vorschlag: Bibliothek."));
        QString erwartet = text;
        const qsizetype stelle = text.indexOf("die Bibliotek") + 4;
        erwartet.replace(stelle, 9, "Bibliothek");
        QCOMPARE(s.f->TxtText(5), erwartet);
        QCOMPARE(s.f->TxtKoerper->textCursor().position(), int(stelle + 10));

        QTest::keyClick(s.f->TxtKoerper, Qt::Key_F7);
        QCOMPARE(s.sp.meldungen(),
                 QStringList{"Rechtschreibprüfung beendet: 10 Wörter angesehen, keine unbekannten Wörter mehr."});
        s.sp.leeren();
        s.f->TxtKoerper->document()->setModified(false);
    }

    // Escape closes the window with the caret where it was; "Ignorieren" passes over the word
    // (also further on); "Zum Wörterbuch hinzufügen" writes it into the list in the installation.
    void f7IgnorierenUndHinzufuegen()
    {
        Schreibfenster s;
        const QString text = "Ein Fehlr und Brivoltaqq, noch ein Fehlr.";
        s.neueMail({"anna@example.de", {}, {}, "Test", text});
        s.f->TxtKoerper->setFocus();
        QTRY_VERIFY(s.f->TxtKoerper->hasFocus());
        QTextCursor c = s.f->TxtKoerper->textCursor();
        c.setPosition(2);
        s.f->TxtKoerper->setTextCursor(c);

        ImFenster(s.f->TxtKoerper, [](Rechtschreibfenster& f) { QTest::keyClick(f.LstVorschlaege, Qt::Key_Escape); });
        QCOMPARE(s.f->TxtKoerper->textCursor().position(), 2);
        QVERIFY(!s.f->TxtKoerper->textCursor().hasSelection());

        ImFenster(s.f->TxtKoerper, [](Rechtschreibfenster& f) { f.CmdIgnorieren->click(); });
        QString zweites;
        ImFenster(s.f->TxtKoerper, [&](Rechtschreibfenster& f) {
            zweites = s.f->TxtKoerper->textCursor().selectedText();
            f.CmdHinzufuegen->click();
        });
        QCOMPARE(zweites, QString("Brivoltaqq"));
        QTest::keyClick(s.f->TxtKoerper, Qt::Key_F7);  // the second "Fehlr" is ignored as well
        QCOMPARE(s.sp.meldungen(),
                 QStringList{"Rechtschreibprüfung beendet: 7 Wörter angesehen, keine unbekannten Wörter mehr."});
        QCOMPARE(s.f->TxtText(5), text);
        QCOMPARE(DateiInhalt(s.inst.pfad("woerterbuch.txt")).value(), QByteArray("Brivoltaqq\r\n"));
        s.sp.leeren();
    }

    // F7 while reading is no spell check.
    void f7BeimLesen()
    {
        Schreibfenster s;
        s.neueMail({"anna@example.de", {}, {}, "Test", "Ein Fehlr."});
        s.f->TxtSperren(5, true);
        s.f->TxtKoerper->setFocus();
        QTRY_VERIFY(s.f->TxtKoerper->hasFocus());
        QTest::keyClick(s.f->TxtKoerper, Qt::Key_F7);
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(s.sp.meldungen().isEmpty());
        s.f->TxtSperren(5, false);
    }
};

QTEST_MAIN(TestRechtschreibung)
#include "test_rechtschreibung.moc"

// The address book of brivolta: the file routines, the window LookUp with its keys and input
// boxes, the question window JaNeinAbb, and the menu command of the main window.
#include "adressbuch.h"
#include "form1.h"
#include "janeinabb.h"
#include "lookup.h"
#include "skriptplattform.h"
#include "testinstallation.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "testhilfen.h"

namespace {

// Returns the current row only when that row is also selected, and -1 otherwise. A list can have a
// current row with nothing selected (for example right after loading), and the tests must tell the
// two states apart.
int auswahl(const QListWidget* l)
{
    QListWidgetItem* e = l->currentItem();
    return e && e->isSelected() ? l->currentRow() : -1;
}

}  // namespace

// Tests of the address book at three levels: the file routines on a throw-away installation,
// LookUp and JaNeinAbb driven by key clicks, and Form1's menu key. For the whole run, initTestCase
// replaces the AdressbuchFensterZeigen hook. Every modal question window is then answered from the
// jaNeinTasten queue and no test blocks in a dialog loop.
class TestAdressbuch : public QObject {
    Q_OBJECT

    // Answers for the question windows: the keys typed into each JaNeinAbb as it opens.
    QList<QList<int>> jaNeinTasten;
    // How many question windows the hook has shown since init. Tests compare it to check whether a
    // key asked at all.
    int jaNeinGezeigt = 0;
    // The hook as it was before initTestCase, so that cleanupTestCase can put it back.
    std::function<void(QDialog&)> vorherZeigen;

    // A, B and D put the address first and C puts it last. Together they cover both entry forms
    // that LookUpAdresse and the sorted list have to handle.
    static constexpr const char* A = "anna@beispiel.de Anna Alt";
    static constexpr const char* B = "bert@beispiel.de Bert Braun";
    static constexpr const char* C = "Carla Clausen carla@beispiel.de";
    static constexpr const char* D = "dora@beispiel.de Dora Dorn";

private slots:
    // The replacement hook accepts only JaNeinAbb and fails the test for any other dialog. It
    // shows the window without a modal loop and types the next queued key list into whichever
    // field has the focus. When the queue is empty it types Escape, which the jaNein rows show
    // answers Abbruch.
    void initTestCase()
    {
        vorherZeigen = AdressbuchFensterZeigen;
        AdressbuchFensterZeigen = [this](QDialog& d) {
            auto* frage = qobject_cast<JaNeinAbb*>(&d);
            QVERIFY2(frage, "only the question window is shown modally here");
            ++jaNeinGezeigt;
            d.show();
            // takeFirst makes each question use exactly one queued answer, in the order the
            // questions appear.
            const QList<int> tasten = jaNeinTasten.isEmpty() ? QList<int>{Qt::Key_Escape} : jaNeinTasten.takeFirst();
            for (int t : tasten) {
                // Once a key has closed the window, the remaining keys would go to a hidden
                // dialog, so typing stops there.
                if (!d.isVisible())
                    break;
                QTest::keyClick(d.focusWidget(), Qt::Key(t));
            }
            // A key list that leaves the window open fails here rather than leaving an unanswered
            // question behind.
            QVERIFY(!d.isVisible());
        };
        // Messages use this program title, which is why several tests expect "brivolta" as the
        // title of a message or input box.
        programmTitelSetzen("brivolta");
    }
    void cleanupTestCase() { AdressbuchFensterZeigen = vorherZeigen; }
    // Runs before every test function and data row, so answers left over from one row never reach
    // the next.
    void init()
    {
        jaNeinTasten.clear();
        jaNeinGezeigt = 0;
    }

    // ---- the file ----

    void laden_data()
    {
        // The marker "-" makes laden skip creating the file, so the row tests a missing address
        // book.
        QTest::addColumn<QByteArray>("inhalt");  // "-" for no file
        QTest::addColumn<QStringList>("eintraege");
        // The marker "=" means the file must still hold exactly the bytes it started with.
        QTest::addColumn<QByteArray>("danach");  // "=" unchanged
        const QByteArray vorgabe = crlf({AdressbuchVorgabe});
        // A missing file, an 8-byte file and an empty file are all replaced by the default entry.
        // The 27-byte file below is kept.
        QTest::newRow("keine Datei") << QByteArray("-") << QStringList{AdressbuchVorgabe} << vorgabe;
        QTest::newRow("8 Bytes: erneuert") << QByteArray("a@b.de\r\n") << QStringList{AdressbuchVorgabe} << vorgabe;
        QTest::newRow("leer: erneuert") << QByteArray("") << QStringList{AdressbuchVorgabe} << vorgabe;
        // as adrbuch writes it on an older system: Windows-1252, 27 bytes
        QTest::newRow("von adrbuch angelegt") << QByteArray("keine Eintr\xe4ge vorhanden!\r\n")
                                              << QStringList{"keine Einträge vorhanden!"} << QByteArray("=");
        // Leading spaces stay part of the entry, trailing spaces are cut off, and empty or
        // blank-only lines are dropped from the list. None of this rewrites the file.
        QTest::newRow("Leerzeichen vorn bleiben, hinten nicht")
            << QByteArray("  x@y.de Xaver  \r\n\r\n   \r\nz@y.de Zora\r\n") << QStringList{"  x@y.de Xaver", "z@y.de Zora"}
            << QByteArray("=");
        // Lines ended by LF alone and a last line with no line end are both read. "Cäsar" comes in
        // as UTF-8 from this source file.
        QTest::newRow("Zeilen nur mit LF, letzte ohne Ende") << QByteArray("a@b.de Anton\nc@d.de Cäsar")
                                                             << QStringList{"a@b.de Anton", "c@d.de Cäsar"}
                                                             << QByteArray("=");
    }
    // For each row it checks four things: the loaded entries, that the ok flag is set, the file
    // content afterwards, and that no "adrbuch.txt.*" file (hidden ones included) is left in the
    // program folder after a load that rewrote the file.
    void laden()
    {
        QFETCH(QByteArray, inhalt);
        QFETCH(QStringList, eintraege);
        QFETCH(QByteArray, danach);
        Testinstallation inst;
        if (inhalt != "-")
            inst.anlegen("adrbuch.txt", inhalt);
        bool ok = false;
        QCOMPARE(AdressbuchLaden(inst.werte.AdrbuchDatei, &ok), eintraege);
        QVERIFY(ok);
        QCOMPARE(inst.lesen("adrbuch.txt"), danach == "=" ? inhalt : danach);
        QVERIFY(QDir(inst.werte.AppPfad).entryList({"adrbuch.txt.*"}, QDir::Files | QDir::Hidden).isEmpty());
    }

    // Checks that the default written into a renewed file is not itself one of the short files
    // that laden_data shows being renewed.
    void vorgabeLangGenug() { QVERIFY(crlf({AdressbuchVorgabe}).size() >= 15); }

    void ladenOhneSchreibbarenOrdner()
    {
        // ok starts as true so that the check below proves AdressbuchLaden set it to false when
        // the folder does not exist.
        bool ok = true;
        QCOMPARE(AdressbuchLaden("/nicht/vorhanden/adrbuch.txt", &ok), QStringList());
        QVERIFY(!ok);
    }

    void entfernen()
    {
        Testinstallation inst;
        inst.anlegen("adrbuch.txt", crlf({A, B, "", A, "a@x.de  ", A, "ANNA@BEISPIEL.DE Anna Alt", B}));
        QVERIFY(EintragEntfernen(inst.werte.AdrbuchDatei, A));
        // all three equal lines and the empty one go; trailing spaces and other case stay
        QCOMPARE(inst.lesen("adrbuch.txt"), crlf({B, "a@x.de  ", "ANNA@BEISPIEL.DE Anna Alt", B}));
        QVERIFY(EintragEntfernen(inst.werte.AdrbuchDatei, "a@x.de"));
        QCOMPARE(inst.lesen("adrbuch.txt"), crlf({B, "a@x.de  ", "ANNA@BEISPIEL.DE Anna Alt", B}));
    }

    // The file starts as A, B, "", A, C. A single rewrite removes both A lines and the empty one
    // and appends D, giving B, C, D. When the folder is missing the change returns false.
    void aendern()
    {
        // one rewrite: the old entry (all its lines) out, the new one at the end
        Testinstallation inst;
        inst.anlegen("adrbuch.txt", crlf({A, B, "", A, C}));
        QVERIFY(EintragAendern(inst.werte.AdrbuchDatei, A, D));
        QCOMPARE(inst.lesen("adrbuch.txt"), crlf({B, C, D}));
        QVERIFY(!EintragAendern(inst.pfad("fehlt/adrbuch.txt"), A, D));
    }

    // Removing from an address book that has no file counts as success and does not create the
    // file.
    void entfernenOhneDatei()
    {
        Testinstallation inst;
        QVERIFY(EintragEntfernen(inst.werte.AdrbuchDatei, A));
        QVERIFY(!QFile::exists(inst.werte.AdrbuchDatei));
    }

    // The existing last line had no line end, so it gets CR LF before the new entry. The same
    // entry appended twice is stored twice, because appending does not check for duplicates.
    void anhaengen()
    {
        Testinstallation inst;
        inst.anlegen("adrbuch.txt", "x@y.de Xaver");  // the last line has no line end
        QVERIFY(EintragAnhaengen(inst.werte.AdrbuchDatei, "Jörg Jäger j@y.de"));
        QVERIFY(EintragAnhaengen(inst.werte.AdrbuchDatei, "Jörg Jäger j@y.de"));
        QCOMPARE(inst.lesen("adrbuch.txt"), crlf({"x@y.de Xaver", "Jörg Jäger j@y.de", "Jörg Jäger j@y.de"}));
        QCOMPARE(AdressbuchLaden(inst.werte.AdrbuchDatei),
                 QStringList({"x@y.de Xaver", "Jörg Jäger j@y.de", "Jörg Jäger j@y.de"}));
    }

    void anhaengenAnAlteDatei()
    {
        // An old Windows-1252 file keeps its umlauts when an entry with umlauts is added.
        Testinstallation inst;
        // The old file's single byte is read back as "Müller" next to the new "Schäfer", so
        // appending did not change how the old line is read.
        inst.anlegen("adrbuch.txt", "m@y.de M\xfcller\r\n");
        QVERIFY(EintragAnhaengen(inst.werte.AdrbuchDatei, "s@y.de Schäfer"));
        QCOMPARE(AdressbuchLaden(inst.werte.AdrbuchDatei), QStringList({"m@y.de Müller", "s@y.de Schäfer"}));
    }

    void adresse_data()
    {
        QTest::addColumn<QString>("eintrag");
        QTest::addColumn<QString>("adresse");
        QTest::newRow("A N1 N2") << "anna@beispiel.de Anna Alt" << "anna@beispiel.de";
        QTest::newRow("N1 N2 A") << "Anna Alt anna@beispiel.de" << "anna@beispiel.de";
        QTest::newRow("N1 N2 ohne @") << "Anna Alt" << "Anna";
        QTest::newRow("A allein") << "anna@beispiel.de" << "anna@beispiel.de";
        QTest::newRow("Leerzeichen vorn") << "  anna@beispiel.de Anna Alt" << "Alt";
        QTest::newRow("leer") << "" << "";
        QTest::newRow("Wort ohne @") << "Anna" << "Anna";
    }
    void adresse()
    {
        QFETCH(QString, eintrag);
        QFETCH(QString, adresse);
        QCOMPARE(LookUpAdresse(eintrag), adresse);
    }

    // ---- the window LookUp ----

    void aufbau()
    {
        // The file is unsorted on purpose. The list must show it sorted, with "Ärger" placed
        // between "anna" and "bert".
        Testinstallation inst;
        inst.anlegen("adrbuch.txt", crlf({D, "bert@beispiel.de Bert Braun", "Ärger ä@x.de", C, "anna@x.de"}));
        LookUpZustand z;
        LookUp f(inst.werte, nullptr, &z);
        QCOMPARE(f.windowTitle(), QString("Adressbuch"));
        // The window opens maximized and its title bar has no maximize or minimize button.
        QVERIFY(f.windowState() & Qt::WindowMaximized);
        QVERIFY(!(f.windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint)));
        QCOMPARE(listenTexte(f.LstLookup),
                 QStringList({"anna@x.de", "Ärger ä@x.de", "bert@beispiel.de Bert Braun", C, D}));
        // Nothing is selected when the window opens. okUndAbbruch depends on this for its first
        // Down key.
        QCOMPARE(auswahl(f.LstLookup), -1);
        QStringList knoepfe;
        QWidget* x = f.LstLookup;
        // Starting at the list, this walks the focus chain and skips every widget that is not a
        // button. It collects six button texts, which gives the Tab order of the buttons.
        for (int i = 0; i < 6; ++i) {
            x = x->nextInFocusChain();
            while (!qobject_cast<QPushButton*>(x))
                x = x->nextInFocusChain();
            knoepfe << static_cast<QPushButton*>(x)->text();
        }
        QCOMPARE(knoepfe, QStringList({"&OK", "&Bearbeiten", "&Neue Adresse", "&Abbrechen", "&Suchen", "&Weitersuchen"}));
        // OK is the default button, so Enter in the list accepts, as the okUndAbbruch rows use.
        QVERIFY(f.CmdOkay->isDefault());
        QCOMPARE(f.CmdNeu->accessibleName(), QString("Neue Adresse"));
    }

    void okUndAbbruch_data()
    {
        QTest::addColumn<QList<int>>("tasten");
        QTest::addColumn<QString>("uebergabe");
        QTest::addColumn<int>("ergebnis");
        // the list, sorted: 0 " lena@x.de Lena Lot", 1 A, 2 "Anton Auer anton@x.de", 3 "Ohne Adresse"
        QTest::newRow("nichts gewählt, Enter") << QList<int>{Qt::Key_Return} << "" << int(QDialog::Accepted);
        QTest::newRow("erste Pfeiltaste wählt den ersten") << QList<int>{Qt::Key_Down, Qt::Key_Return}
                                                            << "Lot" << int(QDialog::Accepted);
        QTest::newRow("A N1 N2") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return} << "anna@beispiel.de"
                                 << int(QDialog::Accepted);
        QTest::newRow("N1 N2 A") << QList<int>{Qt::Key_End, Qt::Key_Up, Qt::Key_Enter} << "anton@x.de"
                                 << int(QDialog::Accepted);
        QTest::newRow("ohne @: erstes Wort") << QList<int>{Qt::Key_End, Qt::Key_Return} << "Ohne"
                                             << int(QDialog::Accepted);
        // Escape rejects the window and clears the hand-over even though an entry was selected.
        QTest::newRow("Escape") << QList<int>{Qt::Key_End, Qt::Key_Escape} << "" << int(QDialog::Rejected);
    }
    void okUndAbbruch()
    {
        QFETCH(QList<int>, tasten);
        QFETCH(QString, uebergabe);
        QFETCH(int, ergebnis);
        Testinstallation inst;
        inst.anlegen("adrbuch.txt", crlf({A, "Ohne Adresse", "Anton Auer anton@x.de", " lena@x.de Lena Lot"}));
        // The hand-over starts as "vorher" so that every row proves the window wrote it, even when
        // the new value is empty.
        inst.werte.Uebergabe = "vorher";
        LookUpZustand z;
        LookUp f(inst.werte, nullptr, &z);
        QSignalSpy fertig(&f, &QDialog::finished);
        f.show();
        for (int t : tasten)
            QTest::keyClick(f.LstLookup, Qt::Key(t));
        // The spy requires exactly one finished signal, so the keys may not close the window
        // twice.
        QCOMPARE(fertig.size(), 1);
        QCOMPARE(fertig[0][0].toInt(), ergebnis);
        QCOMPARE(inst.werte.Uebergabe, uebergabe);
    }

    // Both windows share one LookUpZustand. The first one accepts through the Alt+O mnemonic; the
    // second is closed by its frame with an entry selected, which must still leave the hand-over
    // empty.
    void okMitKnopfUndRahmen()
    {
        Testinstallation inst;
        inst.anlegen("adrbuch.txt", crlf({A, B}));
        LookUpZustand z;
        {
            LookUp f(inst.werte, nullptr, &z);
            QVERIFY(aktivZeigen(f));
            QTest::keyClick(f.LstLookup, Qt::Key_Down);
            QTest::keyClick(f.LstLookup, Qt::Key_O, Qt::AltModifier);
            QTRY_VERIFY(!f.isVisible());  // a mnemonic clicks with a short delay
            QCOMPARE(inst.werte.Uebergabe, QString("anna@beispiel.de"));
        }
        LookUp f(inst.werte, nullptr, &z);
        f.show();
        QTest::keyClick(f.LstLookup, Qt::Key_Down);
        f.close();  // the window frame
        QVERIFY(!f.isVisible());
        QCOMPARE(inst.werte.Uebergabe, QString());
    }

    void bearbeiten()
    {
        Testinstallation inst;
        const QByteArray anfang = crlf({A, B, C});
        inst.anlegen("adrbuch.txt", anfang);
        SkriptPlattform sp;
        LookUpZustand z;
        LookUp f(inst.werte, nullptr, &z);
        f.show();
        QTest::keyClick(f.LstLookup, Qt::Key_Down);
        QTest::keyClick(f.LstLookup, Qt::Key_Down);  // B

        // the same text with spaces around it: nothing changes
        sp.eingaben << QString("  %1 ").arg(B);
        // The input box is prefilled with the selected entry B. The answer differs from B only by
        // surrounding spaces, which the window trims, so it counts as no change and the file stays
        // byte for byte the same.
        f.CmdBearbeiten->click();
        QCOMPARE(sp.aufrufe().size(), 1);
        QCOMPARE(sp.aufrufe()[0].text, QString("Brivolta"));
        QCOMPARE(sp.aufrufe()[0].titel, QString("Adresse bearbeiten"));
        QCOMPARE(sp.aufrufe()[0].argumente, QStringList{B});
        QCOMPARE(inst.lesen("adrbuch.txt"), anfang);

        // cleared, then Nein in the question: the entry stays
        sp.leeren();
        // A blank answer is a request to delete. It leads to the question "Adresse löschen?", and
        // Nein keeps the file and shows no message.
        sp.eingaben << QString("   ");
        jaNeinTasten << QList<int>{Qt::Key_N};
        f.CmdBearbeiten->click();
        QCOMPARE(jaNeinGezeigt, 1);
        QCOMPARE(inst.werte.Fragetext, QString("Adresse löschen?"));
        QCOMPARE(inst.werte.Antwort, JaNeinAbbruch::Nein);
        QCOMPARE(inst.lesen("adrbuch.txt"), anfang);
        QVERIFY(sp.meldungen().isEmpty());

        // a changed text moves to the end of the file and to its sorted place in the list
        sp.leeren();
        sp.eingaben << QString("zacharias@beispiel.de Zacharias");
        f.CmdBearbeiten->click();
        // The changed entry is taken out of its place and appended to the file. In the list it
        // moves to its sorted position. The selection stays at row 1, which is now C, and the old
        // text is remembered in z.AlterEintrag.
        QCOMPARE(inst.lesen("adrbuch.txt"), crlf({A, C, "zacharias@beispiel.de Zacharias"}));
        QCOMPARE(listenTexte(f.LstLookup), QStringList({A, C, "zacharias@beispiel.de Zacharias"}));
        QCOMPARE(auswahl(f.LstLookup), 1);
        QCOMPARE(z.AlterEintrag, QString(B));

        // the input box cancelled, then Ja: the entry is deleted; reload before the message
        sp.leeren();
        // Row 1 was selected, so Down selects row 2, the new Zacharias entry. No answer is queued,
        // so the input box counts as cancelled, and that leads to the delete question.
        QTest::keyClick(f.LstLookup, Qt::Key_Down);  // Zacharias, the last
        jaNeinTasten << QList<int>{Qt::Key_Return};
        // When the message appears the list must already hold two entries. In this path the list
        // is reloaded before the message, unlike with the Delete key in entfTaste.
        sp.beiDialog = [&](const Aufruf& a) {
            if (a.art == "Meldung")
                QCOMPARE(f.LstLookup->count(), 2);
        };
        f.CmdBearbeiten->click();
        QCOMPARE(sp.meldungen(), QStringList{"Der Eintrag wurde gelöscht!"});
        QCOMPARE(sp.von("Meldung")[0].titel, QString("brivolta"));
        QCOMPARE(inst.lesen("adrbuch.txt"), crlf({A, C}));
        QCOMPARE(auswahl(f.LstLookup), 1);  // position 2 clamped to the last
    }

    // Before any editing, z.AlterEintrag holds the text a new-address box is prefilled with.
    void neueAdresse()
    {
        Testinstallation inst;
        inst.anlegen("adrbuch.txt", crlf({A, B, C}));
        SkriptPlattform sp;
        LookUpZustand z;
        z.AlterEintrag = "zuletzt@beispiel.de Zuletzt";
        LookUp f(inst.werte, nullptr, &z);
        QVERIFY(aktivZeigen(f));
        QTest::keyClick(f.LstLookup, Qt::Key_Down);
        QTest::keyClick(f.LstLookup, Qt::Key_Down);  // B
        // The surrounding spaces are trimmed before the entry is appended to the end of the file.
        sp.eingaben << QString("  aaron@beispiel.de Aaron  ");
        QTest::keyClick(f.LstLookup, Qt::Key_N, Qt::AltModifier);
        QTRY_COMPARE(sp.aufrufe().size(), 1);
        QCOMPARE(sp.aufrufe()[0].titel, QString("Adresse hinzufügen"));
        QCOMPARE(sp.aufrufe()[0].text, QString("Brivolta"));
        QCOMPARE(sp.aufrufe()[0].argumente, QStringList{"zuletzt@beispiel.de Zuletzt"});
        QCOMPARE(inst.lesen("adrbuch.txt"), crlf({A, B, C, "aaron@beispiel.de Aaron"}));
        // "aaron" sorts to the top of the list, but the selection stays at row 1, the remembered
        // row, rather than following the new entry.
        QCOMPARE(listenTexte(f.LstLookup), QStringList({"aaron@beispiel.de Aaron", A, B, C}));
        QCOMPARE(auswahl(f.LstLookup), 1);  // the remembered position, not the new entry
        // cancelled: nothing added
        f.CmdNeu->click();
        // No answer is queued for the second click, so the box counts as cancelled and the file
        // still has four CR LF lines.
        QCOMPARE(inst.lesen("adrbuch.txt").count("\r\n"), 4);
    }

    void entfTaste_data()
    {
        QTest::addColumn<int>("stelle");
        QTest::addColumn<int>("taste");
        QTest::addColumn<QList<int>>("antwort");
        QTest::addColumn<QStringList>("bleiben");
        QTest::addColumn<int>("danach");
        // The file D, C, B, A is shown sorted as A, B, C, D. Deleting row 0 keeps the selection at
        // row 0, while deleting a later row selects the row before it, as the 2 → 1 and 3 → 2 rows
        // show.
        QTest::newRow("erster, Ja") << 0 << int(Qt::Key_Delete) << QList<int>{Qt::Key_J} << QStringList{B, C, D} << 0;
        // The question opens with its focus on Ja, so Return answers Ja just as the J key does.
        QTest::newRow("dritter, Ja: zum zweiten") << 2 << int(Qt::Key_Delete) << QList<int>{Qt::Key_Return}
                                                  << QStringList{A, B, D} << 1;
        QTest::newRow("letzter, Rücktaste") << 3 << int(Qt::Key_Backspace) << QList<int>{Qt::Key_J}
                                            << QStringList{A, B, C} << 2;
        // Nein and Escape both keep all four entries and leave the selection where it was.
        QTest::newRow("dritter, Nein") << 2 << int(Qt::Key_Delete) << QList<int>{Qt::Key_N} << QStringList{A, B, C, D}
                                       << 2;
        QTest::newRow("dritter, Abbruch") << 2 << int(Qt::Key_Delete) << QList<int>{Qt::Key_Escape}
                                          << QStringList{A, B, C, D} << 2;
    }
    void entfTaste()
    {
        QFETCH(int, stelle);
        QFETCH(int, taste);
        QFETCH(QList<int>, antwort);
        QFETCH(QStringList, bleiben);
        QFETCH(int, danach);
        Testinstallation inst;
        inst.anlegen("adrbuch.txt", crlf({D, C, B, A}));
        SkriptPlattform sp;
        LookUpZustand z;
        LookUp f(inst.werte, nullptr, &z);
        f.show();
        f.LstLookup->setCurrentRow(stelle);
        jaNeinTasten << antwort;
        int beiMeldung = -1;
        // The list count is recorded when the message appears. For Delete the message comes while
        // the old four entries are still listed.
        sp.beiDialog = [&](const Aufruf&) { beiMeldung = f.LstLookup->count(); };
        QTest::keyClick(f.LstLookup, Qt::Key(taste));
        QCOMPARE(jaNeinGezeigt, 1);
        QCOMPARE(listenTexte(f.LstLookup), bleiben);
        QCOMPARE(auswahl(f.LstLookup), danach);
        // Three entries left means the entry was deleted. Only then is a message expected and the
        // file down to three lines.
        if (bleiben.size() == 3) {
            QCOMPARE(sp.meldungen(), QStringList{"Der Eintrag wurde gelöscht!"});
            QCOMPARE(beiMeldung, 4);  // the message comes before the reload
            QCOMPARE(inst.lesen("adrbuch.txt").count("\r\n"), 3);
        } else {
            QVERIFY(sp.meldungen().isEmpty());
        }
        // Shift+Delete and Ctrl+Backspace ask nothing
        QTest::keyClick(f.LstLookup, Qt::Key_Delete, Qt::ShiftModifier);
        QTest::keyClick(f.LstLookup, Qt::Key_Backspace, Qt::ControlModifier);
        QCOMPARE(jaNeinGezeigt, 1);
    }

    void suchen()
    {
        Testinstallation inst;
        // Sorted by their leading address, rows 0, 2 and 4 contain "meier" in some letter case.
        // Row 4 holds it only as part of "Meierhof".
        inst.anlegen("adrbuch.txt", crlf({"a1@x.de Meier", "a2@x.de Schulz", "a3@x.de meier", "a4@x.de Huber",
                                          "a5@x.de Meierhof"}));
        SkriptPlattform sp;
        LookUpZustand z;
        LookUp f(inst.werte, nullptr, &z);
        f.show();

        // capitals find small letters; the search starts behind the selection (none: at the top)
        sp.eingaben << QString("MEIER");
        QTest::keyClick(f.LstLookup, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(sp.aufrufe()[0].text, QString("suche nach"));
        QCOMPARE(sp.aufrufe()[0].titel, QString("brivolta"));
        // On the first search the input box is prefilled with an empty term, because nothing has
        // been searched before.
        QCOMPARE(sp.aufrufe()[0].argumente, QStringList{QString()});
        QCOMPARE(auswahl(f.LstLookup), 0);
        // The term is kept in lower case in the shared state, which is how "MEIER" finds both
        // "Meier" and "meier".
        QCOMPARE(z.Suchbegriff, QString("meier"));

        // F3 continues without asking, behind the selected entry
        sp.leeren();
        // F3 starts from row 0 and finds row 2, then row 4 ("Meierhof", found as a substring).
        QTest::keyClick(f.LstLookup, Qt::Key_F3);
        QCOMPARE(auswahl(f.LstLookup), 2);
        QTest::keyClick(f.LstLookup, Qt::Key_F3);
        QCOMPARE(auswahl(f.LstLookup), 4);
        QVERIFY(sp.von("Eingabe").isEmpty());
        // on the last entry nothing is found (no wrap-around); the selection stays
        QTest::keyClick(f.LstLookup, Qt::Key_F3);
        QCOMPARE(auswahl(f.LstLookup), 4);
        QCOMPARE(sp.meldungen(), QStringList{"Suchbegriff nicht gefunden!"});
        QCOMPARE(sp.von("Meldung")[0].titel, QString("brivolta"));
        // Shift+F3 is no continued search
        sp.leeren();
        QTest::keyClick(f.LstLookup, Qt::Key_F3, Qt::ShiftModifier);
        QVERIFY(sp.aufrufe().isEmpty());

        // "&Weitersuchen" continues as F3 does, also after closing and reopening
        LookUp g(inst.werte, nullptr, &z);
        g.show();
        g.LstLookup->setCurrentRow(1);
        g.CmdWeitersuchen->click();
        QCOMPARE(auswahl(g.LstLookup), 2);
        QVERIFY(sp.von("Eingabe").isEmpty());
    }

    // When the input box is cancelled (nothing is queued), the selection still moves on by one,
    // but never past the last entry. With nothing selected it lands on the first entry. No message
    // is shown.
    void sucheAbgebrochen_data()
    {
        QTest::addColumn<int>("stelle");
        QTest::addColumn<int>("danach");
        QTest::newRow("auf dem letzten") << 2 << 2;
        QTest::newRow("auf dem ersten: der folgende") << 0 << 1;
        // The value -1 means the test sets no current row before searching.
        QTest::newRow("nichts gewählt: der erste") << -1 << 0;
    }
    void sucheAbgebrochen()
    {
        QFETCH(int, stelle);
        QFETCH(int, danach);
        Testinstallation inst;
        inst.anlegen("adrbuch.txt", crlf({A, B, C}));
        SkriptPlattform sp;
        LookUpZustand z;
        LookUp f(inst.werte, nullptr, &z);
        f.show();
        if (stelle >= 0)
            f.LstLookup->setCurrentRow(stelle);
        f.CmdSuchen->click();  // cancelled: the queue is empty
        QCOMPARE(auswahl(f.LstLookup), danach);
        QVERIFY(sp.meldungen().isEmpty());
        // with no search text, "&Weitersuchen" asks like "&Suchen"
        sp.leeren();
        f.CmdWeitersuchen->click();
        QCOMPARE(sp.von("Eingabe").size(), 1);
    }

    // The file's folder does not exist, so the window opens with an empty list and one message
    // naming the path.
    void dateifehler()
    {
        Testinstallation inst;
        inst.werte.AdrbuchDatei = inst.pfad("fehlt/adrbuch.txt");
        SkriptPlattform sp;
        LookUpZustand z;
        LookUp f(inst.werte, nullptr, &z);
        QCOMPARE(f.LstLookup->count(), 0);
        QCOMPARE(sp.meldungen(), QStringList{"Das Adressbuch " + inst.werte.AdrbuchDatei +
                                             " konnte nicht gelesen oder gespeichert werden!"});
    }

    // ---- the question window ----

    void jaNein_data()
    {
        QTest::addColumn<QList<int>>("tasten");
        QTest::addColumn<int>("antwort");
        // In these rows 1, 2 and 3 mean Ja, Nein and Abbruch, as the click rows of
        // jaNeinKlickUndRahmen show. Enter and Space answer with the focused field.
        QTest::newRow("Enter") << QList<int>{Qt::Key_Return} << 1;
        QTest::newRow("Leertaste") << QList<int>{Qt::Key_Space} << 1;
        // Right moves Ja → Nein → Abbruch and wraps back to Ja. Left from Ja goes to Abbruch. Down
        // acts like Right and Up like Left.
        QTest::newRow("rechts rechts Enter") << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Return} << 3;
        QTest::newRow("dreimal rechts: wieder Ja") << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right,
                                                                 Qt::Key_Return} << 1;
        QTest::newRow("runter Enter") << QList<int>{Qt::Key_Down, Qt::Key_Return} << 2;
        QTest::newRow("links Leertaste") << QList<int>{Qt::Key_Left, Qt::Key_Space} << 3;
        QTest::newRow("hoch hoch Enter") << QList<int>{Qt::Key_Up, Qt::Key_Up, Qt::Key_Return} << 2;
        // The letters J, N and Shift+A answer directly, whichever field has the focus.
        QTest::newRow("n") << QList<int>{Qt::Key_N} << 2;
        QTest::newRow("n auf Abbruch") << QList<int>{Qt::Key_Left, Qt::Key_N} << 2;
        QTest::newRow("j auf Nein") << QList<int>{Qt::Key_Right, Qt::Key_J} << 1;
        // The key and its modifier are packed into one int. jaNein splits them again with
        // KeyboardModifierMask.
        QTest::newRow("A") << QList<int>{Qt::Key_A + int(Qt::ShiftModifier)} << 3;
        QTest::newRow("Escape auf Ja") << QList<int>{Qt::Key_Escape} << 3;
        QTest::newRow("Tab Enter") << QList<int>{Qt::Key_Tab, Qt::Key_Return} << 2;
        // X and 1 give no answer. After them, Right and Enter still answer Nein.
        QTest::newRow("andere Buchstaben antworten nicht") << QList<int>{Qt::Key_X, Qt::Key_1, Qt::Key_Right,
                                                                         Qt::Key_Return} << 2;
    }
    void jaNein()
    {
        QFETCH(QList<int>, tasten);
        QFETCH(int, antwort);
        Testinstallation inst;
        inst.werte.Fragetext = "Adresse löschen?";
        inst.werte.Antwort = JaNeinAbbruch::Keine;
        JaNeinAbb d(inst.werte);
        // The constructor already sets the answer to Abbruch, so a window that closes without a
        // choice reports Abbruch.
        QCOMPARE(inst.werte.Antwort, JaNeinAbbruch::Abbruch);
        QCOMPARE(d.LblFrage->text(), QString("Adresse löschen?"));
        QCOMPARE(d.windowTitle(), QString());
        QVERIFY(d.windowState() & Qt::WindowMaximized);
        QSignalSpy fertig(&d, &QDialog::finished);
        d.show();
        QCOMPARE(d.focusWidget(), d.TxtJa);
        for (int t : tasten) {
            // Only the last key of each row may finish the dialog. An earlier finish fails here.
            QVERIFY(fertig.isEmpty());
            const auto mod = Qt::KeyboardModifiers(t & int(Qt::KeyboardModifierMask));
            QTest::keyClick(d.focusWidget(), Qt::Key(t & ~int(Qt::KeyboardModifierMask)), mod);
        }
        QCOMPARE(fertig.size(), 1);
        QCOMPARE(int(inst.werte.Antwort), antwort);
        // Typed letters do not change the three answer fields, even though they are line edits.
        QCOMPARE(d.TxtJa->text() + d.TxtNein->text() + d.TxtAbbruch->text(), QString("JaNeinAbbruch"));
    }

    // Shift+Right leaves the focus on Ja. Plain Right moves it to Nein with the cursor at the
    // start of the field.
    void jaNeinPfeilNurOhneUmschalt()
    {
        Testinstallation inst;
        JaNeinAbb d(inst.werte);
        d.show();
        QTest::keyClick(d.focusWidget(), Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(d.focusWidget(), d.TxtJa);
        QTest::keyClick(d.focusWidget(), Qt::Key_Right);
        QCOMPARE(d.focusWidget(), d.TxtNein);
        QCOMPARE(d.TxtNein->cursorPosition(), 0);
    }

    void jaNeinKlickUndRahmen_data()
    {
        QTest::addColumn<int>("feld");  // -1: the frame
        QTest::addColumn<int>("antwort");
        QTest::newRow("Klick Ja") << 0 << 1;
        QTest::newRow("Klick Nein") << 1 << 2;
        QTest::newRow("Klick Abbruch") << 2 << 3;
        // Closing through the frame after moving to Nein still answers Abbruch, not the focused
        // field.
        QTest::newRow("Rahmen nach Pfeilen") << -1 << 3;
    }
    void jaNeinKlickUndRahmen()
    {
        QFETCH(int, feld);
        QFETCH(int, antwort);
        Testinstallation inst;
        JaNeinAbb d(inst.werte);
        d.show();
        QLineEdit* felder[3] = {d.TxtJa, d.TxtNein, d.TxtAbbruch};
        if (feld >= 0) {
            QTest::mouseClick(felder[feld], Qt::LeftButton);
        } else {
            QTest::keyClick(d.focusWidget(), Qt::Key_Right);
            d.close();
        }
        QVERIFY(!d.isVisible());
        QCOMPARE(int(inst.werte.Antwort), antwort);
    }

    // ---- from the main window ----

    void zeigeAdressbuch()
    {
        Testinstallation inst;
        SkriptPlattform sp;
        Form1 f(inst.werte);
        QVERIFY(aktivZeigen(f));
        QString gezeigt;
        // The question-answering hook from initTestCase is saved here and put back after the key
        // click. This stops the lambda below, which handles only the LookUp window, from affecting
        // later tests.
        const auto fragenZeigen = AdressbuchFensterZeigen;
        AdressbuchFensterZeigen = [&](QDialog& d) {
            gezeigt = d.metaObject()->className();
            auto& l = static_cast<LookUp&>(d);
            // Before opening there was no file. Opening from the main window creates it, and the
            // list shows just the default entry.
            QCOMPARE(listenTexte(l.LstLookup), QStringList{AdressbuchVorgabe});  // created on opening
            d.show();
            QTest::keyClick(l.LstLookup, Qt::Key_Down);
            QTest::keyClick(l.LstLookup, Qt::Key_Return);
        };
        f.LstMails->setFocus();
        // Ctrl+Z in the message list opens the address book through the hook.
        QTest::keyClick(f.LstMails, Qt::Key_Z, Qt::ControlModifier);
        AdressbuchFensterZeigen = fragenZeigen;
        QCOMPARE(gezeigt, QString("LookUp"));
        // Down selects the default entry and Return accepts it, so the hand-over holds that
        // entry's address. The file still holds only the default.
        QCOMPARE(inst.werte.Uebergabe, QString("kontakt@brivolta.de"));
        QCOMPARE(inst.lesen("adrbuch.txt"), crlf({AdressbuchVorgabe}));
    }
};

QTEST_MAIN(TestAdressbuch)
#include "test_adressbuch.moc"

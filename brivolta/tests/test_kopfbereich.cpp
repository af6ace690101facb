// The header area: the word under a double click, web addresses, the address lookup, and the
// keys of the six text fields in the reading and writing states.
#include "hauptfenster.h"
#include "kopfbereich.h"
#include "lookup.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>
#include <QtTest>

namespace {
// The main window with its event translation reachable, to see whether a key was consumed.
struct Probe : Form1 {
    using Form1::Form1;
    using Form1::eventFilter;
};

// A main window, shown and active, in the reading state with a mail's texts in the fields.
struct Lesefenster : Hauptfenster<Probe> {
    Lesefenster()
    {
        zeigen();
        f->LstMails->hide();
        f->KopfEinblenden();
        f->LstVon->addItem("Max Muster <max@example.de>");
        f->TxtSetzen(1, "erika@example.de");
        f->TxtSetzen(4, "Betreff");
        f->MailTextSetzen("Der Text der Mail.");
        f->TxtSetzen(5, f->MailText());
        f->TxtKoerper->setFocus();
        QTRY_VERIFY(f->TxtKoerper->hasFocus());
        sp.leeren();
    }
    // The writing state as the preparation leaves it.
    void schreiben()
    {
        f->FelderFreigeben();
        f->schreiben.NeueMailOffen = true;
    }
};
}  // namespace

class TestKopfbereich : public QObject {
    Q_OBJECT
private slots:
    void wort_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("wort");
        QTest::newRow("Adresse in spitzen Klammern") << "Max Muster <max@example.de>" << 15 << "max@example.de";
        QTest::newRow("Caret am Wortende") << "Max Muster <max@example.de>" << 26 << "max@example.de";
        QTest::newRow("Web-Adresse in eckigen Klammern") << "siehe [https://example.de/x?a=1] bitte" << 12
                                                          << "https://example.de/x?a=1";
        QTest::newRow("Zeilenanfang") << "http://a.de\r\nzwei" << 3 << "http://a.de";
        QTest::newRow("zweite Zeile, Tab") << "eins\n\tzwei drei" << 8 << "zwei";
        QTest::newRow("Caret vor allem") << "wort rest" << 0 << "wort";
        QTest::newRow("Caret hinter Leerzeichen") << "ab cd" << 3 << "cd";
        QTest::newRow("leerer Text") << "" << 0 << "";
        QTest::newRow("Caret hinter dem Ende") << "abc" << 9 << "abc";
    }
    void wort()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QString, wort);
        QCOMPARE(WortAmCaret(text, caret), wort);
    }

    void webAdresse_data()
    {
        QTest::addColumn<QString>("wort");
        QTest::addColumn<bool>("erlaubt");
        QTest::newRow("http") << "http://example.de" << true;
        QTest::newRow("https mit Pfad") << "https://example.de/a/b?c=d#e" << true;
        QTest::newRow("ftp") << "ftp://ftp.example.de/datei.txt" << true;
        QTest::newRow("HTTPS groß") << "HTTPS://EXAMPLE.DE" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript://x%0Aalert(1)" << false;
        QTest::newRow("smb") << "smb://server/freigabe" << false;
        QTest::newRow("ohne Host") << "http://" << false;
        QTest::newRow("Adresse mit ://") << "x@y.de://" << false;
    }
    void webAdresse()
    {
        QFETCH(QString, wort);
        QFETCH(bool, erlaubt);
        QCOMPARE(WebAdresseErlaubt(wort), erlaubt);
    }

    void nachschlagen_data()
    {
        QTest::addColumn<QString>("feld");
        QTest::addColumn<QString>("uebergabe");
        QTest::addColumn<QString>("einfuegung");
        QTest::newRow("leeres Feld") << "" << "a@b.de" << "a@b.de";
        QTest::newRow("ein Zeichen: kein Trenner") << "x" << "a@b.de" << "a@b.de";
        QTest::newRow("zwei Zeichen: Trenner") << "xy" << "a@b.de" << ";a@b.de";
        QTest::newRow("endet auf ;") << "x@y.de;" << "a@b.de" << "a@b.de";
        QTest::newRow("Stern nach erstem Zeichen") << "" << "Max*max@b.de" << "max@b.de";
        QTest::newRow("nur erster Stern") << "" << "M*a*b" << "a*b";
        QTest::newRow("Stern vorn, kein weiterer") << "" << "*a@b.de" << "*a@b.de";
        QTest::newRow("Stern vorn und später") << "" << "*x*a@b.de" << "a@b.de";
        QTest::newRow("abgebrochen mit Trenner") << "x@y.de" << "" << ";";
        QTest::newRow("abgebrochen ohne") << "x" << "" << "";
    }
    void nachschlagen()
    {
        QFETCH(QString, feld);
        QFETCH(QString, uebergabe);
        QFETCH(QString, einfuegung);
        QCOMPARE(NachschlageEinfuegung(feld, uebergabe), einfuegung);
    }

    // The five letters of the reading state start their command and never reach a field.
    void buchstabenBeimLesen_data()
    {
        QTest::addColumn<int>("taste");
        QTest::addColumn<QString>("zeichen");
        QTest::addColumn<int>("modus");
        QTest::newRow("r") << int(Qt::Key_R) << "r" << 1;
        QTest::newRow("R") << int(Qt::Key_R) << "R" << 1;
        QTest::newRow("w") << int(Qt::Key_W) << "w" << 2;
        QTest::newRow("l") << int(Qt::Key_L) << "l" << 3;
        QTest::newRow("N") << int(Qt::Key_N) << "N" << 0;
    }
    void buchstabenBeimLesen()
    {
        QFETCH(int, taste);
        QFETCH(QString, zeichen);
        QFETCH(int, modus);
        Lesefenster t;
        Probe& f = *t.f;
        QKeyEvent druck(QEvent::KeyPress, taste, Qt::NoModifier, zeichen);
        QVERIFY(f.eventFilter(f.TxtZeile[4], &druck));  // consumed
        f.schreiben.SchreibModus = Schreibart::NeueMail;
        QTest::keyClick(f.TxtKoerper, Qt::Key(taste), zeichen == zeichen.toUpper() ? Qt::ShiftModifier : Qt::NoModifier);
        // the preparation starts with the mode set (it sets it back to 0 itself once it has run)
        QVERIFY(f.schreiben.SchreibModus == Schreibart(modus) || f.Schreibzustand());
        QVERIFY(!f.TxtText(5).contains(zeichen + "Der") && !f.TxtText(5).endsWith(zeichen));
    }

    void buchstabeI()
    {
        Lesefenster t;
        Probe& f = *t.f;
        QTest::keyClick(f.TxtZeile[1], Qt::Key_I);
        QVERIFY(f.TxtText(5).startsWith("Informationen zum Mailkopf\n"));
        QCOMPARE(f.TxtText(1), QString("erika@example.de"));
    }

    // Other keys in the reading state do what the read-only field does: nothing to the text.
    // Ctrl+Enter and Ctrl+E neither send nor insert an attachment, nor open the rule editor.
    void strgTastenBeimLesen()
    {
        Lesefenster t;
        Probe& f = *t.f;
        QTest::keyClick(f.TxtKoerper, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClick(f.TxtKoerper, Qt::Key_E, Qt::ControlModifier);
        QTest::keyClick(f.TxtKoerper, Qt::Key_X);
        QCOMPARE(f.TxtText(5), QString("Der Text der Mail."));
        QVERIFY(!f.Schreibzustand());
        QCOMPARE(f.schreiben.SchreibModus, Schreibart::NeueMail);
        QVERIFY(t.sp.aufrufe().isEmpty());
        QVERIFY(!f.MDErstelleRegel->isEnabled());
        QVERIFY(!f.MDLöscheMail->isEnabled());
    }

    // Delete in a field: back to the list while reading, an ordinary key while writing.
    void entfernen()
    {
        Lesefenster t;
        Probe& f = *t.f;
        f.TxtZeile[1]->setFocus();
        f.TxtZeile[1]->setCursorPosition(0);
        QTest::keyClick(f.TxtZeile[1], Qt::Key_Delete);
        QTRY_VERIFY(f.LstMails->hasFocus());
        for (int i = 0; i <= 5; ++i)
            QVERIFY(!f.Txt(i)->isVisible());
        QVERIFY(!f.LstVon->isVisible());
        QVERIFY(f.LblStatus->isVisible());

        Lesefenster s;
        s.schreiben();
        s.f->TxtZeile[1]->setFocus();
        s.f->TxtZeile[1]->setCursorPosition(0);
        QTest::keyClick(s.f->TxtZeile[1], Qt::Key_Delete);
        QCOMPARE(s.f->TxtText(1), QString("rika@example.de"));
        QVERIFY(s.f->TxtZeile[1]->isVisible());
        QVERIFY(!s.f->LstMails->isVisible());
    }

    // Escape leaves the mail without rebuilding the list; while the header information is on
    // display it only puts the mail's text back. A body being written that begins with those
    // words is left alone.
    void escape()
    {
        Lesefenster t;
        Probe& f = *t.f;
        f.TxtSetzen(5, "Informationen zum Mailkopf\r\nFrom: x");
        QTest::keyClick(f.TxtKoerper, Qt::Key_Escape);
        QCOMPARE(f.TxtText(5), QString("Der Text der Mail."));
        QVERIFY(f.TxtKoerper->hasFocus());
        f.LstMails->zeilenSetzen(f.LstMails->zeilen() + QStringList{"eine Zeile, die ein Neuaufbau entfernen würde"});
        f.LstMails->setCurrentRow(f.LstMails->count() - 1);
        const int zeilen = f.LstMails->count();
        QTest::keyClick(f.TxtKoerper, Qt::Key_Escape);
        QTRY_VERIFY(f.LstMails->hasFocus());
        QCOMPARE(f.LstMails->count(), zeilen);  // not rebuilt
        QVERIFY(!f.schreiben.ListeNichtNeu);
        QVERIFY(!f.TxtKoerper->isVisible());
        QVERIFY(!f.LblVon->isVisible());

        Lesefenster s;
        s.schreiben();
        s.f->TxtSetzen(5, "Informationen zum Mailkopf: siehe unten");
        QTest::keyClick(s.f->TxtKoerper, Qt::Key_Escape);
        QTRY_VERIFY(s.f->LstMails->hasFocus());
        QCOMPARE(s.sp.meldungen(), QStringList{"Diese Nachricht als Entwurf speichern?"});
        QVERIFY(!s.f->TxtKoerper->isVisible());
    }

    // Escape in the sender list and the two check boxes leaves the writing state.
    void escapeInListeUndKaesten_data()
    {
        QTest::addColumn<QString>("wo");
        QTest::newRow("LstVon") << "LstVon";
        QTest::newRow("ChkLeseBest") << "ChkLeseBest";
        QTest::newRow("ChkPriority") << "ChkPriority";
    }
    void escapeInListeUndKaesten()
    {
        QFETCH(QString, wo);
        Lesefenster t;
        Probe& f = *t.f;
        t.schreiben();
        f.ChkLeseBest->show();
        f.ChkPriority->show();
        QWidget* ziel = wo == "LstVon" ? static_cast<QWidget*>(f.LstVon)
                        : wo == "ChkLeseBest" ? static_cast<QWidget*>(f.ChkLeseBest)
                                              : static_cast<QWidget*>(f.ChkPriority);
        ziel->setFocus();
        QTest::keyClick(ziel, Qt::Key_Escape);
        QTRY_VERIFY(f.LstMails->hasFocus());
        QCOMPARE(t.sp.meldungen(), QStringList{"Diese Nachricht als Entwurf speichern?"});
        QVERIFY(f.LblStatus->isVisible());
        QVERIFY(!f.ChkLeseBest->isVisible());
        QVERIFY(!f.ChkPriority->isVisible());
        QVERIFY(!f.LstVon->isVisible());
        QVERIFY(!f.TxtKoerper->isVisible());
        QVERIFY(f.TxtGesperrt(5));
    }

    // A space in a recipient field while writing opens the lookup; the space itself never
    // arrives. In the subject, in the body and while reading a space is a space.
    void leerzeichen()
    {
        Lesefenster t;
        Probe& f = *t.f;
        QStringList antworten{"", "Max Muster*max@example.de", "a@b.de"};
        int gezeigt = 0;
        const auto vorher = AdressbuchFensterZeigen;
        AdressbuchFensterZeigen = [&](QDialog& d) {
            QCOMPARE(d.objectName(), QString("LookUp"));
            t.inst.werte.Uebergabe = antworten.value(gezeigt++);
        };
        auto leer = [&](int feld) {
            f.TxtZeile[feld]->setFocus();
            f.TxtZeile[feld]->end(false);
            QTest::keyClick(f.TxtZeile[feld], Qt::Key_Space);
        };
        leer(1);  // reading: nothing
        QCOMPARE(gezeigt, 0);
        QCOMPARE(f.TxtText(1), QString("erika@example.de"));
        t.schreiben();
        leer(1);  // cancelled: only the separator
        QCOMPARE(f.TxtText(1), QString("erika@example.de;"));
        f.TxtSetzen(2, "x");
        leer(2);  // one character: no separator; the part up to "*" cut off
        QCOMPARE(f.TxtText(2), QString("xmax@example.de"));
        leer(3);
        QCOMPARE(f.TxtText(3), QString("a@b.de"));
        QCOMPARE(gezeigt, 3);
        leer(4);
        QCOMPARE(f.TxtText(4), QString("Betreff "));
        f.TxtKoerper->setFocus();
        f.TxtKoerper->moveCursor(QTextCursor::End);
        QTest::keyClick(f.TxtKoerper, Qt::Key_Space);
        QCOMPARE(f.TxtText(5), QString("Der Text der Mail. "));
        QCOMPARE(gezeigt, 3);
        AdressbuchFensterZeigen = vorher;
    }

    // Double click: a web address of the usual kinds opens without its brackets, other kinds
    // never; the click works in both states.
    void doppelklick_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("geoeffnet");
        QTest::newRow("https in eckigen Klammern") << "Siehe [https://example.de/seite?a=1] bitte"
                                                   << "https://example.de/seite?a=1";
        QTest::newRow("ftp") << "Datei ftp://ftp.example.de/x.zip hier" << "ftp://ftp.example.de/x.zip";
        QTest::newRow("file nie") << "Siehe file:///etc/passwd bitte" << "";
        QTest::newRow("Adresse: kein Öffnen") << "Mail an <max@example.de> bitte" << "";
    }
    void doppelklick()
    {
        QFETCH(QString, text);
        QFETCH(QString, geoeffnet);
        Lesefenster t;
        Probe& f = *t.f;
        f.TxtSetzen(5, text);
        QTextCursor c = f.TxtKoerper->textCursor();
        c.setPosition(int(text.indexOf(QLatin1Char(':'))) + 4);  // inside the word
        const QPoint wo = f.TxtKoerper->cursorRect(c).center();
        QTest::mouseDClick(f.TxtKoerper->viewport(), Qt::LeftButton, {}, wo);
        // The double click is handled on a zero timer, after the field has placed its caret;
        // one started after it runs after it.
        bool behandelt = false;
        QTimer::singleShot(0, &f, [&] { behandelt = true; });
        QTRY_VERIFY(behandelt);
        const auto offen = t.sp.von("Oeffnen");
        if (geoeffnet.isEmpty()) {
            QVERIFY(offen.isEmpty());
        } else {
            QCOMPARE(offen.size(), 1);
            QCOMPARE(offen[0].text, geoeffnet);
        }
    }

    // A text field taking the focus: its menu column, the list hidden, and the notice of a
    // read receipt sent, once.
    void feldFokus()
    {
        Lesefenster t;
        Probe& f = *t.f;
        f.LstMails->show();
        f.LblStatus->show();
        f.schreiben.LeseBestStatus = LeseBestStand::Versendet;
        f.TxtZeile[4]->setFocus();
        QTRY_VERIFY(f.TxtZeile[4]->hasFocus());
        QCOMPARE(t.sp.meldungen(), QStringList{QString::fromUtf8("Eine angeforderte Lesebestätigung wurde versendet!")});
        QCOMPARE(f.schreiben.LeseBestStatus, LeseBestStand::Keine);
        QVERIFY(!f.LstMails->isVisible());
        QVERIFY(!f.LblStatus->isVisible());
        f.TxtZeile[1]->setFocus();
        QTRY_VERIFY(f.TxtZeile[1]->hasFocus());
        QCOMPARE(t.sp.meldungen().size(), 1);
        QVERIFY(!f.MDMailsAbrufen->isEnabled());
        QVERIFY(f.MDNeueMail->isEnabled());
        QVERIFY(f.MDListenAntwort->isEnabled());
        QVERIFY(f.MDWeiterleitung->isEnabled());
        QVERIFY(f.MDSendeMail->isEnabled());
        QVERIFY(f.MDMailSpeichernUnter->isEnabled());
        QVERIFY(!f.MDKonto->isEnabled());
    }

    // The sender identities: own, alternative and temporary address of the Hauptkonto; the
    // temporary name goes with the temporary address only.
    void absender()
    {
        Testinstallation inst;
        inst.werte.MailMKDLaden(inst.werte.MailMkd);
        Form1 f(inst.werte);
        f.AbsenderlisteFuellen(0);
        QCOMPARE(f.LstVon->count(), 3);
        QCOMPARE(f.LstVon->item(0)->text(), QString("erika@example.de"));
        QCOMPARE(f.LstVon->item(1)->text(), QString("erika.alt@example.de"));
        QCOMPARE(f.LstVon->item(2)->text(), QString("fluechtig@example.de"));
        QCOMPARE(f.AbsenderAdresse(), QString("erika@example.de"));
        QCOMPARE(f.AbsenderName(), QString("Erika Muster"));
        f.AbsenderlisteFuellen(1);  // a list reply
        QCOMPARE(f.AbsenderAdresse(), QString("erika.alt@example.de"));
        QCOMPARE(f.AbsenderName(), QString("Erika Muster"));
        f.LstVon->setCurrentRow(2);
        QCOMPARE(f.AbsenderAdresse(), QString("fluechtig@example.de"));
        QCOMPARE(f.AbsenderName(), QString::fromUtf8("Flüchtige Erika"));
    }
};

QTEST_MAIN(TestKopfbereich)
#include "test_kopfbereich.moc"

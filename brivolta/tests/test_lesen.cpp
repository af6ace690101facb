// The message list's reading commands with real key events: opening, deleting, Ctrl+A, the
// folder list, quitting, the attachments folder, the header information and saving as text.
#include "hauptfenster.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QtTest>

namespace {

// The fixture mails, newest first as the list shows them.
const QStringList fixtureMails{"20250416_101500_1.eml", "20250415_080000_1.eml", "20250414_120000_1.eml",
                               "20250413_090000_1.eml", "20250412_073000_1.eml"};

// The main window shown and active, the message list of `ordner` (the inbox when empty) built
// and focused.
struct Fenster : Hauptfenster<> {
    explicit Fenster(const QStringList& mails = fixtureMails, QString ordner = {})
    {
        if (ordner.isEmpty())
            ordner = inst.werte.PosteingangPfad;
        ablegen(QStringLiteral("lesen"), mails, ordner);
        listeZeigen(ordner);
    }

    bool imOrdner(const QString& ordnerPfad, const QString& name) const { return QFile::exists(ordnerPfad + name); }
    void zeile(int i)
    {
        f->LstMails->setCurrentRow(i);
        QCOMPARE(f->ablage.AktMailIndex, i);
    }
    void taste(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(w, k, m); }
    // Selects line i of the message list and presses a key there.
    void zeileTaste(int i, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        zeile(i);
        taste(f->LstMails, k, m);
    }
};
}  // namespace

class TestLesen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    // Enter, space and a double click open the selected mail into the header area.
    void oeffnen_data()
    {
        QTest::addColumn<QString>("wie");
        QTest::newRow("Enter") << "Enter";
        QTest::newRow("Leertaste") << "Leer";
        QTest::newRow("Doppelklick") << "Doppel";
    }
    void oeffnen()
    {
        QFETCH(QString, wie);
        Fenster t;
        Form1& f = *t.f;
        t.zeile(2);
        if (wie == "Enter")
            t.taste(f.LstMails, Qt::Key_Return);
        else if (wie == "Leer")
            t.taste(f.LstMails, Qt::Key_Space);
        else {
            const QRect r = f.LstMails->zeilenRechteck(2);
            // a double click is a click and a second press
            QTest::mouseClick(f.LstMails->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(f.LstMails->viewport(), Qt::LeftButton, {}, r.center());
        }
        QTRY_VERIFY(f.TxtKoerper->hasFocus());
        QCOMPARE(f.ablage.GezeigteMailDatei, t.inst.werte.PosteingangPfad + fixtureMails[2]);
        QCOMPARE(f.schreiben.GemerkterIndex, 2);
        QCOMPARE(f.schreiben.GemerkterOrdner, t.inst.werte.PosteingangPfad);
        QVERIFY(!f.LstMails->isVisible());
        QVERIFY(!f.LblStatus->isVisible());
        for (int i = 0; i <= 5; ++i) {
            QVERIFY(f.Txt(i)->isVisible());
            QVERIFY(f.TxtGesperrt(i));
        }
        for (QWidget* x : {static_cast<QWidget*>(f.LblVon), static_cast<QWidget*>(f.LstVon),
                           static_cast<QWidget*>(f.LblGesendet), static_cast<QWidget*>(f.LblBetreff),
                           static_cast<QWidget*>(f.LstAttachments), static_cast<QWidget*>(f.LblAnlagen)})
            QVERIFY(x->isVisible());
        QCOMPARE(f.TxtText(4), QString("Zwei Anlagen"));
        QCOMPARE(f.TxtText(5).trimmed(), QString("Anbei zwei Dateien."));
        QVERIFY(f.MDAnlagenSpeichern->isEnabled());
        // the menu column of a focused text field
        QVERIFY(!f.MDLöscheMail->isEnabled());
        QVERIFY(f.MDInfos->isEnabled());
        QVERIFY(f.MDMailBeantworten->isEnabled());
        QVERIFY(!f.MDKonto->isEnabled());
        QVERIFY(t.sp.aufrufe().isEmpty());
    }

    // An HTML-only mail shows the text that HtmlZuText made; a mail without attachments hides
    // the attachment list.
    void oeffnenNurHtml()
    {
        Fenster t;
        Form1& f = *t.f;
        t.zeileTaste(1, Qt::Key_Return);
        QTRY_VERIFY(f.TxtKoerper->hasFocus());
        QVERIFY(f.ablage.NurHtml);
        QVERIFY(f.TxtText(5).startsWith("Sehr geehrte Damen und Herren,\nSehr") == false);
        QVERIFY(f.TxtText(5).contains(QString::fromUtf8("Grafik\n\nSchöne Grüße")));
        QVERIFY(!f.LstAttachments->isVisible());
        QVERIFY(!f.LblAnlagen->isVisible());
    }

    // A long mail opens with the caret before its first character, nothing selected, the field
    // scrolled to its top and nothing to undo, also after the mail before was read to its end;
    // a reply to it types in front of the caret as usual.
    void oeffnenLangeMail()
    {
        Fenster t;
        Form1& f = *t.f;
        QStringList zeilen;
        for (int i = 1; i <= 3000; ++i)
            zeilen << QStringLiteral("Zeile %1 eines langen Berichts über den Stand der Dinge").arg(i);
        dateiSchreiben(t.inst.werte.PosteingangPfad + "20250417_000000_1.eml",
                       "From: Max Muster <max@example.de>\r\nTo: erika@example.de\r\nSubject: Bericht\r\n"
                       "Date: Thu, 17 Apr 2025 00:00:00 +0200\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" +
                           zeilen.join("\r\n").toUtf8() + "\r\n");
        t.listeZeigen();
        for (int mal = 0; mal < 2; ++mal) {
            t.zeileTaste(0, Qt::Key_Return);
            QTRY_VERIFY(f.TxtKoerper->hasFocus());
            QCOMPARE(f.TxtText(5).trimmed(), zeilen.join("\n"));
            QCOMPARE(f.TxtCaret(5), 0);
            QVERIFY(!f.TxtKoerper->textCursor().hasSelection());
            QCOMPARE(f.TxtKoerper->verticalScrollBar()->value(), 0);
            QVERIFY(!f.TxtKoerper->document()->isUndoAvailable());
            QVERIFY(!f.TxtKoerper->document()->isModified());
            // read to the end, and back to the list
            t.taste(f.TxtKoerper, Qt::Key_End, Qt::ControlModifier);
            QVERIFY(f.TxtCaret(5) > 0);
            QTRY_VERIFY(f.TxtKoerper->verticalScrollBar()->value() > 0);
            if (mal == 0) {
                t.taste(f.TxtKoerper, Qt::Key_Escape);
                QTRY_VERIFY(f.LstMails->hasFocus());
            }
        }
        t.taste(f.TxtKoerper, Qt::Key_R);
        QTRY_VERIFY(f.Schreibzustand());
        const QString zitat = f.TxtText(5);
        QCOMPARE(f.TxtCaret(5), 0);
        f.TxtKoerper->setFocus();
        QTest::keyClicks(f.TxtKoerper, "Gut.");
        QCOMPARE(f.TxtText(5), "Gut." + zitat);
        QTest::keyClick(f.TxtKoerper, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!f.TxtText(5).startsWith("Gut."));
        QVERIFY(f.TxtText(5).endsWith(zitat));
    }

    // A mail that vanished since the list was built: the message, and back to the list.
    void oeffnenVerschwunden()
    {
        Fenster t;
        Form1& f = *t.f;
        t.zeileTaste(0, Qt::Key_Return);  // a first mail fills the fields
        QTRY_VERIFY(f.TxtKoerper->hasFocus());
        t.taste(f.TxtKoerper, Qt::Key_Escape);
        QTRY_VERIFY(f.LstMails->hasFocus());
        t.zeile(3);
        QFile::remove(t.inst.werte.PosteingangPfad + fixtureMails[3]);
        t.taste(f.LstMails, Qt::Key_Return);
        QCOMPARE(t.sp.meldungen(), QStringList{QString::fromUtf8("Diese Mail kann nicht geöffnet werden!")});
        QTRY_VERIFY(f.LstMails->hasFocus());
        QVERIFY(f.LstMails->isVisible());
        for (int i = 0; i <= 4; ++i)
            QCOMPARE(f.TxtText(i), QString());
        QCOMPARE(f.LstVon->count(), 0);
    }

    // Del: into the deleted-mails folder, the next line selected, the status one less; at the
    // last line the previous one; a mail of the same name there is replaced.
    void loeschenPosteingang()
    {
        Fenster t;
        Form1& f = *t.f;
        const QString ein = t.inst.werte.PosteingangPfad, weg = t.inst.werte.GeloeschtePfad;
        QFile::copy(fixturePfad("lesen", fixtureMails[0]), weg + fixtureMails[1]);  // an older file of that name
        t.zeileTaste(1, Qt::Key_Delete);
        QVERIFY(!t.imOrdner(ein, fixtureMails[1]));
        QVERIFY(t.imOrdner(weg, fixtureMails[1]));
        QFile moved(weg + fixtureMails[1]);
        QVERIFY(moved.open(QIODevice::ReadOnly));
        QVERIFY(moved.readAll().contains("Nur HTML"));
        QCOMPARE(f.LstMails->count(), 4);
        QCOMPARE(f.LstMails->currentRow(), 1);
        QCOMPARE(f.ablage.AktMailIndex, 1);
        QCOMPARE(f.ablage.AktDateiname, fixtureMails[2]);
        QCOMPARE(f.ablage.Dateinamen.mid(0, 4), (QStringList{fixtureMails[0], fixtureMails[2], fixtureMails[3], fixtureMails[4]}));
        QCOMPARE(f.LblStatus->text(), QString("Posteingang 4 Nachrichten"));
        QCOMPARE(t.sp.von("Medien").isEmpty(), false);  // the control sound
        QVERIFY(f.windowTitle().isEmpty());

        t.zeileTaste(3, Qt::Key_Delete);
        QCOMPARE(f.LstMails->count(), 3);
        QCOMPARE(f.LstMails->currentRow(), 2);
        QCOMPARE(f.ablage.AktDateiname, fixtureMails[3]);
        QCOMPARE(f.LblStatus->text(), QString("Posteingang 3 Nachrichten"));
        QVERIFY(t.imOrdner(weg, fixtureMails[4]));
    }

    void loeschenEinzigeMail()
    {
        Fenster t({fixtureMails[0]});
        Form1& f = *t.f;
        QCOMPARE(f.LblStatus->text(), QString("Posteingang eine Nachricht"));
        t.taste(f.LstMails, Qt::Key_Delete);
        QCOMPARE(f.LstMails->count(), 1);
        QCOMPARE(f.LstMails->zeile(0), QString("Der Ordner Posteingang ist leer!"));
        QVERIFY(QDir(t.inst.werte.PosteingangPfad).entryList(QDir::Files).isEmpty());
    }

    // In the deleted-mails folder, and with Shift in any folder, Del deletes the file.
    void loeschenEndgueltig_data()
    {
        QTest::addColumn<bool>("geloeschteMails");
        QTest::addColumn<bool>("umschalt");
        QTest::newRow("Gelöschte Mails, Entf") << true << false;
        QTest::newRow("Posteingang, Umschalt+Entf") << false << true;
    }
    void loeschenEndgueltig()
    {
        QFETCH(bool, geloeschteMails);
        QFETCH(bool, umschalt);
        Fenster t;
        Form1& f = *t.f;
        const QString ordner = geloeschteMails ? t.inst.werte.GeloeschtePfad : t.inst.werte.PosteingangPfad;
        if (geloeschteMails) {
            for (const QString& m : fixtureMails)
                QFile::rename(t.inst.werte.PosteingangPfad + m, ordner + m);
            f.OrdnerOeffnen(ordner);
            f.LstMails->setFocus();
        }
        t.zeileTaste(2, Qt::Key_Delete, umschalt ? Qt::ShiftModifier : Qt::NoModifier);
        QVERIFY(!QFile::exists(ordner + fixtureMails[2]));
        QVERIFY(!QFile::exists(t.inst.werte.GeloeschtePfad + fixtureMails[2]));
        QCOMPARE(f.LstMails->count(), 4);
        QCOMPARE(f.ablage.AktDateiname, fixtureMails[3]);
        QVERIFY(!f.ablage.EndgueltigLoeschen);
        QCOMPARE(QDir(ordner).entryList(QDir::Files).size(), 4);
    }

    // Ctrl+A, then Del: the question; Nein keeps everything, Ja deletes every file of the folder.
    // Ctrl+A, a click, then Del deletes only the selected mail.
    void alleLoeschen_data()
    {
        QTest::addColumn<int>("antwort");
        QTest::addColumn<bool>("klickDazwischen");
        QTest::addColumn<int>("bleiben");
        QTest::newRow("Nein") << int(QMessageBox::No) << false << 5;
        QTest::newRow("Ja") << int(QMessageBox::Yes) << false << 0;
        QTest::newRow("Klick dazwischen") << int(QMessageBox::Yes) << true << 4;
    }
    void alleLoeschen()
    {
        QFETCH(int, antwort);
        QFETCH(bool, klickDazwischen);
        QFETCH(int, bleiben);
        Fenster t;
        Form1& f = *t.f;
        const QString ein = t.inst.werte.PosteingangPfad;
        t.inst.anlegen("Posteingang/notiz.txt", "kein Mail");  // every ordinary file goes
        t.zeileTaste(0, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(t.sp.meldungen(), QStringList{"alle Mails sind markiert! Anzahl 5"});
        QCOMPARE(t.sp.aufrufe()[0].titel, QString("Information"));
        QVERIFY(f.ablage.AlleMarkiert);
        if (klickDazwischen) {
            const QRect r = f.LstMails->zeilenRechteck(1);
            QTest::mouseClick(f.LstMails->viewport(), Qt::LeftButton, {}, r.center());
            QCOMPARE(f.ablage.AktMailIndex, 1);
            QVERIFY(!f.ablage.AlleMarkiert);
        }
        t.sp.antworten.enqueue(QMessageBox::StandardButton(antwort));
        t.taste(f.LstMails, Qt::Key_Delete);
        QVERIFY(!f.ablage.AlleMarkiert);
        const QStringList dateien = QDir(ein).entryList(QDir::Files);
        if (klickDazwischen) {
            QCOMPARE(t.sp.meldungen().size(), 1);
            QCOMPARE(dateien.size(), bleiben + 1);  // the note stays
            QVERIFY(!dateien.contains(fixtureMails[1]));
            return;
        }
        QCOMPARE(t.sp.meldungen().size(), 2);
        QCOMPARE(t.sp.aufrufe()[1].text, QString::fromUtf8("Alle Mails löschen?"));
        QCOMPARE(t.sp.aufrufe()[1].titel, QString("Abfrage"));
        if (bleiben == 0) {
            QVERIFY(dateien.isEmpty());
            QVERIFY(QDir(t.inst.werte.GeloeschtePfad).entryList(QDir::Files).isEmpty());  // deleted, not moved
            QCOMPARE(f.LstMails->zeile(0), QString("Der Ordner Posteingang ist leer!"));
        } else {
            QCOMPARE(dateien.size(), bleiben + 1);
            QCOMPARE(f.LstMails->count(), 5);
        }
    }

    // Deleting every file never reaches beyond a mail folder: should the installation folder
    // itself ever be the current folder, its files stay.
    void alleLoeschenNurImMailordner()
    {
        Fenster t;
        Form1& f = *t.f;
        f.OrdnerSetzen(t.inst.werte.AppPfad);
        f.ablage.AlleMarkiert = true;
        t.sp.antworten.enqueue(QMessageBox::Yes);
        f.MDLöscheMail_Click();
        QVERIFY(QFile::exists(t.inst.werte.MailMkd));
        QVERIFY(QFile::exists(t.inst.pfad("ansi.tbl")));
    }

    // Left arrow shows the folder list; Escape in the list ends the program.
    void linksUndEscape()
    {
        Fenster t;
        Form1& f = *t.f;
        t.zeileTaste(1, Qt::Key_Left);
        QVERIFY(f.Dir1->isVisible());
        QVERIFY(!f.LstMails->isVisible());
        QVERIFY(!f.LblStatus->isVisible());

        Fenster t2;
        t2.taste(t2.f->LstMails, Qt::Key_Escape);
        QTRY_VERIFY(!t2.f->isVisible());
    }

    // Enter on a line of the attachments folder opens the file through the platform and
    // leaves the view as it was.
    void anlagenordner()
    {
        Fenster t(QStringList{});
        Form1& f = *t.f;
        t.inst.anlegen("anlagen/rechnung.pdf", "%PDF");
        f.OrdnerOeffnen(t.inst.werte.AnlagenPfad);
        f.LstMails->setFocus();
        t.zeileTaste(0, Qt::Key_Return);
        const auto offen = t.sp.von("Oeffnen");
        QCOMPARE(offen.size(), 1);
        QCOMPARE(QUrl(offen[0].text).toLocalFile(), t.inst.werte.AnlagenPfad + "rechnung.pdf");
        QVERIFY(f.LstMails->isVisible());
        QVERIFY(!f.TxtKoerper->isVisible());
    }

    // Taking the focus, the list removes the attachment copies the program opened, and only them.
    void kopienEntfernen()
    {
        Fenster t;
        Form1& f = *t.f;
        t.inst.anlegen("a.pdf", "Kopie");
        t.inst.anlegen("b.txt", "fremde Datei gleichen Namens");
        f.ablage.GeoeffneteAnlagen << t.inst.pfad("a.pdf");
        f.LstAttachments->addItems({"a.pdf (1,50 KB)", "b.txt (1,00 KB)"});
        f.TxtKoerper->show();
        f.TxtKoerper->setFocus();
        QTRY_VERIFY(f.TxtKoerper->hasFocus());
        f.LstMails->show();
        f.LstMails->setFocus();
        QTRY_VERIFY(!QFile::exists(t.inst.pfad("a.pdf")));
        QVERIFY(QFile::exists(t.inst.pfad("b.txt")));
        QVERIFY(QFile::exists(t.inst.pfad("mail.mkd")));
        QVERIFY(f.ablage.GeoeffneteAnlagen.isEmpty());
    }

    // The menu while the list has the focus; the first line's attachment mark does not enable
    // "Anla&gen speichern" on a mere selection, a later line's does.
    void menueUndAnlagenmarke()
    {
        Fenster t;
        Form1& f = *t.f;
        QVERIFY(f.MDLöscheMail->isEnabled());
        QVERIFY(f.MDErstelleRegel->isEnabled());
        QVERIFY(f.MDNeueMail->isEnabled());
        QVERIFY(!f.MDInfos->isEnabled());
        QVERIFY(!f.MDMailBeantworten->isEnabled());
        QVERIFY(!f.MDSendeMail->isEnabled());
        QVERIFY(!f.MDOrdnerErstellen->isEnabled());
        t.zeile(2);
        QVERIFY(f.LstMails->zeile(2).contains(QString("\u0001Anlagen")));
        QVERIFY(f.MDAnlagenSpeichern->isEnabled());
        t.zeile(1);
        QVERIFY(!f.MDAnlagenSpeichern->isEnabled());

        Fenster t0({fixtureMails[2]});
        t0.zeile(0);
        QVERIFY(!t0.f->MDAnlagenSpeichern->isEnabled());
        t0.taste(t0.f->LstMails, Qt::Key_Return);
        QTRY_VERIFY(t0.f->TxtKoerper->hasFocus());
        QVERIFY(t0.f->MDAnlagenSpeichern->isEnabled());
    }

    // Header information: I (and Ctrl+I) in an opened mail; Escape puts the text back, a second
    // Escape leaves the mail.
    void kopfinformation()
    {
        Fenster t;
        Form1& f = *t.f;
        t.zeileTaste(3, Qt::Key_Return);
        QTRY_VERIFY(f.TxtKoerper->hasFocus());
        t.taste(f.TxtKoerper, Qt::Key_I);
        QVERIFY(f.TxtText(5).startsWith("Informationen zum Mailkopf\n"));
        QVERIFY(f.TxtText(5).contains("Disposition-Notification-To"));
        t.taste(f.TxtKoerper, Qt::Key_Escape);
        QCOMPARE(f.TxtText(5).trimmed(), QString("Bitte lesen."));
        QVERIFY(f.TxtKoerper->isVisible());
        t.taste(f.TxtKoerper, Qt::Key_I, Qt::ControlModifier);
        QVERIFY(f.TxtText(5).startsWith("Informationen zum Mailkopf"));
        t.taste(f.TxtKoerper, Qt::Key_Escape);
        t.taste(f.TxtKoerper, Qt::Key_Escape);
        QTRY_VERIFY(f.LstMails->hasFocus());
        QVERIFY(!f.TxtKoerper->isVisible());
        QCOMPARE(f.LstMails->currentRow(), 3);
    }

    // Saving the shown mail as text: the header block, the body, CR LF; the failure message.
    void speichernUnter()
    {
        Fenster t;
        Form1& f = *t.f;
        t.zeileTaste(3, Qt::Key_Return);
        QTRY_VERIFY(f.TxtKoerper->hasFocus());
        f.schreiben.KopfBlock = "Von: x\r\n\r\n";  // recorded by the opening once replies exist
        const QString ziel = t.inst.pfad("gespeichert.txt");
        t.sp.eingaben.enqueue(ziel);
        t.taste(f.TxtKoerper, Qt::Key_U, Qt::ControlModifier);
        QCOMPARE(t.sp.von("Eingabe").size(), 1);
        QCOMPARE(t.sp.von("Eingabe")[0].text, QString("Mail speichern unter?"));
        const QByteArray inhalt = t.inst.lesen("gespeichert.txt");
        QVERIFY(inhalt.startsWith("Von: x\r\n\r\nBitte lesen."));
        QVERIFY(inhalt.endsWith("\r\n"));
        QVERIFY(!QByteArray(inhalt).replace("\r\n", "").contains('\n'));  // every line ends in CR LF
        QCOMPARE(t.sp.meldungen(), QStringList{"Mail wurde gespeichert!"});

        t.sp.leeren();
        t.sp.eingaben.enqueue(t.inst.pfad("fehlt/x.txt"));
        t.sp.eingaben.enqueue(QString());
        t.taste(f.TxtKoerper, Qt::Key_U, Qt::ControlModifier);
        t.taste(f.TxtKoerper, Qt::Key_U, Qt::ControlModifier);
        const QString fehler = QString::fromUtf8("Fehler beim Speichern der Datei.\r\n"
                                                 "Unzulässiger Dateiname oder unbekannter Speicherort!");
        QCOMPARE(t.sp.meldungen(), (QStringList{fehler, fehler}));
        t.sp.leeren();
        t.taste(f.TxtKoerper, Qt::Key_U, Qt::ControlModifier);  // cancelled: nothing more
        QCOMPARE(t.sp.meldungen(), QStringList{});
    }
};

QTEST_MAIN(TestLesen)
#include "test_lesen.moc"

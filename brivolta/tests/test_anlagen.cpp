// Attachment commands: names reduced to plain file names, opening one attachment as a copy that
// the message list removes again, saving all into the attachments folder; attachments named
// to reach outside or to hit the installation's own files.
#include "anlagen.h"
#include "hauptfenster.h"
#include "hilfefenster.h"

#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

const QString ZweiAnlagen = QStringLiteral("20100417_180751_1.eml");
const QString BoeseNamen = QStringLiteral("20100418_090000.eml");
// Subject, sender and attachment name each split into base64 words that end in "=" padding.
const QString AufgefuellteWoerter = QStringLiteral("20250601_100000_1.eml");

// Every file below a folder, relative to it, with its content.
QMap<QString, QByteArray> Inhalt(const QString& ordner)
{
    QMap<QString, QByteArray> r;
    QDirIterator it(ordner, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        r.insert(QDir(ordner).relativeFilePath(p), dateiBytes(p));
    }
    return r;
}

// The main window with one mail of the fixtures opened from the inbox's list.
struct Lesefenster : Hauptfenster<> {
    explicit Lesefenster(const QString& mail)
    {
        ablegen(QStringLiteral("anlagen"), {mail}, inst.werte.PosteingangPfad);
        oeffnen(inst.werte.PosteingangPfad, mail);
    }
    void taste(int code)
    {
        f->LstAttachments_KeyPress(code);
    }
    QString kopien() const { return AnlagenKopienOrdner(inst.werte.AppPfad); }
};

}  // namespace

class TestAnlagen : public QObject {
    Q_OBJECT
private slots:
    void anlagenname_data()
    {
        QTest::addColumn<QString>("eintrag");
        QTest::addColumn<QString>("name");
        QTest::newRow("einfach") << "a.pdf (1.50 KB)" << "a.pdf";
        QTest::newRow("Klammer im Namen") << "Bild (2).jpg (0.00 KB)" << "Bild (2).jpg";
        QTest::newRow("ohne Klammer") << "a.pdf" << "";
    }
    void anlagenname()
    {
        QFETCH(QString, eintrag);
        QFETCH(QString, name);
        QCOMPARE(AnlagennameAusEintrag(eintrag), name);
    }

    void sichererName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sicher");
        QTest::newRow("einfach") << "Rechnung März.pdf" << "Rechnung März.pdf";
        QTest::newRow("nach oben") << "../../x" << "x";
        QTest::newRow("absolut") << "/etc/passwd" << "passwd";
        QTest::newRow("Rückstriche") << "..\\..\\win.ini" << "win.ini";
        QTest::newRow("versteckt") << ".hidden" << "hidden";
        QTest::newRow("nur Punkte") << "..." << "Anlage";
        QTest::newRow("leer") << "" << "Anlage";
        QTest::newRow("Ordner am Ende") << "a/" << "Anlage";
        QTest::newRow("Steuerzeichen") << "a\r\nb\x01.txt" << "ab.txt";
        QTest::newRow("Leerzeichen") << "  . a.txt  " << "a.txt";
        QTest::newRow("lang") << QString(300, QChar(u'ä')) + ".pdf" << QString(98, QChar(u'ä')) + ".pdf";
    }
    void sichererName()
    {
        QFETCH(QString, name);
        QFETCH(QString, sicher);
        QCOMPARE(SichererDateiname(name), sicher);
    }

    // A name that a file, a folder or even a dangling link has gets a number.
    void freierPfad()
    {
        QTemporaryDir d;
        const QString o = d.path() + "/";
        QCOMPARE(FreierAnlagenpfad(o, "a.pdf"), o + "a.pdf");
        QFile(o + "a.pdf").open(QIODevice::WriteOnly);
        QDir().mkdir(o + "a_2.pdf");
        QFile::link(o + "fehlt", o + "a_3.pdf");
        QCOMPARE(FreierAnlagenpfad(o, "a.pdf"), o + "a_4.pdf");
        QFile::link(o + "fehlt", o + "ohne");
        QCOMPARE(FreierAnlagenpfad(o, "ohne"), o + "ohne_2");
    }

    // Enter on an attachment that is no text writes it and opens it; the message list taking
    // the focus removes that copy, and only it.
    void oeffnen()
    {
        Lesefenster l(ZweiAnlagen);
        QCOMPARE(l.f->LstAttachments->count(), 2);
        l.f->LstAttachments_GotFocus();
        QCOMPARE(l.f->LstAttachments->currentRow(), 0);
        l.taste(13);
        const QString kopie = l.kopien() + "a.pdf";
        QCOMPARE(Inhalt(l.kopien()), (QMap<QString, QByteArray>{{"a.pdf", "%PDF-1.4 Inhalt A\n"}}));
        QCOMPARE(l.sp.von("Oeffnen").size(), 1);
        QCOMPARE(l.sp.von("Oeffnen")[0].text, QUrl::fromLocalFile(kopie).toString());

        // Again, and by double click: a copy of its own, the first stays as it is.
        l.f->LstAttachments_DblClick();
        QCOMPARE(l.sp.von("Oeffnen").size(), 2);
        QCOMPARE(l.sp.von("Oeffnen")[1].text, QUrl::fromLocalFile(l.kopien() + "a_2.pdf").toString());
        l.inst.anlegen(".anlagenkopien/fremd.txt", "bleibt");

        l.f->LstMails_GotFocus();
        QCOMPARE(Inhalt(l.kopien()), (QMap<QString, QByteArray>{{"fremd.txt", "bleibt"}}));
        QVERIFY(l.sp.meldungen().isEmpty());
    }

    // With the keys, in the shown window: Enter on the first attachment opens its copy, Escape
    // goes back to the message list, which removes the copy as it takes the focus.
    void tastenRundgang()
    {
        Lesefenster l(ZweiAnlagen);
        l.zeigen();
        l.oeffnen(l.inst.werte.PosteingangPfad, ZweiAnlagen);
        QTRY_VERIFY(l.f->LstAttachments->isVisible());
        QVERIFY(l.f->MDAnlagenSpeichern->isEnabled());
        l.f->LstAttachments->setFocus();
        QTRY_VERIFY(l.f->LstAttachments->hasFocus());
        QCOMPARE(l.f->LstAttachments->currentRow(), 0);
        QTest::keyClick(l.f->LstAttachments, Qt::Key_Return);
        QVERIFY(QFile::exists(l.kopien() + "a.pdf"));
        QCOMPARE(l.sp.von("Oeffnen").size(), 1);
        QTest::keyClick(l.f->LstAttachments, Qt::Key_Escape);
        QTRY_VERIFY(l.f->LstMails->hasFocus());
        QVERIFY(!QFile::exists(l.kopien() + "a.pdf"));
        QVERIFY(l.f->isVisible());
    }

    // Words after a padded base64 word are not lost: the list, the opened mail, the saved
    // attachment and a reply show every word.
    void aufgefuellteWoerter()
    {
        Lesefenster l(AufgefuellteWoerter);
        const QString betreff = QStringLiteral("Frohe Wünsche für das neue Jahr");
        const int zeile = int(l.f->ablage.Dateinamen.indexOf(AufgefuellteWoerter));
        QCOMPARE(l.f->LstMails->zeile(zeile), "01.06.  Jürgen Müller \u0001Anlagen   " + betreff);
        QCOMPARE(l.f->LstVon->item(0)->text(), QString("Jürgen Müller <juergen@example.de>"));
        QCOMPARE(l.f->TxtText(4), betreff);
        QCOMPARE(l.f->LstAttachments->count(), 1);
        QVERIFY2(l.f->LstAttachments->item(0)->text().startsWith("Änderungen.pdf ("),
                 qPrintable(l.f->LstAttachments->item(0)->text()));

        l.f->MDAnlagenSpeichern_Click();
        QCOMPARE(Inhalt(l.inst.werte.AnlagenPfad), (QMap<QString, QByteArray>{{"Änderungen.pdf", "%PDF-1.4 Aenderungen\n"}}));
        QCOMPARE(l.sp.meldungen(), QStringList{"Folgende Anlagen wurden gespeichert:\r\nÄnderungen.pdf\r\n"});

        l.f->MDMailBeantworten_Click();
        QCOMPARE(l.f->TxtText(4), betreff);
        QVERIFY2(l.f->TxtText(5).contains("Von: Jürgen Müller <juergen@example.de>"), qPrintable(l.f->TxtText(5)));
        QVERIFY2(l.f->TxtText(5).contains("Anlagen: Änderungen.pdf;"), qPrintable(l.f->TxtText(5)));
    }

    // Which attachments brivolta reads itself, and in which code.
    void alsText_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("daten");
        QTest::addColumn<QString>("text");  // "-": to the desktop
        QTest::newRow("text/plain UTF-8") << "text/plain" << "a.txt" << QByteArray("Grüße\r\n") << "Grüße\r\n";
        QTest::newRow("text/plain Windows-1252") << "text/plain" << "a" << QByteArray("Gr\xfc\xdf" "e \x80") << "Grüße €";
        QTest::newRow("text/csv") << "text/csv" << "a.csv" << QByteArray("a;b\n1;2\n") << "a;b\n1;2\n";
        QTest::newRow("text/plain mit NUL") << "text/plain" << "a.txt" << QByteArray("a\0b", 3) << "-";
        QTest::newRow("text/html") << "text/html" << "a.html" << QByteArray("<p>x</p>") << "-";
        QTest::newRow("Bild") << "image/png" << "a.png" << QByteArray("PNG") << "-";
        QTest::newRow("unbestimmt, Name .txt") << "application/octet-stream" << "b.txt" << QByteArray("Inhalt B\n") << "Inhalt B\n";
        QTest::newRow("unbestimmt, Name .pdf") << "application/octet-stream" << "a.pdf" << QByteArray("%PDF-1.4\n") << "-";
        QTest::newRow("unbekannt UTF-8") << "application/octet-stream" << "liesmich" << QByteArray("Straße\tx\f") << "Straße\tx\f";
        QTest::newRow("unbekannt Windows-1252") << "" << "liesmich" << QByteArray("Stra\xdf" "e") << "Straße";
        QTest::newRow("unbekannt, undefiniertes Byte") << "" << "daten" << QByteArray("a\x81") << "-";
        QTest::newRow("unbekannt, Steuerzeichen") << "" << "daten" << QByteArray("a\x01b") << "-";
        QTest::newRow("unbekannt, leer") << "" << "leer" << QByteArray() << "";
    }
    void alsText()
    {
        QFETCH(QString, typ);
        QFETCH(QString, name);
        QFETCH(QByteArray, daten);
        QFETCH(QString, text);
        const auto ergebnis = AnlageAlsText(typ, name, daten);
        QCOMPARE(ergebnis.has_value(), text != "-");
        if (ergebnis)
            QCOMPARE(*ergebnis, text);
    }

    // Enter on a text attachment shows it read-only in a window named by its file name; nothing
    // is written or handed to the desktop; Escape returns to the attachment list.
    void textLesen()
    {
        Lesefenster l(ZweiAnlagen);
        l.zeigen();
        l.oeffnen(l.inst.werte.PosteingangPfad, ZweiAnlagen);
        QTRY_VERIFY(l.f->LstAttachments->isVisible());
        l.f->LstAttachments->setFocus();
        QTRY_VERIFY(l.f->LstAttachments->hasFocus());
        QTest::keyClick(l.f->LstAttachments, Qt::Key_Down);
        QString titel, text;
        bool nurLesbar = false, gesehen = false;
        // once the window is open (the command lets pending events run before it shows it)
        QTimer warten;
        warten.setInterval(10);
        QObject::connect(&warten, &QTimer::timeout, [&] {
            auto* fenster = qobject_cast<Textfenster*>(QApplication::activeModalWidget());
            if (!fenster)
                return;
            warten.stop();
            gesehen = true;
            titel = fenster->windowTitle();
            text = fenster->Text->toPlainText();
            nurLesbar = fenster->Text->isReadOnly() && fenster->focusWidget() == fenster->Text;
            QTest::keyClick(fenster->Text, Qt::Key_Escape);
        });
        warten.start();
        QTest::keyClick(l.f->LstAttachments, Qt::Key_Return);
        QVERIFY(gesehen);
        QCOMPARE(titel, QString("b.txt"));
        QCOMPARE(text, QString("Inhalt B\n"));
        QVERIFY(nurLesbar);
        QVERIFY(l.sp.von("Oeffnen").isEmpty());
        QVERIFY(!QFileInfo::exists(l.kopien() + "b.txt"));
        QCOMPARE(l.f->focusWidget(), l.f->LstAttachments);  // where the focus returns
        QCOMPARE(l.f->LstAttachments->currentRow(), 1);
    }

    // Escape leaves the mail for the message list.
    void escape()
    {
        Lesefenster l(ZweiAnlagen);
        l.f->show();
        l.f->LstMails->hide();
        l.f->LstAttachments->show();
        l.taste(27);
        QVERIFY(!l.f->LstMails->isHidden());
        QVERIFY(!l.f->LblStatus->isHidden());
        QVERIFY(l.f->LstAttachments->isHidden());
    }

    // Saving all writes both and names both; a second time the files get names of their own.
    void alleSpeichern()
    {
        Lesefenster l(ZweiAnlagen);
        l.f->MDAnlagenSpeichern_Click();
        const QString anlagen = l.inst.werte.AnlagenPfad;
        QCOMPARE(Inhalt(anlagen),
                 (QMap<QString, QByteArray>{{"a.pdf", "%PDF-1.4 Inhalt A\n"}, {"b.txt", "Inhalt B\n"}}));
        QCOMPARE(l.sp.meldungen(), QStringList{"Folgende Anlagen wurden gespeichert:\r\na.pdf\r\nb.txt\r\n"});
        QCOMPARE(l.sp.von("Meldung")[0].titel, QString("Information"));
        QVERIFY(l.f->CmdMoment->isHidden());
        QCOMPARE(l.f->CmdMoment->text(), QString("Anlagen werden gespeichert..."));
        const QString warten = l.inst.pfad("warten.mp3");
        QStringList medien;
        for (const auto& a : l.sp.von("Medien"))
            medien << a.text;
        QCOMPARE(medien, QStringList({"open " + warten, "play " + warten, "close " + warten}));

        l.sp.leeren();
        l.inst.anlegen("anlagen/a.pdf", "eigene Datei");
        l.f->MDAnlagenSpeichern_Click();
        QCOMPARE(l.sp.meldungen(), QStringList{"Folgende Anlagen wurden gespeichert:\r\na_2.pdf\r\nb_2.txt\r\n"});
        QCOMPARE(l.inst.lesen("anlagen/a.pdf"), QByteArray("eigene Datei"));
        QCOMPARE(Inhalt(anlagen).size(), 4);
    }

    // Names from outside, as the mail gives them and as raw list entries: every file lands in the
    // attachments folder or the copy folder, and no file that was there changes.
    void boeseNamen()
    {
        Lesefenster l(BoeseNamen);
        QCOMPARE(l.f->LstAttachments->count(), 4);
        const QString wurzel = QFileInfo(l.inst.werte.AppPfad).dir().absolutePath();  // above the installation
        const QByteArray konto = l.inst.lesen("mail.mkd");
        l.inst.anlegen("anlagen/passwd", "vorher");

        const auto vorher = Inhalt(l.inst.werte.AppPfad);
        for (int runde = 0; runde < 2; ++runde) {
            if (runde == 1) {
                // the list entries themselves as a mail could name them
                const QStringList roh = {"../../x (0.01 KB)", "/etc/passwd (0.01 KB)", "mail.mkd (0.01 KB)",
                                         ".hidden (0.01 KB)"};
                for (int i = 0; i < 4; ++i)
                    l.f->LstAttachments->item(i)->setText(roh[i]);
            }
            for (int i = 0; i < 4; ++i) {
                l.f->LstAttachments->setCurrentRow(i);
                l.taste(13);
            }
            // the rendering is repeated by saving: the raw entries are used for opening only
            l.f->MDAnlagenSpeichern_Click();
        }

        QCOMPARE(l.inst.lesen("mail.mkd"), konto);
        QCOMPARE(l.inst.lesen("anlagen/passwd"), QByteArray("vorher"));
        const auto nachher = Inhalt(l.inst.werte.AppPfad);
        for (auto it = vorher.cbegin(); it != vorher.cend(); ++it)
            QCOMPARE(nachher.value(it.key()), it.value());
        for (const QString& neu : nachher.keys()) {
            if (vorher.contains(neu))
                continue;
            QVERIFY2(neu.startsWith("anlagen/") || neu.startsWith(".anlagenkopien/"), qPrintable(neu));
            QVERIFY2(!QFileInfo(neu).fileName().startsWith('.'), qPrintable(neu));
        }
        QVERIFY(!QFileInfo::exists(wurzel + "/x"));
        QVERIFY(!QFileInfo::exists(l.inst.pfad("x")));
        QCOMPARE(l.sp.von("Oeffnen").size(), 8);
        QVERIFY(!l.f->ablage.GeoeffneteAnlagen.isEmpty());

        // Removing the opened copies leaves the account and every other file alone.
        l.f->LstMails_GotFocus();
        QCOMPARE(l.inst.lesen("mail.mkd"), konto);
        QVERIFY(QDir(l.kopien()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QCOMPARE(Inhalt(l.inst.werte.AnlagenPfad).size(), 9);
    }
};

QTEST_MAIN(TestAnlagen)
#include "test_anlagen.moc"

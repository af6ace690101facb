// Drafts and attachments of a mail being written: the draft question on Escape, the draft
// file line by line, reopening a draft from the drafts folder, inserting attachments.
#include "schreibfenster.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace schreibtest;

namespace {
const QString entwurfName = QStringLiteral("20261212_103000.eml");  // written at the scripted time
}  // namespace

class TestEntwurf : public QObject {
    Q_OBJECT
private slots:
    // Escape in the body, Ja: the draft file exactly as written, the list shown again; the
    // question is asked once only.
    void escapeJa()
    {
        Schreibfenster t;
        Form1& f = *t.f;
        t.neueMail({.an = "  Max Muster <max@example.de>; eva@example.de ",
                    .cc = "cc@example.de",
                    .betreff = " Grüße aus Köln",
                    .text = "Zeile 1\nZeile 2\n\nZeile 4"});
        f.TxtKoerper->setFocus();
        t.verlassen(QMessageBox::Yes);

        QCOMPARE(t.sp.meldungen(), QStringList{entwurfFrage});
        QCOMPARE(t.sp.von("Frage").first().titel, QString("Abfrage"));
        QCOMPARE(dateien(t.inst.werte.EntwuerfePfad), QStringList{entwurfName});
        QCOMPARE(dateiBytes(t.inst.werte.EntwuerfePfad + entwurfName),
                 QByteArray("Entwurf der Mail\r\n"
                            "From: Max Muster <max@example.de>; eva@example.de\r\n"
                            "To: Max Muster <max@example.de>; eva@example.de\r\n"
                            "Subject:  Grüße aus Köln\r\n"
                            "\r\n\r\n\r\n"
                            "Zeile 1\r\nZeile 2\r\n\r\nZeile 4\r\n"));
        QVERIFY(!f.Schreibzustand());
        QVERIFY(!f.schreiben.NeueMailOffen);
        QTRY_VERIFY(f.LstMails->hasFocus());

        // leaving again (here from the sender list) asks nothing
        t.sp.leeren();
        f.LstVon->show();
        int taste = 27;
        f.LstVon_KeyPress(taste);
        QVERIFY(t.sp.aufrufe().isEmpty());
    }

    // Nein writes nothing; the mail is left all the same.
    void escapeNein()
    {
        Schreibfenster t;
        Form1& f = *t.f;
        t.neueMail({.an = "max@example.de"});
        t.verlassen(QMessageBox::No, f.TxtZeile[1]);
        QCOMPARE(t.sp.meldungen(), QStringList{entwurfFrage});
        QVERIFY(dateien(t.inst.werte.EntwuerfePfad).isEmpty());
        QVERIFY(!f.Schreibzustand());
    }

    // An unchanged new mail still asks; two drafts of the same second get distinct names.
    void leereEntwuerfeSelbeSekunde()
    {
        Schreibfenster t;
        Form1& f = *t.f;
        for (int i = 0; i < 2; ++i) {
            t.neueMail();
            f.ChkPriority->setFocus();
            t.verlassen(QMessageBox::Yes, f.ChkPriority);
        }
        QCOMPARE(t.sp.meldungen(), QStringList({entwurfFrage, entwurfFrage}));
        QCOMPARE(dateien(t.inst.werte.EntwuerfePfad), QStringList({entwurfName, "20261212_103000_2.eml"}));
        for (const QString& d : dateien(t.inst.werte.EntwuerfePfad))
            QCOMPARE(dateiBytes(t.inst.werte.EntwuerfePfad + d),
                     QByteArray("Entwurf der Mail\r\nFrom: \r\nTo: \r\nSubject: \r\n\r\n\r\n\r\n\r\n"));
    }

    // A draft that cannot be written is reported; nothing else is harmed.
    void entwurfNichtSchreibbar()
    {
        Schreibfenster t;
        Form1& f = *t.f;
        QDir().rmdir(t.inst.werte.EntwuerfePfad);
        t.inst.anlegen(QStringLiteral("Entwürfe"), "kein Ordner");
        t.neueMail();
        t.verlassen(QMessageBox::Yes);
        QCOMPARE(t.sp.meldungen().size(), 2);
        QVERIFY(t.sp.meldungen().at(1).startsWith("Der Entwurf konnte nicht gespeichert werden!"));
        QCOMPARE(t.inst.lesen(QStringLiteral("Entwürfe")), QByteArray("kein Ordner"));
    }

    // Reopening a draft from the drafts folder: To with the bare addresses, the subject, the
    // body with one empty line in front and marked as the account says; the file is gone.
    // Leaving it again with Ja writes a new draft.
    void wiederOeffnen_data()
    {
        QTest::addColumn<QString>("markieren");
        QTest::addColumn<QStringList>("koerper");
        QTest::newRow("markiert") << "ja" << QStringList{"", "> Zeile 1", ">> Zitat", "> ", "> Grüße", "> "};
        QTest::newRow("nicht markiert") << "nein" << QStringList{"", "Zeile 1", "> Zitat", "", "Grüße", ""};
    }
    void wiederOeffnen()
    {
        QFETCH(QString, markieren);
        QFETCH(QStringList, koerper);
        QStringList konto = Testinstallation::StandardKonto();
        konto[Konto::OriginalMarkieren] = markieren;
        Schreibfenster t(konto);
        Form1& f = *t.f;
        t.neueMail({.an = "Max Muster <max@example.de>", .betreff = "Grüße aus Köln", .text = "Zeile 1\n> Zitat\n\nGrüße"});
        t.verlassen(QMessageBox::Yes);
        QCOMPARE(dateien(t.inst.werte.EntwuerfePfad), QStringList{entwurfName});

        t.sp.leeren();
        t.oeffnen(t.inst.werte.EntwuerfePfad, entwurfName);
        QVERIFY(f.Schreibzustand());
        QVERIFY(f.schreiben.NeueMailOffen);
        QVERIFY(dateien(t.inst.werte.EntwuerfePfad).isEmpty());
        QCOMPARE(f.TxtText(1), QString("max@example.de "));
        QCOMPARE(f.TxtText(4), QString("Grüße aus Köln"));
        QCOMPARE(t.koerperZeilen(), koerper);
        QTRY_VERIFY(f.TxtKoerper->hasFocus());
        QVERIFY(t.sp.aufrufe().isEmpty());

        t.verlassen(QMessageBox::Yes);
        QCOMPARE(dateien(t.inst.werte.EntwuerfePfad), QStringList{entwurfName});
        QVERIFY(dateiBytes(t.inst.werte.EntwuerfePfad + entwurfName)
                    .startsWith("Entwurf der Mail\r\nFrom: max@example.de\r\nTo: max@example.de\r\n"));
    }

    // Ctrl+E while writing: a file that exists is appended as typed (also twice, also with a
    // relative name); a missing name and a cancelled input are refused.
    void anlageEinfuegen()
    {
        QTemporaryDir ordner;
        const QString datei = ordner.filePath("bild.jpg");
        QFile(datei).open(QIODevice::WriteOnly);
        QFile(ordner.filePath("relativ.txt")).open(QIODevice::WriteOnly);
        const QString vorher = QDir::currentPath();
        QDir::setCurrent(ordner.path());

        Schreibfenster t;
        Form1& f = *t.f;
        t.neueMail();
        QVERIFY(f.MDFügeAnlageBei->isEnabled());
        f.TxtSetzen(5, "Text");
        t.sp.eingaben << datei << datei << QString("relativ.txt") << ordner.filePath("fehlt.txt") << std::nullopt;
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(f.TxtKoerper, Qt::Key_E, Qt::ControlModifier);
        QDir::setCurrent(vorher);

        const QList<Aufruf> eingaben = t.sp.von("Eingabe");
        QCOMPARE(eingaben.size(), 5);
        QCOMPARE(eingaben[0].text, QString("Name der einzufügenden Datei?"));
        QCOMPARE(eingaben[0].titel, programmTitel());
        QCOMPARE(eingaben[0].argumente, QStringList{QString()});
        QCOMPARE(t.sp.von("Meldung").size(), 5);
        QStringList texte;
        for (const Aufruf& a : t.sp.von("Meldung"))
            texte << a.text;
        QCOMPARE(texte, QStringList({"Anlage wurde eingefügt!", "Anlage wurde eingefügt!", "Anlage wurde eingefügt!",
                                     "Die Datei " + ordner.filePath("fehlt.txt") + " existiert nicht!",
                                     "Die Datei  existiert nicht!"}));
        QCOMPARE(listenTexte(f.LstAttachments), QStringList({datei, datei, "relativ.txt"}));
        QVERIFY(f.LstAttachments->isVisible());
        QVERIFY(f.LblAnlagen->isVisible());
        QCOMPARE(f.TxtText(5), QString("Text"));  // Ctrl+E typed nothing
        QVERIFY(f.windowTitle().isEmpty());
        QVERIFY(f.Timer1Msg->isActive());

        // the next preparation empties the list (the mail written so far is kept in a file of its
        // own); the message list switches the command off
        t.neueMail();
        QCOMPARE(t.sp.meldungen().size(), 6);
        QVERIFY(t.sp.meldungen().last().startsWith("Die zuvor geschriebene Mail wurde weder gesendet noch als Entwurf "
                                                   "gespeichert.\r\nSie bleibt in der Datei "));
        QCOMPARE(f.LstAttachments->count(), 0);
        QVERIFY(!f.LstAttachments->isVisible());
        f.LstMails->show();
        f.LstMails->setFocus();
        QTRY_VERIFY(!f.MDFügeAnlageBei->isEnabled());
    }
};

QTEST_MAIN(TestEntwurf)
#include "test_entwurf.moc"

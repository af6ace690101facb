// brivolta's start: system files, Hauptkonto, abrufer, the main window and the end.
#include "brivoltastart.h"
#include "form1.h"
#include "konto.h"
#include "skriptplattform.h"
#include "testinstallation.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QLabel>
#include <QListWidget>
#include <QtTest>

// Checks what BrivoltaStart::Laden does on an installation built by Testinstallation, with
// SkriptPlattform recording each message and program start instead of showing or running it. Each
// case creates its own installation and platform before the BrivoltaStart, then compares the
// recorded calls, the files left behind and the state the main window starts with. Failing starts
// are checked for their single message and for the program they run next; successful ones are
// checked through the hauptfensterZeigen callback and the beendet signal. The file menu of Form1
// is checked on a window built without Laden.
class TestStart : public QObject {
    Q_OBJECT
private slots:
    // Each row lists the system files to delete and the one file the message must name, so rows
    // with two missing files fix which file is checked first: with kontoset and kontrollton.wav
    // both gone, only kontrollton.wav is reported.
    void systemdateien_data()
    {
        QTest::addColumn<QStringList>("fehlend");
        QTest::addColumn<QString>("genannt");  // "@" stands for the installation folder
        // With warten.mp3 and html.tbl both gone, only warten.mp3 is named, with the full
        // installation path, while html.tbl alone is named without a path.
        QTest::newRow("warten und html: nur warten, voller Pfad") << QStringList{"warten.mp3", "html.tbl"}
                                                                   << "@warten.mp3";
        QTest::newRow("kontrollton zuerst") << QStringList{"kontoset", "kontrollton.wav"} << "@kontrollton.wav";
        // The file is deleted as ansi.tbl, but the message spells it Ansi.tbl.
        QTest::newRow("ansi mit großem A") << QStringList{"ansi.tbl"} << "Ansi.tbl";
        QTest::newRow("html") << QStringList{"html.tbl", "abrufer"} << "html.tbl";
        QTest::newRow("abrufer") << QStringList{"abrufer"} << "abrufer";
        QTest::newRow("kontoset voller Pfad") << QStringList{"kontoset"} << "@kontoset";
    }
    void systemdateien()
    {
        QFETCH(QStringList, fehlend);
        QFETCH(QString, genannt);
        Testinstallation inst;
        for (const QString& f : fehlend)
            QFile::remove(inst.pfad(f));
        // Replacing "@" turns "@warten.mp3" into AppPfad followed by warten.mp3, the same full
        // path that the message carries.
        genannt.replace("@", inst.werte.AppPfad);
        SkriptPlattform sp;
        // Sets the title that the first recorded message box must carry.
        programmTitelSetzen("brivolta");
        BrivoltaStart start(inst.werte);
        // Laden fails before it starts any program or creates any folder: no Start call is
        // recorded and Posteingang does not exist.
        QVERIFY(!start.Laden());
        QCOMPARE(sp.meldungen(), QStringList{"Die Systemdatei " + genannt +
                                             " fehlt!\r\nEinProgrammstart von Brivolta ist daher leider nicht möglich!"});
        QCOMPARE(sp.aufrufe()[0].titel, QString("brivolta"));
        QVERIFY(sp.von("Start").isEmpty());
        QVERIFY(!QDir(inst.pfad("Posteingang")).exists());  // nothing created yet
    }

    void ohneHauptkonto()
    {
        // With this installation Laden asks for the mail data once and then starts kontoset
        // visibly, exactly once.
        Testinstallation inst(false);
        SkriptPlattform sp;
        BrivoltaStart start(inst.werte);
        QVERIFY(!start.Laden());
        QCOMPARE(sp.meldungen(), QStringList{"Bevor Sie mit Brivolta arbeiten können, müssen Sie zuerst \r\n"
                                             "Ihre Maildaten angeben. Drücken Sie ENTER um Fortzufahren!"});
        const auto starts = sp.von("Start");
        QCOMPARE(starts.size(), 1);
        QCOMPARE(starts[0].text, inst.pfad("kontoset"));
        QVERIFY(starts[0].sichtbar);
    }

    void unvollstaendigesHauptkonto()
    {
        Testinstallation inst;
        // The first twelve values of the standard account, with the sixth emptied, make Laden
        // report an error in Mail.mkd and start kontoset once.
        QStringList zwoelf = Testinstallation::StandardKonto().mid(0, 12);
        zwoelf[5] = "";  // the first empty value is reported once, however many follow
        inst.kontoSchreiben(zwoelf);
        SkriptPlattform sp;
        BrivoltaStart start(inst.werte);
        QVERIFY(!start.Laden());
        QCOMPARE(sp.meldungen(), QStringList{"Fehler in der Kontendatei Mail.mkd\r\n"
                                             "drücken Sie Enter, um die Einstellungen vorzunehmen!"});
        QCOMPARE(sp.von("Start").size(), 1);
        QCOMPARE(sp.von("Start")[0].text, inst.pfad("kontoset"));
        QCOMPARE(inst.lesen("mail.mkd").count("\r\n"), 19);
        // The five mail folders exist even though the account check failed.
        for (const char* o : {"anlagen", "Entwürfe", "Gelöschte Mails", "Posteingang", "Gesendete Mails"})
            QVERIFY2(QDir(inst.pfad(QString::fromUtf8(o))).exists(), o);
    }

    void startOhneAutomatik()
    {
        Testinstallation inst;
        SkriptPlattform sp;
        // What a killed program left while writing goes; a write of a living program stays.
        const QString lebend = QStringLiteral(".mail.mkd.schreiben-%1-ab").arg(QCoreApplication::applicationPid());
        // Pid 999999999 marks the leftovers of a program that no longer runs; the test's own pid
        // marks the living write. Inside the callback, only the file ending in lebend still
        // exists.
        const QStringList reste = {inst.pfad(".mail.wdh.schreiben-999999999-ab"), inst.pfad(lebend),
                                   inst.werte.EntwuerfePfad + ".20261212_101500.eml.schreiben-999999999-cd",
                                   inst.werte.GesendetePfad + ".20261212_101500.eml.schreiben-999999999-ef"};
        for (const QString& r : reste)
            dateiSchreiben(r, "halb");
        BrivoltaStart start(inst.werte);
        bool gezeigt = false;
        // Runs when the main window would be shown. At that moment mail.tmp holds "nein",
        // Startlauf is 1, Posteingang is open with no mail selected, and abrufer has already been
        // started hidden.
        start.hauptfensterZeigen = [&](Form1& f) {
            gezeigt = true;
            for (const QString& r : reste)
                QCOMPARE(QFileInfo::exists(r), r.endsWith(lebend));
            QCOMPARE(inst.lesen("mail.tmp"), QByteArray("nein\r\n"));
            QCOMPARE(inst.werte.Startlauf, 1);
            QCOMPARE(f.windowTitle(), inst.werte.Fenstertitel);
            QCOMPARE(f.ablage.AktOrdnerPfad, inst.werte.PosteingangPfad);
            QCOMPARE(f.ablage.AktOrdnerName, QString("posteingang"));
            QCOMPARE(f.ablage.AktMailIndex, -1);
            QCOMPARE(f.schreiben.Markierungszeile, QString("-----Ursprüngliche Nachricht-----"));
            // abrufer runs, hidden, before the main window is shown
            const auto starts = sp.von("Start");
            QCOMPARE(starts.size(), 1);
            QCOMPARE(starts[0].text, inst.pfad("abrufer"));
            QVERIFY(!starts[0].sichtbar);
        };
        // beendet comes after the window callback. Waiting up to 2000 ms covers it, and afterwards
        // mail.tmp holds "ende".
        QSignalSpy ende(&start, &BrivoltaStart::beendet);
        QVERIFY(start.Laden());
        QCOMPARE(start.TxtWillkommen->text(), QString("Willkommen bei Brivolta"));
        QVERIFY(!start.Timer1Begrüßung->isActive());
        QVERIFY(ende.wait(2000));
        QVERIFY(gezeigt);
        QCOMPARE(inst.lesen("mail.tmp"), QByteArray("ende\r\n"));
        QCOMPARE(sp.von("Start").size(), 1);
    }

    void automatikMitLeerzeichen()
    {
        Testinstallation inst;
        QStringList konto = Testinstallation::StandardKonto();
        konto[Konto::AutoAbruf] = "ja ";  // stripped when read: counts as yes
        inst.kontoSchreiben(konto);
        SkriptPlattform sp;
        BrivoltaStart start(inst.werte);
        QVERIFY(start.Laden());
        // With AutoAbruf the greeting says mails are being fetched, a 3000 ms timer runs and
        // mail.tmp records "ja".
        QCOMPARE(start.TxtWillkommen->text(), QString("Mails werden abgeholt..."));
        QVERIFY(start.Timer1Begrüßung->isActive());
        QCOMPARE(start.Timer1Begrüßung->interval(), 3000);
        QCOMPARE(inst.lesen("mail.tmp"), QByteArray("ja\r\n"));
        QVERIFY(sp.von("Start").isEmpty());  // abrufer only when the timer fires
    }

    void hauptfensterMenue()
    {
        Testinstallation inst;
        SkriptPlattform sp;
        Form1 f(inst.werte);
        QStringList texte;
        // Each non-separator action of the file menu becomes "text|shortcut". An empty part after
        // "|" means no shortcut, as with "&Einfügen von Anlagen   Strg+E", whose Strg+E is only
        // part of its text.
        for (QAction* a : f.MDatei->actions())
            if (!a->isSeparator())
                texte << a->text() + "|" + a->shortcut().toString();
        QCOMPARE(texte, QStringList({"&Mails abrufen|", "&Neue Mail schreiben|", "&Listenantwort erstellen|",
                                     "Mail beantwo&rten|", "&Weiterleitung der Mail|", "&Sende Mail|",
                                     "&Einfügen von Anlagen   Strg+E|", "&Lösche aktuelle Mail|Del",
                                     "&Infos zur aktuellen Mail|Ctrl+I", "Mail speichern &unter|Ctrl+U",
                                     "&Erstelle Regel|Ctrl+E", "Anla&gen speichern|Ctrl+G",
                                     "&Ordner erstellen|Ctrl+O", "&Zeige Adressbuch |Ctrl+Z",
                                     "&Konto einrichten|", "&x Brivolta beenden  ESCAPe|"}));
        QCOMPARE(f.MHilfe->text(), QString("&Hilfe"));
        QCOMPARE(f.TxtZeile[1]->accessibleName(), QString("An:"));
        QCOMPARE(f.LblStatus->text(), QString("Nachrichtenfenster"));
        // On a fresh window, TxtGesperrt must be true for indexes 0 through 5.
        for (int i = 0; i < 6; ++i)
            QVERIFY(f.TxtGesperrt(i));
    }
};

// QTEST_MAIN builds the application and runs each private slot; the moc include supplies the
// meta-object code for the Q_OBJECT class defined in this file.
QTEST_MAIN(TestStart)
#include "test_start.moc"

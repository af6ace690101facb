// The folder list of the main window: its entries, the click that keeps the user inside the
// installation folder, opening a folder, deleting an empty user folder and creating a folder.
#include "hauptfenster.h"
#include "kopfindex.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <QtTest>

namespace {

// An installation with its five mail folders and the folder list set to it.
struct Ordnerfenster : Hauptfenster<> {
    Ordnerfenster() { f->Dir1PfadSetzen(inst.werte.AppPfad); }
    // The entry of a subfolder by its name; -1 when there is none.
    int nummer(const QString& name) const
    {
        for (int i = 0; i < f->Dir1Anzahl(); ++i)
            if (QFileInfo(f->Dir1Eintrag(i)).fileName() == name)
                return i;
        return -1;
    }
    QStringList unterordner() const
    {
        QStringList r;
        for (int i = 0; i < f->Dir1Anzahl(); ++i)
            r << QFileInfo(f->Dir1Eintrag(i)).fileName();
        return r;
    }
    void waehlen(const QString& name) { f->Dir1Auswaehlen(nummer(name)); }
    void taste(int code)
    {
        f->Dir1_KeyDown(code, 0);
    }
    bool ordner(const QString& name) const { return QFileInfo(inst.pfad(name)).isDir(); }
};

const QString Schreibkopie = QStringLiteral("Der Ordner ");

}  // namespace

class TestOrdnerliste : public QObject {
    Q_OBJECT
private slots:
    // The subfolders from 0, the folder itself at -1 and its parents above it up to the root;
    // hidden folders and files are not listed.
    void eintraege()
    {
        Ordnerfenster o;
        QVERIFY(QDir().mkdir(o.inst.pfad("archiv")));
        QVERIFY(QDir().mkdir(o.inst.pfad(".versteckt")));
        o.f->Dir1PfadSetzen(o.inst.werte.AppPfad);
        QCOMPARE(o.unterordner(),
                 QStringList({"anlagen", "archiv", "Entwürfe", "Gelöschte Mails", "Gesendete Mails", "Posteingang"}));
        const QString ich = QDir::cleanPath(o.inst.werte.AppPfad);
        QCOMPARE(o.f->Dir1Eintrag(-1), ich);
        QCOMPARE(o.f->Dir1Eintrag(-2), QFileInfo(ich).path());
        QCOMPARE(o.f->Dir1Eintrag(-o.f->ablage.Dir1Oben), QString("/"));
        QCOMPARE(o.f->Dir1Eintrag(0), ich + "/anlagen");
        QCOMPARE(o.f->ablage.Dir1Gewaehlt, 0);
    }

    // Clicking the installation folder's own line, or a parent's, selects the first subfolder.
    void klickObenBleibtInnen()
    {
        Ordnerfenster o;
        for (int nummer : {-1, -2}) {
            o.f->Dir1Auswaehlen(3);
            o.f->setWindowTitle("Titel");
            o.f->Dir1->setCurrentRow(o.f->ablage.Dir1Oben + nummer);
            QCOMPARE(o.f->ablage.Dir1Gewaehlt, 0);
            QCOMPARE(o.f->Dir1Nummer(), 0);
            QCOMPARE(o.f->windowTitle(), QString());
            QVERIFY(o.f->Timer1Msg->isActive());
        }
    }

    // Taking the focus sets the menu and selects the folder shown last.
    void fokus()
    {
        Ordnerfenster o;
        o.f->MDLöscheMail->setEnabled(true);
        o.f->MDOrdnerErstellen->setEnabled(false);
        o.f->ablage.AktOrdnerName = "Gesendete Mails";
        o.f->Dir1_GotFocus();
        QCOMPARE(o.f->Dir1Nummer(), o.nummer("Gesendete Mails"));
        QCOMPARE(o.f->ablage.Dir1Gewaehlt, o.nummer("Gesendete Mails"));
        const QList<QAction*> an = {o.f->MDErstelleRegel, o.f->MDKonto, o.f->MDMailsAbrufen, o.f->MDNeueMail,
                                    o.f->MDOrdnerErstellen};
        const QList<QAction*> aus = {o.f->MDAnlagenSpeichern, o.f->MDMailSpeichernUnter, o.f->MDFügeAnlageBei,
                                     o.f->MDInfos, o.f->MDLöscheMail, o.f->MDListenAntwort, o.f->MDMailBeantworten,
                                     o.f->MDSendeMail, o.f->MDWeiterleitung};
        for (QAction* a : an)
            QVERIFY2(a->isEnabled(), qPrintable(a->text()));
        for (QAction* a : aus)
            QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
        // The start folder's name in small letters still finds it.
        o.f->ablage.AktOrdnerName = "posteingang";
        o.f->Dir1_GotFocus();
        QCOMPARE(o.f->ablage.Dir1Gewaehlt, o.nummer("Posteingang"));
    }

    // Right arrow opens the selected folder in the message list.
    void rechtsOeffnet()
    {
        Ordnerfenster o;
        QVERIFY(QDir().mkdir(o.inst.pfad("archiv")));
        o.inst.anlegen("archiv/20100417_180751_1.eml", "From: Max <m@x.de>\r\nSubject: Hallo\r\n\r\nText\r\n");
        o.f->Dir1PfadSetzen(o.inst.werte.AppPfad);
        o.f->Dir1->show();
        o.f->LstMails->hide();
        o.waehlen("archiv");
        o.taste(39);
        QCOMPARE(o.f->ablage.AktOrdnerPfad, o.inst.pfad("archiv/"));
        QVERIFY(o.f->Dir1->isHidden());
        QVERIFY(!o.f->LstMails->isHidden());
        QCOMPARE(o.f->ablage.Dateinamen, QStringList{"20100417_180751_1.eml"});
    }

    // The keys as the user presses them: Left in the message list shows the folder list with the
    // folder shown last selected, Down moves to the next folder, Right opens it, and the message
    // list has the focus again.
    void tastenRundgang()
    {
        Ordnerfenster o;
        QVERIFY(QDir().mkdir(o.inst.pfad("Privat")));
        o.inst.anlegen("Privat/20100417_180751_1.eml", "From: Max <m@x.de>\r\nSubject: Hallo\r\n\r\nText\r\n");
        o.listeZeigen();

        QTest::keyClick(o.f->LstMails, Qt::Key_Left);
        QTRY_VERIFY(o.f->Dir1->hasFocus());
        QCOMPARE(o.f->ablage.Dir1Gewaehlt, o.nummer("Posteingang"));
        QVERIFY(o.f->MDOrdnerErstellen->isEnabled());
        QVERIFY(!o.f->MDLöscheMail->isEnabled());
        QTest::keyClick(o.f->Dir1, Qt::Key_Down);
        QCOMPARE(o.f->ablage.Dir1Gewaehlt, o.nummer("Privat"));
        QTest::keyClick(o.f->Dir1, Qt::Key_Right);
        QCOMPARE(o.f->ablage.AktOrdnerPfad, o.inst.pfad("Privat/"));
        QVERIFY(!o.f->Dir1->isVisible());
        QVERIFY(o.f->LstMails->isVisible());
        QTRY_VERIFY(o.f->LstMails->hasFocus());
        QCOMPARE(o.f->ablage.Dateinamen, QStringList{"20100417_180751_1.eml"});
        QCOMPARE(o.f->LblStatus->text(), QString("Privat eine Nachricht"));
    }

    // ---- deleting ----

    void systemordner_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* n : {"Posteingang", "Gesendete Mails", "Gelöschte Mails", "anlagen", "Entwürfe"})
            QTest::newRow(n) << QString::fromUtf8(n);
    }
    void systemordner()
    {
        QFETCH(QString, name);
        Ordnerfenster o;
        o.waehlen(name);
        o.taste(46);
        QCOMPARE(o.sp.meldungen(), QStringList{"Der Ordner \\" + name +
                                               " ist ein Systemordner.\r\nEr kann daher nicht gelöscht werden!"});
        QCOMPARE(o.sp.aufrufe()[0].art, QString("Meldung"));
        QVERIFY(o.ordner(name));
    }

    void ordnerMitMail()
    {
        Ordnerfenster o;
        QVERIFY(QDir().mkdir(o.inst.pfad("archiv")));
        o.inst.anlegen("archiv/1.eml", "x");
        o.f->Dir1PfadSetzen(o.inst.werte.AppPfad);
        o.waehlen("archiv");
        o.taste(46);
        QCOMPARE(o.sp.meldungen(), QStringList{"Zuerst müssen alle Mails in diesem Ordner gelöscht werden,\r\n"
                                               "bevor der Ordner entfernt werden kann."});
        QVERIFY(o.ordner("archiv/1.eml") == false && QFile::exists(o.inst.pfad("archiv/1.eml")));
    }

    // An empty user folder: the question with its name; Nein keeps it, Ja removes it; entry 0 is
    // selected afterwards either way. A name that is part of a system folder's name ("post") is
    // a user folder like any other.
    void leererOrdner_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ja");
        QTest::addColumn<bool>("index");  // the message list left its head index in the folder
        QTest::newRow("Nein") << "archiv" << false << false;
        QTest::newRow("Ja") << "archiv" << true << false;
        QTest::newRow("post, Ja") << "post" << true << false;
        QTest::newRow("mit Kopfindex, Nein") << "archiv" << false << true;
        QTest::newRow("mit Kopfindex, Ja") << "archiv" << true << true;
    }
    void leererOrdner()
    {
        QFETCH(QString, name);
        QFETCH(bool, ja);
        QFETCH(bool, index);
        Ordnerfenster o;
        QVERIFY(QDir().mkdir(o.inst.pfad(name)));
        if (index)
            o.inst.anlegen(name + "/" + KopfindexName, "BrvKopf\n");
        o.f->Dir1PfadSetzen(o.inst.werte.AppPfad);
        o.waehlen(name);
        o.sp.antworten.enqueue(ja ? QMessageBox::Yes : QMessageBox::No);
        o.taste(46);
        QCOMPARE(o.sp.von("Frage").size(), 1);
        QCOMPARE(o.sp.von("Frage")[0].text, "Soll der Ordner \\" + name + " gelöscht werden?");
        QCOMPARE(o.sp.von("Frage")[0].titel, QString("Abfrage"));
        QCOMPARE(o.sp.meldungen().size(), 1);
        QCOMPARE(o.ordner(name), !ja);
        QCOMPARE(o.unterordner().contains(name), !ja);
        QCOMPARE(o.f->Dir1Nummer(), 0);
        QCOMPARE(o.f->ablage.Dir1Gewaehlt, 0);
    }

    // A folder that still holds a subfolder or a hidden file cannot be removed.
    void loeschenMisslingt()
    {
        Ordnerfenster o;
        QVERIFY(QDir().mkpath(o.inst.pfad("archiv/unter")));
        QVERIFY(QDir().mkdir(o.inst.pfad("alt")));
        o.inst.anlegen("alt/.versteckt", "x");
        o.f->Dir1PfadSetzen(o.inst.werte.AppPfad);
        for (const QString name : {"archiv", "alt"}) {
            o.sp.leeren();
            o.waehlen(name);
            o.sp.antworten.enqueue(QMessageBox::Yes);
            o.taste(46);
            QCOMPARE(o.sp.meldungen(),
                     QStringList({"Soll der Ordner \\" + name + " gelöscht werden?", "Fehler beim Löschen des Ordners."}));
            QVERIFY(o.ordner(name));
            QCOMPARE(o.f->ablage.Dir1Gewaehlt, 0);
        }
    }

    // The Delete key reaches the folder list, not the menu's "Lösche aktuelle Mail".
    void entfTaste()
    {
        Ordnerfenster o;
        QVERIFY(QDir().mkdir(o.inst.pfad("archiv")));
        o.f->Dir1PfadSetzen(o.inst.werte.AppPfad);
        o.f->show();
        o.f->LstMails->hide();
        o.f->Dir1->show();
        o.f->Dir1_GotFocus();
        o.waehlen("archiv");
        o.sp.antworten.enqueue(QMessageBox::No);
        QTest::keyClick(o.f->Dir1, Qt::Key_Delete);
        QCOMPARE(o.sp.meldungen(), QStringList{"Soll der Ordner \\archiv gelöscht werden?"});
    }

    // ---- creating ----

    void erstellen()
    {
        Ordnerfenster o;
        o.f->Dir1Auswaehlen(3);
        o.sp.eingaben.enqueue(QString("Neuer Ordner"));
        o.f->MDOrdnerErstellen_Click();
        const Aufruf frage = o.sp.von("Eingabe").value(0);
        QCOMPARE(frage.text, QString("Geben Sie bitte einen neuen Ordnernamen an"));
        QCOMPARE(frage.titel, programmTitel());
        QCOMPARE(frage.argumente, QStringList{"Neuer Ordner"});
        QVERIFY(o.ordner("Neuer Ordner"));
        QVERIFY(o.unterordner().contains("Neuer Ordner"));
        QCOMPARE(o.f->ablage.Dir1Gewaehlt, 0);
        QVERIFY(o.sp.meldungen().isEmpty());

        // A second time nothing happens, and nothing is said; nor on cancel.
        o.f->Dir1Auswaehlen(3);
        o.sp.eingaben.enqueue(QString("Neuer Ordner"));
        o.f->MDOrdnerErstellen_Click();
        o.f->MDOrdnerErstellen_Click();
        QVERIFY(o.sp.meldungen().isEmpty());
        QCOMPARE(o.f->ablage.Dir1Gewaehlt, 3);
    }

    void erstellenNamen_data()
    {
        QTest::addColumn<QString>("antwort");
        QTest::addColumn<QString>("ordner");  // the folder created, empty for none
        QTest::addColumn<QString>("meldung");
        QTest::newRow("Rückstriche") << "a\\b" << "ab" << "";
        QTest::newRow("Schrägstriche") << "../x/y" << "xy" << "";
        QTest::newRow("Elternordner") << ".." << "" << "";
        QTest::newRow("führender Punkt") << ".alt" << "alt" << "";
        QTest::newRow("Umlaute") << "Bücher" << "Bücher" << "";
        QTest::newRow("nur Rückstriche") << "\\\\" << "" << "";
        QTest::newRow("zu lang") << QString(300, 'x') << "" << "Fehler beim Erstellen des Ordners! Fehler:36";
        QTest::newRow("Steuerzeichen") << "a\tb" << "" << "Fehler beim Erstellen des Ordners! Fehler:22";
    }
    void erstellenNamen()
    {
        QFETCH(QString, antwort);
        QFETCH(QString, ordner);
        QFETCH(QString, meldung);
        Ordnerfenster o;
        const QStringList vorher = QDir(o.inst.werte.AppPfad).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        o.sp.eingaben.enqueue(antwort);
        o.f->MDOrdnerErstellen_Click();
        QStringList neu = QDir(o.inst.werte.AppPfad).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& v : vorher)
            neu.removeOne(v);
        QCOMPARE(neu, ordner.isEmpty() ? QStringList() : QStringList{ordner});
        QCOMPARE(o.sp.meldungen(), meldung.isEmpty() ? QStringList() : QStringList{meldung});
        QVERIFY(!QFileInfo::exists(QFileInfo(o.inst.werte.AppPfad).dir().filePath("x")));
    }
};

QTEST_MAIN(TestOrdnerliste)
#include "test_ordnerliste.moc"

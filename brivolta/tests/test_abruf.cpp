// The fetch command of the main window, with abrufer's side played by the test.
#include "abrufergebnis.h"
#include "abruferlock.h"
#include "abrufstand.h"
#include "form1.h"
#include "konto.h"
#include "skriptplattform.h"
#include "testinstallation.h"

#include <QLineEdit>
#include <QListWidget>
#include <QLockFile>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
// Counts the Left arrow key presses that reach a widget.
struct LinksZaehler : QObject {
    int anzahl = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Left)
            ++anzahl;
        return false;
    }
};
}  // namespace

class TestAbruf : public QObject {
    Q_OBJECT
private slots:
    void ergebnisDeuten_data()
    {
        QTest::addColumn<QString>("inhalt");
        QTest::addColumn<Abrufergebnis::Art>("art");
        QTest::addColumn<QString>("text");
        using Art = Abrufergebnis::Art;
        QTest::newRow("drei") << "3\r\n" << Art::Anzahl << "Sie haben 3 neue Nachrichten!";
        QTest::newRow("eins, Mehrzahl bleibt") << "1\r\n" << Art::Anzahl << "Sie haben 1 neue Nachrichten!";
        // an empty file is no count: mails may wait on the server
        const QString leer = "Fehler: Das Abrufprogramm hat kein Ergebnis gemeldet (die Datei mail.mld ist leer).";
        QTest::newRow("leere Zeile") << "\r\n" << Art::Meldung << leer;
        QTest::newRow("leere Datei") << "" << Art::Meldung << leer;
        QTest::newRow("nur Leerzeichen") << "  \r\n" << Art::Meldung << leer;
        QTest::newRow("dreistellig") << "150\r\n" << Art::Anzahl << "Sie haben 150 neue Nachrichten!";
        QTest::newRow("mit Leerzeichen") << " 12 \r\n" << Art::Anzahl << "Sie haben 12 neue Nachrichten!";
        QTest::newRow("keine") << "Keine neuen Nachrichten angekommen!\r\n" << Art::KeineNeuen
                               << "Keine neuen Nachrichten angekommen!\r\n";
        QTest::newRow("Fehler") << "Fehler: Verbindung abgelehnt, -ERR\r\n" << Art::Meldung
                                << "Fehler: Verbindung abgelehnt, -ERR\r\n";
    }
    void ergebnisDeuten()
    {
        QFETCH(QString, inhalt);
        QFETCH(Abrufergebnis::Art, art);
        QFETCH(QString, text);
        const Abrufergebnis e = AbrufergebnisDeuten(inhalt);
        QCOMPARE(e.art, art);
        QCOMPARE(e.text, text);
    }

    // abrufer's side: holds the lock and answers "mail.mld" after a while.
    void abrufMitAntwort_data()
    {
        QTest::addColumn<QString>("automatik");
        QTest::addColumn<QByteArray>("antwort");
        QTest::addColumn<QString>("meldung");
        QTest::addColumn<int>("linksTasten");
        QTest::newRow("drei, ohne Automatik") << "nein" << QByteArray("3\r\n") << "Sie haben 3 neue Nachrichten!" << 1;
        QTest::newRow("keine, mit Automatik") << "ja" << QByteArray("Keine neuen Nachrichten angekommen!\r\n")
                                              << "Keine neuen Nachrichten angekommen!\r\n" << 0;
        QTest::newRow("Fehler") << "nein" << QByteArray("Fehler: Anmeldung abgelehnt\r\n")
                                << "Fehler: Anmeldung abgelehnt\r\n" << 1;
    }
    void abrufMitAntwort()
    {
        QFETCH(QString, automatik);
        QFETCH(QByteArray, antwort);
        QFETCH(QString, meldung);
        QFETCH(int, linksTasten);
        Testinstallation inst;
        QStringList konto = Testinstallation::StandardKonto();
        konto[Konto::AutoAbruf] = automatik;
        inst.kontoSchreiben(konto);
        inst.werte.MailMKDLaden(inst.werte.MailMkd);
        inst.anlegen("mail.mld", "alt\r\n");

        QLockFile sperre(AbruferLockPfad(inst.werte.AppPfad));
        QVERIFY(sperre.tryLock());
        QByteArray befehlWaehrend;
        bool mldGeloescht = false;
        QTimer::singleShot(300, [&] {
            befehlWaehrend = inst.lesen("mail.tmp");
            mldGeloescht = !QFile::exists(inst.pfad("mail.mld"));
            inst.anlegen("mail.mld", antwort);
        });

        SkriptPlattform sp;
        Form1 f(inst.werte);
        f.show();
        f.LstMails->show();
        f.LstMails->setFocus();
        QApplication::setActiveWindow(&f);
        LinksZaehler links;
        f.LstMails->installEventFilter(&links);
        sp.beiDialog = [&](const Aufruf&) { QVERIFY(!f.CmdMoment->isVisible()); };

        f.MDMailsAbrufen_Click();

        QCOMPARE(befehlWaehrend, QByteArray("ja\r\n"));
        QVERIFY(mldGeloescht);
        QCOMPARE(inst.lesen("mail.tmp"), automatik.toUtf8() + "\r\n");
        QCOMPARE(sp.meldungen(), QStringList{meldung});
        QCOMPARE(sp.aufrufe().last().titel, programmTitel());
        QStringList medien;
        for (const auto& a : sp.von("Medien"))
            medien << a.text;
        const QString warten = inst.pfad("warten.mp3");
        QCOMPARE(medien, QStringList({"open " + warten, "play " + warten, "close " + warten}));
        QCOMPARE(links.anzahl, linksTasten);
        QCOMPARE(f.CmdMoment->text(), QString("Mails werden abgerufen..."));
    }

    // The message list getting the focus while the command waits reloads the Hauptkonto, but
    // the "ja" stays in "mail.tmp" until the answer is there (or abrufer would never fetch).
    void fokusWaehrendWarten()
    {
        Testinstallation inst;
        inst.werte.MailMKDLaden(inst.werte.MailMkd);
        QLockFile sperre(AbruferLockPfad(inst.werte.AppPfad));
        QVERIFY(sperre.tryLock());
        SkriptPlattform sp;
        Form1 f(inst.werte);
        QByteArray befehlWaehrend;
        QTimer::singleShot(100, [&] { f.LstMails_GotFocus(); });
        QTimer::singleShot(300, [&] {
            befehlWaehrend = inst.lesen("mail.tmp");
            inst.anlegen("mail.mld", "2\r\n");
        });
        f.MDMailsAbrufen_Click();
        QCOMPARE(befehlWaehrend, QByteArray("ja\r\n"));
        QCOMPARE(sp.meldungen(), QStringList{"Sie haben 2 neue Nachrichten!"});
        QCOMPARE(inst.lesen("mail.tmp"), QByteArray("nein\r\n"));
        // outside the fetch command the focus writes the automatic-fetch value as before
        inst.anlegen("mail.tmp", "ja\r\n");
        f.LstMails_GotFocus();
        QCOMPARE(inst.lesen("mail.tmp"), QByteArray("nein\r\n"));
    }

    // While the command waits, the busy button follows abrufer's progress; F5 gives it the focus
    // (the screen reader reads it), after which only F5 updates it; other keys do nothing. When
    // the result is there, the focus is back where it was.
    void fortschritt()
    {
        Testinstallation inst;
        inst.werte.MailMKDLaden(inst.werte.MailMkd);
        QLockFile sperre(AbruferLockPfad(inst.werte.AppPfad));
        QVERIFY(sperre.tryLock());
        SkriptPlattform sp;
        Form1 f(inst.werte);
        f.show();
        f.LstMails->show();
        f.LstMails->setFocus();
        QApplication::setActiveWindow(&f);
        QTRY_VERIFY(f.LstMails->hasFocus());
        LinksZaehler links;
        f.LstMails->installEventFilter(&links);
        const QString fst = inst.pfad("mail.fst");
        QStringList texte;
        bool fokusAufKnopf = false, neueMail = false;
        QTimer::singleShot(100, [&] { AbrufstandSchreiben(fst, {QString(), 12, 300}); });
        QTimer::singleShot(700, [&] {
            texte << f.CmdMoment->text();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_N);  // no new mail while waiting
            neueMail = f.Schreibzustand();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
            fokusAufKnopf = f.CmdMoment->hasFocus();
            AbrufstandSchreiben(fst, {QString(), 40, 300});
        });
        QTimer::singleShot(1300, [&] {
            texte << f.CmdMoment->text();  // not changed under the screen reader's focus
            QTest::keyClick(f.CmdMoment, Qt::Key_F5);
            texte << f.CmdMoment->text();
            QFile::remove(fst);
            inst.anlegen("mail.mld", "3\r\n");
        });
        f.MDMailsAbrufen_Click();
        QCOMPARE(texte, QStringList({"Abruf: 12 von 300 Nachrichten", "Abruf: 12 von 300 Nachrichten",
                                     "Abruf: 40 von 300 Nachrichten"}));
        QVERIFY(fokusAufKnopf);
        QVERIFY(!neueMail);
        QCOMPARE(sp.meldungen(), QStringList{"Sie haben 3 neue Nachrichten!"});
        QCOMPARE(links.anzahl, 1);  // the Left key went to the list, which had the focus again
        QCOMPARE(f.CmdMoment->focusPolicy(), Qt::NoFocus);
    }

    // Without abrufer the command ends with a message instead of waiting for ever.
    void ohneAbrufer()
    {
        Testinstallation inst;
        inst.werte.MailMKDLaden(inst.werte.MailMkd);
        SkriptPlattform sp;
        Form1 f(inst.werte);
        f.rahmen.AbrufGnadenfrist = 300;
        f.MDMailsAbrufen_Click();
        QCOMPARE(sp.meldungen().size(), 1);
        QCOMPARE(sp.meldungen()[0], QString("Fehler: Das Abrufprogramm läuft nicht. "
                                            "Bitte beenden Sie Brivolta und starten Sie es erneut."));
        QCOMPARE(inst.lesen("mail.tmp"), QByteArray("nein\r\n"));
        QVERIFY(f.CmdMoment->isHidden());
    }
};

QTEST_MAIN(TestAbruf)
#include "test_abruf.moc"

// The header area: the word under a double click, web addresses, the address lookup, and the
// keys of the six text fields in the reading and writing states.
#include "form1.h"
#include "kopfbereich.h"
#include "skriptplattform.h"
#include "testinstallation.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QtTest>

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
};

QTEST_MAIN(TestKopfbereich)
#include "test_kopfbereich.moc"

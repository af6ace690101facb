// Character tables: the file format and how a table works on a text.
#include "tabelle.h"
#include "testhilfen.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Each test writes a table file into a temporary directory and hands that directory and the
// table's name to TabelleAnwenden, which reads "<name>.tbl" there.
class TestTabelle : public QObject {
    Q_OBJECT

private slots:
    // Each row: the table file's lines after the heading, the text, and the result.
    void anwenden_data()
    {
        QTest::addColumn<QString>("zeilen");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("nur Kopfzeile") << "" << "abc" << "abc";
        QTest::newRow("einfach") << "abc xyz" << "abcabc" << "xyzxyz";
        QTest::newRow("Ersatz mit Leerzeichen") << "abc x y z" << "-abc-" << "-x y z-";
        // Only the first space separates the search text from the replacement, so "ab  x" maps
        // "ab" to " x".
        QTest::newRow("zwei Leerzeichen nach Suchtext") << "ab  x" << "ab" << " x";
        QTest::newRow("Reihenfolge a b c") << "a b\r\nb c" << "a" << "c";
        QTest::newRow("spätere Zeile macht rückgängig") << "a b\r\nb a" << "ab" << "aa";
        // A line without a space is skipped: only "a b" applies, turning "nospace a" into "nospbce
        // b".
        QTest::newRow("Zeile ohne Leerzeichen übergangen") << "nospace\r\na b" << "nospace a" << "nospbce b";
        // Spaces around a line are trimmed, and a line of only spaces adds nothing.
        QTest::newRow("Leerzeichen außen gestutzt") << "   a b   \r\n  " << "a" << "b";
        QTest::newRow("Groß/klein genau") << "ABC x" << "abc ABC" << "abc x";
        // Matches are found left to right without overlap: "aaa" holds one "aa", giving "b" plus
        // the remaining "a".
        QTest::newRow("ohne Überlappung") << "aa b" << "aaa" << "ba";
        // Inserted text is not searched again by the same entry: each "a" in "aa" becomes "ab".
        QTest::newRow("Eingefügtes nicht erneut") << "a ab" << "aa" << "abab";
        // Entries that meet: each must see exactly the text the entries before it left.
        QTest::newRow("Treffer überlappen") << "bc X\r\nab Y" << "abc" << "aX";
        QTest::newRow("Suchtext in späterem") << "b X\r\nabc Y" << "abcb" << "aXcX";
        QTest::newRow("längerer Suchtext zuerst") << "abc X\r\nab Y" << "abcab" << "XY";
        // "a b" first turns "ab" into "bb", which the later "bb c" entry then matches.
        QTest::newRow("Ersatz ergibt späteren Treffer") << "a b\r\nbb c" << "ab" << "c";
        QTest::newRow("Ersatz fügt sich an Text") << "x <\r\n<br> N" << "xbr> <br>" << "N N";
        QTest::newRow("chr Suchseite") << "chr(65) bc" << "xAx" << "xbcx";
        QTest::newRow("chr Ersatzseite") << "xy chr(32)" << "axyb" << "a b";
        QTest::newRow("chr beide Seiten A") << "chr(65) chr(66)" << "AA" << "BB";
        // At most three digits are read, so chr(1000) searches for the character with code 100,
        // "d".
        QTest::newRow("chr Suchseite nur drei Ziffern") << "chr(1000) Z" << "dd" << "ZZ";
        QTest::newRow("chr ohne Klammer zu") << "chr(97 Z" << "a" << "Z";
        // chr(999) stands for the line break CR LF, on either side.
        QTest::newRow("chr 999 Suchseite") << "chr(999) chr(32)" << "a\r\nb" << "a b";
        QTest::newRow("chr 999 Ersatzseite") << "| chr(999)" << "a|b" << "a\r\nb";
        // Codes 128 to 255 are read as Windows-1252, so 228 is "ä" and 128 is "€".
        QTest::newRow("chr Windows-1252") << "chr(228) ae\r\nchr(128) EUR" << "ä€" << "aeEUR";
        // A code above 255 on either side drops the whole line; only "a b" applies.
        QTest::newRow("Code über 255 übergangen") << "chr(300) X\r\na chr(256)\r\na b" << "a," << "b,";
        QTest::newRow("CHR groß ist Text") << "CHR(65) x" << "CHR(65) A" << "x A";
        QTest::newRow("nur LF") << "a b\nb c" << "a" << "c";
        // More than 50 lines: every entry is applied.
        QString viele;
        for (int i = 0; i < 60; ++i)
            viele += QStringLiteral("k%1 w%1\r\n").arg(i);
        QTest::newRow("60 Einträge") << viele << "k0 k49 k50 k59" << "w0 w49 w50 w59";
    }
    void anwenden()
    {
        QFETCH(QString, zeilen);
        QFETCH(QString, text);
        QFETCH(QString, erwartet);
        QTemporaryDir dir;
        const QString app = dir.path() + QLatin1Char('/');
        // The heading line "Kopf a b" is put in front of every row's lines.
        dateiSchreiben(app + "t.tbl", ("Kopf a b\r\n" + zeilen).toUtf8());
        QVERIFY(TabelleAnwenden(app, "t", text));
        QCOMPARE(text, erwartet);
    }

    void dateiFormen()
    {
        QTemporaryDir dir;
        const QString app = dir.path() + QLatin1Char('/');
        // Windows-1252 bytes of an older installation.
        dateiSchreiben(app + "alt.tbl", "Kopf\r\n\xe4 ae\r\n\xdf ss\r\n");
        // The bytes of "alt.tbl" are not valid UTF-8, so its "ä" and "ß" are read as Windows-1252;
        // "ü" has no entry and stays.
        QString t = QString::fromUtf8("Straße für ä");
        QVERIFY(TabelleAnwenden(app, "alt", t));
        QCOMPARE(t, QString::fromUtf8("Strasse für ae"));

        // An empty file (no heading) and a missing file leave the text alone.
        dateiSchreiben(app + "leer.tbl", "");
        t = "abc";
        QVERIFY(TabelleAnwenden(app, "leer", t));
        QCOMPARE(t, QString("abc"));
        // Only a missing file makes the call fail, and the text is left as it was.
        QVERIFY(!TabelleAnwenden(app, "fehlt", t));
        QCOMPARE(t, QString("abc"));
    }

    void umlauteDerInstallation()
    {
        // The table shipped in the source tree's "daten" directory, found through the environment
        // variable.
        const QString quelle = qEnvironmentVariable("BRIVOLTA_SOURCE") + "/daten/";
        QString t = QString::fromUtf8("Jürgen Größe ÄÖÜ äöü é");
        QVERIFY(TabelleAnwenden(quelle, "umlaute", t));
        QCOMPARE(t, QString("Juergen Groesse AeOeUe aeoeue e"));
    }
};

QTEST_GUILESS_MAIN(TestTabelle)
#include "test_tabelle.moc"

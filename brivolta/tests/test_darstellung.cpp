// Rendering a mail: date, attachment sizes, quotation marks, and the HTML-to-text steps.
#include "darstellung.h"

#include <QLocale>
#include <QtTest>

class TestDarstellung : public QObject {
    Q_OBJECT
private slots:
    void datum_data()
    {
        QTest::addColumn<QString>("kopf");
        QTest::addColumn<QString>("gezeigt");
        QTest::newRow("+0200 abgeschnitten, Leerzeichen bleibt")
            << "Fri, 17 Apr 2010 18:07:51 +0200" << "Freitag, 17. April 2010 18:07:51 ";
        QTest::newRow("-0500 bleibt, Namen ersetzt")
            << "Wed, 1 Jan 2025 10:00:00 -0500" << "Mittwoch, 1. Januar 2025 10:00:00 -0500";
        QTest::newRow("Zone mit Kommentar") << "Mon, 5 May 2025 08:00:00 +0200 (CEST)"
                                            << "Montag, 5. Mai 2025 08:00:00 ";
        QTest::newRow("März") << "Tue, 11 Mar 2025 09:15:00 +0100" << QString::fromUtf8("Dienstag, 11. März 2025 09:15:00 ");
        QTest::newRow("Samstag Dezember") << "Sat, 20 Dec 2025 23:59:59 -0000"
                                          << "Samstag, 20. Dezember 2025 23:59:59 -0000";
        QTest::newRow("Sonntag Oktober") << "Sun, 5 Oct 2025 12:00:00 +0000" << "Sonntag, 5. Oktober 2025 12:00:00 ";
        QTest::newRow("Donnerstag Juni, Juli") << "Thu, 12 Jun 2025 Jul" << "Donnerstag, 12. Juni 2025. Juli";
        QTest::newRow("Feb Aug Sep Nov") << "x Feb Aug Sep Nov" << "x. Februar. August. September. November";
        QTest::newRow("klein geschrieben bleibt") << "mon, 1 jan 2025" << "mon, 1 jan 2025";
        QTest::newRow("leer") << "" << "";
    }
    void datum()
    {
        QFETCH(QString, kopf);
        QFETCH(QString, gezeigt);
        QCOMPARE(DatumUmschreiben(kopf), gezeigt);
    }

    void groesse_data()
    {
        QTest::addColumn<QString>("sprache");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("1536 deutsch") << "de_DE" << qint64(1536) << "1,50";
        QTest::newRow("1024") << "de_DE" << qint64(1024) << "1,00";
        QTest::newRow("0") << "de_DE" << qint64(0) << "0,00";
        QTest::newRow("1023 gerundet") << "de_DE" << qint64(1023) << "1,00";
        QTest::newRow("20 MB ohne Tausenderpunkt") << "de_DE" << qint64(20 * 1024 * 1024 + 512) << "20480,50";
        QTest::newRow("englisch mit Punkt") << "en_US" << qint64(1536) << "1.50";
    }
    void groesse()
    {
        QFETCH(QString, sprache);
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        const QLocale vorher;
        QLocale::setDefault(QLocale(sprache));
        QCOMPARE(GroessenText(bytes), text);
        QCOMPARE(AnlagenEintrag("a b.pdf", bytes), "a b.pdf (" + text + " KB)");
        QLocale::setDefault(vorher);
    }

    void anfuehrungszeichen()
    {
        QString t = "Er sagte &bdquo;Hallo&ldquo; und &bdquo;Tsch&uuml;ss&ldquo;.";
        AnfuehrungszeichenSetzen(t);
        QCOMPARE(t, QString::fromUtf8("Er sagte „Hallo“ und „Tsch&uuml;ss“."));
    }

    // The tag removal: one space per tag, ">" outside a tag a space, line breaks kept.
    void tags_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        QTest::newRow("ein Leerzeichen je Tag") << "<p>Hallo <b>Welt</b></p>" << " Hallo  Welt  ";
        QTest::newRow("Zeilenumbrüche bleiben") << "a<br>\r\nb\nc" << "a \r\nb\nc";
        QTest::newRow("> außerhalb") << "a > b" << "a   b";
        QTest::newRow("offenes Tag bis zum Ende") << "Text <a href=" << "Text ";
        QTest::newRow("Kommentar mit >") << "a<!-- x > y -->b" << "a b";
        QTest::newRow("style samt Inhalt") << "<style type=\"text/css\">p { color: red; }</style>Text"
                                           << " Text";
        QTest::newRow("STYLE groß, mehrzeilig") << "<STYLE>\r\n.a{}\r\n</STYLE >x" << " x";
        QTest::newRow("script samt Inhalt") << "a<script>if (a<b) x();</script>b" << "a b";
        QTest::newRow("styles ist kein style") << "<styles>x</styles>" << " x ";
        QTest::newRow("style ohne Ende: nur das Tag") << "<style>x" << " x";
    }
    void tags()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QCOMPARE(TagsEntfernen(html), text);
    }

    // Entities of "<" and ">" survive the tag removal as text.
    void spitzeKlammern_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        QTest::newRow("&lt; &gt;") << "<p>a &lt; b &gt; c</p>" << " a < b > c ";
        QTest::newRow("numerisch") << "&#60;x&#62; &#x3C;" << "<x> <";
        QTest::newRow("andere Referenzen") << "&#8222;Hallo&#x201C; &#228;" << QString::fromUtf8("„Hallo“ ä");
        QTest::newRow("ungültig bleibt") << "&#; &#xZZ; &#0; &#55296; &#12" << "&#; &#xZZ; &#0; &#55296; &#12";
        QTest::newRow("&amp;lt; bleibt Text") << "&amp;lt;" << "&amp;lt;";
    }
    void spitzeKlammern()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QString t = html;
        SpitzeKlammernSchuetzen(t);
        t = TagsEntfernen(t);
        ZeichenZurueck(t);
        QCOMPARE(t, text);
    }

    void zeilenfilter_data()
    {
        QTest::addColumn<QString>("ein");
        QTest::addColumn<QString>("aus");
        QTest::newRow("keine leeren Zeilen") << "a\r\n\r\n   \r\n\t \r\nb" << "a\r\nb\r\n";
        QTest::newRow("keine Wiederholung") << "a\r\n a \r\na\r\nb\r\na" << "a\r\nb\r\na\r\n";
        QTest::newRow("Wiederholung über leere Zeile hinweg") << "a\r\n\r\n 500\r\na\r\nb" << "a\r\nb\r\n";
        QTest::newRow("Grafik und eine leere Zeile") << "x\r\nGrafik\r\ny" << "x\r\nGrafik\r\n\r\ny\r\n";
        QTest::newRow("Grafik zweimal") << "Grafik\r\n\r\nGrafik\r\ny" << "Grafik\r\n\r\ny\r\n";
        QTest::newRow("Grafik nur genau") << "Grafik 1\r\ngrafik" << "Grafik 1\r\ngrafik\r\n";
        QTest::newRow("Bruchstücke von 500=110") << "500\r\n110\r\n0=1\r\n=\r\n5001\r\n500=110x"
                                                 << "5001\r\n500=110x\r\n";
        QTest::newRow("LF und CR allein") << "a\nb\rc" << "a\r\nb\r\nc\r\n";
        QTest::newRow("leer") << "" << "";
    }
    void zeilenfilter()
    {
        QFETCH(QString, ein);
        QFETCH(QString, aus);
        QCOMPARE(ZeilenFiltern(ein), aus);
    }
};

QTEST_GUILESS_MAIN(TestDarstellung)
#include "test_darstellung.moc"

// Rendering a mail: date, attachment sizes, quotation marks, and the HTML-to-text steps.
#include "darstellung.h"
#include "hauptfenster.h"
#include "tabelle.h"

#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QRandomGenerator>
#include <QtTest>

namespace {
// Fixture mails are looked up under the source tree named by the environment variable
// BRIVOLTA_SOURCE; if it is unset the path begins at the file system root.
const QString fixtures = qEnvironmentVariable("BRIVOLTA_SOURCE") + QStringLiteral("/brivolta/tests/fixtures/lesen/");

}  // namespace

// Each private slot is one Qt Test function; a slot ending in _data supplies the rows that the
// slot of the same name reads with QFETCH.
class TestDarstellung : public QObject {
    Q_OBJECT
private slots:
    void datum_data()
    {
        QTest::addColumn<QString>("kopf");
        QTest::addColumn<QString>("gezeigt");
        // The "+0200" zone is cut off but the space before it stays, while "-0500" in the next row
        // is kept whole; the English day and month names are replaced in both.
        QTest::newRow("+0200 abgeschnitten, Leerzeichen bleibt")
            << "Fri, 17 Apr 2010 18:07:51 +0200" << "Freitag, 17. April 2010 18:07:51 ";
        QTest::newRow("-0500 bleibt, Namen ersetzt")
            << "Wed, 1 Jan 2025 10:00:00 -0500" << "Mittwoch, 1. Januar 2025 10:00:00 -0500";
        // The positive zone goes together with its bracketed comment, leaving only the trailing
        // space.
        QTest::newRow("Zone mit Kommentar") << "Mon, 5 May 2025 08:00:00 +0200 (CEST)"
                                            << "Montag, 5. Mai 2025 08:00:00 ";
        QTest::newRow("März") << "Tue, 11 Mar 2025 09:15:00 +0100" << QString::fromUtf8("Dienstag, 11. März 2025 09:15:00 ");
        QTest::newRow("Samstag Dezember") << "Sat, 20 Dec 2025 23:59:59 -0000"
                                          << "Samstag, 20. Dezember 2025 23:59:59 -0000";
        QTest::newRow("Sonntag Oktober") << "Sun, 5 Oct 2025 12:00:00 +0000" << "Sonntag, 5. Oktober 2025 12:00:00 ";
        // Month abbreviations are replaced wherever they follow a space, not only in date
        // position: " Jun" becomes ". Juni" and " Jul" becomes ". Juli".
        QTest::newRow("Donnerstag Juni, Juli") << "Thu, 12 Jun 2025 Jul" << "Donnerstag, 12. Juni 2025. Juli";
        // The same rule also holds in text that is no date: "x Feb" becomes "x. Februar", and each
        // later abbreviation gets its own ". ".
        QTest::newRow("Feb Aug Sep Nov") << "x Feb Aug Sep Nov" << "x. Februar. August. September. November";
        // Matching is case-sensitive, so lowercase names and numbers pass unchanged.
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
        // The text is the size in KB with two decimals: 1536 / 1024 = 1.5 gives "1,50" with the
        // German decimal comma.
        QTest::newRow("1536 deutsch") << "de_DE" << qint64(1536) << "1,50";
        QTest::newRow("1024") << "de_DE" << qint64(1024) << "1,00";
        QTest::newRow("0") << "de_DE" << qint64(0) << "0,00";
        // 1023 / 1024 is about 0.999, which rounds to "1,00" at two decimals.
        QTest::newRow("1023 gerundet") << "de_DE" << qint64(1023) << "1,00";
        // 20 MiB plus 512 bytes is 20480.5 KB, written without a group separator.
        QTest::newRow("20 MB ohne Tausenderpunkt") << "de_DE" << qint64(20 * 1024 * 1024 + 512) << "20480,50";
        QTest::newRow("englisch mit Punkt") << "en_US" << qint64(1536) << "1.50";
    }
    void groesse()
    {
        QFETCH(QString, sprache);
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        // `vorher` keeps the default locale so that later rows and slots see the default this slot
        // found.
        const QLocale vorher;
        QLocale::setDefault(QLocale(sprache));
        QCOMPARE(GroessenText(bytes), text);
        // AnlagenEintrag puts the file name, spaces included, before the same size text in
        // brackets with " KB".
        QCOMPARE(AnlagenEintrag("a b.pdf", bytes), "a b.pdf (" + text + " KB)");
        QLocale::setDefault(vorher);
    }

    void anfuehrungszeichen()
    {
        QString t = "Er sagte &bdquo;Hallo&ldquo; und &bdquo;Tsch&uuml;ss&ldquo;.";
        AnfuehrungszeichenSetzen(t);
        // Only &bdquo; and &ldquo; become real quotation marks; other entities such as &uuml; are
        // left for later steps.
        QCOMPARE(t, QString::fromUtf8("Er sagte „Hallo“ und „Tsch&uuml;ss“."));
    }

    // The tag removal: one space per tag, ">" outside a tag a space, line breaks kept.
    void tags_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        // Four tags give four spaces: <p> at the start, one after "Hallo ", and two at the end for
        // </b></p>.
        QTest::newRow("ein Leerzeichen je Tag") << "<p>Hallo <b>Welt</b></p>" << " Hallo  Welt  ";
        QTest::newRow("Zeilenumbrüche bleiben") << "a<br>\r\nb\nc" << "a \r\nb\nc";
        // A stray ">" becomes one space, so the two spaces around it make three.
        QTest::newRow("> außerhalb") << "a > b" << "a   b";
        // An unclosed "<" drops everything up to the end of the text.
        QTest::newRow("offenes Tag bis zum Ende") << "Text <a href=" << "Text ";
        // The comment is removed as one tag even though it contains ">", leaving a single space.
        QTest::newRow("Kommentar mit >") << "a<!-- x > y -->b" << "a b";
        QTest::newRow("style samt Inhalt") << "<style type=\"text/css\">p { color: red; }</style>Text"
                                           << " Text";
        // The element name is matched without regard to case, and the end tag may have spaces
        // before its ">".
        QTest::newRow("STYLE groß, mehrzeilig") << "<STYLE>\r\n.a{}\r\n</STYLE >x" << " x";
        QTest::newRow("script samt Inhalt") << "a<script>if (a<b) x();</script>b" << "a b";
        // "<styles>" is an ordinary tag, so its content stays between two spaces.
        QTest::newRow("styles ist kein style") << "<styles>x</styles>" << " x ";
        // Tag names compare in ASCII letters only, as HTML compares them: a long s is no s.
        QTest::newRow("ſtyle ist kein style") << QString::fromUtf8("<ſtyle>x</ſtyle>") << " x ";
        // A tab before ">" and a different spelling of case still end the script element.
        QTest::newRow("Ende in anderer Schreibung") << "<Script>a</sCRIPT	>b" << " b";
        // Without an end tag only "<style>" itself becomes a space, and its content is kept as
        // text.
        QTest::newRow("style ohne Ende: nur das Tag") << "<style>x" << " x";
        // Hostile mails: end tags that never come (read once, each tag leaves its space).
        QTest::newRow("viele style ohne Ende") << QString("<style>").repeated(20000) + "x"
                                              << QString(20000, ' ') + "x";
        // Each "<script>a" without an end becomes " a"; the final "</script" has no ">" and so
        // runs to the end as an open tag, taking the five thousand b's with it.
        QTest::newRow("viele script, Ende ohne >") << QString("<script>a").repeated(3) + "</script" + QString(5000, 'b')
                                                  << QString(" a").repeated(3);
        // The closed style element gives one space and <p> a second; the style after the last end
        // keeps "c" behind its one space.
        QTest::newRow("style nach dem letzten Ende")
            << "<style>a</style><p>b<style>c" << "  b c";
    }
    void tags()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QCOMPARE(TagsEntfernen(html), text);
    }

    // The tag removal writes over a text it does not share and into new memory otherwise: both
    // give the same, for random texts of tags, comments, style and script elements with and
    // without their ends, and stray brackets.
    void tagsUeberschriebenWieNeu()
    {
        // The pieces include forms that must not end a script ("</scriptx>"), unpaired brackets,
        // comment ends without starts and a non-ASCII letter.
        const char* teile[] = {"<p>", "</p>", "<", ">", "<br/>", "<!--", "-->", "<style>", "</style>", "<STYLE x>",
                               "<script>", "</script >", "</scriptx>", "a", "b c", "\r\n", "\n", "\u00e4", "<a href=\"x\">"};
        // A fixed seed makes the 3000 cases the same on every run.
        QRandomGenerator zufall(23);
        for (int fall = 0; fall < 3000; ++fall) {
            QString html;
            const int n = int(zufall.bounded(0, 30));
            for (int i = 0; i < n; ++i)
                html += QString::fromUtf8(teile[zufall.bounded(int(std::size(teile)))]);
            const QString neu = TagsEntfernen(html);
            // The copy built from constData() has a buffer of its own, so this call takes the
            // overwriting path; its result must equal that of the call on `html`.
            QCOMPARE(TagsEntfernen(QString(html.constData(), html.size())), neu);
        }
    }

    // Entities of "<" and ">" survive the tag removal as text.
    void spitzeKlammern_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        // The entities come out as the characters "<" and ">", while the <p> tags around them
        // still become spaces.
        QTest::newRow("&lt; &gt;") << "<p>a &lt; b &gt; c</p>" << " a < b > c ";
        // Decimal and hexadecimal references are both decoded, and hexadecimal digits may be
        // uppercase.
        QTest::newRow("numerisch") << "&#60;x&#62; &#x3C;" << "<x> <";
        QTest::newRow("andere Referenzen") << "&#8222;Hallo&#x201C; &#228;" << QString::fromUtf8("„Hallo“ ä");
        // An empty reference, non-hexadecimal digits, zero, a surrogate value and a reference
        // without ";" are all left as written.
        QTest::newRow("ungültig bleibt") << "&#; &#xZZ; &#0; &#55296; &#12" << "&#; &#xZZ; &#0; &#55296; &#12";
        // Decoding happens once only: "&amp;lt;" does not turn into "<".
        QTest::newRow("&amp;lt; bleibt Text") << "&amp;lt;" << "&amp;lt;";
    }
    void spitzeKlammern()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        // `vorher` has its own buffer, so it can show whether the text shared with `t` was
        // changed.
        const QString vorher(html.constData(), html.size());
        // `t` shares its data with `html`, which tests the path that must leave a shared text
        // untouched.
        QString t = html;
        SpitzeKlammernSchuetzen(t);
        // a text of its own is written over, a shared one is left as it is: the same result
        QString eigen(html.constData(), html.size());
        SpitzeKlammernSchuetzen(eigen);
        QCOMPARE(eigen, t);
        QCOMPARE(html, vorher);
        // Protection runs before the tag removal and ZeichenZurueck after it; the rows expect the
        // decoded "<" in the final text instead of a dropped tag.
        t = TagsEntfernen(t);
        ZeichenZurueck(t);
        QCOMPARE(t, text);
    }

    void zeilenfilter_data()
    {
        QTest::addColumn<QString>("ein");
        QTest::addColumn<QString>("aus");
        // Empty and whitespace-only lines are dropped, and every line of the output ends in CR LF,
        // including the last.
        QTest::newRow("keine leeren Zeilen") << "a\r\n\r\n   \r\n\t \r\nb" << "a\r\nb\r\n";
        // A line is dropped when, trimmed, it equals the last kept line; "a" after "b" is kept
        // again.
        QTest::newRow("keine Wiederholung") << "a\r\n a \r\na\r\nb\r\na" << "a\r\nb\r\na\r\n";
        // " 500" is dropped, and the following "a" is then a repeat of the earlier "a", since
        // dropped lines do not count between them.
        QTest::newRow("Wiederholung über leere Zeile hinweg") << "a\r\n\r\n 500\r\na\r\nb" << "a\r\nb\r\n";
        // A line that is exactly "Grafik" is followed by one empty line.
        QTest::newRow("Grafik und eine leere Zeile") << "x\r\nGrafik\r\ny" << "x\r\nGrafik\r\n\r\ny\r\n";
        // The second "Grafik" is a repeat across the blank line and is dropped, so only one empty
        // line is added.
        QTest::newRow("Grafik zweimal") << "Grafik\r\n\r\nGrafik\r\ny" << "Grafik\r\n\r\ny\r\n";
        QTest::newRow("Grafik nur genau") << "Grafik 1\r\ngrafik" << "Grafik 1\r\ngrafik\r\n";
        // Lines that are exactly one of these pieces are dropped; longer lines containing them are
        // kept.
        QTest::newRow("Bruchstücke von 500=110") << "500\r\n110\r\n0=1\r\n=\r\n5001\r\n500=110x"
                                                 << "5001\r\n500=110x\r\n";
        // A lone LF and a lone CR each end a line.
        QTest::newRow("LF und CR allein") << "a\nb\rc" << "a\r\nb\r\nc\r\n";
        QTest::newRow("leer") << "" << "";
    }
    void zeilenfilter()
    {
        QFETCH(QString, ein);
        QFETCH(QString, aus);
        QCOMPARE(ZeilenFiltern(ein), aus);
    }

    // The filter's UTF-8 result, copied line by line from the UTF-8 form of its input, is the
    // encoding of its text result, for random texts of short lines with spaces, tabs, every kind of
    // line end, characters of one to four bytes and lone surrogates (which encode as "?").
    void zeilenfilterUtf8WieKodiert()
    {
        const QString teile[] = {" ", "\t", "\r", "\n", "\r\n", "a", "?", QString::fromUtf8("ä"), QString::fromUtf8("€"),
                                 QString::fromUtf8("😀"), QString(QChar(0xD83D)), QString(QChar(0xDE00)), "Grafik", "500", "0=1"};
        QRandomGenerator zufall(19);
        for (int fall = 0; fall < 3000; ++fall) {
            QString text;
            const int n = int(zufall.bounded(0, 40));
            for (int i = 0; i < n; ++i)
                text += teile[zufall.bounded(int(std::size(teile)))];
            QByteArray utf8;
            // The three-argument form also takes the UTF-8 bytes of the same text and fills
            // `utf8`; its text must match the plain form, and `utf8` must be that text encoded.
            const QString gefiltert = ZeilenFiltern(text, text.toUtf8(), utf8);
            QCOMPARE(gefiltert, ZeilenFiltern(text));
            QCOMPARE(utf8, gefiltert.toUtf8());
        }
    }

    // The character tables run entries that cannot meet together in one sweep: the result must be
    // that of running every pass, for random tables over small alphabets (so that entries overlap,
    // contain each other and meet each other's results) and for the installation's tables on an
    // HTML text.
    void tabellenWieJederDurchgang()
    {
        // `naiv` is the reference: each entry is replaced over the whole text, one after another
        // in list order.
        auto naiv = [](const QList<TabellenEintrag>& eintraege, QString text) {
            for (const TabellenEintrag& e : eintraege)
                text.replace(e.suche, e.ersatz);
            return text;
        };
        QRandomGenerator zufall(42);
        // `zeichen` selects how many characters of the alphabet below are drawn from; with only
        // three, entries overlap far more often.
        int zeichen = 8;
        // Both `zufall` and `zeichen` are captured by reference, so each word uses the generator
        // state and the alphabet size of the current case.
        auto wort = [&](int min, int max) {
            QString w;
            const int n = int(zufall.bounded(min, max + 1));
            for (int i = 0; i < n; ++i)
                w += QChar(u"ab<&;\r\n "[zufall.bounded(zeichen)]);
            return w;
        };
        for (int fall = 0; fall < 6000; ++fall) {
            // Odd cases draw from all eight characters and even cases from the first three.
            zeichen = fall % 2 ? 8 : 3;
            QList<TabellenEintrag> eintraege;
            const int anzahl = int(zufall.bounded(1, 7));
            for (int i = 0; i < anzahl; ++i)
                eintraege << TabellenEintrag{wort(1, 3), wort(0, 3)};
            const QString text = wort(0, 40);
            const QString erwartet = naiv(eintraege, text);
            QString schnell = text;  // shared with `text`: the result goes into new memory
            TabelleAufTextAnwenden(eintraege, schnell);
            QCOMPARE(schnell, erwartet);
            QString eigen(text.constData(), text.size());  // its own: written over where it stands
            TabelleAufTextAnwenden(eintraege, eigen);
            QCOMPARE(eigen, erwartet);
        }
        Testinstallation inst;
        QFile f(fixtures + "20250415_080000_1.eml");
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The fixture is read as Latin-1, and only the soft line breaks and "=3D" of
        // quoted-printable are undone here.
        QString html = QString::fromLatin1(f.readAll()).replace("=\r\n", "").replace("=3D", "=");
        html += "&amp;nbsp; &amp;amp; Ã¤ \u00a0 <BR/>";
        // The "html" table runs first, and its output is the input to "ansi", which is carried
        // over at the end of the loop.
        for (const char* name : {"html", "ansi"}) {
            QString schnell = html;
            QVERIFY(TabelleAnwenden(inst.werte.AppPfad, name, schnell));
            // The reference applies the same table file, read from the test installation and
            // parsed by TabelleZerlegen, with the naive passes.
            QCOMPARE(schnell, naiv(TabelleZerlegen(QString::fromUtf8(inst.lesen(QString(name) + ".tbl"))), html));
            html = schnell;
        }
    }

    // MailAnzeigen with fixture mails: what the header area and the body receive.
    void mailAnzeigen_data()
    {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QString>("von");
        QTest::addColumn<QStringList>("felder");  // Txt(0) to Txt(4)
        QTest::addColumn<QStringList>("anlagen");
        QTest::addColumn<bool>("nurHtml");
        QTest::addColumn<QString>("leseBest");
        QTest::addColumn<QString>("text");  // MailText after the opening (HtmlZuText when NurHtml)
        QTest::newRow("Text und HTML, +0200")
            << "20250416_101500_1.eml" << "Max Muster <max@example.de>"
            << QStringList{"Mittwoch, 16. April 2025 10:15:00 ", "Erika Muster <erika@example.de>, Hans <hans@example.de>",
                           "kopie@example.de", "", QString::fromUtf8("Grüße aus München")}
            << QStringList{} << false << ""
            << QString::fromUtf8("Hallo Erika,\r\n\r\ner sagte „Hallo“ und ging. Grüße!");
        // With NurHtml set the expected text is the converted HTML: doubled spaces where tags
        // stood inside a line, and an empty line after "Grafik".
        QTest::newRow("nur HTML, -0500")
            << "20250415_080000_1.eml" << "Shop <info@shop.example>"
            << QStringList{"Dienstag, 15. April 2025 08:00:00 -0500", "erika@example.de", "", "", "Nur HTML"}
            << QStringList{} << true << ""
            << QString::fromUtf8("Sehr geehrte Damen und Herren,\r\ndie Preise für  Straßenbahn  & Bus:\r\n"
                                 "a < b\r\nWiederholt\r\nGrafik\r\n\r\nSchöne Grüße\r\n„Ihr Team“\r\n");
        // Attachment entries take the AnlagenEintrag form with a decimal comma, because the slot
        // sets the German locale.
        QTest::newRow("zwei Anlagen")
            << "20250414_120000_1.eml" << "Hans <hans@example.de>"
            << QStringList{"Montag, 14. April 2025 12:00:00 ", "erika@example.de", "", "", "Zwei Anlagen"}
            << QStringList{"a.pdf (1,50 KB)", "b.txt (1,00 KB)"} << false << "" << "Anbei zwei Dateien.";
        QTest::newRow("Lesebestätigung angefordert")
            << "20250413_090000_1.eml" << "Chefin <chefin@example.de>"
            << QStringList{"Sonntag, 13. April 2025 09:00:00 ", "erika@example.de", "", "", "Bitte bestaetigen"}
            << QStringList{} << false << "chefin@example.de" << "Bitte lesen.\r\n";
        QTest::newRow("kyrillisch, KOI8-R")
            << "20250412_073000_1.eml" << QString::fromUtf8("Иван Петров <ivan@example.ru>")
            << QStringList{"Samstag, 12. April 2025 07:30:00 ", "erika@example.de", "", "",
                           QString::fromUtf8("Тема письма")}
            << QStringList{} << false << ""
            << QString::fromUtf8("Привет, Эрика! Съешь же ещё этих мягких французских булок.\r\n");
    }
    void mailAnzeigen()
    {
        QFETCH(QString, datei);
        QFETCH(QString, von);
        QFETCH(QStringList, felder);
        QFETCH(QStringList, anlagen);
        QFETCH(bool, nurHtml);
        QFETCH(QString, leseBest);
        QFETCH(QString, text);
        // The date and size texts depend on the default locale; at the end it is set to C, not to
        // the previous value.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        Hauptfenster<> h;
        const Testinstallation& inst = h.inst;
        Form1& f = *h.f;
        // `ablegen` copies the fixture from "lesen" into the inbox, so `oeffnen` finds it there.
        h.ablegen(QStringLiteral("lesen"), {datei}, inst.werte.PosteingangPfad);
        h.oeffnen(inst.werte.PosteingangPfad, datei);
        // Opening a readable mail must record no dialog call.
        QVERIFY(h.sp.aufrufe().isEmpty());
        QCOMPARE(f.ablage.GezeigteMailDatei, inst.werte.PosteingangPfad + datei);
        QCOMPARE(listenTexte(f.LstVon), QStringList{von});
        for (int i = 0; i <= 4; ++i)
            QCOMPARE(f.TxtText(i), felder[i]);
        QCOMPARE(listenTexte(f.LstAttachments), anlagen);
        QCOMPARE(f.ablage.Anlagenzahl, anlagen.size());
        QCOMPARE(f.ablage.NurHtml, nurHtml);
        // `contains` with an empty `leseBest` is true for any address, so the empty case is
        // checked again below by exact comparison.
        QCOMPARE(f.ablage.LeseBestAdresse.contains(leseBest), true);
        if (leseBest.isEmpty())
            QCOMPARE(f.ablage.LeseBestAdresse, QString());
        // `replace` changes ablage.MailText itself to LF line ends; the tmp0 check below turns
        // them back into CR LF before comparing.
        QCOMPARE(f.ablage.MailText.replace("\r\n", "\n"), text.replace("\r\n", "\n"));
        if (nurHtml) {
            QVERIFY(f.ablage.HtmlText.contains("<p>"));
            // tmp0 holds the filtered text in UTF-8, while tmp holds the text before the line
            // filter, which still contains the repeated line.
            QCOMPARE(inst.lesen("tmp0"), f.ablage.MailText.replace("\n", "\r\n").toUtf8());
            QVERIFY(inst.lesen("tmp").contains("Wiederholt"));
        }
        QLocale::setDefault(QLocale::c());
    }

    // The scratch files hold the last mail alone, also after a longer one.
    void schmierdateienNachLaengererMail()
    {
        Hauptfenster<> h;
        const Testinstallation& inst = h.inst;
        Form1& f = *h.f;
        auto html = [](const QByteArray& rumpf) {
            return "From: a@example.de\r\nSubject: h\r\nContent-Type: text/html; charset=utf-8\r\n\r\n" + rumpf;
        };
        // The long mail comes first so that the short one must replace the scratch files
        // completely, with no tail of the earlier content left behind.
        inst.anlegen("Posteingang/20250101_000000_1.eml", html("<p>" + QByteArray("lang ").repeated(5000) + "</p>"));
        inst.anlegen("Posteingang/20250101_000000_2.eml", html("<p>kurz</p>\r\n<p>Gr\xc3\xbc\xc3\x9f" "e</p>"));
        for (const char* datei : {"20250101_000000_1.eml", "20250101_000000_2.eml"}) {
            h.oeffnen(inst.werte.PosteingangPfad, datei);
            QCOMPARE(f.GezeigteMailDatei(), inst.werte.PosteingangPfad + datei);
            QVERIFY(f.ablage.NurHtml);
        }
        // Leading spaces from the tags are trimmed and the blank line is dropped, leaving two
        // lines.
        QCOMPARE(f.ablage.MailText, QString::fromUtf8("kurz\r\nGrüße\r\n"));
        QCOMPARE(inst.lesen("tmp0"), f.ablage.MailText.toUtf8());
        QCOMPARE(inst.lesen("tmp"), QByteArray(" kurz\r\n\r\n Grüße\r\n"));  // "</p>" is a line break
    }

    // A recipient list longer than the 1024 characters a field takes by typing is shown whole;
    // when writing begins it stays whole, and typing stops at the longer of both.
    void langeEmpfaengerliste()
    {
        Hauptfenster<> h;
        const Testinstallation& inst = h.inst;
        Form1& f = *h.f;
        QStringList an;
        // Sixty entries of over forty characters each give more than 2000 characters, well above
        // the field's limit of 1024.
        for (int i = 0; i < 60; ++i)
            an << QStringLiteral("Empfaenger Nummer %1 <empfaenger%1@example.de>").arg(i);
        const QString liste = an.join(", ");
        QVERIFY(liste.size() > 2000);
        inst.anlegen("Posteingang/20250101_000000_1.eml",
                     ("From: a@example.de\r\nTo: " + liste + "\r\nSubject: viele\r\n\r\nText\r\n").toUtf8());
        h.oeffnen(inst.werte.PosteingangPfad, "20250101_000000_1.eml");
        QCOMPARE(f.TxtText(1), liste);
        // Enabling the fields for writing must not cut the longer text to the typing limit.
        f.FelderFreigeben();
        QCOMPARE(f.TxtText(1), liste);
        // After the text is shortened to four characters, the longer of both is 1024, which
        // becomes the limit again.
        f.TxtSetzen(1, "kurz");
        f.FelderFreigeben();
        QCOMPARE(f.TxtZeile[1]->maxLength(), 1024);
    }

    // A file that cannot be read as a mail leaves nothing of the mail shown before it.
    void nichtLesbar()
    {
        Hauptfenster<> h;
        const Testinstallation& inst = h.inst;
        Form1& f = *h.f;
        const QString datei = "20250414_120000_1.eml";
        // `weg` is listed in the inbox and is deleted only after the list was built, so opening
        // its row fails.
        const QString weg = "20250101_000000_1.eml";
        h.ablegen(QStringLiteral("lesen"), {datei}, inst.werte.PosteingangPfad);
        inst.anlegen("Posteingang/" + weg, "From: a@example.de\r\nSubject: weg\r\n\r\nText\r\n");
        // The readable mail is opened first so that the checks below show its fields were emptied.
        h.oeffnen(inst.werte.PosteingangPfad, datei);
        QCOMPARE(f.GezeigteMailDatei(), inst.werte.PosteingangPfad + datei);
        QVERIFY(QFile::remove(inst.werte.PosteingangPfad + weg));  // vanished after the list was built
        // Earlier calls are cleared so that only the failure message is compared.
        h.sp.leeren();
        h.zeileOeffnen(weg);
        QCOMPARE(h.sp.meldungen(), QStringList{QString::fromUtf8("Diese Mail kann nicht geöffnet werden!")});
        for (int i = 0; i <= 4; ++i)
            QCOMPARE(f.TxtText(i), QString());
        QCOMPARE(f.LstVon->count(), 0);
        QCOMPARE(f.LstAttachments->count(), 0);
        QCOMPARE(f.ablage.Anlagenzahl, 0);
        QCOMPARE(f.ablage.MailText, QString());
    }
};

// QTEST_MAIN supplies main(), and the .moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TestDarstellung)
#include "test_darstellung.moc"

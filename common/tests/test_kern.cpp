// The window-free foundation: folder rules, text codec, file routines, addresses, account files.
#include "testhilfen.h"
#include "adressen.h"
#include "dateien.h"
#include "klaenge.h"
#include "konto.h"
#include "pfade.h"
#include "skriptplattform.h"
#include "textcodec.h"
#include "texte.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <random>

class TestKern : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a program kind and a folder. Drive roots come out lower-cased with a single
    // trailing backslash. A folder named VB is replaced per program: brivolta gives c:\brivolta\,
    // abrufer and kontoset give c:\orx\. A deeper vb folder is kept, with a backslash added.
    // \\Server\Mail becomes \server\mail\. Zuweiser keeps the case it was given.
    void appPfadRegel_data()
    {
        QTest::addColumn<int>("art");
        QTest::addColumn<QString>("ordner");
        QTest::addColumn<QString>("erwartet");
        const int B = int(ProgrammArt::Brivolta), A = int(ProgrammArt::Abrufer), K = int(ProgrammArt::Kontoset),
                  Z = int(ProgrammArt::Zuweiser);
        QTest::newRow("brivolta Laufwerk") << B << "D:\\" << "d:\\";
        QTest::newRow("abrufer Laufwerk") << A << "D:\\" << "d:\\";
        QTest::newRow("kontoset Laufwerk doppelt") << K << "D:\\" << "d:\\";
        QTest::newRow("brivolta VB") << B << "C:\\VB" << "c:\\brivolta\\";
        QTest::newRow("abrufer VB") << A << "C:\\VB" << "c:\\orx\\";
        QTest::newRow("kontoset VB") << K << "C:\\VB" << "c:\\orx\\";
        QTest::newRow("brivolta vb sub") << B << "c:\\vb\\sub" << "c:\\vb\\sub\\";
        QTest::newRow("kontoset Netz") << K << "\\\\Server\\Mail" << "\\server\\mail\\";
        QTest::newRow("zuweiser Groß bleibt") << Z << "C:\\Programme\\Brivolta" << "C:\\Programme\\Brivolta\\";
        QTest::newRow("zuweiser Wurzel") << Z << "C:\\" << "C:\\";
    }
    void appPfadRegel()
    {
        QFETCH(int, art);
        QFETCH(QString, ordner);
        QFETCH(QString, erwartet);
        QCOMPARE(AppPfadRegel(ProgrammArt(art), ordner), erwartet);
    }

    void adressenAuslesen_data()
    {
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<QString>("erwartet");
        // Only words that contain "@" are kept, each followed by one space. The display name and
        // the angle brackets are dropped; "'otto'@x.de" shows that the quoted part before "@" goes
        // too.
        QTest::newRow("Anzeigename") << "\"Erika Muster\" <erika@example.de>" << "erika@example.de ";
        QTest::newRow("drei Trenner") << "a@x.de; b@y.de , c@z.de" << "a@x.de b@y.de c@z.de ";
        QTest::newRow("ohne At") << "Erika Muster" << "";
        QTest::newRow("leer") << "" << "";
        QTest::newRow("At allein") << "foo @ bar" << "@ ";
        QTest::newRow("Wort endet auf At") << "name@ x" << "name@ ";
        QTest::newRow("Apostroph") << "'otto'@x.de" << "@x.de ";
        QTest::newRow("viele Leerzeichen") << "   a@b      c@d   " << "a@b c@d ";
    }
    void adressenAuslesen()
    {
        QFETCH(QString, eingabe);
        QFETCH(QString, erwartet);
        // AdressenAuslesen rewrites its argument in place, so the test compares eingabe itself.
        AdressenAuslesen(eingabe);
        QCOMPARE(eingabe, erwartet);
    }

    void textcodec()
    {
        QCOMPARE(TextDekodieren("Gr\xc3\xbc\xc3\x9f" "e"), QString::fromUtf8("Grüße"));
        // These bytes are not valid UTF-8, so the text is read as Windows-1252: 0xFC gives ü, 0xDF
        // gives ß and 0x80 gives €.
        QCOMPARE(TextDekodieren("Gr\xfc\xdf" "e \x80"), QString::fromUtf8("Grüße €"));
        // every byte survives a round trip through Windows-1252
        QByteArray alle;
        for (int i = 0; i < 256; ++i)
            alle.append(char(i));
        QCOMPARE(Win1252Kodieren(Win1252Dekodieren(alle)), alle);
        // a cut inside the last character of a prefix is still UTF-8
        const QByteArray ae = "abc\xc3\xa4";
        // "abc\xc3" ends in the lead byte of a two-byte character. The strict check rejects it;
        // with true, a character cut off at the very end is allowed.
        QVERIFY(!IstUtf8(ae.left(4)));
        QVERIFY(IstUtf8(ae.left(4), true));
        QCOMPARE(TextDekodieren(ae.left(4), true), QString("abc\uFFFD"));
        // Here a lead byte is followed by "(", which is not a continuation byte. It fails even
        // with true, because the allowance covers only a cut at the end.
        QVERIFY(!IstUtf8("\xc3\x28", true));
        QCOMPARE(Win1252Zeichen(150), QChar(0x2013));
    }

    // Every kind of line break, alone and mixed, becomes the one asked for; nothing else changes.
    void zeilenumbrueche_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("crlf");
        QTest::addColumn<QString>("lf");
        QTest::newRow("leer") << "" << "" << "";
        QTest::newRow("ohne Umbruch") << "Grüße" << "Grüße" << "Grüße";
        QTest::newRow("CR LF") << "a\r\nb" << "a\r\nb" << "a\nb";
        QTest::newRow("LF allein") << "a\nb\n" << "a\r\nb\r\n" << "a\nb\n";
        QTest::newRow("CR allein") << "a\rb" << "a\r\nb" << "a\nb";
        // Only CR directly followed by LF forms one pair, so "\n\r" is two breaks and gives two CR
        // LF.
        QTest::newRow("LF CR ist zwei") << "a\n\rb" << "a\r\n\r\nb" << "a\n\nb";
        // The breaks are CR alone, then CR LF, then LF alone: three in all.
        QTest::newRow("gemischt") << "\r\r\n\n." << "\r\n\r\n\r\n." << "\n\n\n.";
        QTest::newRow("am Ende CR") << "a\r" << "a\r\n" << "a\n";
    }
    void zeilenumbrueche()
    {
        QFETCH(QString, text);
        QFETCH(QString, crlf);
        QFETCH(QString, lf);
        QCOMPARE(ZeilenumbruecheCrLf(text), crlf);
        // The second argument is the break to write. ZeilenumbruecheCrLf gives the same result as
        // passing CR LF.
        QCOMPARE(Zeilenumbrueche(text, u"\n"), lf);
    }

    // Checking and decoding in one pass gives what checking first and then decoding gives: Qt's
    // UTF-8 (a byte order mark at the start dropped) or Windows-1252, also where a wrong byte
    // stands at either side of sixteen ASCII bytes.
    void textDekodierenWieZweiSchritte_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray ascii15(15, 'a');
        const QList<QPair<const char*, QByteArray>> stuecke = {
            {"leer", ""},
            {"Marke", "\xEF\xBB\xBF"},
            {"Marke Text", "\xEF\xBB\xBF" "ab"},
            {"zwei Marken", "\xEF\xBB\xBF\xEF\xBB\xBF" "ab"},
            {"Marke mitten", "a\xEF\xBB\xBF"},
            {"NUL", QByteArray("a\0b", 3)},
            {"zwei Bytes", "\xC3\xA4"},
            {"drei Bytes", "\xE2\x82\xAC"},
            {"vier Bytes", "\xF0\x9F\x98\x80"},
            {"Nichtzeichen", "\xEF\xBF\xBE\xEF\xBF\xBF"},
            {"größtes", "\xF4\x8F\xBF\xBF"},
            {"zu groß", "\xF4\x90\x80\x80"},
            {"Ersatzhälfte", "\xED\xA0\x80"},
            {"überlang 2", "\xC0\x80"},
            {"überlang 3", "\xE0\x80\x80"},
            {"überlang 4", "\xF0\x80\x80\x80"},
            {"Folgebyte allein", "\x80"},
            {"F5", "\xF5\x80\x80\x80"},
            {"fehlendes Folgebyte", "\xC3" "a"},
            {"geschnitten", "\xE2\x82"},
        };
        for (const auto& [name, stueck] : stuecke) {
            QTest::newRow(name) << stueck;
            // The piece starts at offset 15, so a multi-byte piece straddles the border at 16. In
            // the next row, 15 bytes plus 'b' put the piece exactly at offset 16. In the row after
            // that, the piece sits at offset 0, before the ASCII bytes.
            QTest::addRow("%s nach 15 ASCII", name) << ascii15 + stueck + ascii15 + ascii15;
            QTest::addRow("%s nach 16 ASCII", name) << ascii15 + 'b' + stueck + ascii15;
            QTest::addRow("%s vor 17 ASCII", name) << stueck + ascii15 + "bc";
        }
        // German text with every kind of character at every distance from a sixteen-byte border
        std::mt19937 zufall(7);
        const char* zeichen[] = {"a", " ", "\r\n", "\xC3\xBC", "\xE2\x80\x9E", "\xF0\x9F\x98\x80", "Stra\xC3\x9F" "e"};
        for (int r = 0; r < 40; ++r) {
            QByteArray b;
            while (b.size() < 200)
                b += zeichen[zufall() % 7];
            QTest::addRow("zufällig %d", r) << b;
            QByteArray kaputt = b;
            // One byte at a random place is set to a value from 0x80 to 0xFF. The text may then no
            // longer be valid UTF-8, which sends the reference through Win1252Dekodieren.
            kaputt[qsizetype(zufall() % quint32(b.size()))] = char(0x80 | zufall() % 128);
            QTest::addRow("zufällig %d, ein Byte geändert", r) << kaputt;
        }
    }
    void textDekodierenWieZweiSchritte()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(TextDekodieren(bytes), IstUtf8(bytes) ? QString::fromUtf8(bytes) : Win1252Dekodieren(bytes));
    }

    // Line breaks of every kind become line separators, every second one (here) a paragraph
    // separator; the text between them stays as it is, long or short.
    void absaetzeBuendeln_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("erwartet");
        const QString lang(40, u'x');
        QTest::newRow("leer") << "" << "";
        QTest::newRow("ohne Umbruch") << lang << lang;
        // With 2, the breaks alternate between U+2028 and U+2029, and a U+2029 in the input counts
        // as a break. a\r\n becomes 2028, \r becomes 2029, \n becomes 2028, and the input 2029
        // becomes 2029 again.
        QTest::newRow("alle Arten") << u"a\r\nb\rc\nd\u2029e"_qs << u"a\u2028b\u2029c\u2028d\u2029e"_qs;
        QTest::newRow("nur Umbrüche") << "\r\n\r\n\n" << u"\u2028\u2029\u2028"_qs;
        QTest::newRow("CR am Ende") << "a\r" << u"a\u2028"_qs;
        // "\n\r" is two breaks: the first gives U+2028, the second U+2029.
        QTest::newRow("LF CR") << "a\n\rb" << u"a\u2028\u2029b"_qs;
        QTest::newRow("lange Zeilen") << lang + "\r\n" + lang + "\n" + lang << lang + u"\u2028"_qs + lang + u"\u2029"_qs + lang;
        QTest::newRow("ungerade Längen") << "abcdefghijklm\r\nnopqrstuvw\nxyz0123456789ABC\rD\r\n"
                                          << u"abcdefghijklm\u2028nopqrstuvw\u2029xyz0123456789ABC\u2028D\u2029"_qs;
    }
    void absaetzeBuendeln()
    {
        QFETCH(QString, text);
        QFETCH(QString, erwartet);
        QCOMPARE(AbsaetzeBuendeln(text, 2), erwartet);
    }

    // The search for several units finds what a search unit by unit finds, from every start, with
    // and without the unit after them, with few units and with more than it compares at once.
    void zeichensuche_data()
    {
        QTest::addColumn<QString>("gesucht");
        QTest::addColumn<QString>("danach");
        QTest::newRow("eines") << "<" << "";
        QTest::newRow("zwei") << "<>" << "";
        QTest::newRow("mit Folgezeichen") << "<" << "/b";
        QTest::newRow("acht und acht") << "<>&abcde" << "/bBxyzuv";
        QTest::newRow("neun") << "<>&abcdef" << "";
        QTest::newRow("neun Folgezeichen") << "<" << "/bBxyzuvw";
        QTest::newRow("Umlaut") << u"\u00e4\u2028"_qs << "";
    }
    void zeichensuche()
    {
        QFETCH(QString, gesucht);
        QFETCH(QString, danach);
        // The first string is the set of units to find. The second, when not empty, is the set one
        // of which must follow right after the match. ab(text, von) is compared with a search from
        // von onwards that gives -1 when nothing is found.
        const Zeichensuche suche(gesucht, danach);
        // A fixed seed gives the same texts on every run.
        std::mt19937 zufall(11);
        // The pool also holds letters, a space, ä and U+2028, so units outside both sets appear
        // too.
        const QString vorrat = gesucht + danach + u"xyz \u00e4\u2028"_qs;
        for (int r = 0; r < 30; ++r) {
            QString text;
            const int laenge = int(zufall() % 70);
            for (int i = 0; i < laenge; ++i)
                text += zufall() % 4 == 0 ? vorrat[zufall() % vorrat.size()] : QChar(u'.');
            // von also runs one and two past the last unit, where the expected answer is -1.
            for (qsizetype von = 0; von <= text.size() + 1; ++von) {
                qsizetype erwartet = -1;
                // This is the reference search. The unit at p must be in gesucht, and if danach is
                // set, a next unit must exist and be in danach. A match on the last unit therefore
                // fails whenever danach is not empty.
                for (qsizetype p = von; p < text.size() && erwartet < 0; ++p)
                    if (gesucht.contains(text[p]) && (danach.isEmpty() || (p + 1 < text.size() && danach.contains(text[p + 1]))))
                        erwartet = p;
                QCOMPARE(suche.ab(text, von), erwartet);
            }
        }
    }

    // A prefix cut inside its last character: one U+FFFD for that character, whatever its
    // length; a genuine U+FFFD at the end stays.
    void textAbgeschnitten_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ganz") << QByteArray("a\xc3\xa4") << QString::fromUtf8("aä");
        QTest::newRow("2 von 2 Bytes fehlt 1") << QByteArray("a\xc3") << QString("a\uFFFD");
        QTest::newRow("3 Bytes, 2 da") << QByteArray("a\xe2\x82") << QString("a\uFFFD");
        QTest::newRow("3 Bytes, 1 da") << QByteArray("a\xe2") << QString("a\uFFFD");
        QTest::newRow("4 Bytes, 3 da") << QByteArray("a\xf0\x9f\x98") << QString("a\uFFFD");
        QTest::newRow("echtes U+FFFD am Ende") << QByteArray("a\xef\xbf\xbd") << QString("a\uFFFD");
        // The genuine U+FFFD is kept and the cut three-byte character adds a second one.
        QTest::newRow("echtes U+FFFD, dann geschnitten") << QByteArray("a\xef\xbf\xbd\xe2\x82")
                                                         << QString("a\uFFFD\uFFFD");
        // A lone lead byte counts as a cut character and gives one U+FFFD.
        QTest::newRow("nur ein Anfangsbyte") << QByteArray("\xc3") << QString("\uFFFD");
        QTest::newRow("leer") << QByteArray() << QString();
    }
    void textAbgeschnitten()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(TextDekodieren(bytes, true), text);
    }

    void dateiRoutinen()
    {
        QTemporaryDir d;
        const QString p = d.filePath("x.txt");
        QVERIFY(!DateiVorhanden(d.filePath("nicht/da.txt")));
        // Reading a file that is not there gives an empty string.
        QCOMPARE(DateiLesen(p), QString());
        dateiSchreiben(p, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n");
        QVERIFY(DateiVorhanden(p));
        // ZeileSchreiben replaces the whole ten-line file with its one line, ended by CR LF.
        QVERIFY(ZeileSchreiben(p, QString::fromUtf8("nein")));
        QCOMPARE(dateiBytes(p), QByteArray("nein\r\n"));
        QVERIFY(ZeileSchreiben(p, QString::fromUtf8("Grüße")));
        QCOMPARE(DateiLesen(p), QString::fromUtf8("Grüße\r\n"));

        const QByteArray gross(1048576, 'a');
        dateiSchreiben(d.filePath("gross"), gross);
        // A file of 1 MiB is read whole: 1048576 characters.
        QCOMPARE(DateiLesen(d.filePath("gross")).size(), 1048576);

        QVERIFY(DateiVerschieben(p, d.filePath("y.txt")));
        QVERIFY(!DateiVorhanden(p));
        dateiSchreiben(p, "neu");
        // Moving fails when the target exists, and y.txt keeps its bytes.
        QVERIFY(!DateiVerschieben(p, d.filePath("y.txt")));  // target exists
        QCOMPARE(dateiBytes(d.filePath("y.txt")), QByteArray("Grüße\r\n"));

        // A name that is taken gets _2 before the extension; a free name comes back unchanged.
        QCOMPARE(FreierDateiname(d.filePath("y.txt")), d.filePath("y_2.txt"));
        QCOMPARE(FreierDateiname(d.filePath("z.eml")), d.filePath("z.eml"));
    }

    // File names that are not UTF-8 keep every byte through the program's text form, and the
    // file routines reach the file by them; UTF-8 names are ordinary text.
    void dateinamenBytes_data()
    {
        QTest::addColumn<QByteArray>("roh");
        QTest::addColumn<QString>("anzeige");
        QTest::newRow("UTF-8") << QByteArray("M\xc3\xa4rz.eml") << "März.eml";
        // Bytes that are not UTF-8 are shown as Windows-1252.
        QTest::newRow("Windows-1252") << QByteArray("M\xe4rz.eml") << "März.eml";
        // The mix is not valid UTF-8 as a whole, so even the valid pair C3 A4 is shown byte by
        // byte, as "Ã¤".
        QTest::newRow("gemischt") << QByteArray("\xc3\xa4\xe4\x80\xff.eml") << "Ã¤ä€ÿ.eml";
        QTest::newRow("ASCII") << QByteArray("20250101_120000.eml") << "20250101_120000.eml";
    }
    void dateinamenBytes()
    {
        QFETCH(QByteArray, roh);
        QFETCH(QString, anzeige);
        const QString name = DateinameAusBytes(roh);
        // The text form must give back the raw bytes exactly.
        QCOMPARE(PfadBytes(name), roh);
        QCOMPARE(DateinameAnzeige(name), anzeige);
        if (IstUtf8(roh))
            QCOMPARE(name, QString::fromUtf8(roh));

        QTemporaryDir d;
        const QString ordner = d.path() + QLatin1Char('/');
        // The file is made with fopen on the raw bytes, so its name does not pass through Qt's
        // file name encoding.
        FILE* f = fopen((PfadBytes(ordner) + roh).constData(), "wb");
        QVERIFY(f);
        fputs("Inhalt", f);
        fclose(f);
        QCOMPARE(DateienImOrdner(ordner), QStringList{name});
        QVERIFY(DateiVorhanden(ordner + name));
        QCOMPARE(DateiInhalt(ordner + name).value_or(QByteArray()), QByteArray("Inhalt"));
        // The second argument limits how many bytes are read: 3 gives "Inh".
        QCOMPARE(DateiInhalt(ordner + name, 3).value_or(QByteArray()), QByteArray("Inh"));
        QVERIFY(DateiVerschieben(ordner + name, ordner + name + "2"));
        QVERIFY(DateiEntfernen(ordner + name + "2"));
        QVERIFY(DateienImOrdner(ordner).isEmpty());
        // A file that is gone gives an empty optional.
        QVERIFY(!DateiInhalt(ordner + name));
    }

    void kontoLesen()
    {
        QTemporaryDir d;
        const QString p = d.filePath("mail.mkd");

        // 12 lines are lengthened on disk to 19
        QByteArray zwoelf;
        for (int i = 0; i < 12; ++i)
            zwoelf += "wert" + QByteArray::number(i) + "\r\n";
        dateiSchreiben(p, zwoelf);
        QStringList w = KontoLesen(p);
        // Twelve lines are padded to 19 values; value 12 onward is empty.
        QCOMPARE(w.size(), 19);
        QCOMPARE(w[11], QString("wert11"));
        QCOMPARE(w[12], QString());
        // The seven missing lines are appended to the file as bare CR LF.
        QCOMPARE(dateiBytes(p), zwoelf + QByteArray("\r\n").repeated(7));

        // an empty file becomes 19 empty lines
        dateiSchreiben(p, "");
        QCOMPARE(KontoLesen(p), QStringList(QList<QString>(19)));
        QCOMPARE(dateiBytes(p), QByteArray("\r\n").repeated(19));

        // 30 empty lines load as 19 values and stay 30 lines
        dateiSchreiben(p, QByteArray("\r\n").repeated(30));
        // The call's result is not used here; the test only checks that a longer file is not cut
        // back to 19 lines.
        KontoLesen(p);
        QCOMPARE(dateiBytes(p).count("\r\n"), 30);

        // spaces are stripped by brivolta and abrufer, not by kontoset; 19 full lines stay untouched
        QByteArray voll;
        for (int i = 0; i < 19; ++i)
            voll += (i == 16 ? QByteArray("ja ") : " v" + QByteArray::number(i)) + "\r\n";
        dateiSchreiben(p, voll);
        w = KontoLesen(p);
        QVERIFY(JaWert(w[16]));
        QCOMPARE(w[0], QString("v0"));
        // false keeps the spaces, so value 16 stays "ja ".
        QCOMPARE(KontoLesen(p, false)[16], QString("ja "));
        // A file that already has 19 lines is not rewritten, spaces included.
        QCOMPARE(dateiBytes(p), voll);
        // JaWert tells case apart: "Ja" is not accepted.
        QVERIFY(!JaWert("Ja"));
        // ZahlWert reads the leading digits: "110abc" gives 110, and an empty string gives 0.
        QCOMPARE(ZahlWert("110abc"), 110);
        QCOMPARE(ZahlWert(""), 0);

        // a file that cannot be lengthened ends the procedure at once: values stay empty
        QCOMPARE(KontoLesen(d.filePath("weg.mkd")), QStringList(QList<QString>(19)));
        // A missing file is not created.
        QVERIFY(!QFile::exists(d.filePath("weg.mkd")));
        // A file that exists but refuses to grow, even for root: the kernel's version line.
        w = KontoLesen("/proc/version");
        QVERIFY(w[0].startsWith("Linux"));
        QCOMPARE(w[1], QString());
        QCOMPARE(w.size(), 19);
        // A read-only file, where the rights apply (not for root).
        dateiSchreiben(p, "a\r\nb\r\n");
        QFile::setPermissions(p, QFileDevice::ReadOwner);
        // When run as root, the rights do not stop writing, so this check is skipped.
        if (!QFileInfo(p).isWritable()) {
            w = KontoLesen(p);
            QCOMPARE(w[1], QString("b"));
            QCOMPARE(w[2], QString());
            QCOMPARE(dateiBytes(p), QByteArray("a\r\nb\r\n"));
        }
    }

    void klaenge()
    {
        // The SkriptPlattform collects the media commands that the three calls below give out;
        // sp.von("Medien") returns them in order.
        SkriptPlattform sp;
        WartetonStart("/x/warten.mp3");
        WartetonStop("/x/warten.mp3");
        KontrolltonSpielen("/x/k.wav");
        QStringList befehle;
        for (const auto& a : sp.von("Medien"))
            befehle << a.text;
        // Starting the waiting tone opens and plays it, and stopping it closes it. The control
        // tone is closed first, then opened and played.
        QCOMPARE(befehle, QStringList({"open /x/warten.mp3", "play /x/warten.mp3", "close /x/warten.mp3",
                                       "close /x/k.wav", "open /x/k.wav", "play /x/k.wav"}));
    }
};

// QTEST_GUILESS_MAIN runs these tests without a widget application.
QTEST_GUILESS_MAIN(TestKern)
#include "test_kern.moc"

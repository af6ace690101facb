// The rules of saving an account, without a window.
#include "konto.h"
#include "kontoregeln.h"

#include <QtTest>

using Aenderungen = QList<QPair<int, QString>>;
// Lets a list of {index, value} pairs serve as a QTest data column; each pair overwrites one entry
// of GutesKonto before the check runs.
Q_DECLARE_METATYPE(Aenderungen)

namespace {
// Nineteen values, indices 0 to 18, that KontoPruefen accepts unchanged (row "gutes Konto"); every
// test starts from this list and alters only the indices it is about.
QStringList GutesKonto()
{
    return {"smtp.example.de", "ja",    "erika", "geheim", "Erika Muster", "erika@example.de", "Privat",
            "pop.example.de",  "erika", "geheim", "erika@example.de", "ja", "Erika Muster", "erika@example.de",
            "25",              "110",   "nein",  "ja",     "ja"};
}
}  // namespace

class TestKontoregeln : public QObject {
    Q_OBJECT

private slots:
    void pruefen_data()
    {
        QTest::addColumn<Aenderungen>("aenderungen");
        QTest::addColumn<int>("index");  // -1: passes
        QTest::addColumn<QString>("meldung");
        // Shortcuts for message texts that several rows share; each row expects the exact text
        // belonging to the first rejected field.
        const QString server = KontoMeldung::Server, adresse = KontoMeldung::Adresse,
                      port = KontoMeldung::Port, leer = KontoMeldung::Leerraum;

        QTest::newRow("gutes Konto") << Aenderungen{} << -1 << "";
        // Six characters with a dot pass for both server fields 0 and 7, and five fail in the next
        // rows, so six is the shortest server name accepted.
        QTest::newRow("Server sechs Zeichen") << Aenderungen{{0, "a.bcde"}, {7, "p.qrst"}} << -1 << "";
        QTest::newRow("Server fünf Zeichen") << Aenderungen{{0, "a.bcd"}} << 0 << server;
        QTest::newRow("Server mit Leerzeichen") << Aenderungen{{0, "smtp example.de"}} << 0 << server;
        QTest::newRow("Server ohne Punkt") << Aenderungen{{0, "localhost"}} << 0 << server;
        QTest::newRow("Posteingang fünf Zeichen") << Aenderungen{{7, "p.qrs"}} << 7 << server;
        // Index 2 must be non-empty and free of spaces, and each of the two cases has its own
        // message.
        QTest::newRow("Benutzer leer") << Aenderungen{{2, ""}} << 2 << KontoMeldung::Benutzer;
        QTest::newRow("Benutzer mit Leerzeichen") << Aenderungen{{2, "eri ka"}} << 2 << leer;
        QTest::newRow("Passwort leer") << Aenderungen{{3, ""}} << 3 << KontoMeldung::Passwort;
        QTest::newRow("Passwort mit Leerzeichen") << Aenderungen{{3, "ge heim"}} << 3 << leer;
        // Indices 8 and 9 reject spaces as well; an empty 8 is filled from 2 by KontoErgaenzen, as
        // ergaenzen shows.
        QTest::newRow("Posteingang Benutzer Leerzeichen") << Aenderungen{{8, "a b"}} << 8 << leer;
        QTest::newRow("Posteingang Passwort Leerzeichen") << Aenderungen{{9, "a b"}} << 9 << leer;
        QTest::newRow("Name leer") << Aenderungen{{4, ""}} << 4 << KontoMeldung::Name;
        QTest::newRow("Adresse ohne At") << Aenderungen{{5, "erika.example.de"}} << 5 << adresse;
        QTest::newRow("Adresse ohne Punkt") << Aenderungen{{5, "erika@example"}} << 5 << adresse;
        QTest::newRow("Adresse mit Leerzeichen") << Aenderungen{{5, "erika @example.de"}} << 5 << adresse;
        QTest::newRow("Adresse mit ü") << Aenderungen{{5, "jürgen@example.de"}} << 5 << KontoMeldung::Umlaute;
        // The address checks run in a fixed order: a missing @ is reported before an umlaut (next
        // row), and an umlaut, ß included, is reported before a missing dot.
        QTest::newRow("ß vor fehlendem Punkt") << Aenderungen{{5, "straße@example"}} << 5 << KontoMeldung::Umlaute;
        QTest::newRow("fehlendes At vor Umlaut") << Aenderungen{{5, "jürgen.example.de"}} << 5 << adresse;
        // The alternative addresses 10 and 13 are held to the same rules as 5.
        QTest::newRow("Alternative ohne At") << Aenderungen{{10, "erika"}} << 10 << adresse;
        QTest::newRow("Flüchtige mit Ä") << Aenderungen{{13, "Ärger@example.de"}} << 13 << KontoMeldung::Umlaute;
        QTest::newRow("Port 587") << Aenderungen{{14, "587"}} << -1 << "";
        QTest::newRow("Port 1 und 999") << Aenderungen{{14, "1"}, {15, "999"}} << -1 << "";
        // Digits followed by a letter are accepted, while a value with no digits fails in the rows
        // below.
        QTest::newRow("Port Ziffer mit Buchstabe") << Aenderungen{{14, "5a"}} << -1 << "";
        QTest::newRow("Port 0") << Aenderungen{{14, "0"}} << 14 << port;
        QTest::newRow("Port 1000") << Aenderungen{{14, "1000"}} << 14 << port;
        QTest::newRow("Port abc") << Aenderungen{{14, "abc"}} << 14 << port;
        QTest::newRow("Port -5") << Aenderungen{{14, "-5"}} << 14 << port;
        QTest::newRow("Port leer") << Aenderungen{{15, ""}} << 15 << port;
        // 0110 is rejected although its number is 110, so the check looks at more than the numeric
        // value.
        QTest::newRow("Port vierstellig mit Nullen") << Aenderungen{{15, "0110"}} << 15 << port;
        // Indices 1, 6, 11, 12 and 16 to 18 accept any of these values, including empty, odd case
        // or blank.
        QTest::newRow("ungeprüfte Felder")
            << Aenderungen{{1, "Ja"}, {6, ""}, {11, "x y"}, {12, ""}, {16, ""}, {17, "?"}, {18, " "}} << -1 << "";
        // The faults are set in the order 15, 5, 0, yet index 0 is the one reported, so the order
        // of the changes does not decide the result.
        QTest::newRow("erster Fehler zählt") << Aenderungen{{15, "0"}, {5, "x"}, {0, "x"}} << 0 << server;
    }
    void pruefen()
    {
        QFETCH(Aenderungen, aenderungen);
        QFETCH(int, index);
        QFETCH(QString, meldung);
        QStringList werte = GutesKonto();
        for (const auto& [i, wert] : aenderungen)
            werte[i] = wert;
        const auto fehler = KontoPruefen(werte);
        // A missing result means the account passed and is compared as -1; the message is compared
        // only when a result exists.
        QCOMPARE(fehler ? fehler->index : -1, index);
        if (fehler)
            QCOMPARE(fehler->meldung, meldung);
    }

    // Empties every field KontoErgaenzen fills and checks each source: 8 from the user 2, 9 from
    // the password 3, 12 from the name 4, and 10 and 13 from the address 5; 6, 14 and 15 get the
    // fixed Privat, 25 and 110, and the result must then pass KontoPruefen.
    void ergaenzen()
    {
        QStringList werte = GutesKonto();
        for (int i : {6, 8, 9, 10, 12, 13, 14, 15})
            werte[i].clear();
        // A password that differs from GutesKonto's shows that 9 is copied from 3 and not from a
        // stored value.
        werte[3] = "pw";
        KontoErgaenzen(werte);
        QCOMPARE(werte[8], QString("erika"));
        QCOMPARE(werte[9], QString("pw"));
        QCOMPARE(werte[12], QString("Erika Muster"));
        QCOMPARE(werte[10], QString("erika@example.de"));
        QCOMPARE(werte[13], QString("erika@example.de"));
        QCOMPARE(werte[6], QString("Privat"));
        QCOMPARE(werte[14], QString("25"));
        QCOMPARE(werte[15], QString("110"));
        QVERIFY(!KontoPruefen(werte));

        // Filled values stay; an empty source leaves its targets empty.
        werte = GutesKonto();
        // With the address 5 empty, 10 stays empty while the filled 13 keeps its value; the filled
        // 9 and 6 are not overwritten either.
        werte[5].clear();
        werte[10].clear();
        werte[9] = "anders";
        werte[6] = "Firma";
        KontoErgaenzen(werte);
        QCOMPARE(werte[9], QString("anders"));
        QCOMPARE(werte[6], QString("Firma"));
        QCOMPARE(werte[10], QString());
        QCOMPARE(werte[13], QString("erika@example.de"));
    }

    void anzeigeVorgabenUndUmschalten()
    {
        // Nineteen empty strings; only 16 is set beforehand, and it keeps ja.
        QStringList werte(19);
        werte[16] = "ja";
        AnzeigeVorgabenSetzen(werte);
        // The defaults: ja for 1, 11, 17 and 18, and 25 and 110 for the ports 14 and 15; every
        // other index stays empty.
        const QStringList erwartet = {"", "ja", "", "", "", "", "", "", "", "", "", "ja", "", "", "25", "110",
                                      "ja", "ja", "ja"};
        QCOMPARE(werte, erwartet);

        // Only the exact text ja turns into nein; any other text, such as Ja, an empty string or
        // ja with a trailing space, becomes ja.
        QCOMPARE(JaNeinUmschalten("ja"), QString("nein"));
        QCOMPARE(JaNeinUmschalten("nein"), QString("ja"));
        QCOMPARE(JaNeinUmschalten("Ja"), QString("ja"));
        QCOMPARE(JaNeinUmschalten(""), QString("ja"));
        QCOMPARE(JaNeinUmschalten("ja "), QString("ja"));
    }

    // The prompt answer, or nullopt for a cancelled prompt, is turned into a kind and a file name:
    // trimmed, cut to the part after the last backslash, lower-cased, and given .mkd unless it
    // already ends so in any case.
    void neuerName_data()
    {
        QTest::addColumn<bool>("abgebrochen");
        QTest::addColumn<QString>("antwort");
        QTest::addColumn<int>("art");
        QTest::addColumn<QString>("name");
        const int ab = NeuerName::Abbruch, res = NeuerName::Reserviert, unz = NeuerName::Unzulaessig,
                  gut = NeuerName::Gueltig;
        QTest::newRow("abgebrochen") << true << "" << ab << "";
        QTest::newRow("leer") << false << "" << ab << "";
        QTest::newRow("nur Leerzeichen") << false << "   " << ab << "";
        QTest::newRow("Privat") << false << "Privat" << gut << "privat.mkd";
        QTest::newRow("Leerzeichen außen") << false << "  Privat  " << gut << "privat.mkd";
        QTest::newRow("Pfad") << false << "C:\\Konten\\Firma" << gut << "firma.mkd";
        // A path that ends in a backslash leaves an empty name, which counts as a cancel.
        QTest::newRow("Pfad endet mit Backslash") << false << "C:\\Konten\\" << ab << "";
        QTest::newRow("X.MKD") << false << "X.MKD" << gut << "x.mkd";
        QTest::newRow("gemischte Endung") << false << "Konto.Mkd" << gut << "konto.mkd";
        // Only an .mkd ending is recognised, so post.txt becomes post.txt.mkd.
        QTest::newRow("andere Endung") << false << "post.txt" << gut << "post.txt.mkd";
        QTest::newRow("Umlaut im Namen") << false << "Büro" << gut << "büro.mkd";
        // mail and neue are reserved in any case, with or without a path, and the built name is
        // still returned and compared.
        QTest::newRow("mail") << false << "mail" << res << "mail.mkd";
        QTest::newRow("Neue.mkd") << false << "Neue.mkd" << res << "neue.mkd";
        QTest::newRow("MAIL.MKD") << false << "MAIL.MKD" << res << "mail.mkd";
        QTest::newRow("Pfad auf mail") << false << "d:\\x\\Mail" << res << "mail.mkd";
        // A slash, a control character, a leading dot or 300 characters make the name Unzulaessig,
        // and no name is compared for these rows.
        QTest::newRow("Schrägstrich") << false << "../../etc/x" << unz << "";
        QTest::newRow("Steuerzeichen") << false << "a\tb" << unz << "";
        QTest::newRow("Punkt vorn") << false << ".versteckt" << unz << "";
        QTest::newRow("zu lang") << false << QString(300, QLatin1Char('k')) << unz << "";
    }
    void neuerName()
    {
        QFETCH(bool, abgebrochen);
        QFETCH(QString, antwort);
        QFETCH(int, art);
        QFETCH(QString, name);
        // An empty optional stands for the cancelled dialog, which is distinct from an empty
        // answer.
        const NeuerName n = NeuenKontonamenBilden(abgebrochen ? std::nullopt : std::optional<QString>(antwort));
        QCOMPARE(int(n.art), art);
        if (art == NeuerName::Gueltig || art == NeuerName::Reserviert)
            QCOMPARE(n.name, name);
    }

    // The written file has exactly 19 CRLF-terminated lines: outer blanks are trimmed, and a CR or
    // LF inside a value becomes a space, so Zeile\r\nzwei gives Zeile  zwei and the line count
    // stays 19.
    void dateiInhalt()
    {
        QStringList werte = GutesKonto();
        werte[4] = " Jürgen Groß ";
        werte[18] = "ja   ";
        werte[6] = "Zeile\r\nzwei";
        const QByteArray inhalt = KontoDateiInhalt(werte);
        QCOMPARE(inhalt.count("\r\n"), 19);
        // The last four lines are indices 15 to 18, which shows that 18 was trimmed to ja.
        QVERIFY(inhalt.endsWith("110\r\nnein\r\nja\r\nja\r\n"));
        QVERIFY(inhalt.contains("\r\nJ\xc3\xbcrgen Gro\xc3\x9f\r\n"));
        QVERIFY(inhalt.contains("\r\nZeile  zwei\r\n"));
        // Fewer values still give 19 lines.
        QCOMPARE(KontoDateiInhalt({"a"}), QByteArray("a\r\n") + QByteArray("\r\n").repeated(18));
    }
};

// A GUI-less main, because these rules need no window, unlike test_kontoset.
QTEST_GUILESS_MAIN(TestKontoregeln)
#include "test_kontoregeln.moc"

// The message list of a folder: head reading, the list line, the word replacements, the order
// of the file names, and the builds of the main window's list.
#include "dateien.h"
#include "hauptfenster.h"
#include "kopf.h"
#include "kopfindex.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <xxhash.h>

namespace {

// A mail made of head lines (joined with CR LF) and a body.
QByteArray Mail(const QByteArrayList& kopf, const QByteArray& rumpf = "Text\r\n")
{
    // The head lines are joined with CR LF, one more CR LF ends the last line and another forms
    // the empty line, so the body always follows an empty line. Example: {"A: 1", "B: 2"} with the
    // default body gives "A: 1\r\nB: 2\r\n\r\nText\r\n", and an empty list gives
    // "\r\n\r\nText\r\n".
    return kopf.join("\r\n") + "\r\n\r\n" + rumpf;
}

// Reads the head values from the bytes and builds the line from them and the file name. These are
// the same two steps Gelesen takes for files on disk, so each data row checks both functions
// together.
QString Zeile(const QString& dateiname, const QByteArray& mail)
{
    return ListenzeileBilden(dateiname, KopfwerteLesen(mail));
}

// The mark begins with the character of code 1. In the row "Steuerzeichen im kodierten Wort" a
// decoded code 1 before "Anlagen" turns into a space, so a subject that merely spells the word
// does not carry the mark.
const QString Marke = QString(QChar(1)) + "Anlagen";

// The path is built from the environment variable BRIVOLTA_SOURCE; when it is unset the result
// starts at the file system root. Callers append a folder name that ends in a slash.
QString Fixturen() { return qEnvironmentVariable("BRIVOLTA_SOURCE") + "/brivolta/tests/fixtures/"; }

// Both paths must end in a slash, because names are appended to them directly. QFile::copy does
// not overwrite, so a target that already holds a file of the same name fails the QVERIFY. That
// failure returns only from this helper; the calling test goes on and is marked as failed.
void Kopieren(const QString& quelle, const QString& ziel)
{
    QDir().mkpath(ziel);
    // Without QDir::Hidden, hidden files of the source are not copied, and QDir::Files leaves out
    // subfolders, so only the plain visible files arrive.
    for (const QString& n : QDir(quelle).entryList(QDir::Files))
        QVERIFY(QFile::copy(quelle + n, ziel + n));
}

// Waits until no file of the folders has changed for longer than the index's time of unrest,
// so that the next build puts every one of them into the index.
void ZurRuhe(const QStringList& ordner)
{
    // Starting at the epoch means an empty folder, or an empty list, puts the bound far in the
    // past, and the wait below ends at once.
    QDateTime neueste = QDateTime::fromMSecsSinceEpoch(0);
    for (const QString& o : ordner)
        for (const QFileInfo& i : QDir(o).entryInfoList(QDir::Files | QDir::Hidden))
            neueste = std::max({neueste, i.lastModified(), i.metadataChangeTime()});
    // KopfindexUnruheNs is in nanoseconds, so dividing by 1,000,000 gives milliseconds, and 100 ms
    // are added as margin. With an unrest time of 2,000,000,000 ns, the wait would last until
    // 2,100 ms after the newest change.
    const QDateTime ruhig = neueste.addMSecs(KopfindexUnruheNs / 1000000 + 100);
    // Checks again and again, processing events in between, until the clock passes the bound. If
    // that takes more than 20,000 ms, the test fails here.
    QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentDateTime() > ruhig, 20000);
}

// The list of a folder as a build shows it: its lines and its file names. Returns once the
// folder's index is written.
QStringList Aufbau(Form1& f, const QString& ordner, bool regeln = false)
{
    // The folder must be set before the build, because the build lists the current folder.
    f.OrdnerSetzen(ordner);
    // The first argument false asks for a build that is not silent; stillerAufbau passes true for
    // silent ones. regeln decides whether the folder's rules are applied, as in the rule part of
    // kopfindexGleicheZeilen.
    f.OrdnerIndexAufbauen(false, regeln);
    // Waiting for the index write means that a following OrdnerLesen or build of this folder sees
    // the finished index, not a write still under way.
    KopfindexAbwarten();
    // Lines and names are joined into one list so that a single QCOMPARE checks both. For n mails
    // the first n entries are lines and the last n are names. An empty folder gives its one
    // message line and no names.
    return listenTexte(f.LstMails) + f.ablage.Dateinamen;
}

// What the lines of the folder's mails are when every head is read now.
QStringList Gelesen(const QString& ordner)
{
    // Serves as an independent reference: it lists the folder itself, sorts the names as the list
    // does and reads every head anew, without any index.
    QStringList zeilen, namen;
    // Hidden files and files of other names are not taken, which matches what posteingangMitMails
    // expects of a build of a mail folder.
    QStringList dateien = QDir(ordner).entryList({"*.eml"}, QDir::Files);
    DateinamenSortieren(dateien);
    for (const QString& n : dateien) {
        QFile d(ordner + n);
        // A file that cannot be opened or is empty gets no line and no name. This mirrors builds,
        // which delete empty files instead of listing them (leereDateienWerdenGeloescht).
        if (!d.open(QIODevice::ReadOnly) || d.size() == 0)
            continue;
        // Only the first KopfLeseGrenze bytes are read, the same amount anlagenVorfuehrmails
        // reads, so a longer head is judged by its beginning here as well.
        zeilen << ListenzeileBilden(n, KopfwerteLesen(d.read(KopfLeseGrenze)));
        namen << n;
    }
    // Lines come first and names after, the same shape as Aufbau's result, so the two can be
    // compared directly.
    return zeilen + namen;
}

}  // namespace

// QtTest runs each private slot as one test. A slot with a _data suffix fills a table, and the
// slot of the same name then runs once per row, fetching the columns with QFETCH.
class TestOrdnerindex : public QObject {
    Q_OBJECT
private slots:
    // ---- the list line of one mail ----

    void listenzeile_data()
    {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QByteArray>("mail");
        QTest::addColumn<QString>("zeile");
        // The shared sender; a row that needs another sender writes its own From line.
        const QByteArray von = "From: Max Muster <max@example.de>";
        // The examples, spaces counted.
        QTest::newRow("Name und Adresse") << "20100417_180751_1.eml" << Mail({"Received: x", von, "Subject: Hallo"})
                                          << "17.04.  Max Muster    Hallo";
        // A bare address gives no sender text, so only spaces stand between date and subject. The
        // underscore in the subject becomes a space.
        QTest::newRow("nackte Adresse, Unterstrich")
            << "20100417_180751_2.eml" << Mail({"Received: x", "From: max@example.de", "Subject: Test_1"})
            << "17.04.     Test 1";
        // The file a.pdf is announced in a body part, on a continuation line that starts with a
        // tab. The mark then stands between sender and subject.
        QTest::newRow("mit Anlage")
            << "20100418_090000.eml"
            << Mail({"Received: x", von, "Subject: Hallo", "Content-Type: multipart/mixed"},
                    "--g\r\nContent-Type: application/pdf;\r\n\tname=\"a.pdf\"\r\n\r\nJVBE\r\n")
            << "18.04.  Max Muster " + Marke + "   Hallo";
        // With a sender but no Subject label, the subject shows as <ohne>.
        QTest::newRow("ohne Subject") << "20100418_100000.eml" << Mail({"Received: x", von, "Date: heute"})
                                      << "18.04.  Max Muster    <ohne>";
        // Only the exact label at the start of a line counts.
        QTest::newRow("FROM in Großbuchstaben")
            << "20100418_100000.eml" << Mail({"Received: x", "FROM: Max Muster <m@x.de>", "subject: klein", "X: y"})
            << "18.04.     <ohne>";
        // "From:" appears in this line, but not at its start, so no sender is read.
        QTest::newRow("Resent-From zählt nicht")
            << "20100418_100000.eml" << Mail({"Received: x", "Resent-From: Max Muster <m@x.de>", "Subject: a"})
            << "18.04.     a";
        // The first line of the head is a line too.
        QTest::newRow("From in der ersten Zeile") << "20100418_100000.eml" << Mail({von, "Subject: Hallo"})
                                                  << "18.04.  Max Muster    Hallo";
        // A byte order mark in front of the first label does not hide that label.
        QTest::newRow("Byte-Order-Mark vor From") << "20100418_100000.eml"
                                                 << Mail({"\xEF\xBB\xBF" "From: Max Muster <m@x.de>", "Subject: Hallo"})
                                                 << "18.04.  Max Muster    Hallo";
        // This row and the next two give only the date and one space, without even <ohne>: a very
        // short head, a head of spaces, and a head whose empty line is missing although From and
        // Subject are present.
        QTest::newRow("kurzer Kopf: nur das Datum") << "20100418_100000.eml" << Mail({"X: 1234"}) << "18.04. ";
        QTest::newRow("Kopf nur aus Leerzeichen") << "20100418_100000.eml" << Mail({"            "}) << "18.04. ";
        QTest::newRow("ohne Leerzeile") << "20100418_100000.eml"
                                        << QByteArray("Received: x\r\nFrom: Max Muster <m@x.de>\r\nSubject: Hallo\r\n")
                                        << "18.04. ";
        // Traced: a.eml has no characters 6–7, so the day is empty, and character 4 alone gives
        // "l" for the month, hence ".l.".
        QTest::newRow("kurzer Dateiname") << "a.eml" << Mail({"Received: x", von, "Subject: Hallo"})
                                          << ".l.  Max Muster    Hallo";
        // Encoded words, decoded whole.
        QTest::newRow("ISO Q Betreff") << "20100418_100000.eml"
                                       << Mail({"Received: x", von, "Subject: =?ISO-8859-1?Q?Gr=FC=DFe?="})
                                       << "18.04.  Max Muster    Grüße";
        // Lower-case charset and encoding letters are accepted. An encoded display name in front
        // of the address gives the sender text, and the address itself is not shown.
        QTest::newRow("iso q Absender")
            << "20100418_100000.eml"
            << Mail({"Received: x", "From: =?iso-8859-1?q?M=FCller?= <m@x.de>", "Subject: Hallo"})
            << "18.04.  Müller    Hallo";
        QTest::newRow("UTF-8 B") << "20100418_100000.eml"
                                 << Mail({"Received: x", von, "Subject: =?UTF-8?B?R3LDvMOfZQ==?="})
                                 << "18.04.  Max Muster    Grüße";
        // Text after the encoded word, here " da", stays in place behind the decoded part.
        QTest::newRow("ISO B QuRy") << "20100418_100000.eml"
                                    << Mail({"Received: x", von, "Subject: =?ISO-8859-1?B?QuRy?= da"})
                                    << "18.04.  Max Muster    Bär da";
        QTest::newRow("utf-8 Q mit ö und ä")
            << "20100418_100000.eml"
            << Mail({"Received: x", von, "Subject: =?utf-8?Q?K=C3=B6ln_=C3=A4?="}) << "18.04.  Max Muster    Köln ä";
        // The byte =96 comes out as the dash, the character Windows-1252 gives it.
        QTest::newRow("Windows-1252 Q mit Gedankenstrich")
            << "20100418_100000.eml"
            << Mail({"Received: x", von, "Subject: =?Windows-1252?Q?Gr=FC=DFe_=96_Bericht?="})
            << "18.04.  Max Muster    Grüße – Bericht";
        QTest::newRow("E9 im kodierten Wort")
            << "20100418_100000.eml" << Mail({"Received: x", von, "Subject: =?iso-8859-1?q?Caf=E9?="})
            << "18.04.  Max Muster    Café";
        // The continuation line starts with a tab and holds a second encoded word. The fold and
        // the whitespace between the two words vanish, so one word results.
        QTest::newRow("zwei Wörter, Folgezeile mit Tab")
            << "20100418_100000.eml"
            << Mail({"Received: x", von, "Subject: =?ISO-8859-1?Q?Gr=FC?=", "\t=?ISO-8859-1?Q?=DFe?="})
            << "18.04.  Max Muster    Grüße";
        // The bytes of one character are split over two words; decoding the words together yields
        // whole characters, as "Grüße" shows.
        QTest::newRow("UTF-8 über zwei Wörter geteilt")
            << "20100418_100000.eml"
            << Mail({"Received: x", von, "Subject: =?UTF-8?B?R3LD?=", " =?UTF-8?B?vMOfZQ==?="})
            << "18.04.  Max Muster    Grüße";
        // In this folded From, the encoded name is on the first line and the address on the
        // continuation, and only the name appears.
        QTest::newRow("gefalteter Absender")
            << "20100418_100000.eml"
            << Mail({"Received: x", "From: =?UTF-8?B?SsO8cmdlbiBNw7xsbGVy?=", " <juergen@example.org>",
                     "Subject: Hallo"})
            << "18.04.  Jürgen Müller    Hallo";
        // A plain-text continuation keeps its leading spaces: "   Welt" follows "Hallo" with all
        // three of them.
        QTest::newRow("Folgezeile mit Leerzeichen") << "20100418_100000.eml"
                                                    << Mail({"Received: x", von, "Subject: Hallo", "   Welt"})
                                                    << "18.04.  Max Muster    Hallo   Welt";
        // Three underscores take three paths. Outside a word, an underscore becomes a space.
        // Inside a Q word, it is a space by the Q rules. =5F inside the word decodes to an
        // underscore, which stays.
        QTest::newRow("Unterstrich kodiert =5F bleibt")
            << "20100418_100000.eml" << Mail({"Received: x", von, "Subject: a_b =?iso-8859-1?q?c=5Fd_e?="})
            << "18.04.  Max Muster    a b c_d e";
        // This word has no end and an unknown charset, and it leaves only "Hallo". The bare
        // decoder keeps such a word whole (kodierteWoerterAllgemein), while the fixed replacements
        // remove an opening like this one (woerterDekodieren, row "Iso q").
        QTest::newRow("kaputtes Wort: Text hinter ?Q?")
            << "20100418_100000.eml" << Mail({"Received: x", von, "Subject: =?x-unbekannt?Q?Hallo"})
            << "18.04.  Max Muster    Hallo";
        // Raw 8-bit heads: UTF-8 when valid, Windows-1252 otherwise.
        QTest::newRow("8 Bit Windows-1252")
            << "20100418_100000.eml"
            << Mail({"Received: x", "From: J\xf6rg Sch\xe4" "fer <js@x.com>", "Subject: Gr\xfc\xdf" "e \x96 ok"})
            << "18.04.  Jörg Schäfer    Grüße – ok";
        // Here the raw bytes form valid UTF-8 and are read as such.
        QTest::newRow("8 Bit UTF-8") << "20100418_100000.eml"
                                     << Mail({"Received: x", von, "Subject: Gr\xc3\xbc\xc3\x9f" "e"})
                                     << "18.04.  Max Muster    Grüße";
        // The replacements over the whole line, quotes, "Subject:".
        QTest::newRow("Anführungszeichen werden Leerzeichen")
            << "20100418_100000.eml"
            << Mail({"Received: x", "From: \"Muster, Max\" <m@x.de>", "Subject: Das \"Angebot\" =22x=22"})
            << "18.04.   Muster, Max     Das  Angebot   x ";
        // "Subject:" is removed wherever it stands in the line, and the spaces around it remain,
        // so "Re: Subject: Frage" turns into "Re:  Frage".
        QTest::newRow("Subject: im Betreff entfernt")
            << "20100418_100000.eml" << Mail({"Received: x", von, "Subject: Re: Subject: Frage"})
            << "18.04.  Max Muster    Re:  Frage";
        // Outside encoded words only some codes are replaced: =E4 becomes ä and =E9 a plain e,
        // while =3D and the pair =C3=B6 stay as written.
        QTest::newRow("Kodes im Klartext") << "20100418_100000.eml"
                                           << Mail({"Received: x", von, "Subject: a=3Db =E4 =C3=B6 =E9"})
                                           << "18.04.  Max Muster    a=3Db ä =C3=B6 e";
        // Decoded control characters become spaces: =01 turns into one space and CR LF into two.
        QTest::newRow("Steuerzeichen im kodierten Wort")
            << "20100418_100000.eml"
            << Mail({"Received: x", von, "Subject: =?utf-8?q?a=01Anlagen=0D=0Ab?="})
            << "18.04.  Max Muster    a Anlagen  b";
        // "Subject:" with nothing after it gives an empty subject, not <ohne>, because the
        // presence of the label decides.
        QTest::newRow("leerer Betreff ohne Leerzeichen") << "20100418_100000.eml"
                                                         << Mail({"Received: x", von, "Subject:", "X-Mailer: y"})
                                                         << "18.04.  Max Muster    ";
        // With LF alone as the line end, the fold is still recognized and the two words are
        // joined.
        QTest::newRow("Zeilenenden nur LF") << "20100418_100000.eml"
                                            << QByteArray("Received: x\nFrom: Max Muster <m@x.de>\nSubject: "
                                                          "=?ISO-8859-1?Q?Gr=FC?=\n =?ISO-8859-1?Q?=DFe?=\n\nText\n")
                                            << "18.04.  Max Muster    Grüße";
    }
    void listenzeile()
    {
        QFETCH(QString, datei);
        QFETCH(QByteArray, mail);
        QFETCH(QString, zeile);
        // Each row builds its line from bytes in memory; no file is written.
        QCOMPARE(Zeile(datei, mail), zeile);
    }

    // The attachment test looks at the first 16000 bytes. In a multipart mail a tab followed by
    // name=" counts wherever it stands, as it always did.
    void anlagenMarke_data()
    {
        QTest::addColumn<int>("ende");  // the byte at which the announcement ends
        QTest::addColumn<QByteArray>("ankuendigung");
        QTest::addColumn<bool>("marke");
        QTest::newRow("innerhalb") << 1000 << QByteArray("\tname=\"a.pdf\"") << true;
        // "\tname=\"" is 7 bytes, so here it fills bytes 15,994 to 16,000, counting from 1. Ending
        // one byte later, as in the next row, it no longer counts.
        QTest::newRow("endet genau bei Byte 16000") << 16000 << QByteArray("\tname=\"") << true;
        QTest::newRow("ein Byte zu spät") << 16001 << QByteArray("\tname=\"") << false;
        QTest::newRow("nach Byte 16000") << 17000 << QByteArray("\tname=\"a.pdf\"") << false;
        // In body text only a tab before name=" gives the mark. A space, or a missing quote, does
        // not, although anlagenKoepfe accepts both forms inside a real part head.
        QTest::newRow("Leerzeichen statt Tab") << 1000 << QByteArray(" name=\"a.pdf\"") << false;
        QTest::newRow("ohne Anführungszeichen") << 1000 << QByteArray("\tname=a.pdf") << false;
    }
    void anlagenMarke()
    {
        QFETCH(int, ende);
        QFETCH(QByteArray, ankuendigung);
        QFETCH(bool, marke);
        // The Content-Type makes the mail multipart, which is the condition under which a tab with
        // name=" counts anywhere in the first 16,000 bytes.
        QByteArray mail = Mail({"Received: x", "From: Max Muster <m@x.de>", "Subject: Hallo",
                                "Content-Type: multipart/mixed; boundary=g"});
        // The x padding places the announcement so that it ends at byte ende. With head length S
        // and announcement length L, ende − S − L x bytes come first. For ende 1000 and L 13, the
        // announcement fills bytes 988 to 1000.
        mail += QByteArray(ende - mail.size() - ankuendigung.size(), 'x') + ankuendigung;
        // Padding with y up to 20,000 bytes makes every mail longer than the 16,000 bytes looked
        // at, so the bound decides the row and not the end of the file.
        mail += QByteArray(20000 - mail.size(), 'y');  // a mail of 20000 bytes
        // KopfwerteLesen, KopfAusBytes and the list line must all reach the same answer on the
        // mark.
        QCOMPARE(KopfwerteLesen(mail).HatAnlagen, marke);
        QCOMPARE(KopfAusBytes(mail).HatAnlagen, marke);
        QCOMPARE(Zeile("20100418_090000.eml", mail).contains(Marke), marke);
    }

    // Every way in which a MIME part announces a file, against the mark; a plain text mail is
    // never marked, whatever its text says.
    void anlagenKoepfe_data()
    {
        QTest::addColumn<QByteArray>("mail");
        QTest::addColumn<bool>("marke");
        const QByteArray kopf = "From: m@x.de\r\nSubject: Hallo\r\nMIME-Version: 1.0\r\n";
        // The boundary "g 1" contains a space and is therefore quoted, and some text stands before
        // the first boundary line.
        const QByteArray gemischt = kopf + "Content-Type: multipart/mixed; boundary=\"g 1\"\r\n\r\nVorwort\r\n";
        // Builds a mail of two parts. The first is plain text; the second has the given head and a
        // short body, followed by the closing boundary.
        auto teil = [&](const QByteArray& teilkopf) {
            return gemischt + "--g 1\r\nContent-Type: text/plain\r\n\r\nText\r\n--g 1\r\n" + teilkopf +
                   "\r\n\r\nJVBERi0x\r\n--g 1--\r\n";
        };
        QTest::newRow("Vorführmail: name= auf der Zeile selbst")
            << teil("Content-Type: text/plain; charset=utf-8; name=\"Anfahrt.txt\"") << true;
        QTest::newRow("name ohne Anführungszeichen") << teil("Content-Type: application/pdf; name=a.pdf") << true;
        QTest::newRow("Fortsetzung mit Leerzeichen") << teil("Content-Type: application/pdf;\r\n   name=\"a.pdf\"")
                                                     << true;
        QTest::newRow("Fortsetzung mit Tab (bisherige Form)")
            << teil("Content-Type: application/pdf;\r\n\tname=\"a.pdf\"") << true;
        QTest::newRow("Leerraum um =") << teil("Content-Type: application/pdf; name =\t\"a.pdf\"") << true;
        // filename in Content-Disposition counts like name in Content-Type.
        QTest::newRow("filename in der Disposition") << teil("Content-Disposition: inline; filename=a.pdf") << true;
        // The starred parameter forms, including one split into numbered pieces in the next row,
        // count as well.
        QTest::newRow("RFC 2231 name*") << teil("Content-Type: application/pdf;\r\n name*=utf-8''%C3%A4.pdf") << true;
        QTest::newRow("RFC 2231 filename*0*")
            << teil("Content-Disposition: attachment;\r\n filename*0*=utf-8''a;\r\n filename*1=b.pdf") << true;
        // "attachment" marks the mail even without a file name, whatever its case.
        QTest::newRow("attachment ohne Namen") << teil("Content-Type: application/pdf\r\nContent-Disposition: ATTACHMENT")
                                               << true;
        QTest::newRow("Feldnamen klein geschrieben") << teil("content-type: image/png; NAME=b.png") << true;
        // A part with neither a name, a filename nor "attachment" gives no mark, and neither does
        // "inline" alone in the next row.
        QTest::newRow("Teil ohne Namen") << teil("Content-Type: text/html; charset=utf-8") << false;
        QTest::newRow("inline ohne Namen") << teil("Content-Disposition: inline") << false;
        // name= and filename= count only in the part's Content-Type or Content-Disposition, not in
        // another field of its head.
        QTest::newRow("name= nur in einem anderen Kopffeld")
            << teil("Content-Type: text/plain\r\nX-Hinweis: name=\"a.pdf\"; filename=b.pdf") << false;
        // A head-like line in a part's body text does not count.
        QTest::newRow("name= im Text eines Teils")
            << gemischt + "--g 1\r\nContent-Type: text/plain\r\n\r\nContent-Type: x; name=a.pdf\r\n--g 1--\r\n"
            << false;
        // name= inside a quoted parameter value does not count, even after a semicolon.
        QTest::newRow("Zeichenkette mit Semikolon")
            << teil("Content-Type: application/pdf; x-info=\"a; name=b\"") << false;
        // A nested multipart/alternative part does not hide an attachment that follows it.
        QTest::newRow("verschachtelt")
            << gemischt + "--g 1\r\nContent-Type: multipart/alternative; boundary=innen\r\n\r\n--innen\r\n"
                          "Content-Type: text/plain\r\n\r\nText\r\n--innen--\r\n--g 1\r\n"
                          "Content-Disposition: attachment; filename=\"a.zip\"\r\n\r\nUEs\r\n--g 1--\r\n"
            << true;
        // An enclosed mail alone does not mark, but a named part inside it does, as the next row
        // shows.
        QTest::newRow("angehängte Mail ohne Anlage")
            << teil("Content-Type: message/rfc822") << false;
        QTest::newRow("in einer angehängten Mail")
            << gemischt + "--g 1\r\nContent-Type: message/rfc822\r\n\r\nFrom: a@b.de\r\n"
                          "Content-Type: multipart/mixed; boundary=x\r\n\r\n--x\r\n"
                          "Content-Type: application/pdf; name=c.pdf\r\n\r\nJVB\r\n--x--\r\n--g 1--\r\n"
            << true;
        // A mail that is a single named part is marked by its own head.
        QTest::newRow("Mail aus einem einzigen benannten Teil")
            << kopf + "Content-Type: application/pdf; name=\"a.pdf\"\r\n\r\nJVBERi0x\r\n" << true;
        QTest::newRow("einfache Textmail") << kopf + "Content-Type: text/plain; charset=utf-8\r\n\r\nHallo\r\n"
                                           << false;
        // In a plain text mail, head-like lines in the text never mark, even the tab form with
        // name=".
        QTest::newRow("einfache Textmail mit Dateikopf im Text")
            << kopf + "Content-Type: text/plain\r\n\r\nSo sieht es aus:\r\nContent-Type: a/b;\r\n\tname=\"x.pdf\"\r\n"
                      "Content-Disposition: attachment\r\n"
            << false;
        // Without a Content-Type the mail is plain text, so name= and filename= in the body are
        // ignored.
        QTest::newRow("Textmail ohne Content-Type") << kopf + "\r\nname=\"a.pdf\"; filename=b\r\n" << false;
        // With LF alone as the line end, the part head is still recognized.
        QTest::newRow("LF allein") << QByteArray(teil("Content-Type: application/pdf; name=a.pdf")).replace("\r\n", "\n")
                                   << true;
        // The 54 bytes appended after 16,000 − 60 bytes make the mail 15,994 bytes long. It stops
        // inside the part's head, with no body, and the name still counts.
        QTest::newRow("Kopf des Teils an der Grenze abgeschnitten")
            << gemischt + QByteArray(16000 - gemischt.size() - 60, 'x') +
                   "\r\n--g 1\r\nContent-Type: application/pdf;\r\n name=\"a.pdf\""
            << true;
        // A byte order mark in front of the mail's own head does not hide its named Content-Type.
        QTest::newRow("Byte-Order-Mark, Anlage im Kopf der Mail")
            << "\xEF\xBB\xBF" + kopf + "Content-Type: application/pdf; name=\"a.pdf\"\r\n\r\nJVB\r\n" << true;
        // The empty LF line ends the head for the attachment test, so the named Content-Type after
        // it is body text.
        QTest::newRow("leere LF-Zeile vor dem Ende des Kopfs")
            << QByteArray("From: m@x.de\r\nSubject: a\n\nContent-Type: application/pdf; name=a.pdf\r\n\r\nJVB\r\n")
            << false;
    }
    void anlagenKoepfe()
    {
        QFETCH(QByteArray, mail);
        QFETCH(bool, marke);
        // AnlagenAngekuendigt answers directly; the two readers after it must agree with it.
        QCOMPARE(AnlagenAngekuendigt(mail), marke);
        const Kopfwerte ganz = KopfwerteLesen(mail);
        QCOMPARE(ganz.HatAnlagen, marke);
        QCOMPARE(KopfAusBytes(mail).HatAnlagen, marke);
        // Wherever the file is cut, values taken from its beginning are those of the whole.
        for (qsizetype n = 0; n <= mail.size(); ++n) {
            Kopfwerte teil;
            if (!KopfwerteAusAnfang(mail.first(n), teil))
                continue;
            QVERIFY2(teil.HatAnlagen == ganz.HatAnlagen && teil.OhneKopf == ganz.OhneKopf &&
                         teil.Absender == ganz.Absender && teil.Empfaenger == ganz.Empfaenger &&
                         teil.Betreff == ganz.Betreff,
                     qPrintable(QString("abgeschnitten nach %1 Bytes").arg(n)));
        }
    }

    // The head reader looks at sixteen bytes at a time: where a line, a label, a fold, the empty
    // line or a control character falls within those sixteen must not change what it reads. Each
    // head is read behind padding lines of every length from 0 to 31 bytes.
    void kopfwerteInJederLage_data()
    {
        QTest::addColumn<QByteArray>("mail");
        QTest::addColumn<QString>("absender");
        QTest::addColumn<QString>("betreff");
        QTest::addColumn<bool>("anlage");
        QTest::addColumn<bool>("frueh");  // the mail's own head decides the attachment test
        // The head is plain text, so it decides the attachment test by itself (frueh true). The
        // folded Received line and the two charsets move labels and word boundaries around.
        QTest::newRow("Text, Wörter zweier Zeichensätze")
            << QByteArray("Received: from a\r\n\tby b\r\nFrom: Max <m@x.de>\r\nTo: e@x.de\r\nSubject: "
                          "=?utf-8?Q?K=C3=B6ln?= =?iso-8859-1?q?_M=FCnchen?=\r\nContent-Type: text/plain\r\n\r\nText\r\n")
            << "Max <m@x.de>" << "Köln München" << false << true;
        // The head is multipart, so the attachment is known only after the second part, and frueh
        // is false. The bytes \x01 and \x7f become spaces, and the fold adds one, giving "a b c
        // d".
        QTest::newRow("gefaltet, Steuerzeichen, Anlage im zweiten Teil")
            << QByteArray("Subject: a\x01" "b\x7f" "c\r\n d\r\nFrom: Eva\r\n <e@x.de>\r\nContent-Type: multipart/mixed;\r\n"
                          "\tboundary=\"g\"\r\n\r\n--g\r\nContent-Type: text/plain\r\n\r\nx\r\n--g\r\n"
                          "Content-Type: application/pdf;\r\n name=\"r.pdf\"\r\n\r\nJVB\r\n--g--\r\n")
            << "Eva <e@x.de>" << "a b c d" << true << false;
        // The file is announced in the mail's own head, on a continuation with a tab, so the head
        // alone decides.
        QTest::newRow("Anlage in der Fortsetzung des Typs")
            << QByteArray("From: A <a@x.de>\r\nContent-Type: application/pdf;\r\n\tname=\"a.pdf\"\r\nSubject: S\r\n\r\nJVB")
            << "A <a@x.de>" << "S" << true << true;
        // A bare LF is no line end in a head of CR LF lines (the value goes on), but an empty
        // LF line ends the head for the attachment test.
        QTest::newRow("leere LF-Zeile im Kopf")
            << QByteArray("From: A <a@x.de>\r\nSubject: vor\n\nContent-Disposition: attachment\r\nTo: b\r\n\r\nx")
            << "A <a@x.de>" << "vor  Content-Disposition: attachment" << false << true;
    }
    void kopfwerteInJederLage()
    {
        QFETCH(QByteArray, mail);
        QFETCH(QString, absender);
        QFETCH(QString, betreff);
        QFETCH(bool, anlage);
        QFETCH(bool, frueh);
        // The mail unpadded is the reference, including Empfaenger, which the rows do not list.
        const Kopfwerte ohne = KopfwerteLesen(mail);
        QCOMPARE(ohne.Absender, absender);
        QCOMPARE(ohne.Betreff, betreff);
        QCOMPARE(ohne.HatAnlagen, anlage);
        for (int n = 0; n < 32; ++n) {
            // "X-Fuell: " is 9 bytes; with n y bytes and CR LF the mail moves by 11 + n bytes.
            // Over the loop that is 11 to 42, so every remainder modulo 16 occurs twice.
            const QByteArray verschoben = "X-Fuell: " + QByteArray(n, 'y') + "\r\n" + mail;
            const QString lage = QString("hinter %1 Bytes").arg(n);
            const Kopfwerte w = KopfwerteLesen(verschoben);
            QVERIFY2(w.Absender == absender && w.Betreff == betreff && w.HatAnlagen == anlage &&
                         w.Empfaenger == ohne.Empfaenger,
                     qPrintable(lage));
            QCOMPARE(AnlagenAngekuendigt(verschoben), anlage);
            // The head's end read from the very end of the bytes, and one byte short of it.
            const qsizetype ende = verschoben.indexOf("\r\n\r\n") + 4;
            Kopfwerte teil;
            // Exactly ende bytes decide when frueh is set. One byte fewer leaves the empty line
            // incomplete, and no row may decide then.
            QCOMPARE(KopfwerteAusAnfang(verschoben.first(ende), teil), frueh);
            if (frueh)
                QVERIFY2(teil.Absender == absender && teil.Betreff == betreff && teil.HatAnlagen == anlage, qPrintable(lage));
            QVERIFY2(!KopfwerteAusAnfang(verschoben.first(ende - 1), teil), qPrintable(lage));
            // A control character or line separator after every number of plain characters
            // becomes a space.
            for (const char* steuer : {"\x1f", "\x7f", "\xc2\x85", "\xc2\x9b", "\xe2\x80\xa8", "\xe2\x80\xa9"}) {
                const QByteArray text = QByteArray(n, 's') + steuer + "t";
                QCOMPARE(KopfwerteLesen("From: x\r\nSubject: " + text + "\r\n\r\n").Betreff, QString(n, u's') + " t");
            }
        }
    }

    // The beginning of a usual mail suffices; a head ended by LF alone or one that does not decide
    // the attachment test does not.
    void kopfwerteAusAnfang()
    {
        const QByteArray text = Mail({"From: Max <m@x.de>", "Subject: Hallo", "Content-Type: text/plain"}, "Text\r\n");
        const QByteArray gemischt = Mail({"From: Max <m@x.de>", "Content-Type: multipart/mixed; boundary=g"},
                                         "--g\r\nContent-Type: text/plain\r\n\r\nx\r\n--g--\r\n");
        Kopfwerte w;
        // This prefix runs up to "Text" and so includes the complete empty line, which is enough
        // for a text/plain mail.
        QVERIFY(KopfwerteAusAnfang(text.first(text.indexOf("Text")), w));
        QCOMPARE(w.Betreff, QString("Hallo"));
        // Ending after the CR LF of the last head line, the prefix lacks the empty line.
        QVERIFY(!KopfwerteAusAnfang(text.first(text.indexOf("\r\n\r\n") + 2), w));
        // A head ended by LF alone is not accepted, even with the whole mail present.
        QVERIFY(!KopfwerteAusAnfang(QByteArray(text).replace("\r\n", "\n"), w));
        // The multipart head alone does not decide the attachment test, and this short mail as a
        // whole is not enough either.
        QVERIFY(!KopfwerteAusAnfang(gemischt, w));
        // With KopfLeseGrenze bytes appended, the same beginning is accepted.
        QVERIFY(KopfwerteAusAnfang(gemischt + QByteArray(KopfLeseGrenze, 'x'), w));
    }

    // The demo mail with an attachment is marked, the other two are not.
    void anlagenVorfuehrmails()
    {
        // The demo mails are found below BRIVOLTA_SOURCE, and only their first KopfLeseGrenze
        // bytes are read.
        const QString ordner = qEnvironmentVariable("BRIVOLTA_SOURCE") + "/scripts/demo/";
        for (const auto& [name, marke] : {std::pair{"mail1.eml", true}, {"mail2.eml", false}, {"mail3.eml", false}}) {
            QFile f(ordner + name);
            QVERIFY2(f.open(QIODevice::ReadOnly), name);
            QCOMPARE(KopfwerteLesen(f.read(KopfLeseGrenze)).HatAnlagen, marke);
        }
    }

    // The short way for the usual charsets gives what the general decoder gives.
    void kodierteWoerter_data()
    {
        QTest::addColumn<QString>("wert");
        QTest::addColumn<QString>("text");
        QTest::newRow("ISO Q") << "=?ISO-8859-1?Q?Gr=FC=DFe?=" << "Grüße";
        QTest::newRow("UTF-8 B") << "=?UTF-8?B?R3LDvMOfZQ==?=" << "Grüße";
        QTest::newRow("utf-8 b klein") << "=?utf-8?b?R3LDvMOfZQ==?=" << "Grüße";
        QTest::newRow("UTF-8 geteilt") << "=?UTF-8?B?R3LD?= =?UTF-8?B?vMOfZQ==?=" << "Grüße";
        // Whitespace between two adjacent encoded words, spaces and a tab alike, is dropped, while
        // other text between words keeps its spaces (next row).
        QTest::newRow("Leerraum zwischen Wörtern") << "=?utf-8?q?a?=  \t =?utf-8?q?b?=" << "ab";
        QTest::newRow("Text zwischen Wörtern") << "=?utf-8?q?a?= x =?utf-8?q?b?=" << "a x b";
        QTest::newRow("gemischt") << "Re: =?utf-8?Q?K=C3=B6ln?= und =?iso-8859-1?q?M=FCnchen?= " << "Re: Köln und München ";
        // Adjacent words join even when their charsets differ.
        QTest::newRow("zwei Zeichensätze nebeneinander") << "=?utf-8?q?K=C3=B6?= =?iso-8859-1?q?ln?=" << "Köln";
        QTest::newRow("Windows-1252") << "=?Windows-1252?Q?=80_=96?=" << "€ –";
        // A language after * in the charset part is ignored.
        QTest::newRow("Sprache hinter dem Zeichensatz") << "=?utf-8*de?q?Gr=C3=BC=C3=9Fe?=" << "Grüße";
        QTest::newRow("us-ascii") << "=?us-ascii?q?ganz_einfach?=" << "ganz einfach";
        QTest::newRow("Name und Adresse") << "=?UTF-8?B?SsO8cmdlbiBNw7xsbGVy?= <j@example.org>"
                                          << "Jürgen Müller <j@example.org>";
        // Quotes stay here; turning them into spaces happens only in the list line.
        QTest::newRow("in Anführungszeichen") << "\"=?utf-8?q?M=C3=BCller=2C_Hans?=\" <h@x.de>"
                                              << "\"Müller, Hans\" <h@x.de>";
        // An encoded word needs no whitespace around it.
        QTest::newRow("mitten im Wort") << "abc=?utf-8?q?x?=def" << "abcxdef";
        // Each word is decoded on its own: its padding does not cut the words behind it.
        QTest::newRow("base64 aufgefüllt nacheinander") << "=?utf-8?B?w6Q=?= =?utf-8?B?w7Y=?=" << "äö";
        QTest::newRow("Zeichen über zwei aufgefüllte Wörter") << "=?utf-8?B?ww==?= =?utf-8?B?pA==?=" << "ä";
        QTest::newRow("Name aufgefüllt") << "=?utf-8?B?SsO8cmdlbg==?= =?utf-8?B?IE3DvGxsZXI=?= <j@example.de>"
                                         << "Jürgen Müller <j@example.de>";
        // A byte order mark decoded from a word stays, wherever it stands.
        QTest::newRow("Byte-Order-Mark im Wort") << "Re: =?utf-8?B?77u/SGFsbG8=?=" << "Re: \uFEFFHallo";
        QTest::newRow("Byte-Order-Marks am Anfang zweier Wörter")
            << "=?utf-8?B?77u/?= =?utf-8?B?77u/SGFsbG8=?=" << QString(2, QChar(0xFEFF)) + "Hallo";
        // The Western charsets are read as Windows-1252 by both; a decoded NUL is a control
        // character like any other.
        QTest::newRow("ISO-8859-1 mit Euro und Strich") << "=?iso-8859-1?q?5_=80_=96_x?=" << "5 € – x";
        QTest::newRow("us-ascii mit 8 Bit") << "=?us-ascii?q?Gr=FC=DFe?=" << "Grüße";
        QTest::newRow("latin1 B") << "=?LATIN1?B?R3L832U=?=" << "Grüße";
        // A decoded NUL, C1 character or line separator becomes a space, and so does =81 in the
        // Windows-1252 word.
        QTest::newRow("NUL im UTF-8-Wort") << "a =?utf-8?q?b=00c?= d" << "a b c d";
        QTest::newRow("NUL im base64-Wort") << "=?iso-8859-1?b?YQBi?=" << "a b";
        QTest::newRow("C1 und Zeilentrenner") << "=?utf-8?q?a=C2=85b=E2=80=A8c?= =?windows-1252?q?d=81e?=" << "a b cd e";
        // A NUL already in the value, outside any word, becomes a space too.
        QTest::newRow("NUL im Wert") << QString("a") + QChar(0) + "b =?utf-8?q?c?=" << "a b c";
    }
    void kodierteWoerter()
    {
        QFETCH(QString, wert);
        QFETCH(QString, text);
        // Both decoders must give the same text for these rows.
        QCOMPARE(KodierteWoerterAllgemein(wert), text);
        QCOMPARE(KodierteWoerterAufloesen(wert), text);
    }

    // Every other charset, and what the short way does not take, goes through the general decoder.
    void kodierteWoerterAllgemein_data()
    {
        QTest::addColumn<QString>("wert");
        QTest::addColumn<QString>("text");
        QTest::newRow("ISO-8859-2") << "=?iso-8859-2?q?=A3=F3d=BC?=" << "Łódź";
        QTest::newRow("KOI8-R") << "=?koi8-r?b?8NLJ18XU?=" << "Привет";
        QTest::newRow("ISO-8859-15 Euro") << "=?ISO-8859-15?Q?5_=A4?=" << "5 €";
        QTest::newRow("Shift_JIS") << "=?shift_jis?B?k/qWe4zq?=" << "日本語";
        // A word without its ending ?= is left exactly as it stands.
        QTest::newRow("ohne Ende bleibt stehen") << "=?utf-8?q?offen" << "=?utf-8?q?offen";
        QTest::newRow("ISO-8859-15 aufgefüllt nacheinander") << "=?ISO-8859-15?B?pA==?= =?ISO-8859-15?B?IEV1cm8=?="
                                                            << "€ Euro";
        // Whitespace inside a Q word is kept, though the Q rules do not allow it there.
        QTest::newRow("Leerraum im Wort") << "=?utf-8?Q?Gr=C3=BC=C3=9Fe aus K=C3=B6ln?=" << "Grüße aus Köln";
        // base64 without its padding is still decoded.
        QTest::newRow("base64 ohne Auffüllung") << "=?utf-8?B?SsO8cmdlbg?= x" << "Jürgen x";
        // A word with empty text is left standing, not removed.
        QTest::newRow("leeres Wort bleibt stehen") << "a =?utf-8?q?" "?= b" << "a =?utf-8?q?" "?= b";
        // An unknown charset still gives readable text: both words give Grüße, though their bytes
        // differ.
        QTest::newRow("unbekannter Zeichensatz") << "=?x-unbekannt?q?Gr=C3=BC=C3=9Fe?= =?x-alt?q?Gr=FC=DFe?="
                                                 << "GrüßeGrüße";
        // An invalid UTF-8 byte becomes U+FFFD.
        QTest::newRow("ungültiges UTF-8") << "=?utf-8?q?a=C3b?=" << "a\uFFFDb";
        // The suffix after the charset name keeps the name from matching utf-8, and the lone byte
        // is not dropped.
        QTest::newRow("Zeichensatz mit Optionen des Konverters") << "=?utf-8//IGNORE?q?a=C3b?=" << "aÃb";
        // The ?= that closes M is not reused to open the next word, so the rest stays as text.
        QTest::newRow("Wortende öffnet das nächste") << "=?utf-8?q?M?=?utf-8?q?N?=" << "M?utf-8?q?N?=";
        // The incomplete =3 stays literal, and the whitespace between the two words is still
        // dropped, giving "a=3Ob".
        QTest::newRow("unvollständiger Code") << "=?utf-8?q?a=3?= =?utf-8?q?=4Fb?=" << "a=3Ob";
    }
    void kodierteWoerterAllgemein()
    {
        QFETCH(QString, wert);
        QFETCH(QString, text);
        QCOMPARE(KodierteWoerterAufloesen(wert), text);
        QCOMPARE(KodierteWoerterAllgemein(wert), text);
    }

    // ---- the prepared head of the header information ----

    void kopftext_data()
    {
        QTest::addColumn<QByteArray>("mail");
        QTest::addColumn<QString>("kopftext");
        // Kopftext runs up to the CR of the last head line; its LF and everything after the empty
        // line are left out.
        QTest::newRow("bis zum CR der letzten Kopfzeile")
            << QByteArray("A: 1\r\nB: 2\r\n\r\nText\r\n\r\nmehr") << "A: 1\r\nB: 2\r";
        // Without an empty line there is no head text at all.
        QTest::newRow("ohne Leerzeile leer") << QByteArray("A: 1\r\nB: 2\r\n") << "";
        // The fold with a tab is joined with nothing between, and the first word's ?= disappears
        // with it.
        QTest::newRow("Wort mit Folgezeile (Tab) verbunden")
            << QByteArray("Subject: =?ISO-8859-1?Q?Gr=FC?=\r\n\t=?ISO-8859-1?Q?=DFe?=\r\n\r\n")
            << "Subject: =?ISO-8859-1?Q?Gr=FC=?ISO-8859-1?Q?=DFe?=\r";
        // A fold with two spaces keeps one of them.
        QTest::newRow("Folgezeile mit Leerzeichen verliert eines")
            << QByteArray("Subject: Hallo\r\n  Welt\r\nX: y\r\n\r\n") << "Subject: Hallo Welt\r\nX: y\r";
        // Windows-1252 in any case and lower-case utf-8 are renamed to iso-8859-1 with q, and =20
        // becomes a space; UTF-8 in upper case stays as written.
        QTest::newRow("Zeichensatznamen und =20")
            << QByteArray("A: =?Windows-1252?Q?a=20b?= =?windows-1252?q?c?= =?utf-8?Q?d?= =?UTF-8?Q?e?=\r\n\r\n")
            << "A: =?iso-8859-1?q?a b?= =?iso-8859-1?q?c?= =?iso-8859-1?q?d?= =?UTF-8?Q?e?=\r";
        QTest::newRow("8 Bit Windows-1252") << QByteArray("Subject: Gr\xfc\xdf" "e\r\n\r\n") << "Subject: Grüße\r";
        QTest::newRow("8 Bit UTF-8") << QByteArray("Subject: Gr\xc3\xbc\xc3\x9f" "e\r\n\r\n") << "Subject: Grüße\r";
        // LF line ends become CR LF, and the last line again ends in CR only.
        QTest::newRow("Zeilenenden nur LF") << QByteArray("A: 1\nB: 2\n\nText\n") << "A: 1\r\nB: 2\r";
        // The byte order mark is removed.
        QTest::newRow("Byte-Order-Mark") << QByteArray("\xEF\xBB\xBF" "A: 1\r\n\r\n") << "A: 1\r";
    }
    void kopftext()
    {
        QFETCH(QByteArray, mail);
        QFETCH(QString, kopftext);
        QCOMPARE(KopfAusBytes(mail).Kopftext, kopftext);
    }

    // ---- the fixed replacements and the order of names ----

    void woerterDekodieren_data()
    {
        QTest::addColumn<QString>("vorher");
        QTest::addColumn<QString>("nachher");
        QTest::newRow("ISO Q") << "=?ISO-8859-1?Q?Gr=FC=DFe?=" << "Grüße";
        QTest::newRow("Iso q") << "=?Iso-8859-1?q?M=FCller" << "Müller";
        QTest::newRow("iso-8859-15") << "=?iso-8859-15?q?=D6l=DC" << "ÖlÜ";
        // This exact B word is removed entirely, with or without the text around it. In the list
        // line row "ISO B QuRy" the same word comes out as text, so there the decoder has already
        // handled it.
        QTest::newRow("B QuRy genau") << "x=?ISO-8859-1?B?QuRy?=y" << "xy";
        QTest::newRow("b QuRy") << "=?iso-8859-1?b?QuRy?=" << "";
        // Other B words are only lower-cased, and their ?= is dropped.
        QTest::newRow("anderes B bleibt sichtbar") << "=?ISO-8859-1?B?R3L8?=" << "=?iso-8859-1?b?R3L8";
        // Only the pairs in the table are replaced: =C3=A4 becomes ä, and =C3=B6 stays.
        QTest::newRow("utf-8 Paare") << "=C3=A4 =C3=B6" << "ä =C3=B6";
        QTest::newRow("Satzzeichen")
            << "=21=22=23=24=25=26=27=28=29=2A=2B=2C=2D=2E=2F=3A=3F=5B=5D=5F" << "!\"#$%&'()*+,-./:?[]_";
        QTest::newRow("=3D und =C4 bleiben") << "=3D=C4" << "=3D=C4";
        QTest::newRow("E9 wird e") << "Caf=E9" << "Cafe";
        // =3F becomes ?, which forms ?= with the final = and disappears, leaving "a".
        QTest::newRow("=3F und = ergeben ?= und das verschwindet") << "a=3F=" << "a";
        QTest::newRow("nichts zu tun") << "17.04.  Max Muster    Hallo" << "17.04.  Max Muster    Hallo";
        // ?Q? and ?B? are lower-cased even without an encoded word around them.
        QTest::newRow("Fragezeichen ohne =") << "Wie?Q?B?" << "Wie?q?b?";
    }
    void woerterDekodieren()
    {
        QFETCH(QString, vorher);
        QFETCH(QString, nachher);
        // WoerterDekodieren changes its argument in place.
        WoerterDekodieren(vorher);
        QCOMPARE(vorher, nachher);
    }

    void dateinamenSortieren()
    {
        QStringList namen{"20100417_180751_1.eml", "a.eml", "20100418_090000.eml", "B.eml", "abc", "ab",
                          "20100417_180751_10.eml", "ä.eml"};
        // The order is descending by character codes: the newest dated names come first, upper
        // case after lower case, a name before its own prefix ("abc" before "ab"), and "_10"
        // before "_1".
        DateinamenSortieren(namen);
        QCOMPARE(namen, QStringList({"ä.eml", "abc", "ab", "a.eml", "B.eml", "20100418_090000.eml",
                                     "20100417_180751_10.eml", "20100417_180751_1.eml"}));
    }

    void statusText()
    {
        // One gives "eine Nachricht"; every other count, 0 included, gives the number and
        // "Nachrichten".
        QCOMPARE(StatusTextBilden("Posteingang", 1), QString("Posteingang eine Nachricht"));
        QCOMPARE(StatusTextBilden("Posteingang", 3), QString("Posteingang 3 Nachrichten"));
        QCOMPARE(StatusTextBilden("Gesendete Mails", 0), QString("Gesendete Mails 0 Nachrichten"));
        // The folder name is the last path component, without the trailing slash.
        QCOMPARE(OrdnernameAusPfad("/opt/brivolta/Gesendete Mails/"), QString("Gesendete Mails"));
    }

    // ---- builds of the main window's list ----

    void leererPosteingang()
    {
        // Hauptfenster<> bundles an installation, the window f and the recorder sp, which this and
        // later tests inspect.
        Hauptfenster<> h;
        Testinstallation& inst = h.inst;
        Form1& f = *h.f;
        inst.werte.Startlauf = 1;
        f.OrdnerSetzen({});  // empty means the inbox
        QCOMPARE(f.ablage.AktOrdnerName, QString("posteingang"));  // as the start leaves it
        // The title set here lets the test see that the build clears it while the empty-folder
        // message is shown.
        f.setWindowTitle("Titel");
        f.OrdnerIndexAufbauen();
        QCOMPARE(f.ablage.AktOrdnerPfad, inst.werte.PosteingangPfad);
        QCOMPARE(listenTexte(f.LstMails), QStringList{"Der Ordner Posteingang ist leer!"});
        QCOMPARE(f.LblStatus->text(), QString("Posteingang"));
        QCOMPARE(f.ablage.AktOrdnerName, QString("Posteingang"));
        QCOMPARE(f.LstMails->currentRow(), 0);
        QVERIFY(!f.LstMails->isHidden());
        QVERIFY(f.ablage.Dateinamen.isEmpty());
        // The title stays empty until Timer1Msg fires.
        QCOMPARE(f.windowTitle(), QString());
        QVERIFY(f.Timer1Msg->isActive());  // puts the title back
        QCOMPARE(inst.werte.Startlauf, 1);  // only a build that finds a mail clears it
        // h.sp recorded no calls during the build.
        QVERIFY(h.sp.aufrufe().isEmpty());
    }

    void leereDateienWerdenGeloescht()
    {
        Hauptfenster<> h;
        Testinstallation& inst = h.inst;
        Form1& f = *h.f;
        inst.werte.Startlauf = 1;
        // Two empty files, and nothing else in the inbox.
        inst.anlegen("Posteingang/20100417_180751_1.eml", "");
        inst.anlegen("Posteingang/20100417_180751_2.eml", "");
        // OrdnerOeffnen deletes both files, and the folder then counts as empty.
        f.OrdnerOeffnen(inst.werte.PosteingangPfad);
        QCOMPARE(QDir(inst.werte.PosteingangPfad).entryList(QDir::Files), QStringList());
        QCOMPARE(listenTexte(f.LstMails), QStringList{"Der Ordner Posteingang ist leer!"});
        QCOMPARE(inst.werte.Startlauf, 1);

        // Between mails, too; the rest is listed.
        inst.anlegen("Posteingang/20100417_180751_1.eml", Mail({"From: A B <a@b.de>", "Subject: eins"}));
        inst.anlegen("Posteingang/20100417_180751_2.eml", "");
        inst.anlegen("Posteingang/20100417_180751_3.eml", Mail({"From: A B <a@b.de>", "Subject: drei"}));
        f.OrdnerIndexAufbauen();
        // The order is descending, _3 before _1, and the empty _2 is neither listed nor kept.
        QCOMPARE(f.ablage.Dateinamen, QStringList({"20100417_180751_3.eml", "20100417_180751_1.eml"}));
        QVERIFY(!DateiVorhanden(inst.werte.PosteingangPfad + "20100417_180751_2.eml"));
        QCOMPARE(inst.werte.Startlauf, 0);
    }

    // The fixture folder holds realistic mails: folded Received lines, a multipart mail with an
    // attachment, encoded and 8-bit heads, a head without an empty body.
    void posteingangMitMails()
    {
        Hauptfenster<> h;
        Testinstallation& inst = h.inst;
        Form1& f = *h.f;
        inst.werte.Startlauf = 1;
        // The path is built from BRIVOLTA_SOURCE, so the test depends on that variable.
        const QString quelle = qEnvironmentVariable("BRIVOLTA_SOURCE") + "/brivolta/tests/fixtures/ordnerindex/posteingang/";
        // Exactly five fixture mails, so any change to the fixtures shows here first.
        QCOMPARE(QDir(quelle).entryList(QDir::Files).size(), 5);
        for (const QString& n : QDir(quelle).entryList(QDir::Files))
            QVERIFY(QFile::copy(quelle + n, inst.werte.PosteingangPfad + n));
        // not listed: other files, hidden files, folders
        inst.anlegen("Posteingang/notiz.txt", "x");
        inst.anlegen("Posteingang/.versteckt.eml", Mail({"From: A B <a@b.de>", "Subject: x"}));
        // A folder whose name looks like a mail.
        QDir().mkdir(inst.werte.PosteingangPfad + "ordner.eml");

        f.OrdnerSetzen(inst.werte.PosteingangPfad);
        int klicks = 0;
        // The context object &f ends the connection with the window. A failing QCOMPARE inside the
        // lambda returns only from the lambda.
        connect(f.LstMails, &Nachrichtenliste::currentRowChanged, &f, [&](int zeile) {
            ++klicks;
            QCOMPARE(zeile, 0);
        });
        // A build with the rules applied, but not silent; no rule file is created in this test.
        f.OrdnerIndexAufbauen(false, true);
        // Newest first, matching the descending file names below.
        QCOMPARE(listenTexte(f.LstMails),
                 QStringList({"21.04.   Newsletter     Ihr  Angebot  der Woche",
                              "20.04.  Jörg Schäfer    Grüße aus Köln – Bericht 1",
                              "19.04.  Jürgen Müller    Einladung zum Sommerfest in Köln am Samstag",
                              "18.04.  Max Muster " + Marke + "   Grüße",
                              "17.04.  Max Muster    Hallo"}));
        QCOMPARE(f.AnlagenMarke, Marke);
        QCOMPARE(f.ablage.Dateinamen, QStringList({"20100421_100000.eml", "20100420_080000.eml", "20100419_120000.eml",
                                            "20100418_090000.eml", "20100417_180751_1.eml"}));
        QCOMPARE(f.ablage.StatusText, QString("Posteingang 5 Nachrichten"));
        QCOMPARE(f.LblStatus->text(), f.ablage.StatusText);
        QCOMPARE(f.LstMails->currentRow(), 0);
        QCOMPARE(f.ablage.AktMailIndex, 0);
        QCOMPARE(klicks, 1);  // selecting line 0 runs the click handling once
        QVERIFY(f.Timer1Msg->isActive());
        // The build hides CmdMoment.
        QVERIFY(f.CmdMoment->isHidden());
        QCOMPARE(inst.werte.Startlauf, 0);
        QVERIFY(h.sp.aufrufe().isEmpty());

        // The header information reads the prepared head of one mail.
        f.KopfLesen(inst.werte.PosteingangPfad + "20100418_090000.eml");
        QVERIFY(f.ablage.HatAnlagen);
        QVERIFY(f.ablage.Kopftext.startsWith("Received: from mail.example.de by mx.example.net;"));
        // The two words of the folded subject are joined, as in the kopftext rows, and the ?= in
        // between is gone.
        QVERIFY(f.ablage.Kopftext.contains("\r\nSubject: =?ISO-8859-1?Q?Gr=FC=DFe\r\n"));
        QVERIFY(f.ablage.Kopftext.endsWith("boundary=\"grenze\"\r"));
    }

    void eineUndDreiNachrichten()
    {
        Hauptfenster<> h;
        const Testinstallation& inst = h.inst;
        Form1& f = *h.f;
        // Setting the folder before the mail exists shows that the build lists files as they are
        // at build time.
        f.OrdnerSetzen(inst.werte.GesendetePfad);
        inst.anlegen("Gesendete Mails/20100417_180751_1.eml", Mail({"From: A B <a@b.de>", "Subject: eins"}));
        f.OrdnerIndexAufbauen();
        QCOMPARE(f.ablage.StatusText, QString("Gesendete Mails eine Nachricht"));
        QCOMPARE(f.LblStatus->text(), QString("Gesendete Mails eine Nachricht"));
        inst.anlegen("Gesendete Mails/20100417_180751_2.eml", Mail({"From: A B <a@b.de>", "Subject: zwei"}));
        inst.anlegen("Gesendete Mails/20100417_180751_3.eml", Mail({"From: A B <a@b.de>", "Subject: drei"}));
        // The second build replaces the lines; it does not add to them.
        f.OrdnerIndexAufbauen();
        QCOMPARE(f.ablage.StatusText, QString("Gesendete Mails 3 Nachrichten"));
        QCOMPARE(f.LstMails->count(), 3);
        QCOMPARE(f.ablage.AktOrdnerName, QString("Gesendete Mails"));
    }

    void stillerAufbau()
    {
        Hauptfenster<> h;
        Testinstallation& inst = h.inst;
        Form1& f = *h.f;
        f.OrdnerSetzen(inst.werte.PosteingangPfad);
        QCOMPARE(f.ablage.AktOrdnerName, QString("posteingang"));  // as the start leaves it
        f.LblStatus->setText("vorher");
        f.LstMails->hide();

        // The first build after the start shows the empty folder even when silent.
        inst.werte.Startlauf = 1;
        // Silent, but Startlauf is 1, so the empty folder is still shown.
        f.OrdnerIndexAufbauen(true);
        QCOMPARE(listenTexte(f.LstMails), QStringList{"Der Ordner Posteingang ist leer!"});
        QVERIFY(!f.LstMails->isHidden());
        QCOMPARE(f.LblStatus->text(), QString("Posteingang"));
        // A silent build leaves the name in lower case, unlike leererPosteingang.
        QCOMPARE(f.ablage.AktOrdnerName, QString("posteingang"));  // a silent build leaves it

        // Later a silent build of an empty folder changes nothing visible.
        inst.werte.Startlauf = 0;
        f.LstMails->zeilenSetzen({});
        f.LstMails->hide();
        f.LblStatus->setText("vorher");
        f.OrdnerIndexAufbauen(true);
        QCOMPARE(f.LstMails->count(), 0);
        QVERIFY(f.LstMails->isHidden());
        QCOMPARE(f.LblStatus->text(), QString("vorher"));

        // With mails: new lines, but no selection, no status label, no visibility change.
        inst.anlegen("Posteingang/20100417_180751_1.eml", Mail({"From: A B <a@b.de>", "Subject: eins"}));
        inst.anlegen("Posteingang/20100417_180751_2.eml", Mail({"From: A B <a@b.de>", "Subject: zwei"}));
        f.CmdMoment->setText("Mails werden abgerufen...");
        f.CmdMoment->show();
        QSignalSpy klicks(f.LstMails, &Nachrichtenliste::currentRowChanged);
        // Silent with the rules applied: new lines and the status text in ablage, but the label,
        // visibility and selection are untouched.
        f.OrdnerIndexAufbauen(true, true);
        QCOMPARE(listenTexte(f.LstMails), QStringList({"17.04.  A B    zwei", "17.04.  A B    eins"}));
        QCOMPARE(f.ablage.StatusText, QString("Posteingang 2 Nachrichten"));
        QCOMPARE(f.LblStatus->text(), QString("vorher"));
        QVERIFY(f.LstMails->isHidden());
        QCOMPARE(f.LstMails->currentRow(), -1);
        QCOMPARE(klicks.count(), 0);
        // CmdMoment is hidden even by a silent build.
        QVERIFY(f.CmdMoment->isHidden());

        // Lines of mails that have gone meanwhile do not stay behind.
        QFile::remove(inst.werte.PosteingangPfad + "20100417_180751_1.eml");
        QFile::remove(inst.werte.PosteingangPfad + "20100417_180751_2.eml");
        // A silent build of a folder that has become empty shows the empty message here, with
        // Startlauf still 0.
        f.OrdnerIndexAufbauen(true);
        QCOMPARE(listenTexte(f.LstMails), QStringList{"Der Ordner Posteingang ist leer!"});
        QVERIFY(f.ablage.Dateinamen.isEmpty());
    }

    // The message list itself: a new set of lines leaves no line current and runs no click
    // handling; choosing a line runs it once; a line cannot be edited (F2, a double click);
    // removing the current line makes the next one current under the same number.
    void nachrichtenliste()
    {
        Nachrichtenliste l;
        l.setCurrentRow(0);
        // With no lines, setting row 0 is ignored.
        QCOMPARE(l.currentRow(), -1);  // no lines: nothing to choose
        QSignalSpy klicks(&l, &Nachrichtenliste::currentRowChanged);
        // New lines reset the current row to −1 without emitting the signal.
        l.zeilenSetzen({"eins", "zwei", "drei"});
        QCOMPARE(l.count(), 3);
        QCOMPARE(l.currentRow(), -1);
        QCOMPARE(klicks.count(), 0);
        l.setCurrentRow(1);
        QCOMPARE(klicks.count(), 1);
        QCOMPARE(klicks[0][0].toInt(), 1);
        QCOMPARE(l.zeile(1), QString("zwei"));
        // Out of range rows give an empty string, on either side.
        QCOMPARE(l.zeile(3), QString());
        QCOMPARE(l.zeile(-1), QString());

        l.show();
        QVERIFY(QTest::qWaitForWindowExposed(&l));
        QTest::keyClick(&l, Qt::Key_F2);
        QTest::mouseDClick(l.viewport(), Qt::LeftButton, {}, l.zeilenRechteck(1).center());
        // An editor would appear as a child widget of the viewport, and none is there.
        QVERIFY(l.viewport()->findChildren<QWidget*>().isEmpty());  // no editor was opened
        QCOMPARE(l.zeilen(), QStringList({"eins", "zwei", "drei"}));

        l.zeileEntfernen(1);
        l.zeileEntfernen(5);
        QCOMPARE(l.zeilen(), QStringList({"eins", "drei"}));
        QCOMPARE(l.currentRow(), 1);
        l.zeilenSetzen({});
        QCOMPARE(l.count(), 0);
        QCOMPARE(l.currentRow(), -1);
    }

    void anlagenordner()
    {
        Hauptfenster<> h;
        const Testinstallation& inst = h.inst;
        Form1& f = *h.f;
        // Files of every kind, one empty, one hidden, and a subfolder.
        inst.anlegen("anlagen/rechnung.pdf", "%PDF");
        inst.anlegen("anlagen/Bild 1.jpg", "jpg");
        inst.anlegen("anlagen/20100417_180751_1.eml", Mail({"From: A B <a@b.de>", "Subject: eins"}));
        inst.anlegen("anlagen/LIESMICH", "text");
        inst.anlegen("anlagen/leer.txt", "");
        inst.anlegen("anlagen/.versteckt", "x");
        QDir().mkdir(inst.werte.AnlagenPfad + "unterordner");
        // OrdnerOeffnen lists the attachments folder by file name only.
        f.OrdnerOeffnen(inst.werte.AnlagenPfad);
        // Descending by character codes: r before L before B before the digit, so upper case sorts
        // after lower case here too.
        const QStringList erwartet{"rechnung.pdf", "LIESMICH", "Bild 1.jpg", "20100417_180751_1.eml"};
        QCOMPARE(listenTexte(f.LstMails), erwartet);
        QCOMPARE(f.ablage.Dateinamen, erwartet);
        // The folder name comes from the path, and the word "Nachrichten" is used even for plain
        // files.
        QCOMPARE(f.ablage.StatusText, QString("anlagen 4 Nachrichten"));
        // The empty file is deleted here as well.
        QVERIFY(!DateiVorhanden(inst.werte.AnlagenPfad + "leer.txt"));
    }

    // ---- the head index ----

    // An unchanged folder is listed from its index, line for line as from its files: the fixture
    // folders, the attachments folder, and a build that applies the rules.
    void kopfindexGleicheZeilen()
    {
        // Two installations with the same content, so a build that uses an index can be compared
        // with one that reads the files.
        Hauptfenster<> a, b;
        Testinstallation &inst = a.inst, &ohne = b.inst;
        Form1 &f = *a.f, &g = *b.f;
        const QStringList fixturen{"ordnerindex/posteingang", "anlagen", "lesen", "schreiben"};
        for (Testinstallation* i : {&inst, &ohne}) {
            for (const QString& n : fixturen)
                Kopieren(Fixturen() + n + "/", i->pfad("f_" + QString(n).replace('/', '_') + "/"));
            Kopieren(Fixturen() + "ordnerindex/posteingang/", i->werte.PosteingangPfad);
            // a rule that moves one mail and one that deletes another
            i->anlegen("mail.rgl", "if betreff = \"Sommerfest\" then speicherdiemailimordner \"Archiv\"\r\n"
                                   "if von = \"Newsletter\" then löschdiemail\r\n");
            QDir().mkpath(i->pfad("Archiv"));
            i->anlegen("anlagen/rechnung.pdf", "%PDF");
        }
        // Waits for inst's folders only; b is built from its files, so its rest does not matter.
        ZurRuhe({inst.werte.AppPfad, inst.werte.PosteingangPfad});

        QStringList ordner;
        for (const QString& n : fixturen)
            ordner << "f_" + QString(n).replace('/', '_') + "/";
        for (const QString& o : ordner) {
            // The first build reads every file and writes the index; OrdnerLesen right after must
            // take all mails from it and read none.
            const QStringList erste = Aufbau(f, inst.pfad(o));  // reads the files, writes the index
            QCOMPARE(erste, Gelesen(inst.pfad(o)));
            QVERIFY(QFile::exists(inst.pfad(o + KopfindexName)));
            const Ordnerinhalt probe = OrdnerLesen(inst.pfad(o), false);
            QCOMPARE(probe.ausIndex, qsizetype(probe.mails.size()));
            QCOMPARE(probe.gelesen, 0);
            QCOMPARE(Aufbau(f, inst.pfad(o)), erste);
            // The index file itself never appears as a mail.
            QVERIFY(!f.ablage.Dateinamen.contains(KopfindexName));
        }
        // The attachments folder lists file names; it has no index.
        QCOMPARE(Aufbau(f, inst.werte.AnlagenPfad), Aufbau(g, ohne.werte.AnlagenPfad));
        QVERIFY(!QFile::exists(inst.werte.AnlagenPfad + KopfindexName));

        // The rules: the same mails stay, move and go, whether the heads come from the index or not.
        Aufbau(f, inst.werte.PosteingangPfad);
        QCOMPARE(OrdnerLesen(inst.werte.PosteingangPfad, false).gelesen, 0);
        const QStringList mitIndex = Aufbau(f, inst.werte.PosteingangPfad, true);
        QCOMPARE(mitIndex, Aufbau(g, ohne.werte.PosteingangPfad, true));
        // Five mails, one moved and one deleted, leave three.
        QCOMPARE(f.ablage.Dateinamen.size(), 3);
        QCOMPARE(QDir(inst.pfad("Archiv")).entryList(QDir::Files), QDir(ohne.pfad("Archiv")).entryList(QDir::Files));
        // Exactly one mail arrived in Archiv.
        QCOMPARE(QDir(inst.pfad("Archiv")).entryList(QDir::Files).size(), 1);
        // b.sp recorded no messages during b's builds.
        QVERIFY(b.sp.meldungen().isEmpty());  // the seam in force
        // the index keeps only what is still listed
        const Ordnerinhalt danach = OrdnerLesen(inst.werte.PosteingangPfad, false);
        // The index rewritten after the rules holds the three remaining mails, with no entries for
        // the two that left.
        QCOMPARE(danach.ausIndex, 3);
        QCOMPARE(danach.indexEintraege, 3);
    }

    // Whatever happens to the files behind the index's back, each is listed as it is now.
    void kopfindexHinterDemRuecken()
    {
        Hauptfenster<> h;
        const Testinstallation& inst = h.inst;
        Form1& f = *h.f;
        const QString o = inst.werte.PosteingangPfad;
        auto mail = [](const QByteArray& betreff) { return Mail({"From: Max Muster <m@x.de>", "Subject: " + betreff}); };
        // Six mails, 20100411 to 20100416, each with the subject "alt" and its digit.
        for (const char* n : {"1", "2", "3", "4", "5", "6"})
            inst.anlegen(QString("Posteingang/2010041%1_100000.eml").arg(n), mail("alt " + QByteArray(n)));
        // The wait lets every file into the index.
        ZurRuhe({o});
        Aufbau(f, o);
        QCOMPARE(OrdnerLesen(o, false).ausIndex, 6);

        // 1 grows; 2 is rewritten in place at the same size and its time put back; 3 is replaced by
        // another file of the same size; 4 is removed; 5 is emptied; 7 is added.
        inst.anlegen("Posteingang/20100411_100000.eml", mail("neu und länger 1"));
        const QString zwei = o + "20100412_100000.eml";
        const QDateTime zeit = QFileInfo(zwei).lastModified();
        {
            QFile d(zwei);
            QVERIFY(d.open(QIODevice::ReadWrite));
            // "neu 2" is as long as "alt 2", so the file keeps its size.
            d.write(mail("neu 2"));
            // The flush comes first so that the new bytes are in the file before its time is set
            // back; a later write would move the time forward again.
            d.flush();
            d.setFileTime(zeit, QFileDevice::FileModificationTime);
        }
        QCOMPARE(QFileInfo(zwei).lastModified(), zeit);
        inst.anlegen("Posteingang/ersatz.tmp", mail("neu 3"));
        // rename replaces the file in one step, and "neu 3" matches the old size.
        QVERIFY(::rename(QFile::encodeName(o + "ersatz.tmp"), QFile::encodeName(o + "20100413_100000.eml")) == 0);
        QFile::remove(o + "20100414_100000.eml");
        inst.anlegen("Posteingang/20100415_100000.eml", "");
        inst.anlegen("Posteingang/20100417_100000.eml", mail("neu 7"));

        // The build must see all six changes despite the index.
        const QStringList jetzt = Aufbau(f, o);
        QCOMPARE(jetzt, Gelesen(o));
        // 4 is gone, 5 was emptied and deleted, 6 is unchanged and 7 is new: 17, 16, 13, 12, 11.
        QCOMPARE(f.ablage.Dateinamen, QStringList({"20100417_100000.eml", "20100416_100000.eml", "20100413_100000.eml",
                                            "20100412_100000.eml", "20100411_100000.eml"}));
        QVERIFY(jetzt.contains("12.04.  Max Muster    neu 2"));
        QVERIFY(jetzt.contains("13.04.  Max Muster    neu 3"));
        QVERIFY(!QFile::exists(o + "20100415_100000.eml"));
    }

    // The list is in the order of DateinameVor whatever the names: names alike in their first 8
    // or 16 bytes, a name that begins another, short names; plain ASCII and with an umlaut.
    void kopfindexNamensfolge()
    {
        Testinstallation inst;
        // The settings are loaded, so Form1 can be built directly from inst.werte.
        inst.werte.MailMKDLaden(inst.werte.MailMkd);
        const QStringList namen{"20100417_180751_1.eml", "20100417_180751_10.eml", "20100417_180751_2.eml",
                                "20100417_180751.eml", "20100417_18075.eml", "20100417.eml", "2010041.eml",
                                "20100418_000000_1.eml", "a.eml", "ab.eml", "b.EML", "A.eml", "x.eml"};
        for (const QString& umlaut : {QString(), QString("Ärger.eml")}) {
            const QString o = inst.pfad(umlaut.isEmpty() ? "ascii/" : "umlaut/");
            QDir().mkpath(o);
            QStringList erwartet = namen;
            if (!umlaut.isEmpty())
                erwartet << umlaut;
            // anlegen takes a path relative to AppPfad, hence relativeFilePath.
            for (const QString& n : erwartet)
                inst.anlegen(QDir(inst.werte.AppPfad).relativeFilePath(o + n), Mail({"From: A B <a@b.de>", "Subject: " + n.toUtf8()}));
            // The expected order is DateinamenSortieren's own, so the test depends only on
            // agreement between the index and that function.
            DateinamenSortieren(erwartet);
            Form1 f(inst.werte);
            Aufbau(f, o);
            QCOMPARE(f.ablage.Dateinamen, erwartet);
        }
    }

    // An index whose records stand in another order than the list (written by another version,
    // or edited) still gives every file its own line.
    void kopfindexAndereSatzfolge()
    {
        Testinstallation inst;
        inst.werte.MailMKDLaden(inst.werte.MailMkd);
        const QString o = inst.werte.PosteingangPfad;
        Kopieren(Fixturen() + "ordnerindex/posteingang/", o);
        ZurRuhe({o});
        Form1 f(inst.werte);
        const QStringList richtig = Aufbau(f, o);

        // the records in reverse order, with the checksum made anew
        const QByteArray gut = inst.lesen("Posteingang/" + QString(KopfindexName));
        QList<QByteArray> saetze;
        for (qsizetype p = 24; p < gut.size();) {
            quint32 laenge;
            std::memcpy(&laenge, gut.constData() + p, 4);
            // prepend reverses the records. A length running past the end yields a short record,
            // and the loop ends.
            saetze.prepend(gut.mid(p, 4 + laenge));
            p += 4 + laenge;
        }
        QCOMPARE(saetze.size(), 5);
        const QByteArray rumpf = saetze.join();
        // The first 16 bytes are kept, followed by a new checksum, so the reversed file still
        // passes its check.
        QByteArray umgekehrt = gut.left(16);
        const quint64 pruefsumme = XXH3_64bits(rumpf.constData(), size_t(rumpf.size()));
        umgekehrt.append(reinterpret_cast<const char*>(&pruefsumme), 8);
        umgekehrt += rumpf;
        inst.anlegen("Posteingang/" + QString(KopfindexName), umgekehrt);

        // All five records are used despite their new order.
        QCOMPARE(OrdnerLesen(o, false).ausIndex, 5);
        QCOMPARE(Aufbau(f, o), richtig);
    }

    // The index is written behind the window's back: removing it (before its folder goes) waits
    // for a write still running, which would otherwise put it back.
    void kopfindexImHintergrund()
    {
        Testinstallation inst;
        inst.werte.MailMKDLaden(inst.werte.MailMkd);
        const QString o = inst.pfad("archiv/");
        QDir().mkpath(o);
        // 3000 files give the index write enough to do that it is still running when the removal
        // comes.
        for (int i = 0; i < 3000; ++i)
            inst.anlegen(QString("archiv/20100417_%1.eml").arg(i, 6, 10, QChar('0')), Mail({"From: A B <a@b.de>", "Subject: Hallo"}));
        ZurRuhe({o});
        Form1 f(inst.werte);
        f.OrdnerSetzen(o);
        f.OrdnerIndexAufbauen();
        // KopfindexEntfernen right after the build must wait for the write; the count of 3000
        // below shows that no index was left or put back.
        KopfindexEntfernen(o);
        QCOMPARE(QDir(o).entryList(QDir::Files | QDir::Hidden).size(), 3000);
        // Building again writes the index anew, and waiting makes OrdnerLesen see all 3000
        // entries.
        f.OrdnerIndexAufbauen();
        KopfindexAbwarten();
        QCOMPARE(OrdnerLesen(o, false).ausIndex, 3000);
    }

    // A damaged, foreign or outdated index is passed over without a word and written anew.
    void kopfindexBeschaedigt()
    {
        Hauptfenster<> h;
        const Testinstallation& inst = h.inst;
        Form1& f = *h.f;
        const QString o = inst.werte.PosteingangPfad;
        Kopieren(Fixturen() + "ordnerindex/posteingang/", o);
        Kopieren(Fixturen() + "lesen/", inst.pfad("andere/"));
        ZurRuhe({o, inst.pfad("andere/")});
        const QStringList richtig = Aufbau(f, o);
        // The other folder gets its own index, used below as the foreign case.
        Aufbau(f, inst.pfad("andere/"));
        const QString index = o + KopfindexName;
        const QByteArray gut = inst.lesen("Posteingang/" + QString(KopfindexName));
        QVERIFY(gut.size() > 100);

        QByteArray zufall(gut.size(), Qt::Uninitialized);
        for (char& c : zufall)
            c = char(QRandomGenerator::global()->generate());
        QByteArray version = gut;
        const quint32 andere = KopfindexVersion + 1;
        // The version sits at bytes 8 to 11, so changing it alone makes the index outdated.
        std::memcpy(version.data() + 8, &andere, 4);
        QByteArray version1 = gut;
        const quint32 eins = 1;
        std::memcpy(version1.data() + 8, &eins, 4);
        QByteArray gekippt = gut;
        // One changed letter in the records no longer matches the checksum.
        gekippt[gut.indexOf("Muster")] = 'N';  // one letter of a line
        const QList<QPair<const char*, QByteArray>> faelle{
            {"abgeschnitten", gut.left(gut.size() / 2)},
            {"nur der Kopf", gut.left(24)},
            {"leer", QByteArray()},
            {"Zufall", zufall},
            {"andere Version", version},
            {"Version 1", version1},
            {"ein Zeichen geändert", gekippt},
            {"aus einem anderen Ordner", inst.lesen("andere/" + QString(KopfindexName))},
        };
        for (const auto& [fall, inhalt] : faelle) {
            QFile::remove(index);
            inst.anlegen("Posteingang/" + QString(KopfindexName), inhalt);
            const Ordnerinhalt probe = OrdnerLesen(o, false);
            // No case may give OrdnerLesen any mail from the index.
            QVERIFY2(probe.ausIndex == 0, fall);
            QVERIFY2(Aufbau(f, o) == richtig, fall);
            // The rewritten index must equal the good one byte for byte, so an unchanged folder
            // writes the same index again.
            QVERIFY2(inst.lesen("Posteingang/" + QString(KopfindexName)) == gut, fall);  // written anew
        }
        // An index that is a folder is passed over as well.
        QFile::remove(index);
        // A folder in the index's place is passed over, and the build still succeeds.
        QVERIFY(QDir().mkdir(index));
        QCOMPARE(Aufbau(f, o), richtig);
        QVERIFY(h.sp.aufrufe().isEmpty());
    }

    // The table of file names and the list grow as far as the folder needs.
    // Without an index, another core reads heads while the folder is still being listed: the
    // lines are those of reading every file, also in a folder whose names are not all plain
    // ASCII (there what was read ahead is read again), and an empty file still goes.
    void vorlesenGleicheZeilen()
    {
        Hauptfenster<> h;
        const Testinstallation& inst = h.inst;
        Form1& f = *h.f;
        const QStringList ordner{"viele/", "umlaute/"};
        for (const QString& o : ordner) {
            for (int i = 0; i < 3000; ++i) {
                // Every tenth mail announces a file in its head, and every thirteenth uses LF
                // alone.
                QByteArrayList kopf{"From: Absender " + QByteArray::number(i) + " <a@b.de>",
                                    "Subject: Betreff " + QByteArray::number(i * 7)};
                if (i % 10 == 0)
                    kopf << "Content-Type: application/pdf; name=\"a.pdf\"";
                QByteArray mail = Mail(kopf);
                if (i % 13 == 0)
                    mail.replace("\r\n", "\n");
                // The day is 1 + i mod 28 and the number is i in six digits; for example, i = 29
                // gives 20100402_000029.eml.
                inst.anlegen(o + QString("201004%1_%2.eml").arg(1 + i % 28, 2, 10, QChar('0')).arg(i, 6, 10, QChar('0')), mail);
            }
            // The empty file must be deleted by every build.
            inst.anlegen(o + "20100401_999999.eml", "");
        }
        // Only "umlaute/" gets a name with ä.
        inst.anlegen("umlaute/20100402_000000_ä.eml", Mail({"From: Ä <a@b.de>", "Subject: Umlaut"}));
        for (const QString& o : ordner) {
            const QStringList erwartet = Gelesen(inst.pfad(o));
            // every file read ahead, then as the timing falls
            for (bool ganz : {true, false, false}) {
                // true reads every head ahead before listing; false leaves it to timing, and that
                // case is run twice.
                KopfindexGanzVorlesen(ganz);
                // Removing the index first makes each build read the files.
                KopfindexEntfernen(inst.pfad(o));
                QCOMPARE(Aufbau(f, inst.pfad(o)), erwartet);
                QVERIFY(!QFile::exists(inst.pfad(o + "20100401_999999.eml")));
            }
            KopfindexGanzVorlesen(true);
            KopfindexEntfernen(inst.pfad(o));
            const Ordnerinhalt inhalt = OrdnerLesen(inst.pfad(o), false);
            // In "viele/" all 3000 heads were read ahead, while in "umlaute/" none were kept and
            // all 3001 were read again.
            QCOMPARE(inhalt.vorgelesen, o == "viele/" ? 3000 : 0);
            QCOMPARE(inhalt.gelesen, 3000 + (o == "viele/" ? 0 : 1));
            KopfindexGanzVorlesen(false);
        }
    }
    void mehrAls32000Mails()
    {
        Hauptfenster<> h;
        const Testinstallation& inst = h.inst;
        Form1& f = *h.f;
        const QByteArray mail = Mail({"From: A B <a@b.de>", "Subject: Hallo"});
        // 32,005 mails, more than 32,000.
        const int anzahl = 32005;
        for (int i = 0; i < anzahl; ++i)
            inst.anlegen(QString("Posteingang/20100417_%1.eml").arg(i, 6, 10, QChar('0')), mail);
        f.OrdnerOeffnen(inst.werte.PosteingangPfad);
        QCOMPARE(f.LstMails->count(), anzahl);
        QCOMPARE(f.ablage.Dateinamen.size(), anzahl);
        // Descending order puts the highest number, 032004, first and 000000 last.
        QCOMPARE(f.ablage.Dateinamen.first(), QString("20100417_032004.eml"));
        QCOMPARE(f.ablage.Dateinamen.last(), QString("20100417_000000.eml"));
        // The last line is as well-formed as the first.
        QCOMPARE(f.LstMails->zeile(anzahl - 1), QString("17.04.  A B    Hallo"));
        QCOMPARE(f.ablage.StatusText, QString("Posteingang 32005 Nachrichten"));
    }
};

// Builds the application object and runs every private slot of TestOrdnerindex in order of
// declaration.
QTEST_MAIN(TestOrdnerindex)
#include "test_ordnerindex.moc"

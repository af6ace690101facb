// The message parser: head, body and attachments of stored mails, and bad input.
#include "dateistrom.h"
#include "gmimehilfe.h"
#include "kodiertewoerter.h"
#include "mimenachricht.h"
#include "testhilfen.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>

namespace {

// Builds the path of a fixture inside the folder that the build passes as DATEN.
QString daten(const char* name) { return QStringLiteral(DATEN "/") + QLatin1String(name); }

// Returns the whole file, or an empty array when it cannot be opened, so a missing fixture
// compares as empty instead of failing here.
QByteArray lesen(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Everything a rendering asks for; throws nothing for any mail that Laden accepted.
void allesAbfragen(const MimeNachricht& m)
{
    // Each accessor is called and the results are concatenated only to force evaluation; any
    // MimeFehler or crash here fails the calling test.
    const MimeKopf k = m.Kopf();
    (void)(k.Absender() + k.Datum() + k.An() + k.Cc() + k.Bcc() + k.Betreff() + k.LeseBestAnforderung());
    (void)(m.Inhalt().Text() + m.Inhalt().Html());
    const MimeAnlagen a = m.Anlagen();
    // Indices run over exactly 0 to Anzahl()-1, the range that must not throw.
    for (int i = 0; i < a.Anzahl(); ++i)
        (void)(a.Name(i).size() + a.Groesse(i));
}

// Bytes that look like nothing, the same in every run.
QByteArray zufall(qsizetype groesse, quint32 saat)
{
    // A seeded generator gives the same bytes for the same saat, so file contents, cut points and
    // comparisons repeat exactly from run to run.
    QRandomGenerator z(saat);
    // Uninitialized is enough because the loop overwrites every byte.
    QByteArray b(groesse, Qt::Uninitialized);
    for (char& c : b)
        c = char(z.bounded(256));
    return b;
}

// Wraps base64 into CR LF lines of 76 characters, as MIME bodies carry it. For 600 KB: 614400
// bytes become 819200 characters, which is 10778 full lines plus one line of 72.
QByteArray base64Zeilen(const QByteArray& daten)
{
    const QByteArray b = daten.toBase64();
    QByteArray r;
    // mid clips the last chunk to what remains, so the final line may be shorter than 76.
    for (qsizetype i = 0; i < b.size(); i += 76)
        r += b.mid(i, 76) + "\r\n";
    return r;
}

// A mail of some 1.4 MB behind a mailbox "From " line: a text body of 300 KB and attachments
// of 600 KB, 1 KB and 70 KB (base64), so that parts cross the borders of the file stream's
// buffers, and a forwarded mail.
struct GrosseMail {
    // Filled by the constructor. Its size counts UTF-16 units, so the UTF-8 body is larger because
    // of ü, ö, €, ß.
    QString text;
    // Seeds 1 and 2 make the two random attachments differ. The small one is 15 bytes repeated 64
    // times, which is 960 bytes.
    QList<QByteArray> anlagen{zufall(600 * 1024, 1), QByteArray("kleine Anlage\r\n").repeated(64),
                              zufall(70 * 1024, 2)};
    QByteArray bytes;

    GrosseMail()
    {
        // Stops once the text reaches 300 KiB of characters. The line number makes every line
        // different, so a misplaced piece would show in the comparison.
        for (int i = 0; text.size() < 300 * 1024; ++i)
            text += QStringLiteral("Zeile %1: Grüße aus Köln, 5 € für die Straße\r\n").arg(i);
        // The mailbox From line comes before the head, and sender and subject are encoded words,
        // so the file path must skip the one and decode the other (checked at 466 and 467).
        bytes = "From absender@example.org Tue Mar  2 09:04:49 2010\r\n"
                "From: =?utf-8?Q?J=C3=B6rg?= <joerg@example.org>\r\nTo: anna@example.org\r\n"
                "Subject: =?utf-8?Q?Gro=C3=9Fe_Mail?=\r\nDate: Tue, 2 Mar 2010 09:04:49 +0200\r\n"
                "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"grenze\"\r\n\r\n"
                "--grenze\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n"
                + text.toUtf8() + "\r\n";
        // The names follow the order of anlagen, so attachment i in the parsed mail matches
        // anlagen[i].
        const char* namen[] = {"gross.bin", "klein.txt", "mittel.bin"};
        for (int i = 0; i < anlagen.size(); ++i)
            bytes += QByteArray("--grenze\r\nContent-Type: application/octet-stream\r\n"
                                "Content-Disposition: attachment; filename=\"") + namen[i]
                     + "\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" + base64Zeilen(anlagen[i]);
        // The forwarded message/rfc822 part becomes the fourth attachment (index 3), followed by
        // the closing boundary.
        bytes += "--grenze\r\nContent-Type: message/rfc822\r\n\r\n"
                 "From: bert@example.net\r\nSubject: Weitergeleitet\r\n\r\nAlter Text\r\n"
                 "--grenze--\r\n";
    }
};

}  // namespace

class TestMimeNachricht : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The kopf.eml fixture must yield decoded header fields, both text and HTML bodies, and no
    // attachments.
    void kopfUndInhalt()
    {
        MimeNachricht m;
        QVERIFY(m.Laden(daten("kopf.eml")));
        const MimeKopf k = m.Kopf();
        QCOMPARE(k.Absender(), QStringLiteral("Jörg Müller <joerg@example.org>"));
        QCOMPARE(k.An(), QStringLiteral("\"Schmidt, Anna\" <anna@example.org>, bert@example.net"));
        QCOMPARE(k.Cc(), QStringLiteral("Ülli <ulli@example.com>"));
        QCOMPARE(k.Bcc(), QStringLiteral("geheim@example.com"));
        QCOMPARE(k.Betreff(), QStringLiteral("Rechnung € für März und April"));
        QCOMPARE(k.Datum(), QStringLiteral("Tue, 2 Mar 2010 09:04:49 +0200"));
        QCOMPARE(k.LeseBestAnforderung(), QStringLiteral("receipt@example.org"));
        QCOMPARE(m.Inhalt().Text(), QStringLiteral("Grüße aus Köln"));
        QCOMPARE(m.Inhalt().Html(), QStringLiteral("<p>Grüße €</p>"));
        QCOMPARE(m.Anlagen().Anzahl(), 0);
    }

    // Words after a padded base64 word are not lost (GMime 3.2.13 drops them): in the head, in an
    // attachment's name and in the subject that names an attached mail.
    void aufgefuellteWoerter()
    {
        // The expected values below are the full decoded strings, so any word lost after a padded
        // one fails the comparison.
        const QByteArray mail =
            "From: =?UTF-8?B?SsO8cmdlbg==?= =?UTF-8?B?IE3DvGxsZXI=?= <j@example.de>\r\n"
            "To: =?ISO-8859-15?B?pA==?= =?ISO-8859-15?B?IEV1cm8=?= <e@example.de>\r\n"
            "Subject: =?UTF-8?B?w6Q=?=\r\n =?UTF-8?B?w7Y=?= und =?utf-8?B?77u/SGFsbG8=?=\r\n"
            "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=g\r\n\r\n"
            "--g\r\nContent-Type: text/plain\r\n\r\nText\r\n"
            "--g\r\nContent-Type: application/pdf; name=\"=?UTF-8?B?w4RuZGVydW5nZW4=?= =?UTF-8?B?LnBkZg==?=\"\r\n\r\nx\r\n"
            "--g\r\nContent-Type: message/rfc822\r\n\r\n"
            "Subject: =?UTF-8?B?w6Q=?= =?UTF-8?B?w7Y=?=\r\n\r\nInnen\r\n--g--\r\n";
        MimeNachricht m;
        QVERIFY(m.LadenDaten(mail));
        QCOMPARE(m.Kopf().Absender(), QStringLiteral("Jürgen Müller <j@example.de>"));
        QCOMPARE(m.Kopf().An(), QStringLiteral("€ Euro <e@example.de>"));
        // A leading U+FEFF inside an encoded word stays in the decoded subject.
        QCOMPARE(m.Kopf().Betreff(), QStringLiteral("äö und \uFEFFHallo"));
        // The text part is the body, so only the PDF and the attached mail count. The attached
        // mail is named after its subject with .eml appended.
        QCOMPARE(m.Anlagen().Anzahl(), 2);
        QCOMPARE(m.Anlagen().Name(0), QStringLiteral("Änderungen.pdf"));
        QCOMPARE(m.Anlagen().Name(1), QStringLiteral("äö.eml"));
    }

    // Parameters as mails write them: plain, quoted, with encoded words, and the RFC 2231 forms.
    void mimeParameter_data()
    {
        QTest::addColumn<QByteArray>("feld");
        QTest::addColumn<QString>("name");
        // Each row gives a raw Content-Disposition value and the filename MimeParameter must
        // return, or empty when there is none.
        QTest::newRow("schlicht") << QByteArray("attachment; filename=a.pdf") << "a.pdf";
        // A semicolon inside quotes does not end a parameter, and backslash-escaped quotes become
        // plain quotes.
        QTest::newRow("Anführungszeichen mit ;") << QByteArray("attachment; x=\"1;2\"; filename=\"a; \\\"b\\\".pdf\"")
                                                 << "a; \"b\".pdf";
        QTest::newRow("andere Schreibung") << QByteArray("attachment; FileName = \"a.pdf\"") << "a.pdf";
        QTest::newRow("kodierte Wörter, gefaltet")
            << QByteArray(" attachment;\r\n\tfilename=\"=?UTF-8?B?w4RuZGVydW5nZW4=?=\r\n =?UTF-8?B?LnBkZg==?=\"\r\n")
            << "Änderungen.pdf";
        QTest::newRow("RFC 2231") << QByteArray("attachment; filename*=utf-8''%C3%84nderungen.pdf") << "Änderungen.pdf";
        // The RFC 2231 form wins over the plain filename even when the plain one comes first.
        QTest::newRow("RFC 2231 vor schlicht") << QByteArray("attachment; filename=alt.pdf; filename*=iso-8859-1'de'%C4.pdf")
                                               << "Ä.pdf";
        // Sections are joined in order of their number, not their position. Only the *0* section
        // carries the charset, and the unstarred section 2 is quoted, not percent-encoded.
        QTest::newRow("RFC 2231 in Abschnitten")
            << QByteArray("attachment; filename*1*=rungen; filename*0*=utf-8''%C3%84nde; filename*2=\".pdf\"")
            << "Änderungen.pdf";
        QTest::newRow("Abschnitte ohne Zeichensatz") << QByteArray("attachment; filename*0=\"Bericht \"; filename*1=2025.pdf")
                                                     << "Bericht 2025.pdf";
        QTest::newRow("8 Bit UTF-8") << QByteArray("attachment; filename=\"Gr\xc3\xbc\xc3\x9f" "e.txt\"") << "Grüße.txt";
        // A parameter called name is not filename, so the result is empty.
        QTest::newRow("fehlt") << QByteArray("attachment; name=a.pdf") << "";
        // Names that only share a prefix or suffix with filename must not match.
        QTest::newRow("nur ähnliche Namen") << QByteArray("attachment; xfilename=a.pdf; filenamex=b.pdf; filename*x=c") << "";
    }
    void mimeParameter()
    {
        QFETCH(QByteArray, feld);
        QFETCH(QString, name);
        QCOMPARE(MimeParameter(feld, "filename"), name);
    }

    // Mails without MIME headers in 8-bit, and the program's own drafts.
    void schlichteDateien_data()
    {
        // Each row names a fixture and the sender, subject and exact text body expected from it.
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QString>("absender");
        QTest::addColumn<QString>("betreff");
        QTest::addColumn<QString>("text");
        QTest::newRow("8 Bit ohne MIME") << daten("ohne_mime.eml") << "Jörg <joerg@example.org>" << "Grüße"
                                         << "Text mit äöü €.\r\nZweite Zeile.\r\n";
        // A draft's text keeps its two leading empty lines.
        QTest::newRow("Entwurf") << daten("entwurf.eml") << "Anna <anna@example.org>" << "Noch nicht fertig ä"
                                 << "\r\n\r\nErste Zeile\r\nZweite Zeile\r\n";
    }
    void schlichteDateien()
    {
        QFETCH(QString, datei);
        QFETCH(QString, absender);
        QFETCH(QString, betreff);
        QFETCH(QString, text);
        MimeNachricht m;
        QVERIFY(m.Laden(datei));
        QCOMPARE(m.Kopf().Absender(), absender);
        QCOMPARE(m.Kopf().Betreff(), betreff);
        QCOMPARE(m.Inhalt().Text(), text);
        // A mail without an HTML part gives a null QString, and no read receipt request gives one
        // too.
        QCOMPARE(m.Inhalt().Html(), QString());
        QCOMPARE(m.Kopf().LeseBestAnforderung(), QString());
    }

    // A big mail is parsed from its file after a look at its start: its head is found behind a
    // draft's first line, and behind a first header line longer than that look.
    // A part's content decoded in one step gives what GMime's filter stream gives piece by piece,
    // also for broken quoted-printable and base64.
    void dekodiertWieGmimeStrom_data()
    {
        QTest::addColumn<QByteArray>("kodierung");
        QTest::addColumn<QByteArray>("inhalt");
        // A long input of 3000 soft-broken lines with escaped UTF-8.
        const QByteArray lang = QByteArray("Gr=C3=BC=C3=9Fe aus der Stra=C3=9Fe =\r\n").repeated(3000);
        QTest::newRow("qp weiche Umbrüche") << QByteArray("quoted-printable") << QByteArray("a=\r\nb=\nc =\r\n\r\nd");
        // Lowercase hex, invalid hex, a truncated escape, a doubled =, a lone CR after = and a
        // final =. The expected output is whatever GMime's stream gives, not a fixed string.
        QTest::newRow("qp klein und falsch") << QByteArray("quoted-printable") << QByteArray("=c3=bc =ZZ =4 ==41 =\r =");
        QTest::newRow("qp Ende mit =") << QByteArray("quoted-printable") << QByteArray("abc=\r\n");
        QTest::newRow("qp lang") << QByteArray("quoted-printable") << lang;
        QTest::newRow("base64") << QByteArray("base64") << QByteArray("R3L8w59lIQ==\r\nYWJj\r\n");
        // Characters outside the base64 alphabet and padding in the middle.
        QTest::newRow("base64 mit Fremdem") << QByteArray("base64") << QByteArray("R3!L8w5*9l\r\nIQ=YW=Jj==\r\n==");
        QTest::newRow("base64 ohne Auffüllung") << QByteArray("base64") << QByteArray("YWJjZA\r\n");
        // 300 KiB of random bytes as wrapped base64.
        QTest::newRow("base64 lang") << QByteArray("base64") << base64Zeilen(zufall(300 * 1024, 5));
    }
    void dekodiertWieGmimeStrom()
    {
        QFETCH(QByteArray, kodierung);
        QFETCH(QByteArray, inhalt);
        // A single-part mail whose whole body is the row's content, so the top-level part is that
        // content.
        const QByteArray mail = "From: a@example.org\r\nSubject: x\r\nMIME-Version: 1.0\r\n"
                                "Content-Type: application/octet-stream; name=\"x.bin\"\r\n"
                                "Content-Transfer-Encoding: " + kodierung + "\r\n\r\n" + inhalt;
        // GMime is set up through the helper before its functions are called directly.
        gmimehilfe::Start();
        gmimehilfe::Ref<GMimeStream> strom(g_mime_stream_mem_new_with_buffer(mail.constData(), size_t(mail.size())));
        gmimehilfe::Ref<GMimeParser> parser(g_mime_parser_new_with_stream(strom.get()));
        // The same read options as the helper's own parsing, so both sides see the same parse.
        gmimehilfe::Ref<GMimeMessage> nachricht(g_mime_parser_construct_message(parser.get(), gmimehilfe::LeseOptionen()));
        QVERIFY(nachricht);
        GMimeObject* teil = g_mime_message_get_mime_part(nachricht.get());
        QVERIFY(GMIME_IS_PART(teil));
        gmimehilfe::Ref<GMimeStream> erwartet(g_mime_stream_mem_new());
        // The data wrapper decodes through GMime's filter stream into memory, which gives the
        // reference bytes.
        g_mime_data_wrapper_write_to_stream(g_mime_part_get_content(GMIME_PART(teil)), erwartet.get());
        GByteArray* e = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(erwartet.get()));
        // gmimehilfe::Inhalt must produce exactly the reference bytes.
        QCOMPARE(gmimehilfe::Inhalt(GMIME_PART(teil)), QByteArray(reinterpret_cast<const char*>(e->data), qsizetype(e->len)));
    }

    void grosseDateien_data()
    {
        QTest::addColumn<QByteArray>("anfang");
        QTest::addColumn<QString>("betreff");
        QTest::addColumn<QString>("text");
        QTest::newRow("Entwurf") << dateiBytes(daten("entwurf.eml")) << "Noch nicht fertig ä"
                                 << "\r\n\r\nErste Zeile\r\nZweite Zeile\r\n";
        // A first header line of over 100 KiB, longer than the look at the file's start.
        QTest::newRow("lange erste Kopfzeile")
            << "X-Lang: " + QByteArray(100 * 1024, 'a') + "\r\nSubject: lang\r\n\r\nText\r\n" << "lang" << "Text\r\n";
    }
    void grosseDateien()
    {
        QFETCH(QByteArray, anfang);
        QFETCH(QString, betreff);
        QFETCH(QString, text);
        QTemporaryDir ordner;
        const QString datei = ordner.filePath("gross.eml");
        // 20000 lines of 17 bytes add 340000 bytes, so the file counts as big, and the body must
        // end with them.
        dateiSchreiben(datei, anfang + QByteArray("Noch eine Zeile\r\n").repeated(20000));
        MimeNachricht m;
        QVERIFY(m.Laden(datei));
        QCOMPARE(m.Kopf().Betreff(), betreff);
        QVERIFY(m.Inhalt().Text().startsWith(text));
        QVERIFY(m.Inhalt().Text().endsWith("Noch eine Zeile\r\n"));
    }

    // A big mail parsed from its file gives what the same bytes give from memory, however its
    // parts are read: the attachments decoded against the order in the file, twice.
    void grosseDateiWieImSpeicher()
    {
        // The mail built here feeds both loaders below.
        const GrosseMail mail;
        QTemporaryDir ordner;
        const QString datei = ordner.filePath("gross.eml");
        dateiSchreiben(datei, mail.bytes);
        MimeNachricht ausDatei, ausSpeicher;
        QVERIFY(ausDatei.Laden(datei));
        // The in-memory parse is the reference for every value read from the file.
        QVERIFY(ausSpeicher.LadenDaten(mail.bytes));

        const MimeKopf k = ausDatei.Kopf(), ks = ausSpeicher.Kopf();
        QCOMPARE(k.Absender(), QStringLiteral("Jörg <joerg@example.org>"));
        QCOMPARE(k.Betreff(), QStringLiteral("Große Mail"));
        QCOMPARE(k.Absender(), ks.Absender());
        QCOMPARE(k.An(), ks.An());
        QCOMPARE(k.Datum(), ks.Datum());
        QCOMPARE(ausDatei.Inhalt().Text(), mail.text);
        QCOMPARE(ausSpeicher.Inhalt().Text(), mail.text);

        const MimeAnlagen a = ausDatei.Anlagen(), as = ausSpeicher.Anlagen();
        // Three attachments plus the forwarded mail.
        QCOMPARE(a.Anzahl(), 4);
        QCOMPARE(as.Anzahl(), 4);
        for (int runde = 0; runde < 2; ++runde) {
            // Order 3, 0, 2, 1 reads against the file order, and the second round repeats it, so
            // the file stream has to seek backwards and reread.
            for (const int i : {3, 0, 2, 1}) {
                const QByteArray daten = a.Daten(i);
                QCOMPARE(a.Name(i), as.Name(i));
                QCOMPARE(daten, as.Daten(i));
                // Groesse must report the decoded size, not the encoded one.
                QCOMPARE(a.Groesse(i), qint64(daten.size()));
                // Index 3 lies beyond mail.anlagen: it is the forwarded mail, so only its subject
                // line is checked.
                if (i < mail.anlagen.size())
                    QCOMPARE(daten, mail.anlagen[i]);
                else
                    QVERIFY(daten.contains("Subject: Weitergeleitet"));
            }
        }
        QCOMPARE(ausDatei.Inhalt().Text(), mail.text);  // read again after the attachments
    }

    // A mail file cut short by another program after it was parsed: its parts end early or are
    // empty, and nothing crashes or hangs.
    void grosseDateiGekuerzt_data()
    {
        QTest::addColumn<qint64>("laenge");
        const GrosseMail mail;
        // The cut falls 400 KiB past the big attachment's header, inside its base64, so it ends
        // partway.
        QTest::newRow("in der grossen Anlage") << qint64(mail.bytes.indexOf("filename=\"gross.bin\"") + 400 * 1024);
        // The cut falls inside the text body, before every attachment, so the attachments read as
        // empty.
        QTest::newRow("im Text") << qint64(mail.bytes.indexOf("Zeile 1000:"));
        // A file cut to zero bytes.
        QTest::newRow("leer") << qint64(0);
    }
    void grosseDateiGekuerzt()
    {
        QFETCH(qint64, laenge);
        const GrosseMail mail;
        QTemporaryDir ordner;
        const QString datei = ordner.filePath("gross.eml");
        dateiSchreiben(datei, mail.bytes);
        MimeNachricht m;
        QVERIFY(m.Laden(datei));
        // The cut comes after Laden, so every later read meets a shorter file than the one parsed.
        QVERIFY(QFile::resize(datei, laenge));

        // Whatever text comes back must be a prefix of the original, possibly an empty one.
        QVERIFY(mail.text.startsWith(m.Inhalt().Text()));
        const MimeAnlagen a = m.Anlagen();
        QCOMPARE(a.Anzahl(), 4);
        // Reverse order, so reads seek backwards through the cut file.
        for (const int i : {3, 2, 1, 0}) {
            const QByteArray daten = a.Daten(i);
            QCOMPARE(a.Groesse(i), qint64(daten.size()));
            // Each binary attachment must be a strict prefix, shorter than the original. The
            // message shows the size read when the check fails.
            if (i < mail.anlagen.size())
                QVERIFY2(mail.anlagen[i].startsWith(daten) && daten.size() < mail.anlagen[i].size(),
                         qPrintable(QString::number(daten.size())));
        }
    }

    // The stream itself, read in odd pieces across its buffer's borders, sought back and forth,
    // and as substreams.
    void dateiStrom()
    {
        const QByteArray inhalt = zufall(700 * 1024, 3);
        QTemporaryDir ordner;
        const QString datei = ordner.filePath("daten");
        dateiSchreiben(datei, inhalt);
        // A raw descriptor, as DateiStrom takes one rather than a path.
        const int fd = ::open(QFile::encodeName(datei).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        // The stream starts at file offset 100: its length leaves out the first 100 bytes, and
        // tell reports the absolute offset 100.
        const gmimehilfe::Ref<GMimeStream> strom = gmimehilfe::DateiStrom(fd, 100);
        GMimeStream* s = strom.get();
        QCOMPARE(g_mime_stream_length(s), gint64(inhalt.size() - 100));
        QCOMPARE(g_mime_stream_tell(s), gint64(100));

        // Everything from the start in pieces of 4001 bytes, the end found.
        QByteArray gelesen;
        // An odd piece size of 4001 keeps reads from lining up with any power-of-two buffer
        // border.
        char stueck[4001];
        ssize_t n;
        while ((n = g_mime_stream_read(s, stueck, sizeof stueck)) > 0)
            gelesen.append(stueck, n);
        // The end of the stream is a read returning 0, not an error.
        QCOMPARE(n, ssize_t(0));
        QVERIFY(g_mime_stream_eos(s));
        QCOMPARE(gelesen, inhalt.mid(100));

        // Seeking: back from the end, across a buffer border, before the start, past the end.
        QCOMPARE(g_mime_stream_seek(s, -10, GMIME_STREAM_SEEK_END), gint64(inhalt.size() - 10));
        QVERIFY(!g_mime_stream_eos(s));
        QCOMPARE(g_mime_stream_read(s, stueck, sizeof stueck), ssize_t(10));
        QCOMPARE(QByteArray(stueck, 10), inhalt.right(10));
        // Reading from 50 past 256 KiB, then seeking 200 back, makes the second read span from 50
        // before to 50 after 256 KiB.
        QCOMPARE(g_mime_stream_seek(s, 256 * 1024 + 50, GMIME_STREAM_SEEK_SET), gint64(256 * 1024 + 50));
        QCOMPARE(g_mime_stream_read(s, stueck, 100), ssize_t(100));
        QCOMPARE(QByteArray(stueck, 100), inhalt.mid(256 * 1024 + 50, 100));
        QCOMPARE(g_mime_stream_seek(s, -200, GMIME_STREAM_SEEK_CUR), gint64(256 * 1024 - 50));
        QCOMPARE(g_mime_stream_read(s, stueck, 100), ssize_t(100));
        QCOMPARE(QByteArray(stueck, 100), inhalt.mid(256 * 1024 - 50, 100));
        // Offset 99 lies before the stream's start at 100, so the seek fails with -1.
        QCOMPARE(g_mime_stream_seek(s, 99, GMIME_STREAM_SEEK_SET), gint64(-1));
        // Seeking past the end is allowed and returns size plus 1, but reading there gives 0.
        QCOMPARE(g_mime_stream_seek(s, 1, GMIME_STREAM_SEEK_END), gint64(inhalt.size() + 1));
        QCOMPARE(g_mime_stream_read(s, stueck, 5), ssize_t(0));
        // reset goes back to the stream's start at 100, not to file offset 0.
        QCOMPARE(g_mime_stream_reset(s), 0);
        QCOMPARE(g_mime_stream_read(s, stueck, 5), ssize_t(5));
        QCOMPARE(QByteArray(stueck, 5), inhalt.mid(100, 5));
        // The stream is read-only, so a write returns -1.
        QCOMPARE(g_mime_stream_write(s, "x", 1), ssize_t(-1));

        // A substream longer than a buffer, read twice, and an empty one.
        gmimehilfe::Ref<GMimeStream> teil(g_mime_stream_substream(s, 1000, 1000 + 300 * 1024));
        const gmimehilfe::Ref<GMimeStream> leer(g_mime_stream_substream(s, 2000, 2000));
        QCOMPARE(g_mime_stream_length(teil.get()), gint64(300 * 1024));
        for (int runde = 0; runde < 2; ++runde) {
            gelesen.clear();
            while ((n = g_mime_stream_read(teil.get(), stueck, sizeof stueck)) > 0)
                gelesen.append(stueck, n);
            QVERIFY(g_mime_stream_eos(teil.get()));
            QCOMPARE(gelesen, inhalt.mid(1000, 300 * 1024));
            // reset rewinds the substream, so the second round must read the same bytes again.
            QCOMPARE(g_mime_stream_reset(teil.get()), 0);
        }
        // A substream with equal start and end reads nothing and is at its end at once.
        QCOMPARE(g_mime_stream_read(leer.get(), stueck, sizeof stueck), ssize_t(0));
        QVERIFY(g_mime_stream_eos(leer.get()));
    }

    void nurHtml()
    {
        MimeNachricht m;
        QVERIFY(m.Laden(daten("nur_html.eml")));
        QCOMPARE(m.Inhalt().Text(), QString());
        // The HTML-only body gives empty text, so its text is derived from the HTML.
        const QString text = MimeNachricht::TextAusHtml(m.Inhalt().Html());
        QVERIFY2(text.contains("Hallo Welt") && text.contains("ErsteräAbsatz & mehr"), qPrintable(text));
        QVERIFY2(text.contains("Zeile\nZeile zwei"), qPrintable(text));
        // Script content, style properties and every tag must be gone from the derived text.
        QVERIFY2(!text.contains("alert") && !text.contains("color") && !text.contains('<'), qPrintable(text));
    }

    void anlagen()
    {
        MimeNachricht m;
        QVERIFY(m.Laden(daten("anlagen.eml")));
        QCOMPARE(m.Inhalt().Text(), QStringLiteral("Siehe Anlagen."));
        QVERIFY(m.Inhalt().Html().contains("cid:bild1"));
        const MimeAnlagen a = m.Anlagen();
        // The inline image without a name belongs to the HTML body, not to the attachments.
        const QStringList namen{"rechnung.pdf", "Übersicht März.txt", "Weitergeleitet.eml", "passwd", "Anlage5",
                                "Grüße.zip"};
        // Six named attachments. The nameless inline image is not counted.
        QCOMPARE(a.Anzahl(), namen.size());
        for (int i = 0; i < namen.size(); ++i)
            QCOMPARE(a.Name(i), namen[i]);
        // Data is the decoded content, equal to the fixture files byte for byte.
        QCOMPARE(a.Daten(0), lesen(daten("anlagen.pdf")));
        QCOMPARE(a.Groesse(0), qint64(lesen(daten("anlagen.pdf")).size()));
        QCOMPARE(a.Daten(1), lesen(daten("anlagen.txt")));
        QCOMPARE(a.Groesse(1), qint64(lesen(daten("anlagen.txt")).size()));
        QVERIFY(a.Daten(2).contains("Subject: Weitergeleitet"));
        QCOMPARE(a.Groesse(2), qint64(a.Daten(2).size()));
        // The last attachment decodes to exactly these four bytes.
        QCOMPARE(a.Daten(5), QByteArray("PK\x03\x04"));

        // Saving writes the decoded content and replaces an older file only when asked to.
        QTemporaryDir ordner;
        const QString ziel = ordner.filePath("r.pdf");
        // With the second argument true, an existing file is replaced, as the next call shows by
        // writing attachment 1 over attachment 0.
        QVERIFY(a.Speichern(ziel, true, false, 0));
        QCOMPARE(lesen(ziel), lesen(daten("anlagen.pdf")));
        QVERIFY(a.Speichern(ziel, true, false, 1));
        QCOMPARE(lesen(ziel), lesen(daten("anlagen.txt")));
        // With it false, the existing file is kept and the call returns false.
        QVERIFY(!a.Speichern(ziel, false, false, 0));
        QCOMPARE(lesen(ziel), lesen(daten("anlagen.txt")));
        // A target in a missing folder fails instead of creating the folder.
        QVERIFY(!a.Speichern(ordner.filePath("fehlt/r.pdf"), true, false, 0));

        // Indices outside 0 to Anzahl()-1, here 6, -1 and 99, throw MimeFehler.
        QVERIFY_THROWS_EXCEPTION(MimeFehler, a.Name(6));
        QVERIFY_THROWS_EXCEPTION(MimeFehler, a.Groesse(-1));
        QVERIFY_THROWS_EXCEPTION(MimeFehler, a.Speichern(ziel, true, false, 99));
    }

    // Head, body and attachment objects outlive a new Laden of the same parser.
    void objekteBleibenGueltig()
    {
        MimeNachricht m;
        QVERIFY(m.Laden(daten("anlagen.eml")));
        const MimeAnlagen a = m.Anlagen();
        const MimeKopf k = m.Kopf();
        // Loading another mail must leave the earlier head and attachment objects showing the
        // first mail.
        QVERIFY(m.Laden(daten("kopf.eml")));
        QCOMPARE(a.Name(0), QStringLiteral("rechnung.pdf"));
        QCOMPARE(k.Betreff(), QStringLiteral("Anlagen"));
        // A failed Laden leaves the parser with no mail, so Kopf throws, while the older objects
        // keep their data.
        QVERIFY(!m.Laden(daten("gibt_es_nicht.eml")));
        QVERIFY_THROWS_EXCEPTION(MimeFehler, m.Kopf());
        QCOMPARE(a.Anzahl(), 6);
    }

    void keineMail_data()
    {
        // Inputs that must be rejected as no mail at all.
        QTest::addColumn<QByteArray>("inhalt");
        QTest::newRow("leer") << QByteArray();
        QTest::newRow("nur Leerzeile") << QByteArray("\r\n");
        QTest::newRow("Text ohne Kopf") << QByteArray("Hallo Welt\r\nnoch eine Zeile\r\n");
        QTest::newRow("Binaer") << QByteArray("\x01\x02\x03\xff\xfe", 5);
    }
    void keineMail()
    {
        QFETCH(QByteArray, inhalt);
        MimeNachricht m;
        // After a rejected load, every accessor throws instead of returning empty values.
        QVERIFY(!m.LadenDaten(inhalt));
        QVERIFY_THROWS_EXCEPTION(MimeFehler, m.Kopf());
        QVERIFY_THROWS_EXCEPTION(MimeFehler, m.Inhalt());
        QVERIFY_THROWS_EXCEPTION(MimeFehler, m.Anlagen());
        QTemporaryDir ordner;
        // A folder and a missing path are both rejected by Laden.
        QVERIFY(!m.Laden(ordner.path()));  // a folder
        QVERIFY(!m.Laden(ordner.filePath("fehlt.eml")));
    }

    // Broken mails load without a crash or a hang, and keep what can be kept.
    void kaputteMails_data()
    {
        QTest::addColumn<QByteArray>("mail");
        QTest::addColumn<QString>("betreff");
        QTest::addColumn<QString>("textAnfang");
        // Shared head for the rows that need a MIME mail.
        const QByteArray kopf = "From: a@example.org\r\nSubject: Test\r\nMIME-Version: 1.0\r\n";
        // An empty subject in a row means the subject is not checked, and an empty textAnfang
        // means the text is not checked.
        QTest::newRow("abgeschnitten im base64")
            << kopf + "Content-Type: multipart/mixed; boundary=x\r\n\r\n--x\r\nContent-Type: text/plain\r\n\r\nText\r\n"
                      "--x\r\nContent-Type: image/png; name=a.png\r\nContent-Transfer-Encoding: base64\r\n\r\niVBORw0KGgoAAA"
            << "Test" << "Text";
        QTest::newRow("ohne Schlussgrenze")
            << kopf + "Content-Type: multipart/mixed; boundary=x\r\n\r\n--x\r\nContent-Type: text/plain\r\n\r\nText\r\n"
            << "Test" << "Text";
        // A boundary that never appears leaves the whole body as text.
        QTest::newRow("Grenze kommt nie")
            << kopf + "Content-Type: multipart/mixed; boundary=fehlt\r\n\r\nText ohne Teile\r\n"
            << "Test" << "Text ohne Teile";
        QTest::newRow("multipart ohne boundary")
            << kopf + "Content-Type: multipart/mixed\r\n\r\nText\r\n" << "Test" << "Text";
        QTest::newRow("8 Bit UTF-8 im Kopf")
            << QByteArray("From: J\xc3\xb6rg <j@example.org>\r\nSubject: Gr\xc3\xbc\xc3\x9f" "e\r\n\r\nText\r\n")
            << "Grüße" << "Text";
        // 8-bit Windows-1252 in the head must still decode to the expected umlauts.
        QTest::newRow("8 Bit Windows-1252 im Kopf")
            << QByteArray("From: J\xf6rg <j@example.org>\r\nSubject: Gr\xfc\xdf" "e\r\n\r\nText\r\n") << "Grüße" << "Text";
        QTest::newRow("kaputtes encoded word")
            << QByteArray("Subject: =?utf-8?B?w5&&&?= =?unbekannt?Q?abc?= =?utf-8?Q?=C3?=\r\n\r\nText\r\n")
            << "" << "Text";
        QTest::newRow("unbekannter Zeichensatz")
            << QByteArray("Subject: x\r\nContent-Type: text/plain; charset=klingonisch\r\n\r\nGr\xfc\xdf" "e\r\n")
            << "x" << "Grüße";
        // Byte 0x80 in a body labelled ISO-8859-1 must come out as the euro sign.
        QTest::newRow("ISO-8859-1 mit Euro aus Windows-1252")
            << QByteArray("Subject: x\r\nContent-Type: text/plain; charset=\"ISO-8859-1\"\r\n\r\n5 \x80 f\xfcr\r\n")
            << "x" << "5 € für";
        QTest::newRow("falscher Zeichensatz")
            << QByteArray("Subject: x\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nGr\xfc\xdf" "e\r\n")
            << "x" << "Grüße";
        // The explicit length keeps the bytes after the first NUL, which a plain C-string
        // constructor would stop at.
        QTest::newRow("NUL-Bytes")
            << QByteArray("Subject: x\0y\r\nContent-Type: text/plain; charset=iso-8859-1\r\n\r\nA\0B\r\n", 63)
            << "" << "A";
        QTest::newRow("1 MB Kopfzeile")
            << "X-Lang: " + QByteArray(1024 * 1024, 'a') + "\r\nSubject: lang\r\n\r\nText\r\n" << "lang" << "Text";
        // A 1 MiB subject, whose value is not checked.
        QTest::newRow("1 MB Betreff")
            << "Subject: " + QByteArray(1024 * 1024, 'b') + "\r\n\r\nText\r\n" << "" << "Text";
        // 30000 multipart levels, each opening the next boundary, with a text part at the bottom.
        // The row only requires that loading and querying finish.
        QByteArray tief = kopf;
        for (int i = 0; i < 30000; ++i)
            tief += "Content-Type: multipart/mixed; boundary=b" + QByteArray::number(i) + "\r\n\r\n--b" + QByteArray::number(i) + "\r\n";
        tief += "Content-Type: text/plain\r\n\r\nTief\r\n";
        QTest::newRow("30000 verschachtelte Teile") << tief << "Test" << "";
    }
    void kaputteMails()
    {
        QFETCH(QByteArray, mail);
        QFETCH(QString, betreff);
        QFETCH(QString, textAnfang);
        QElapsedTimer zeit;
        zeit.start();
        MimeNachricht m;
        // Every row must load. allesAbfragen then calls every accessor once.
        QVERIFY(m.LadenDaten(mail));
        allesAbfragen(m);
        if (!betreff.isEmpty())
            QCOMPARE(m.Kopf().Betreff(), betreff);
        // An empty textAnfang skips the check. On failure, the message shows the first 80
        // characters of the text.
        QVERIFY2(textAnfang.isEmpty() || m.Inhalt().Text().startsWith(textAnfang), qPrintable(m.Inhalt().Text().left(80)));
        (void)MimeNachricht::TextAusHtml(m.Inhalt().Html());
    }

    void textAusHtml_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        // Each row gives HTML and the text expected after trimming.
        QTest::newRow("leer") << "" << "";
        QTest::newRow("Entitaeten") << "<p>A&amp;B &lt;C&gt; &auml;&szlig;&euro;&nbsp;x</p>" << "A&B <C> äß€ x";
        QTest::newRow("Zeilen") << "eins<br>zwei<p>drei</p><div>vier</div>" << "eins\nzwei\ndrei\nvier";
        QTest::newRow("Skript und Stil weg") << "<style>b{}</style><script>x()</script>Text" << "Text";
        QTest::newRow("kaputtes Html") << "<p>offen <b>fett <i>kursiv" << "offen fett kursiv";
    }
    void textAusHtml()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        // trimmed ignores whitespace that block tags leave at either end.
        QCOMPARE(MimeNachricht::TextAusHtml(html).trimmed(), text);
    }
};

// A console test main, so no GUI is needed.
QTEST_GUILESS_MAIN(TestMimeNachricht)
#include "test_mimenachricht.moc"

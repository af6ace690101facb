// The message parser: head, body and attachments of stored mails, and bad input.
#include "mimenachricht.h"
#include "testhilfen.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString daten(const char* name) { return QStringLiteral(DATEN "/") + QLatin1String(name); }

QByteArray lesen(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Everything a rendering asks for; throws nothing for any mail that Laden accepted.
void allesAbfragen(const MimeNachricht& m)
{
    const MimeKopf k = m.Kopf();
    (void)(k.Absender() + k.Datum() + k.An() + k.Cc() + k.Bcc() + k.Betreff() + k.LeseBestAnforderung());
    (void)(m.Inhalt().Text() + m.Inhalt().Html());
    const MimeAnlagen a = m.Anlagen();
    for (int i = 0; i < a.Anzahl(); ++i)
        (void)(a.Name(i).size() + a.Groesse(i));
}

}  // namespace

class TestMimeNachricht : public QObject {
    Q_OBJECT

private slots:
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

    // Mails without MIME headers in 8-bit, and the program's own drafts.
    void schlichteDateien_data()
    {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QString>("absender");
        QTest::addColumn<QString>("betreff");
        QTest::addColumn<QString>("text");
        QTest::newRow("8 Bit ohne MIME") << daten("ohne_mime.eml") << "Jörg <joerg@example.org>" << "Grüße"
                                         << "Text mit äöü €.\r\nZweite Zeile.\r\n";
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
        QCOMPARE(m.Inhalt().Html(), QString());
        QCOMPARE(m.Kopf().LeseBestAnforderung(), QString());
    }

    // A big mail is parsed from its file after a look at its start: its head is found behind a
    // draft's first line, and behind a first header line longer than that look.
    void grosseDateien_data()
    {
        QTest::addColumn<QByteArray>("anfang");
        QTest::addColumn<QString>("betreff");
        QTest::addColumn<QString>("text");
        QTest::newRow("Entwurf") << dateiBytes(daten("entwurf.eml")) << "Noch nicht fertig ä"
                                 << "\r\n\r\nErste Zeile\r\nZweite Zeile\r\n";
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
        dateiSchreiben(datei, anfang + QByteArray("Noch eine Zeile\r\n").repeated(20000));
        MimeNachricht m;
        QVERIFY(m.Laden(datei));
        QCOMPARE(m.Kopf().Betreff(), betreff);
        QVERIFY(m.Inhalt().Text().startsWith(text));
        QVERIFY(m.Inhalt().Text().endsWith("Noch eine Zeile\r\n"));
    }

    void nurHtml()
    {
        MimeNachricht m;
        QVERIFY(m.Laden(daten("nur_html.eml")));
        QCOMPARE(m.Inhalt().Text(), QString());
        const QString text = MimeNachricht::TextAusHtml(m.Inhalt().Html());
        QVERIFY2(text.contains("Hallo Welt") && text.contains("ErsteräAbsatz & mehr"), qPrintable(text));
        QVERIFY2(text.contains("Zeile\nZeile zwei"), qPrintable(text));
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
        QCOMPARE(a.Anzahl(), namen.size());
        for (int i = 0; i < namen.size(); ++i)
            QCOMPARE(a.Name(i), namen[i]);
        QCOMPARE(a.Daten(0), lesen(daten("anlagen.pdf")));
        QCOMPARE(a.Groesse(0), qint64(lesen(daten("anlagen.pdf")).size()));
        QCOMPARE(a.Daten(1), lesen(daten("anlagen.txt")));
        QCOMPARE(a.Groesse(1), qint64(lesen(daten("anlagen.txt")).size()));
        QVERIFY(a.Daten(2).contains("Subject: Weitergeleitet"));
        QCOMPARE(a.Groesse(2), qint64(a.Daten(2).size()));
        QCOMPARE(a.Daten(5), QByteArray("PK\x03\x04"));

        // Saving writes the decoded content and replaces an older file only when asked to.
        QTemporaryDir ordner;
        const QString ziel = ordner.filePath("r.pdf");
        QVERIFY(a.Speichern(ziel, true, false, 0));
        QCOMPARE(lesen(ziel), lesen(daten("anlagen.pdf")));
        QVERIFY(a.Speichern(ziel, true, false, 1));
        QCOMPARE(lesen(ziel), lesen(daten("anlagen.txt")));
        QVERIFY(!a.Speichern(ziel, false, false, 0));
        QCOMPARE(lesen(ziel), lesen(daten("anlagen.txt")));
        QVERIFY(!a.Speichern(ordner.filePath("fehlt/r.pdf"), true, false, 0));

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
        QVERIFY(m.Laden(daten("kopf.eml")));
        QCOMPARE(a.Name(0), QStringLiteral("rechnung.pdf"));
        QCOMPARE(k.Betreff(), QStringLiteral("Anlagen"));
        QVERIFY(!m.Laden(daten("gibt_es_nicht.eml")));
        QVERIFY_THROWS_EXCEPTION(MimeFehler, m.Kopf());
        QCOMPARE(a.Anzahl(), 6);
    }

    void keineMail_data()
    {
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
        QVERIFY(!m.LadenDaten(inhalt));
        QVERIFY_THROWS_EXCEPTION(MimeFehler, m.Kopf());
        QVERIFY_THROWS_EXCEPTION(MimeFehler, m.Inhalt());
        QVERIFY_THROWS_EXCEPTION(MimeFehler, m.Anlagen());
        QTemporaryDir ordner;
        QVERIFY(!m.Laden(ordner.path()));  // a folder
        QVERIFY(!m.Laden(ordner.filePath("fehlt.eml")));
    }

    // Broken mails load without a crash or a hang, and keep what can be kept.
    void kaputteMails_data()
    {
        QTest::addColumn<QByteArray>("mail");
        QTest::addColumn<QString>("betreff");
        QTest::addColumn<QString>("textAnfang");
        const QByteArray kopf = "From: a@example.org\r\nSubject: Test\r\nMIME-Version: 1.0\r\n";
        QTest::newRow("abgeschnitten im base64")
            << kopf + "Content-Type: multipart/mixed; boundary=x\r\n\r\n--x\r\nContent-Type: text/plain\r\n\r\nText\r\n"
                      "--x\r\nContent-Type: image/png; name=a.png\r\nContent-Transfer-Encoding: base64\r\n\r\niVBORw0KGgoAAA"
            << "Test" << "Text";
        QTest::newRow("ohne Schlussgrenze")
            << kopf + "Content-Type: multipart/mixed; boundary=x\r\n\r\n--x\r\nContent-Type: text/plain\r\n\r\nText\r\n"
            << "Test" << "Text";
        QTest::newRow("Grenze kommt nie")
            << kopf + "Content-Type: multipart/mixed; boundary=fehlt\r\n\r\nText ohne Teile\r\n"
            << "Test" << "Text ohne Teile";
        QTest::newRow("multipart ohne boundary")
            << kopf + "Content-Type: multipart/mixed\r\n\r\nText\r\n" << "Test" << "Text";
        QTest::newRow("8 Bit UTF-8 im Kopf")
            << QByteArray("From: J\xc3\xb6rg <j@example.org>\r\nSubject: Gr\xc3\xbc\xc3\x9f" "e\r\n\r\nText\r\n")
            << "Grüße" << "Text";
        QTest::newRow("8 Bit Windows-1252 im Kopf")
            << QByteArray("From: J\xf6rg <j@example.org>\r\nSubject: Gr\xfc\xdf" "e\r\n\r\nText\r\n") << "Grüße" << "Text";
        QTest::newRow("kaputtes encoded word")
            << QByteArray("Subject: =?utf-8?B?w5&&&?= =?unbekannt?Q?abc?= =?utf-8?Q?=C3?=\r\n\r\nText\r\n")
            << "" << "Text";
        QTest::newRow("unbekannter Zeichensatz")
            << QByteArray("Subject: x\r\nContent-Type: text/plain; charset=klingonisch\r\n\r\nGr\xfc\xdf" "e\r\n")
            << "x" << "Grüße";
        QTest::newRow("ISO-8859-1 mit Euro aus Windows-1252")
            << QByteArray("Subject: x\r\nContent-Type: text/plain; charset=\"ISO-8859-1\"\r\n\r\n5 \x80 f\xfcr\r\n")
            << "x" << "5 € für";
        QTest::newRow("falscher Zeichensatz")
            << QByteArray("Subject: x\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nGr\xfc\xdf" "e\r\n")
            << "x" << "Grüße";
        QTest::newRow("NUL-Bytes")
            << QByteArray("Subject: x\0y\r\nContent-Type: text/plain; charset=iso-8859-1\r\n\r\nA\0B\r\n", 63)
            << "" << "A";
        QTest::newRow("1 MB Kopfzeile")
            << "X-Lang: " + QByteArray(1024 * 1024, 'a') + "\r\nSubject: lang\r\n\r\nText\r\n" << "lang" << "Text";
        QTest::newRow("1 MB Betreff")
            << "Subject: " + QByteArray(1024 * 1024, 'b') + "\r\n\r\nText\r\n" << "" << "Text";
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
        QVERIFY(m.LadenDaten(mail));
        allesAbfragen(m);
        if (!betreff.isEmpty())
            QCOMPARE(m.Kopf().Betreff(), betreff);
        QVERIFY2(textAnfang.isEmpty() || m.Inhalt().Text().startsWith(textAnfang), qPrintable(m.Inhalt().Text().left(80)));
        (void)MimeNachricht::TextAusHtml(m.Inhalt().Html());
    }

    void textAusHtml_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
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
        QCOMPARE(MimeNachricht::TextAusHtml(html).trimmed(), text);
    }
};

QTEST_GUILESS_MAIN(TestMimeNachricht)
#include "test_mimenachricht.moc"

// The SMTP client against a real exim on 127.0.0.1.
#include "mimenachricht.h"
#include "sevsmtp.h"
#include "testhilfen.h"
#include "testkonto.h"
#include "testserver.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using testserver::EximServer;

namespace {

// Cuts a mail at its first empty line, with LF line ends as EximServer::asSubmitted yields them;
// if there is no "\n\n", indexOf gives -1 and left(-1) returns the whole mail, so a check on the
// "header" then covers the body too.
QByteArray kopfVon(const QByteArray& mail) { return mail.left(mail.indexOf("\n\n")); }

using TestSMTP = testserver::MitTls<sevSMTP>;

// Every test sends from localhost to the submission port with non-ASCII sender and subject; the
// body has lines that are just "." and "..", so the later checks show dot-stuffing is undone on
// the way and no line is lost or doubled.
void fuellen(sevSMTP& smtp, const EximServer& server)
{
    testserver::anmeldung(smtp, QStringLiteral("localhost"), server.submissionPort());
    smtp.AbsenderName = QStringLiteral("Jörg Müller");
    smtp.AbsenderAdresse = QStringLiteral("joerg@example.org");
    smtp.Betreff = QStringLiteral("Grüße aus Köln");
    smtp.Nachricht = QStringLiteral("Hallo,\r\n.\r\nzweite Zeile mit Ümläuten\r\n..\r\nEnde");
}

}  // namespace

class TestSmtp : public QObject {
    Q_OBJECT

    EximServer server;
    // Holds the sent copies and the attachment files; it is shared by all tests and never emptied,
    // so each test uses its own file names.
    QTemporaryDir ordner;

    // Nothing more was taken in than before: no "<=" line in exim's log.
    int angenommen() const { return int(server.log().count(QLatin1String(" <= "))); }

    // exim has logged the end of every session it logged the start of: none of them can still
    // take a mail in.
    bool sitzungenBeendet() const
    {
        // Start lines also contain "SMTP connection from", so the start test must come first; any
        // other such line (the close) or an "unexpected disconnection" ends one session, and the
        // count returns to 0 once every started session has ended.
        int offen = 0;
        for (const QString& zeile : server.log().split(QLatin1Char('\n'))) {
            if (zeile.contains(QLatin1String("SMTP connection from")) && zeile.contains(QLatin1String("connection count")))
                ++offen;
            else if (zeile.contains(QLatin1String("SMTP connection from")) ||
                     zeile.contains(QLatin1String("unexpected disconnection")))
                --offen;
        }
        return offen == 0;
    }

private slots:
    void initTestCase()
    {
        // init only clears received mails, not the log, so checks on the log compare counts taken
        // before and after, as angenommen() does.
        QVERIFY2(server.start(), qPrintable(server.error()));
        QVERIFY(ordner.isValid());
    }

    void init() { server.clearReceived(); }

    // Thread headers as they go out: ids of the msg-id grammar in ASCII only (this client cannot
    // tell whether the server takes SMTPUTF8), References trimmed to the first and the last
    // ids, no header line longer than 998 bytes.
    void verweiseBegrenzt()
    {
        sevSMTP smtp;
        fuellen(smtp, server);
        smtp.An = QStringLiteral("anna@example.org");
        QStringList kette;
        // 10000 valid ids; both inserts go to index 9995, so the non-ASCII id ends up before the
        // one with the DEL byte, and both sit inside the tail that is kept.
        for (int i = 1; i <= 10000; ++i)
            kette << QStringLiteral("<id%1@example.de>").arg(i);
        kette.insert(9995, "<kaputt\x7f@example.de>");
        kette.insert(9995, "<jürgen@bücher.de>");
        smtp.Verweise = kette.join(' ');
        // An id of over 5000 bytes cannot fit a 998-byte line, so In-Reply-To must be left out
        // (checked below) rather than broken.
        smtp.AntwortAuf = "<" + QString("y").repeated(5000) + "@example.de>";
        const QByteArray mail = smtp.MailErzeugen();
        const QByteArray kopf = mail.left(mail.indexOf("\r\n\r\n"));
        for (const QByteArray& zeile : kopf.split('\n'))
            QVERIFY2(zeile.size() <= 999, zeile.left(40).constData());
        QVERIFY(!kopf.contains("In-Reply-To"));
        MimeNachricht m;
        QVERIFY(m.LadenDaten(mail));
        // First id plus id9982 to id10000: 20 ids. The two invalid ids inserted among them are
        // absent, so they are dropped, not counted.
        QStringList erwartet{"<id1@example.de>"};
        for (int i = 9982; i <= 10000; ++i)
            erwartet << QStringLiteral("<id%1@example.de>").arg(i);
        QCOMPARE(m.Kopf().Feld("References").simplified().split(' '), erwartet);

        // Non-ASCII or control bytes in every id: no thread header at all is written.
        smtp.AntwortAuf = "<jürgen@bücher.de>";
        smtp.Verweise = "<a\x01@b> <jürgen@bücher.de>";
        const QByteArray zweite = smtp.MailErzeugen();
        QVERIFY(!zweite.contains("In-Reply-To"));
        QVERIFY(!zweite.contains("References"));
    }

    // To, Cc and Bcc each get the mail; Bcc appears in no header; the copy is what was sent.
    void dreiEmpfaengerUndKopie()
    {
        sevSMTP smtp;
        fuellen(smtp, server);
        smtp.An = QStringLiteral("anna@example.org");
        smtp.Cc = QStringLiteral("Bert Beispiel <bert@example.net>");
        smtp.Bcc = QStringLiteral("geheim@example.com");
        smtp.Organisation = QStringLiteral("Bäckerei Schmitz");
        smtp.AntwortAdresse = QStringLiteral("antwort@example.org");
        smtp.Lesebestaetigung = true;
        // Priority 0 is expected to give "X-Priority: 1" and "Importance: high" below.
        smtp.Prioritaet = 0;
        smtp.SendeKopie = ordner.filePath("kopie.eml");
        QVERIFY2(smtp.Verbinden(), qPrintable(smtp.Fehlertext() + smtp.Serverantwort()));
        // 3 is the number of recipients here, one each from An, Cc and Bcc.
        QCOMPARE(smtp.Senden(), 3);
        QVERIFY(smtp.Fehlertext().isEmpty());
        QVERIFY(smtp.ergebnis().ok());
        smtp.Trennen();
        // A second Trennen on a closed session must be harmless.
        smtp.Trennen();

        // exim stores one mail per recipient, so three arrive; their order is not fixed, hence the
        // sort below.
        const QList<QByteArray> mails = server.waitForMails(3);
        QCOMPARE(mails.size(), 3);
        QStringList umschlag;
        for (const QByteArray& m : mails) {
            umschlag << EximServer::envelopeTo(m);
            // The Bcc address must not appear anywhere in what was submitted, header or body.
            QVERIFY(!EximServer::asSubmitted(m).contains("geheim"));
            QVERIFY(!kopfVon(EximServer::asSubmitted(m)).toLower().contains("bcc"));
        }
        umschlag.sort();
        QCOMPARE(umschlag, (QStringList{"anna@example.org", "bert@example.net", "geheim@example.com"}));

        // The copy holds exactly what the server received.
        const QByteArray kopie = dateiBytes(smtp.SendeKopie);
        QVERIFY(!kopie.isEmpty());
        QByteArray empfangen = EximServer::asSubmitted(mails[0]);
        // The copy is written with CRLF, asSubmitted gives LF, so the copy is normalised before
        // the byte-for-byte compare.
        QCOMPARE(empfangen, QByteArray(kopie).replace("\r\n", "\n"));

        MimeNachricht m;
        QVERIFY(m.Laden(smtp.SendeKopie));
        QCOMPARE(m.Kopf().Absender(), QStringLiteral("Jörg Müller <joerg@example.org>"));
        QCOMPARE(m.Kopf().An(), QStringLiteral("anna@example.org"));
        QCOMPARE(m.Kopf().Cc(), QStringLiteral("Bert Beispiel <bert@example.net>"));
        QCOMPARE(m.Kopf().Bcc(), QString());
        QCOMPARE(m.Kopf().Betreff(), QStringLiteral("Grüße aus Köln"));
        // Lesebestaetigung asks for the receipt to go to the sender address, without the display
        // name.
        QCOMPARE(m.Kopf().LeseBestAnforderung(), QStringLiteral("joerg@example.org"));
        QVERIFY(!m.Kopf().Datum().isEmpty());
        QCOMPARE(m.Inhalt().Text().replace("\r\n", "\n"),
                 QStringLiteral("Hallo,\n.\nzweite Zeile mit Ümläuten\n..\nEnde\n"));
        QCOMPARE(m.Anlagen().Anzahl(), 0);
        const QByteArray kopf = kopfVon(empfangen);
        QVERIFY(kopf.contains("\nReply-To: antwort@example.org"));
        QVERIFY(kopf.contains("\nX-Priority: 1"));
        QVERIFY(kopf.contains("\nImportance: high"));
        QVERIFY(kopf.contains("\nOrganization: "));
        QVERIFY(kopf.contains("\nMessage-Id: <"));
        // A raw UTF-8 subject would start "Subject: Gr"; an encoded word starts "=?" instead.
        QVERIFY(!kopf.contains("Subject: Gr"));  // encoded, not raw 8-bit

        // Authenticated over TLS.
        QVERIFY2(server.log().contains(QRegularExpression("P=esmtpsa X=TLS1\\.[23].* A=(plain|login):test")),
                 qPrintable(server.log()));
    }

    // Normal priority, no receipt, no organisation: none of those headers.
    void schlichteMail()
    {
        sevSMTP smtp;
        fuellen(smtp, server);
        smtp.An = QStringLiteral("anna@example.org");
        QVERIFY(smtp.Verbinden());
        QCOMPARE(smtp.Senden(), 1);
        const QList<QByteArray> mails = server.waitForMails(1);
        QCOMPARE(mails.size(), 1);
        const QByteArray kopf = kopfVon(EximServer::asSubmitted(mails[0]));
        // With no settings for them, none of these headers may be written at all, not even empty.
        for (const char* name : {"Reply-To", "X-Priority", "Importance", "Organization", "Disposition-Notification-To"})
            QVERIFY2(!kopf.contains(name), name);
    }

    void anlagenKommenUnversehrtAn()
    {
        // 300 KiB of pseudo-random bytes from the fixed seed 7, so every run sends the same data
        // and all byte values must survive the transfer encoding.
        QByteArray binaer(300 * 1024, Qt::Uninitialized);
        QRandomGenerator zufall(7);
        for (char& c : binaer)
            c = char(zufall.bounded(256));
        const QString bild = ordner.filePath("bild.jpg");
        // A space and umlauts in the file name test the encoding of attachment names.
        const QString text = ordner.filePath("Übersicht März.txt");
        dateiSchreiben(bild, binaer);
        dateiSchreiben(text, "Zeile 1\r\nZeile 2 \xc3\xa4\r\n.\r\n");

        sevSMTP smtp;
        fuellen(smtp, server);
        smtp.An = QStringLiteral("anna@example.org");
        // The return value is ignored; AnlagenLeeren must drop this entry so it cannot block the
        // send.
        smtp.AnlageHinzufuegen(QStringLiteral("/gibt/es/nicht"));
        smtp.AnlagenLeeren();
        QVERIFY(smtp.AnlageHinzufuegen(bild));
        QVERIFY(smtp.AnlageHinzufuegen(text));
        smtp.SendeKopie = ordner.filePath("kopie2.eml");
        QVERIFY(smtp.Verbinden());
        QCOMPARE(smtp.Senden(), 1);
        const QList<QByteArray> mails = server.waitForMails(1);
        QCOMPARE(mails.size(), 1);

        MimeNachricht m;
        QVERIFY(m.LadenDaten(EximServer::asSubmitted(mails[0])));
        QCOMPARE(m.Inhalt().Text().replace("\r\n", "\n"), QStringLiteral("Hallo,\n.\nzweite Zeile mit Ümläuten\n..\nEnde"));
        const MimeAnlagen anlagen = m.Anlagen();
        QCOMPARE(anlagen.Anzahl(), 2);
        QCOMPARE(anlagen.Name(0), QStringLiteral("bild.jpg"));
        QCOMPARE(anlagen.Name(1), QStringLiteral("Übersicht März.txt"));
        // Compares every byte, not just the length.
        QCOMPARE(anlagen.Daten(0), binaer);
        QCOMPARE(anlagen.Groesse(0), qint64(binaer.size()));
        QCOMPARE(anlagen.Daten(1), QByteArray("Zeile 1\r\nZeile 2 \xc3\xa4\r\n.\r\n"));
        // The type is expected to follow from the .jpg name, since the bytes are random.
        QVERIFY(EximServer::asSubmitted(mails[0]).contains("Content-Type: image/jpeg"));
    }

    void fehlendeAnlageVerhindertVersand()
    {
        sevSMTP smtp;
        fuellen(smtp, server);
        smtp.An = QStringLiteral("anna@example.org");
        smtp.SendeKopie = ordner.filePath("nie.eml");
        // As the Senden check below shows, a failed add still blocks sending, and the error names
        // the file.
        QVERIFY(!smtp.AnlageHinzufuegen(ordner.filePath("fehlt.pdf")));
        const int vorher = angenommen();
        QVERIFY(smtp.Verbinden());
        QVERIFY(smtp.Senden() < 0);
        QVERIFY2(smtp.Fehlertext().contains("fehlt.pdf"), qPrintable(smtp.Fehlertext()));
        QCOMPARE(smtp.ergebnis().art, Mailergebnis::Art::Datei);
        smtp.Trennen();
        // exim logged no new "<=" line, so nothing was taken in; no copy is written either.
        QCOMPARE(angenommen(), vorher);
        QVERIFY(!QFile::exists(smtp.SendeKopie));
    }

    // One of two recipients refused: the mail goes to nobody, the refused one is named.
    void einEmpfaengerAbgelehnt()
    {
        sevSMTP smtp;
        fuellen(smtp, server);
        smtp.An = QStringLiteral("anna@example.org");
        // exim refuses this address with 550; the client must then abort the whole mail, not
        // deliver to anna alone.
        smtp.Cc = QStringLiteral("reject@example.org");
        smtp.SendeKopie = ordner.filePath("nie2.eml");
        const int vorher = angenommen();
        QVERIFY(smtp.Verbinden());
        QVERIFY(smtp.Senden() < 0);
        QVERIFY2(smtp.Fehlertext().contains("reject@example.org") && smtp.Fehlertext().contains("niemanden"),
                 qPrintable(smtp.Fehlertext()));
        QVERIFY2(smtp.Fehlertext().contains("550"), qPrintable(smtp.Fehlertext()));
        QCOMPARE(smtp.ergebnis().art, Mailergebnis::Art::Abgelehnt);
        smtp.Trennen();
        // Waits up to 30 s until exim has logged the end of every session, so a late accept would
        // still show up in the count.
        QTRY_VERIFY2_WITH_TIMEOUT(sitzungenBeendet(), qPrintable(server.log().right(2000)), 30000);
        QCOMPARE(angenommen(), vorher);
        QVERIFY(server.receivedMails().isEmpty());
        QVERIFY(!QFile::exists(smtp.SendeKopie));
    }

    // No usable recipient: the exact text the program compares, with or without the server.
    void keinEmpfaenger_data()
    {
        QTest::addColumn<QString>("an");
        QTest::addColumn<QString>("cc");
        QTest::addColumn<QString>("bcc");
        QTest::newRow("alle leer") << "" << "" << "";
        // Names without addresses and blank fields count as no recipient.
        QTest::newRow("nur Namen") << "Hans Muster" << "  " << "Eva";
        // When the server refuses every address, the text must be the same as for empty fields.
        QTest::newRow("alle abgelehnt") << "reject@example.org" << "" << "nosuchuser@example.org";
    }
    void keinEmpfaenger()
    {
        QFETCH(QString, an);
        QFETCH(QString, cc);
        QFETCH(QString, bcc);
        sevSMTP smtp;
        fuellen(smtp, server);
        smtp.An = an;
        smtp.Cc = cc;
        smtp.Bcc = bcc;
        // Recipients are checked only in Senden; Verbinden succeeds without any.
        QVERIFY(smtp.Verbinden());
        QVERIFY(smtp.Senden() < 0);
        QCOMPARE(smtp.Fehlertext(), QStringLiteral("Es wurde keine Empfänger-Adresse angegeben."));
        QCOMPARE(smtp.ergebnis().art, Mailergebnis::Art::Empfaenger);
        smtp.Trennen();
        QVERIFY(server.receivedMails().isEmpty());
    }

    void falschesPasswort()
    {
        sevSMTP smtp;
        fuellen(smtp, server);
        smtp.Passwort = QStringLiteral("falsch");
        smtp.An = QStringLiteral("anna@example.org");
        QVERIFY(!smtp.Verbinden());
        QVERIFY2(smtp.Fehlertext().contains("Anmeldung") && smtp.Fehlertext().contains("abgelehnt"),
                 qPrintable(smtp.Fehlertext()));
        // 535 is the SMTP reply for failed authentication.
        QVERIFY2(smtp.Serverantwort().contains("535"), qPrintable(smtp.Serverantwort()));
        QCOMPARE(smtp.ergebnis().art, Mailergebnis::Art::Anmeldung);
        QCOMPARE(smtp.ergebnis().serverzeile, smtp.Serverantwort());
        // Senden after a failed Verbinden must fail too.
        QVERIFY(smtp.Senden() < 0);
        smtp.Trennen();
    }

    // A server that wants a login refuses every recipient; that is not a wrong address.
    void ohneAnmeldung()
    {
        sevSMTP smtp;
        fuellen(smtp, server);
        // Without login exim answers the recipients with 530, and the error is classed as
        // Anmeldung, not Empfaenger.
        smtp.Authentifizierung = false;
        smtp.An = QStringLiteral("anna@example.org");
        QVERIFY(smtp.Verbinden());
        QVERIFY(smtp.Senden() < 0);
        QVERIFY2(smtp.Fehlertext().contains("Anmeldung") && smtp.Fehlertext().contains("530"),
                 qPrintable(smtp.Fehlertext()));
        QCOMPARE(smtp.ergebnis().art, Mailergebnis::Art::Anmeldung);
        QVERIFY(server.receivedMails().isEmpty());
    }

    void implizitesTls()
    {
        TestSMTP smtp(TlsArt::Implizit);
        fuellen(smtp, server);
        // smtpsPort speaks TLS from the first byte; submissionPort needs STARTTLS.
        smtp.Port = server.smtpsPort();
        smtp.An = QStringLiteral("anna@example.org");
        QVERIFY2(smtp.Verbinden(), qPrintable(smtp.Fehlertext()));
        QCOMPARE(smtp.Senden(), 1);
        QCOMPARE(server.waitForMails(1).size(), 1);
    }

    // Where encryption is required, a server without STARTTLS gets neither password nor mail.
    void ohneStarttlsKeinPasswort()
    {
        EximServer klar;
        klar.setTls(false);
        QVERIFY2(klar.start(), qPrintable(klar.error()));
        TestSMTP smtp(TlsArt::StarttlsPflicht);
        fuellen(smtp, klar);
        smtp.An = QStringLiteral("anna@example.org");
        QVERIFY(!smtp.Verbinden());
        QVERIFY2(smtp.Fehlertext().contains("keine Verschlüsselung"), qPrintable(smtp.Fehlertext()));
        QCOMPARE(smtp.ergebnis().art, Mailergebnis::Art::Verschluesselung);
        QVERIFY(smtp.Senden() < 0);
        sevSMTP fern;  // a name the rule does not know counts as another machine
        fuellen(fern, klar);
        fern.Server = QStringLiteral("127.1");
        fern.An = QStringLiteral("anna@example.org");
        QVERIFY(!fern.Verbinden());
        QVERIFY2(fern.Fehlertext().contains("keine Verschlüsselung"), qPrintable(fern.Fehlertext()));
        // No " A=" in the log means no session authenticated, so no password was sent.
        QVERIFY(!klar.log().contains(" A="));
        QVERIFY(klar.receivedMails().isEmpty());
        // The own machine may be spoken to in plain text.
        sevSMTP lokal;
        fuellen(lokal, klar);
        lokal.An = QStringLiteral("anna@example.org");
        // localhost counts as the own machine, so plain text is allowed even with TLS off.
        QVERIFY2(lokal.Verbinden(), qPrintable(lokal.Fehlertext()));
        QCOMPARE(lokal.Senden(), 1);
        QCOMPARE(klar.waitForMails(1).size(), 1);
    }

    void verbindungsfehler()
    {
        sevSMTP smtp;
        smtp.Server = QStringLiteral("127.0.0.1");
        smtp.Port = 1;
        QVERIFY(!smtp.Verbinden());
        QVERIFY2(smtp.Fehlertext().contains("keine Verbindung"), qPrintable(smtp.Fehlertext()));
        QCOMPARE(smtp.ergebnis().art, Mailergebnis::Art::Verbindung);
        // Port out of range: rejected before connecting, classed as Eingabe, and the text names
        // the port.
        smtp.Port = 70000;
        QVERIFY(!smtp.Verbinden());
        QVERIFY(smtp.Fehlertext().contains("70000"));
        QCOMPARE(smtp.ergebnis().art, Mailergebnis::Art::Eingabe);
        smtp.Server.clear();
        QVERIFY(!smtp.Verbinden());
        // Trennen without any open connection, twice, must not fail.
        smtp.Trennen();
        smtp.Trennen();
    }
};

QTEST_GUILESS_MAIN(TestSmtp)
#include "test_smtp.moc"

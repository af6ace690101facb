// The POP3 client against a real Dovecot on 127.0.0.1.
#include "sevpop.h"
#include "dateien.h"
#include "testdatentraeger.h"
#include "testhilfen.h"
#include "testkonto.h"
#include "testserver.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using testserver::DovecotServer;

namespace {

QByteArray alsCrlf(QByteArray text)
{
    text.replace("\r\n", "\n");
    return text.replace("\n", "\r\n");
}

using TestPOP = testserver::MitTls<sevPOP>;

void anmelden(sevPOP& pop, const DovecotServer& server, const QString& passwort = QStringLiteral("s3cret"))
{
    testserver::anmeldung(pop, QStringLiteral("127.0.0.1"), server.plainPort(), passwort);
}

const QList<QByteArray> kMails{
    "From: Eva <eva@example.org>\r\nSubject: eins\r\n\r\nErste Nachricht\r\n.\r\n..zwei Punkte\r\n",
    "From: max@example.org\nSubject: zwei\n\nZweite \xe4 Nachricht ohne CR\n",
    "Subject: drei\r\n\r\nDritte\r\n",
};

}  // namespace

class TestPop : public QObject {
    Q_OBJECT

    DovecotServer server;
    QTemporaryDir ordner;

private slots:
    void initTestCase()
    {
        QVERIFY2(server.start(), qPrintable(server.error()));
        QVERIFY(ordner.isValid());
    }

    void init()
    {
        // Every test starts with the three mails and an empty target folder.
        server.clearMailbox();
        QVERIFY(server.seed(kMails));
        for (const QString& f : QDir(ordner.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(ordner.filePath(f));
    }

    // Count, save every message whole, delete two; the deletions count only after QUIT.
    void speichernUndLoeschen()
    {
        sevPOP pop;
        anmelden(pop, server);
        QVERIFY2(pop.Verbinden(), qPrintable(pop.Fehlertext()));
        QCOMPARE(pop.Fehlernummer(), 0);
        QCOMPARE(pop.NachrichtenZahl(), 3);
        const auto zwei = pop.Nachricht(2);
        QVERIFY(zwei);
        QCOMPARE(zwei->Nummer, 2);
        QCOMPARE(zwei->Groesse, qint64(alsCrlf(kMails[1]).size()));
        QVERIFY(!pop.Nachricht(4));
        for (int k = 1; k <= 3; ++k) {
            const QString pfad = ordner.filePath(QStringLiteral("20260101_120000_%1.eml").arg(k));
            QVERIFY2(pop.NachrichtSpeichern(k, pfad, true), qPrintable(pop.Fehlertext()));
            QCOMPARE(dateiBytes(pfad), alsCrlf(kMails[k - 1]));
        }
        QVERIFY(pop.NachrichtLoeschen(1));
        QVERIFY(pop.NachrichtLoeschen(3));
        QCOMPARE(server.messageCount(), 3);  // not before QUIT
        pop.Trennen();
        pop.Trennen();
        const QList<QByteArray> rest = server.messages();
        QCOMPARE(rest.size(), 1);
        QVERIFY(rest[0].contains("Subject: zwei"));
        // Only the three mail files are in the folder: no temporary file is left.
        QCOMPARE(QDir(ordner.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
        // STLS was used although the own machine would have allowed plain text.
        QVERIFY2(server.log().contains(QRegularExpression("Login: user=<test>.*, TLS,")), qPrintable(server.log()));
        QTRY_VERIFY(server.log().contains("del=2/3"));
        // A later session no longer offers the deleted messages.
        QVERIFY(pop.Verbinden());
        QCOMPARE(pop.NachrichtenZahl(), 1);
    }

    void implizitesTls()
    {
        TestPOP pop(TlsArt::Implizit);
        anmelden(pop, server);
        pop.Port = server.tlsPort();
        QVERIFY2(pop.Verbinden(), qPrintable(pop.Fehlertext()));
        QCOMPARE(pop.NachrichtenZahl(), 3);
        QVERIFY(pop.NachrichtSpeichern(3, ordner.filePath("drei.eml")));
        QCOMPARE(dateiBytes(ordner.filePath("drei.eml")), kMails[2]);
    }

    // A fetcher that dies after DELE commits nothing: the message is still on the server.
    void abgebrocheneVerbindungLoeschtNichts()
    {
        QProcess helfer;
        helfer.start(QStringLiteral(POP_ABBRUCH), {QString::number(server.plainPort()), ordner.path()});
        QVERIFY(helfer.waitForFinished(30000));
        QCOMPARE(helfer.exitCode(), 0);
        QVERIFY(QFile::exists(ordner.filePath("1.eml")));
        QTRY_VERIFY(server.log().contains("Disconnected: Connection closed"));
        QCOMPARE(server.messageCount(), 3);
    }

    void falschesPasswort()
    {
        sevPOP pop;
        anmelden(pop, server, QStringLiteral("falsch"));
        QVERIFY(!pop.Verbinden());
        QVERIFY(pop.Fehlernummer() != 0);
        QVERIFY2(pop.Fehlertext().contains("Anmeldung") && pop.Fehlertext().contains("abgelehnt"),
                 qPrintable(pop.Fehlertext()));
        QVERIFY2(pop.Statustext().startsWith("Antwort des Servers: -ERR"), qPrintable(pop.Statustext()));
        QCOMPARE(pop.ergebnis().art, Mailergebnis::Art::Anmeldung);
        QCOMPARE(pop.ergebnis().serverzeile, pop.Statustext());
        QCOMPARE(pop.ergebnis().text, pop.Fehlertext());
        QCOMPARE(pop.NachrichtenZahl(), -1);
        QVERIFY(pop.Fehlernummer() != 0);
        pop.Trennen();
    }

    // A save that cannot be done leaves no file and does not replace one.
    void speichernScheitertSauber()
    {
        sevPOP pop;
        anmelden(pop, server);
        QVERIFY(pop.Verbinden());
        const QString vorhanden = ordner.filePath("vorhanden.eml");
        QFile f(vorhanden);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("alt");
        f.close();
        QVERIFY(!pop.NachrichtSpeichern(1, vorhanden));
        QVERIFY(pop.Fehlertext().contains("nicht überschrieben"));
        QCOMPARE(pop.ergebnis().art, Mailergebnis::Art::Datei);
        QCOMPARE(dateiBytes(vorhanden), QByteArray("alt"));
        QVERIFY(!pop.NachrichtSpeichern(1, ordner.filePath("fehlt/x.eml")));
        QVERIFY(!pop.Fehlertext().isEmpty());
        QVERIFY(!pop.NachrichtSpeichern(9, ordner.filePath("neun.eml")));
        QVERIFY(pop.Fehlertext().contains("Nummer 9"));
        QCOMPARE(pop.ergebnis().art, Mailergebnis::Art::Eingabe);
        QCOMPARE(QDir(ordner.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"vorhanden.eml"});
        // The session is still usable.
        QVERIFY(pop.NachrichtSpeichern(1, ordner.filePath("eins.eml")));
        QVERIFY(pop.ergebnis().ok());
    }

    // A full disk (a small tmpfs in the test's own mount namespace, filled): the message is not
    // saved, the reason is named, no temporary file stays, and the session goes on.
    void vollerDatentraeger()
    {
        KleinerDatentraeger platte;
        QVERIFY2(platte.bereit(), platte.fehler());
        sevPOP pop;
        anmelden(pop, server);
        QVERIFY(pop.Verbinden());
        QVERIFY(platte.fuellen());
        const QString pfad = platte.pfad() + "eins.eml";
        QVERIFY(!pop.NachrichtSpeichern(1, pfad));
        QCOMPARE(pop.Fehlertext(), SchreibfehlerText(pfad, ENOSPC));
        QCOMPARE(pop.ergebnis().art, Mailergebnis::Art::Datei);
        QVERIFY(platte.namen().isEmpty());
        QVERIFY(QFile::remove(platte.pfad() + ".fueller"));
        QVERIFY2(pop.NachrichtSpeichern(2, platte.pfad() + "zwei.eml"), qPrintable(pop.Fehlertext()));
        QCOMPARE(dateiBytes(platte.pfad() + "zwei.eml"), alsCrlf(kMails[1]));
        pop.Trennen();
        QCOMPARE(server.messageCount(), 3);
    }

    void ohneVerbindung()
    {
        sevPOP pop;
        pop.Trennen();
        QCOMPARE(pop.NachrichtenZahl(), -1);
        QVERIFY(pop.Fehlernummer() != 0);
        QVERIFY(!pop.NachrichtSpeichern(1, ordner.filePath("x.eml")));
        QVERIFY(!pop.NachrichtLoeschen(1));
        QCOMPARE(pop.Fehlertext(), QStringLiteral("Es besteht keine Verbindung zum POP3-Server."));
        QCOMPARE(pop.ergebnis().art, Mailergebnis::Art::Verbindung);
        pop.Server = "127.0.0.1";
        pop.Port = server.plainPort() == 1 ? 2 : 1;  // nothing listens there
        QVERIFY(!pop.Verbinden());
        QVERIFY2(pop.Fehlertext().contains("keine Verbindung"), qPrintable(pop.Fehlertext()));
        QCOMPARE(pop.ergebnis().art, Mailergebnis::Art::Verbindung);
        pop.Server = "";
        QVERIFY(!pop.Verbinden());
        QCOMPARE(pop.Fehlertext(), QStringLiteral("Es wurde kein Server angegeben."));
        QCOMPARE(pop.ergebnis().art, Mailergebnis::Art::Eingabe);
    }

    // A certificate from an unknown CA is refused, not ignored.
    void fremdesZertifikat()
    {
        const QByteArray vorher = qgetenv("SSL_CERT_FILE");
        qputenv("SSL_CERT_FILE", QFile::encodeName(testserver::foreignCaFile()));
        TestPOP pop(TlsArt::Implizit);
        anmelden(pop, server);
        pop.Port = server.tlsPort();
        const bool ok = pop.Verbinden();
        qputenv("SSL_CERT_FILE", vorher);
        QVERIFY(!ok);
        QVERIFY2(pop.Fehlertext().contains("Zertifikat"), qPrintable(pop.Fehlertext()));
        QCOMPARE(pop.ergebnis().art, Mailergebnis::Art::Verschluesselung);
    }

    // The demo servers take ports below 1000 from 999 downwards: with 996 to 999 taken, the
    // plain listener must still not get 995 (where the client speaks TLS at once), nor 465.
    void niedrigePortsOhneTlsPorts()
    {
        QList<int> belegt;
        for (int p = 996; p <= 999; ++p) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const sockaddr_in a = testserver::loopbackAddress(quint16(p));
            if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0)
                belegt << fd;
            else
                ::close(fd);
        }
        DovecotServer niedrig;
        niedrig.setLowPorts(true);
        const bool ok = niedrig.start();
        for (int fd : belegt)
            ::close(fd);
        QVERIFY2(ok, qPrintable(niedrig.error()));
        for (quint16 p : {niedrig.plainPort(), niedrig.tlsPort()}) {
            QVERIFY(p < 1000);
            QVERIFY2(p != 995 && p != 465, qPrintable(QString::number(p)));
        }
    }

    // Where encryption is required, a server without STLS gets no password.
    void ohneStlsKeinPasswort()
    {
        DovecotServer klar;
        klar.setTls(false);
        QVERIFY2(klar.start(), qPrintable(klar.error()));
        klar.seed({kMails[0]});
        TestPOP pop(TlsArt::StarttlsPflicht);
        anmelden(pop, klar);
        QVERIFY(!pop.Verbinden());
        QVERIFY2(pop.Fehlertext().contains("keine Verschlüsselung"), qPrintable(pop.Fehlertext()));
        QCOMPARE(pop.ergebnis().art, Mailergebnis::Art::Verschluesselung);
        // "127.1" reaches the own machine too, but the rule does not take the short form for
        // it: it counts as another machine, and the plain client refuses just the same.
        sevPOP fern;
        anmelden(fern, klar);
        fern.Server = QStringLiteral("127.1");
        QVERIFY(!fern.Verbinden());
        QVERIFY2(fern.Fehlertext().contains("keine Verschlüsselung"), qPrintable(fern.Fehlertext()));
        QVERIFY(!klar.log().contains("Login:"));
        QVERIFY(!klar.log().contains("auth failed"));
        // The own machine may be spoken to without TLS.
        sevPOP lokal;
        anmelden(lokal, klar);
        QVERIFY2(lokal.Verbinden(), qPrintable(lokal.Fehlertext()));
        QCOMPARE(lokal.NachrichtenZahl(), 1);
    }
};

QTEST_GUILESS_MAIN(TestPop)
#include "test_pop.moc"

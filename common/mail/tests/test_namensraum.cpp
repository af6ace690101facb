// Host names that promise the own machine but lead elsewhere ("localhost.", "127.0.0.1." go
// through the resolver). Runs in a private network and mount namespace (ctest starts it under
// `unshare -n -m`): a veth interface holds 10.200.0.1, a hosts file bind-mounted over
// /etc/hosts maps the names to it. Nothing leaves that namespace.
#include "sevpop.h"
#include "sevsmtp.h"
#include "skriptpop.h"
#include "testkonto.h"
#include "testserver.h"

#include <QProcess>
#include <QTemporaryFile>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// True when this process has a network namespace other than its parent's (ctest's).
bool eigenerNamensraum()
{
    struct stat selbst {}, eltern {};
    const QByteArray elternPfad = "/proc/" + QByteArray::number(::getppid()) + "/ns/net";
    return ::stat("/proc/self/ns/net", &selbst) == 0 && ::stat(elternPfad.constData(), &eltern) == 0 &&
           selbst.st_ino != eltern.st_ino;
}

bool ausfuehren(const QString& programm, const QStringList& argumente)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(programm, argumente);
    return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// An SMTP server that offers AUTH but no STARTTLS.
bool KlartextSmtp(const QByteArray& zeile, QByteArray& antwort)
{
    const QByteArray wort = zeile.left(4).toUpper();
    antwort = wort == "EHLO" ? "250-klartext\r\n250 AUTH PLAIN LOGIN\r\n"
              : wort == "AUTH" ? "235 ok\r\n"
              : wort == "QUIT" ? "221 tschuess\r\n"
                               : "250 ok\r\n";
    return wort != "QUIT";
}

using testserver::anmeldung;

}  // namespace

class TestNamensraum : public QObject {
    Q_OBJECT

    QTemporaryFile hosts;

private slots:
    void initTestCase()
    {
        // Never change the network or /etc/hosts of the machine itself.
        QVERIFY2(eigenerNamensraum(), "nur unter »unshare -n -m« (eigener Netz- und Mount-Namensraum)");
        QVERIFY(ausfuehren("ip", {"link", "set", "lo", "up"}));
        // A veth pair (the kernel here has no dummy interfaces); 10.200.0.1 is one of its ends.
        QVERIFY(ausfuehren("ip", {"link", "add", "v0", "type", "veth", "peer", "name", "v1"}));
        QVERIFY(ausfuehren("ip", {"addr", "add", "10.200.0.1/24", "dev", "v0"}));
        QVERIFY(ausfuehren("ip", {"link", "set", "v0", "up"}));
        QVERIFY(ausfuehren("ip", {"link", "set", "v1", "up"}));
        QVERIFY(ausfuehren("ip", {"route", "add", "unreachable", "10.201.0.0/16"}));
        QVERIFY(hosts.open());
        hosts.write("127.0.0.1 localhost anderer.test\n::1 localhost\n10.200.0.1 localhost. 127.0.0.1. fern.test\n");
        hosts.flush();
        hosts.setPermissions(hosts.permissions() | QFileDevice::ReadOther | QFileDevice::ReadGroup);
        QVERIFY(ausfuehren("mount", {"--bind", hosts.fileName(), "/etc/hosts"}));
    }

    // POP3: a name that looks like the own machine but resolves to 10.200.0.1 gets no plain
    // connection: TLS is required there, the server offers none, nothing else is sent.
    void popNichtEigenerRechner_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("localhost.") << "localhost.";
        QTest::newRow("127.0.0.1.") << "127.0.0.1.";
    }
    void popNichtEigenerRechner()
    {
        QFETCH(QString, name);
        testserver::SkriptPop3 fern({"Subject: x\r\n\r\nx\r\n"});
        QVERIFY(fern.start("10.200.0.1"));
        sevPOP pop;
        anmeldung(pop, name, fern.port());
        QVERIFY(!pop.Verbinden());
        QVERIFY2(pop.Fehlertext().contains(QStringLiteral("bietet keine Verschlüsselung an")), qPrintable(pop.Fehlertext()));
        QCOMPARE(fern.verbindungen(), 1);
        QCOMPARE(fern.befehle(), QStringList{"CAPA"});
    }

    // The own machine, by name and by address, still goes without TLS where none is offered.
    void popEigenerRechner()
    {
        testserver::SkriptPop3 lokal({"Subject: x\r\n\r\nx\r\n"});
        QVERIFY(lokal.start("127.0.0.1"));
        for (const char* name : {"localhost", "127.0.0.1"}) {
            sevPOP pop;
            anmeldung(pop, QString::fromLatin1(name), lokal.port());
            QVERIFY2(pop.Verbinden(), qPrintable(pop.Fehlertext()));
            QCOMPARE(pop.NachrichtenZahl(), 1);
        }
    }

    void smtpNichtEigenerRechner()
    {
        testserver::Zeilenserver fern("220 klartext ESMTP\r\n", &KlartextSmtp);
        QVERIFY(fern.start("10.200.0.1"));
        sevSMTP smtp;
        anmeldung(smtp, QStringLiteral("localhost."), fern.port());
        QVERIFY(!smtp.Verbinden());
        QVERIFY2(smtp.Fehlertext().contains(QStringLiteral("bietet keine Verschlüsselung an")), qPrintable(smtp.Fehlertext()));
        for (const QString& b : fern.zeilen())
            QVERIFY2(!b.startsWith(QStringLiteral("AUTH"), Qt::CaseInsensitive), qPrintable(b));
        QVERIFY(!fern.zeilen().isEmpty());  // it was asked, and refused before any password
    }

    // A certificate that is sound but made for another name has its own text.
    void zertifikatFuerAnderenNamen()
    {
        testserver::DovecotServer dovecot;
        QVERIFY2(dovecot.start(), qPrintable(dovecot.error()));
        testserver::MitTls<sevPOP> pop(TlsArt::Implizit);
        anmeldung(pop, QStringLiteral("anderer.test"), dovecot.tlsPort());
        QVERIFY(!pop.Verbinden());
        QCOMPARE(pop.Fehlertext(), QStringLiteral("Das Zertifikat des Servers „anderer.test“ gilt nicht für diesen Servernamen."));
    }

    // An address no route leads to, or one nobody on the line answers for: "nicht erreichbar".
    void unerreichbar_data()
    {
        QTest::addColumn<QString>("adresse");
        QTest::newRow("keine Route") << "10.201.0.5";
        QTest::newRow("niemand antwortet") << "10.200.0.7";
    }
    void unerreichbar()
    {
        QFETCH(QString, adresse);
        sevPOP pop;
        anmeldung(pop, adresse, 110);
        QVERIFY(!pop.Verbinden());
        QCOMPARE(pop.Fehlertext(), QStringLiteral("Der Server „%1“ ist nicht erreichbar.").arg(adresse));
    }
};

QTEST_GUILESS_MAIN(TestNamensraum)
#include "test_namensraum.moc"

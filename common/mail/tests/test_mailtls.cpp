// The encryption rule for mail connections.
#include "mailtls.h"

#include <QtTest>

// Checks TlsRegel, the rule that picks a connection's encryption from server name, port and
// service. The two enum types are registered as metatypes so QTest data columns can hold them.
// regel_data lists one row per case with the expected TlsArt, and regel runs each row through
// TlsRegel and compares the result. The rows fix the rule: 465 for SMTP and 995 for POP3 give
// Implizit, loopback names and addresses give StarttlsWennAngeboten, and every other case gives
// StarttlsPflicht.
Q_DECLARE_METATYPE(TlsArt)
Q_DECLARE_METATYPE(MailDienst)

class TestMailTls : public QObject {
    Q_OBJECT
private slots:
    void regel_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<int>("port");
        QTest::addColumn<MailDienst>("dienst");
        QTest::addColumn<TlsArt>("erwartet");
        // Short aliases keep each row on one line.
        const auto S = MailDienst::Smtp, P = MailDienst::Pop3;
        const auto I = TlsArt::Implizit, Pf = TlsArt::StarttlsPflicht, W = TlsArt::StarttlsWennAngeboten;
        QTest::newRow("smtp 465 implizit") << "smtp.example.org" << 465 << S << I;
        QTest::newRow("pop 995 implizit") << "pop.example.org" << 995 << P << I;
        // A port counts as implicit TLS only for its own service, so 995 for SMTP and 465 for POP3
        // still require STARTTLS.
        QTest::newRow("smtp 995 ist kein TLS-Port") << "smtp.example.org" << 995 << S << Pf;
        QTest::newRow("pop 465 ist kein TLS-Port") << "pop.example.org" << 465 << P << Pf;
        QTest::newRow("smtp 587 fern") << "smtp.example.org" << 587 << S << Pf;
        QTest::newRow("smtp 25 fern") << "smtp.example.org" << 25 << S << Pf;
        QTest::newRow("pop 110 fern") << "pop.example.org" << 110 << P << Pf;
        QTest::newRow("port 0 fern") << "pop.example.org" << 0 << P << Pf;
        QTest::newRow("fremde IP") << "192.168.1.10" << 110 << P << Pf;
        QTest::newRow("localhost") << "localhost" << 110 << P << W;
        // The name is matched after trimming spaces and a trailing dot, ignoring case.
        QTest::newRow("LOCALHOST mit Punkt") << " LocalHost. " << 25 << S << W;
        QTest::newRow("127.0.0.1") << "127.0.0.1" << 2525 << S << W;
        // Every 127.x.x.x address counts as loopback, not just 127.0.0.1.
        QTest::newRow("127.8.9.10") << "127.8.9.10" << 110 << P << W;
        QTest::newRow("::1") << "::1" << 110 << P << W;
        QTest::newRow("[::1]") << "[::1]" << 25 << S << W;
        QTest::newRow("v4-mapped loopback") << "::ffff:127.0.0.1" << 25 << S << W;
        // An implicit-TLS port wins over loopback: localhost on 995 stays Implizit.
        QTest::newRow("localhost 995 bleibt implizit") << "localhost" << 995 << P << I;
        // Names that only contain or end in localhost are treated as remote hosts.
        QTest::newRow("Name mit localhost") << "localhost.example.org" << 110 << P << Pf;
        QTest::newRow("Unterdomain localhost") << "evil.localhost" << 110 << P << Pf;
        QTest::newRow("128.0.0.1") << "128.0.0.1" << 110 << P << Pf;
        QTest::newRow("::2") << "::2" << 110 << P << Pf;
        QTest::newRow("0.0.0.0") << "0.0.0.0" << 110 << P << Pf;
        // An empty server name is not taken as local.
        QTest::newRow("leer") << "" << 110 << P << Pf;
    }
    void regel()
    {
        QFETCH(QString, server);
        QFETCH(int, port);
        QFETCH(MailDienst, dienst);
        QFETCH(TlsArt, erwartet);
        QCOMPARE(TlsRegel(server, port, dienst), erwartet);
    }
};

QTEST_GUILESS_MAIN(TestMailTls)
#include "test_mailtls.moc"

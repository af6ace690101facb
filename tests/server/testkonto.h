// The test servers' account on a mail client, for the tests and benchmarks of sevPOP and sevSMTP.
//
//   sevPOP pop;
//   testserver::anmeldung(pop, QStringLiteral("127.0.0.1"), server.plainPort());
//   testserver::MitTls<sevSMTP> smtp(TlsArt::Implizit);  // told how to encrypt
#pragma once

#include "konto.h"
#include "mailtls.h"
#include "testserver.h"

#include <QString>
#include <QStringList>

namespace testserver {

// Points `klient` (sevPOP or sevSMTP) at `server`:`port` with the test servers' user; an SMTP
// client logs in (AUTH).
template <class Klient>
void anmeldung(Klient& klient, const QString& server, int port, const QString& passwort = QString::fromLatin1(kPassword))
{
    klient.Server = server;
    klient.Port = port;
    klient.Benutzer = QString::fromLatin1(kUser);
    klient.Passwort = passwort;
    if constexpr (requires { klient.Authentifizierung; })
        klient.Authentifizierung = true;
}

// The account `k` (the 19 values of an account file) sending through the test SMTP server on
// 127.0.0.1:`port` with the test servers' user.
inline QStringList smtpKonto(QStringList k, int port)
{
    k[Konto::SmtpServer] = QStringLiteral("127.0.0.1");
    k[Konto::SmtpAuth] = QStringLiteral("ja");
    k[Konto::SmtpBenutzer] = QString::fromLatin1(kUser);
    k[Konto::SmtpPasswort] = QString::fromLatin1(kPassword);
    k[Konto::SmtpPort] = QString::number(port);
    return k;
}

// A client that is told how to encrypt, for the ports and hosts the rule does not cover here.
template <class Klient>
class MitTls : public Klient {
public:
    explicit MitTls(TlsArt art) : art(art) {}
    TlsArt art;

protected:
    TlsArt Verschluesselung() const override { return art; }
};

}  // namespace testserver

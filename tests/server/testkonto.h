// The test servers' account on a mail client, for the tests and benchmarks of sevPOP and sevSMTP.
//
//   sevPOP pop;
//   testserver::anmeldung(pop, QStringLiteral("127.0.0.1"), server.plainPort());
//   testserver::MitTls<sevSMTP> smtp(TlsArt::Implizit);  // told how to encrypt
#pragma once

#include "mailtls.h"
#include "testserver.h"

#include <QString>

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

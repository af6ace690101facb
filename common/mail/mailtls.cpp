#include "mailtls.h"

#include <arpa/inet.h>
#include <netinet/in.h>

bool IstEigenerRechner(const QString& server)
{
    QString name = server.trimmed().toLower();
    if (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        name = name.mid(1, name.size() - 2);
    // libcurl answers "localhost" itself with the loopback addresses, never through DNS.
    if (name == QLatin1String("localhost"))
        return true;
    const QByteArray text = name.toLatin1();
    in_addr v4{};
    if (inet_pton(AF_INET, text.constData(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.constData(), &v6) == 1)
        return IN6_IS_ADDR_LOOPBACK(&v6) || (IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127);
    // Any other name may lead anywhere: it counts as another machine.
    return false;
}

TlsArt TlsRegel(const QString& server, int port, MailDienst dienst)
{
    const int implizit = dienst == MailDienst::Smtp ? 465 : 995;
    if (port == implizit)
        return TlsArt::Implizit;
    return IstEigenerRechner(server) ? TlsArt::StarttlsWennAngeboten : TlsArt::StarttlsPflicht;
}

/*
 * Relays one loopback TCP connection to a target port and cuts it after a byte limit. The
 * constructor publishes the listening port and starts a thread running weiterleiten, which accepts
 * one client, connects to the target and copies bytes both ways. Copying stops when a side closes,
 * a write falls short, ende is set, or the bytes from the server exceed grenze, which also sets
 * getrennt.
 */
#include "trennrelais.h"

#include "testserver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testserver {

Trennrelais::Trennrelais(int ziel, qint64 grenze)
{
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopbackAddress();
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd, 4);
    socklen_t l = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &l);
    // The port the system actually bound, which the test hands to its client.
    port = ntohs(a.sin_port);
    faden = std::thread([this, ziel, grenze] { weiterleiten(ziel, grenze); });
}

Trennrelais::~Trennrelais()
{
    // Both poll loops wake every 50 ms to check ende, so join returns soon after this.
    ende = true;
    faden.join();
    if (fd >= 0)
        ::close(fd);
}

void Trennrelais::weiterleiten(int ziel, qint64 grenze)
{
    int c = -1;
    while (!ende && c < 0) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) > 0)
            c = ::accept(fd, nullptr, nullptr);
    }
    ::close(fd);  // one connection only: a second one is refused
    fd = -1;
    if (c < 0)
        return;
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in a = loopbackAddress(quint16(ziel));
    if (::connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        ::close(c);
        ::close(s);
        return;
    }
    qint64 vomServer = 0;
    char puffer[16384];
    while (!ende) {
        pollfd p[2] = {{c, POLLIN, 0}, {s, POLLIN, 0}};
        if (::poll(p, 2, 50) <= 0)
            continue;
        if (p[0].revents) {
            const ssize_t n = ::read(c, puffer, sizeof puffer);
            if (n <= 0 || ::write(s, puffer, size_t(n)) != n)
                break;
        }
        if (p[1].revents) {
            const ssize_t n = ::read(s, puffer, sizeof puffer);
            if (n <= 0 || ::write(c, puffer, size_t(n)) != n)
                break;
            vomServer += n;
            // The chunk that crosses the limit is still passed on: with grenze 1,500,000, a
            // 16,384-byte read after 1,490,000 makes 1,506,384, which is written to the client
            // before the line is cut.
            if (vomServer > grenze) {
                getrennt = true;
                break;
            }
        }
    }
    ::shutdown(c, SHUT_RDWR);
    ::close(c);
    ::close(s);
}

}  // namespace testserver

// A relay that cuts the line: it passes one connection on to a real server on 127.0.0.1 and
// breaks both sides once more than a given number of bytes came from the server, as a line
// that breaks in the middle of a transfer would. Byte by byte, so not on the Zeilenserver.
//
//   testserver::Trennrelais relais(dovecot.plainPort(), 1'500'000);
//   pop.Port = relais.port(); ... relais.getrennt
#pragma once

#include <QtGlobal>

#include <atomic>
#include <thread>

namespace testserver {

class Trennrelais {
public:
    // Listens at once; `ziel` is the server's port, `grenze` the bytes let through.
    Trennrelais(int ziel, qint64 grenze);
    ~Trennrelais();
    Trennrelais(const Trennrelais&) = delete;
    Trennrelais& operator=(const Trennrelais&) = delete;

    int port = 0;
    std::atomic<bool> getrennt{false};  // the line was cut

private:
    void weiterleiten(int ziel, qint64 grenze);

    int fd = -1;
    std::atomic<bool> ende{false};
    std::thread faden;
};

}  // namespace testserver

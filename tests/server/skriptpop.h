// A POP3 server that follows a script, for the failure paths no real server can be made to
// produce: a refused RETR, a line cut in the middle of a message, sizes that lie, no STLS.
// Plain text only (no TLS); it logs every command it receives and which deletions a QUIT
// made final.
//
//   testserver::SkriptPop3 pop({mail1, mail2, mail3});   // on 127.0.0.1, user test / s3cret
//   pop.retrAblehnen(2);                                  // "-ERR" to RETR 2
//   pop.abschneiden(2, 995);                              // RETR 2: 995 bytes, then hang up
//   pop.groesseVorgeben(2, 100);                          // LIST says 100 for message 2
//   QVERIFY2(pop.start(), "...");
//   ... pop.befehle()     every command line, in order, over all connections
//   ... pop.endgueltig()  the message numbers whose deletion a QUIT made final
//   ... pop.nachrichten() what is left in the mailbox
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QStringList>

#include <atomic>
#include <thread>

namespace testserver {

class SkriptPop3 {
public:
    explicit SkriptPop3(const QList<QByteArray>& mails);
    ~SkriptPop3();
    SkriptPop3(const SkriptPop3&) = delete;
    SkriptPop3& operator=(const SkriptPop3&) = delete;

    // The script; set before start().
    void retrAblehnen(int nummer) { m_abgelehnt.insert(nummer); }
    // RETR `nummer` sends its status line and `bytes` bytes of the (dot-stuffed) answer, then
    // closes the connection. A number of bytes at least as long as the message cuts the line
    // just before the end mark.
    void abschneiden(int nummer, qint64 bytes) { m_schnitt.insert(nummer, bytes); }
    void groesseVorgeben(int nummer, qint64 groesse) { m_groessen.insert(nummer, groesse); }
    void stlsAnbieten(bool an) { m_stls = an; }  // names STLS in CAPA (and refuses it)

    // Listens on `adresse` (IPv4) on a port chosen by the kernel.
    bool start(const char* adresse = "127.0.0.1");
    quint16 port() const { return m_port; }

    QStringList befehle() const;
    QList<int> endgueltig() const;
    QList<QByteArray> nachrichten() const;
    int verbindungen() const { return m_verbindungen; }

private:
    void bedienen(int fd);
    void laufen();

    QList<QByteArray> m_mails;
    QSet<int> m_abgelehnt;
    QMap<int, qint64> m_schnitt;
    QMap<int, qint64> m_groessen;
    bool m_stls = false;
    int m_fd = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_ende{false};
    std::atomic<int> m_verbindungen{0};
    std::thread m_faden;
    mutable QMutex m_sperre;
    QStringList m_befehle;
    QList<int> m_endgueltig;
};

}  // namespace testserver

// Scripted peers for the failure paths no real server can be made to produce.
//
// Zeilenserver: listens on one IPv4 address, takes one connection at a time, sends a greeting
// and answers every line it receives as its handler says; it logs every line. Without a
// handler it hangs up at once after the greeting.
//
//   testserver::Zeilenserver smtp("220 bereit\r\n", [](const QByteArray& zeile, QByteArray& antwort) {
//       antwort = "250 ok\r\n";
//       return zeile != "QUIT";       // false: send the answer, then hang up
//   });
//   QVERIFY(smtp.start("127.0.0.1")); ... smtp.port() ... smtp.zeilen()
//
// SkriptPop3: a POP3 server (plain text, user test / s3cret) that follows a script: a refused
// RETR, a line cut in the middle of a message, sizes that lie, STLS named or not. It keeps
// deletions as a real server does: marked by DELE, final only with QUIT.
//
//   testserver::SkriptPop3 pop({mail1, mail2, mail3});
//   pop.retrAblehnen(2);                                  // "-ERR" to RETR 2
//   pop.abschneiden(2, 995);                              // RETR 2: 995 bytes, then hang up
//   pop.groesseVorgeben(2, 100);                          // LIST says 100 for message 2
//   pop.befehleInFolge(true);                             // CAPA names PIPELINING
//   QVERIFY(pop.start());
//   ... pop.befehle()     every command line, in order, over all connections
//   ... pop.befehleAufEinmal()  the most commands that arrived before the first was answered
//   ... pop.endgueltig()  the message numbers whose deletion a QUIT made final
//   ... pop.nachrichten() what is left in the mailbox
//
// A session can be held at a chosen point, so that a test acts there (kills the client):
//   pop.haltenBei("RETR", 3);                              // RETR 3 arrived, not yet answered
//   pop.haltenBei("RETR", 3, SkriptPop3::Halt::MittenIn);  // half of its answer sent
//   pop.haltenBei("QUIT", 1);                              // deletions final, "+OK" not sent
//   QVERIFY(pop.gehalten(30000)); ...; pop.freigeben();
// The count runs from haltenBei(), over all connections.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace testserver {

class Zeilenserver {
public:
    // Answers one line (without its line end); false: send the answer, then hang up.
    using Antwort = std::function<bool(const QByteArray& zeile, QByteArray& antwort)>;

    // `gesendet` is called after each answer went out.
    Zeilenserver(const QByteArray& gruss, Antwort antwort, std::function<void()> neueVerbindung = {},
                 std::function<void()> gesendet = {});
    ~Zeilenserver();
    Zeilenserver(const Zeilenserver&) = delete;
    Zeilenserver& operator=(const Zeilenserver&) = delete;

    // Listens on `adresse` (IPv4) on a port chosen by the kernel.
    bool start(const char* adresse = "127.0.0.1");
    quint16 port() const { return m_port; }
    int verbindungen() const { return m_verbindungen; }
    QStringList zeilen() const;
    // The most lines that had arrived before the first of them was answered: more than one
    // means the client sent commands in a row.
    int zeilenAufEinmal() const { return m_aufEinmal; }

private:
    void bedienen(int fd);

    QByteArray m_gruss;
    Antwort m_antwort;
    std::function<void()> m_neu;
    std::function<void()> m_gesendet;
    int m_fd = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_ende{false};
    std::atomic<int> m_verbindungen{0};
    std::atomic<int> m_aufEinmal{0};
    mutable QMutex m_sperre;
    QStringList m_zeilen;
    std::thread m_faden;
};

class SkriptPop3 {
public:
    explicit SkriptPop3(const QList<QByteArray>& mails);
    ~SkriptPop3() { freigeben(); }

    enum class Halt { VorDerAntwort, MittenIn };

    // The script; set before start().
    void retrAblehnen(int nummer) { m_abgelehnt.insert(nummer); }
    // RETR `nummer` sends its status line and `bytes` bytes of the (dot-stuffed) answer, then
    // closes the connection. As many bytes as the message has cut the line just before the
    // end mark.
    void abschneiden(int nummer, qint64 bytes) { m_schnitt.insert(nummer, bytes); }
    void groesseVorgeben(int nummer, qint64 groesse) { m_groessen.insert(nummer, groesse); }
    void stlsAnbieten(bool an) { m_stls = an; }  // names STLS in CAPA (and refuses it)
    void befehleInFolge(bool an) { m_pipelining = an; }  // names PIPELINING in CAPA

    // Holds the session at the `n`-th command `wort` from now on (see above).
    void haltenBei(const QByteArray& wort, int n, Halt wie = Halt::VorDerAntwort);
    // Waits until the session is held; false after `ms`.
    bool gehalten(int ms);
    // Lets the held session go on, and holds nothing more.
    void freigeben();

    bool start(const char* adresse = "127.0.0.1") { return m_server.start(adresse); }
    quint16 port() const { return m_server.port(); }
    int verbindungen() const { return m_server.verbindungen(); }

    QStringList befehle() const { return m_server.zeilen(); }
    int befehleAufEinmal() const { return m_server.zeilenAufEinmal(); }
    QList<int> endgueltig() const;
    QList<QByteArray> nachrichten() const;

private:
    bool antworten(const QByteArray& zeile, QByteArray& antwort);
    bool antwortBilden(const QByteArray& wort, int nummer, const QByteArray& zeile, QByteArray& antwort, bool mittenIn);

    QList<QByteArray> m_mails;  // a deleted one is null; the numbers stay
    QSet<int> m_abgelehnt;
    QMap<int, qint64> m_schnitt;
    QMap<int, qint64> m_groessen;
    bool m_stls = false;
    bool m_pipelining = false;
    QSet<int> m_markiert;  // of the current session
    bool m_angemeldet = false;
    mutable QMutex m_sperre;
    QList<int> m_endgueltig;
    // The hold: the command and how many of it remain until it holds; whether it holds now.
    std::mutex m_haltSperre;
    std::condition_variable m_haltWechsel;
    QByteArray m_haltWort;
    int m_haltRest = 0;
    Halt m_haltWie = Halt::VorDerAntwort;
    bool m_haltNachSenden = false;  // the answer in flight is the half of a held RETR
    bool m_haelt = false;
    void halten();                  // blocks while held
    Zeilenserver m_server;  // last: its thread ends before the script goes
};

}  // namespace testserver

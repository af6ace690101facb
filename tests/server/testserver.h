// Throw-away mail servers for tests and benchmarks: Dovecot (POP3) and exim4 (SMTP) on
// 127.0.0.1, each in a temporary folder of its own, on free ports, with a test CA.
//
// Use:
//   testserver::DovecotServer pop;          // user "test", password "s3cret"
//   QVERIFY2(pop.start(), qPrintable(pop.error()));
//   pop.seed({mail1, mail2});                // messages 1 and 2 of the mailbox
//   ... connect to 127.0.0.1:pop.plainPort() (STLS offered) or pop.tlsPort() (implicit TLS)
//   pop.messages()                           // what is left in the mailbox, in order
//   pop.log()                                // Dovecot's log ("Login: ... TLS" proves TLS)
//
//   testserver::EximServer smtp;             // AUTH PLAIN/LOGIN as test / s3cret, TLS only
//   QVERIFY2(smtp.start(), qPrintable(smtp.error()));
//   ... submit to smtp.submissionPort() (STARTTLS) or smtp.smtpsPort() (implicit TLS)
//   smtp.waitForMails(1)                      // the delivered mails, as exim stored them
//   EximServer::asSubmitted(mail)             // the same without the headers exim added
//
// start() also makes the process trust the test CA (SSL_CERT_FILE). setTls(false) before
// start() gives a server without any TLS (no STLS / STARTTLS offered, no implicit-TLS port).
// Recipients "reject@..." and "nosuchuser@..." are refused by exim with 550.
// Both servers run as child processes of the test and are stopped by stop() or the
// destructor (and by the kernel when the test process dies). The test must run as root.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

#include <netinet/in.h>

class QProcess;
class QTemporaryDir;

namespace testserver {

// The CA of all test servers of this process: a CA and a certificate for localhost and
// 127.0.0.1, made once per process by openssl in a temporary folder.
QString caFile();  // empty when the certificates could not be made
QString certFile();
QString keyFile();
QString foreignCaFile();  // another CA that signed none of the servers' certificates
// Points SSL_CERT_FILE at the test CA, so the client trusts the test servers.
void trustTestCa();

// The socket address 127.0.0.1:`port`; port 0 lets bind() choose a free one.
sockaddr_in loopbackAddress(quint16 port = 0);

inline const char* kUser = "test";
inline const char* kPassword = "s3cret";

// What both servers share: the daemon a child process in a folder of its own, on two free
// ports. start() prepares both and tries up to three times, since another process may take a
// port in between.
class ServerProcess {
public:
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    virtual ~ServerProcess();  // stops the daemon and removes its folder

    void setTls(bool on) { m_tls = on; }            // before start(); default on
    void setLowPorts(bool on) { m_lowPorts = on; }  // before start(): ports below 1000 (root only)

    bool start();
    void stop();
    bool running() const;
    QString error() const { return m_error; }
    QString folder() const;

protected:
    explicit ServerProcess(const char* name);  // "dovecot" or "exim": the folder's name
    // The configuration written and the daemon started on `ports` (two) in m_dir.
    virtual bool startOnce(const QList<quint16>& ports) = 0;

    const char* m_name;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_proc;
    bool m_tls = true;
    bool m_lowPorts = false;
    QString m_error;
};

class DovecotServer : public ServerProcess {
public:
    DovecotServer();

    void addUser(const QString& name, const QString& password);  // before start()

    quint16 plainPort() const { return m_plainPort; }
    quint16 tlsPort() const { return m_tlsPort; }  // 0 without TLS

    // Puts the mails into the user's mailbox, after the ones already there, in this order.
    bool seed(const QList<QByteArray>& mails, const QString& user = kUser);
    // The mails in the user's mailbox, in the order the server numbers them.
    QList<QByteArray> messages(const QString& user = kUser) const;
    int messageCount(const QString& user = kUser) const { return int(messages(user).size()); }
    void clearMailbox(const QString& user = kUser);  // deletes every message (no session may be open)
    QString log() const;
    // The user's Maildir (owned by the server's user "dovecot").
    QString maildir(const QString& user = kUser) const;

private:
    bool startOnce(const QList<quint16>& ports) override;

    QList<QPair<QString, QString>> m_users;
    quint16 m_plainPort = 0, m_tlsPort = 0;
    int m_seeded = 0;
};

// Without TLS (setTls(false)), AUTH is offered in plain.
class EximServer : public ServerProcess {
public:
    EximServer();

    quint16 submissionPort() const { return m_submissionPort; }  // STARTTLS
    quint16 smtpsPort() const { return m_smtpsPort; }            // implicit TLS; 0 without TLS

    // Every mail delivered so far, oldest first, as exim stored it (LF line ends).
    QList<QByteArray> receivedMails() const;
    // Waits up to `timeoutMs` until at least `count` mails were delivered; answers them.
    QList<QByteArray> waitForMails(int count, int timeoutMs = 10000) const;
    void clearReceived();
    QString log() const;  // exim's main log

    // A delivered mail without the lines exim put in front (Return-path, Envelope-to,
    // Delivery-date, Received): the message as the client submitted it, LF line ends.
    static QByteArray asSubmitted(const QByteArray& delivered);
    // The value of the "Envelope-to:" header that exim added (the envelope recipients).
    static QString envelopeTo(const QByteArray& delivered);

private:
    bool startOnce(const QList<quint16>& ports) override;

    quint16 m_submissionPort = 0, m_smtpsPort = 0;
};

}  // namespace testserver

/*
 * Runs throw-away Dovecot POP3 and exim SMTP daemons as child processes for tests, each in a
 * temporary folder of its own on ports chosen at start, and reads back what they stored. A
 * process-wide PKI, made once by openssl, supplies the CA, server certificate and key that both
 * configurations and trustTestCa() use. ServerProcess::start() first runs prepareServer() (CA
 * present, fresh folder, traversable ancestors, two free ports) and then the subclass's
 * startOnce(), which writes the configuration, launches the daemon and waits for its greeting; the
 * pair is tried up to three times. Mailbox contents are read from the Maildir folders new and cur
 * and ordered by a number taken from each file name.
 */
#include "testserver.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace testserver {
namespace {

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    // Truncate so that a file rewritten on a later attempt keeps no tail of the old one; true only
    // when the open succeeded and every byte was written.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file reads as empty, so log() and the start error texts just leave
    // it out.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A temporary folder that the daemons' users can traverse.
std::unique_ptr<QTemporaryDir> makeDir(const QString& name)
{
    // QTemporaryDir replaces the trailing XXXXXX with a unique suffix; the chmod to 0755 lets
    // users other than the owner enter and read the folder.
    auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/brivolta-" + name + "-XXXXXX");
    if (dir->isValid())
        ::chmod(QFile::encodeName(dir->path()).constData(), 0755);
    return dir;
}

// The daemons' users must reach their files: every folder above must be traversable.
QString blockedAncestor(const QString& path)
{
    // Walks from the path itself up through each parent and stops before "/". Example:
    // /tmp/brivolta-x-ab12 checks that folder, then /tmp. The first folder that cannot be stat'ed
    // or lacks the other-execute bit is returned; empty when every one passes.
    for (QString p = QFileInfo(path).absoluteFilePath(); !p.isEmpty() && p != "/"; p = QFileInfo(p).path()) {
        struct stat st {};
        if (::stat(QFile::encodeName(p).constData(), &st) != 0 || !(st.st_mode & S_IXOTH))
            return p;
    }
    return {};
}

bool run(const QString& program, const QStringList& args, QString* error)
{
    QProcess p;
    // Merged channels, so the error text holds both the standard output and the standard error of
    // the failed command.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // Not finishing within 60 s, a crash and a nonzero exit code all count as failure; the command
    // line is put in front of its output.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error)
            *error = program + " " + args.join(' ') + ": " + QString::fromLocal8Bit(p.readAll());
        return false;
    }
    return true;
}

bool chownTree(const QString& path, const char* user)
{
    // An unknown user changes nothing and gives false.
    const passwd* pw = ::getpwnam(user);
    if (!pw)
        return false;
    bool ok = ::chown(QFile::encodeName(path).constData(), pw->pw_uid, pw->pw_gid) == 0;
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        ok = ::lchown(QFile::encodeName(it.next()).constData(), pw->pw_uid, pw->pw_gid) == 0 && ok;
    return ok;
}

}  // namespace

sockaddr_in loopbackAddress(quint16 port)
{
    // Zero-initialised, so sin_zero and any padding are clear before bind or connect.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

namespace {

// Free ports on 127.0.0.1, chosen by the kernel. All sockets are held open until every port
// is known, so the ports differ.
QList<quint16> freePorts(int count)
{
    QList<int> fds;
    QList<quint16> ports;
    for (int i = 0; i < count; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // Port 0: bind lets the kernel pick a free port, and getsockname reads back which one.
        sockaddr_in a = loopbackAddress();
        socklen_t len = sizeof a;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0
            || ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
            if (fd >= 0)
                ::close(fd);
            // The first failure ends the search, so fewer than `count` ports may come back;
            // prepareServer checks the size.
            break;
        }
        fds << fd;
        ports << ntohs(a.sin_port);
    }
    // Closing frees the ports again; another process may bind one before the daemon does, which is
    // why start() retries.
    for (int fd : fds)
        ::close(fd);
    return ports;
}

// Free ports below 1000 on 127.0.0.1 (only root may bind them), for servers that an account
// checked by kontoset must reach: it takes ports from 1 to 999 only.
QList<quint16> freeLowPorts(int count)
{
    QList<int> fds;
    QList<quint16> ports;
    // Counts down from 999 to 600, skipping every port that bind refuses, until `count` are found;
    // below 600 it gives up and returns what it has.
    for (int p = 999; p >= 600 && ports.size() < count; --p) {
        // The client speaks TLS from the first byte on 995 and 465: never a plain listener there.
        if (p == 995 || p == 465)
            continue;
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0)
            break;
        const sockaddr_in a = loopbackAddress(quint16(p));
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd);
            continue;
        }
        fds << fd;
        ports << quint16(p);
    }
    for (int fd : fds)
        ::close(fd);
    return ports;
}

// Connects to 127.0.0.1:port and answers the first line the server sends ("" on failure).
QByteArray banner(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return {};
    // A one-second receive timeout, so a port that accepts but never greets cannot stall the
    // polling in waitReady.
    timeval tv{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    const sockaddr_in a = loopbackAddress(port);
    QByteArray line;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) {
        char buf[512];
        // Only the first recv is taken, at most 512 bytes and possibly part of a line; a prefix
        // check needs no more.
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n > 0)
            line = QByteArray(buf, int(n));
    }
    ::close(fd);
    return line;
}

// Waits until the server greets on `port` with `prefix` while the process is alive.
bool waitReady(QProcess& proc, quint16 port, const QByteArray& prefix)
{
    QElapsedTimer t;
    t.start();
    // Polls every 50 ms for at most 15 s; a daemon that has exited ends the wait at once with
    // false.
    while (t.elapsed() < 15000) {
        if (proc.state() != QProcess::Running)
            return false;
        if (banner(port).startsWith(prefix))
            return proc.state() == QProcess::Running;
        QThread::msleep(50);
    }
    return false;
}

// Removes a server's folder. Children of the daemon (exim's delivery processes) may still
// finish writing for a moment after the daemon ended.
void removeDir(std::unique_ptr<QTemporaryDir>& dir)
{
    if (!dir)
        return;
    // Auto-removal is turned off so reset() does not try once more; the loop retries the removal
    // for up to 5 s, after which the folder may be left behind.
    dir->setAutoRemove(false);
    QElapsedTimer t;
    t.start();
    while (!QDir(dir->path()).removeRecursively() && t.elapsed() < 5000)
        QThread::msleep(50);
    dir.reset();
}

void startChild(QProcess& proc, const QString& program, const QStringList& args, const QString& outFile)
{
    proc.setStandardOutputFile(outFile);
    // Both streams go to one file, standard error appended, so a failed start can report
    // everything the daemon printed.
    proc.setStandardErrorFile(outFile, QIODevice::Append);
    // The daemon ends with the test process, even when the test crashes.
    proc.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    proc.start(program, args);
    // A failed launch is not reported here; waitReady() sees that the process is not running and
    // fails.
    proc.waitForStarted(10000);
}

void stopChild(QProcess* proc)
{
    if (!proc || proc->state() == QProcess::NotRunning)
        return;
    // SIGTERM first; only if the process has not ended after 10 s, SIGKILL and up to 5 s more.
    proc->terminate();
    if (!proc->waitForFinished(10000)) {
        proc->kill();
        proc->waitForFinished(5000);
    }
}

struct Pki {
    std::unique_ptr<QTemporaryDir> dir;
    QString ca, cert, key, foreignCa, error;
};

Pki& pki()
{
    // A function-local static: built on the first call, initialised once even when several threads
    // call at the same moment, and every later call returns the same result, including a failure
    // with its error text.
    static Pki p = [] {
        Pki r;
        r.dir = makeDir("pki");
        const QString d = r.dir->path();
        const QString ext = d + "/server.ext";
        writeFile(ext,
                  "basicConstraints=CA:FALSE\n"
                  "keyUsage=digitalSignature,keyEncipherment\n"
                  "extendedKeyUsage=serverAuth\n"
                  "subjectAltName=DNS:localhost,IP:127.0.0.1\n");
        // EC keys on curve P-256, written without a passphrase (-nodes) so the daemons can load
        // them unattended.
        const QStringList ec{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes"};
        // The && chain stops at the first failing openssl call, whose output lands in r.error. The
        // steps: a self-signed CA, a server key and CSR, the server certificate signed by that CA
        // with the extensions file, and a second self-signed CA that signs nothing.
        const bool ok =
            run("openssl",
                QStringList{"req", "-x509"} + ec
                    + QStringList{"-keyout", d + "/ca.key", "-out", d + "/ca.pem", "-days", "3", "-subj",
                                  "/CN=Brivolta Test-CA", "-addext", "basicConstraints=critical,CA:TRUE",
                                  "-addext", "keyUsage=critical,keyCertSign,cRLSign"},
                &r.error)
            && run("openssl",
                   QStringList{"req"} + ec
                       + QStringList{"-keyout", d + "/server.key", "-out", d + "/server.csr", "-subj",
                                     "/CN=localhost"},
                   &r.error)
            && run("openssl",
                   {"x509", "-req", "-in", d + "/server.csr", "-CA", d + "/ca.pem", "-CAkey", d + "/ca.key",
                    "-CAcreateserial", "-out", d + "/server.pem", "-days", "3", "-extfile", ext},
                   &r.error)
            && run("openssl",
                   QStringList{"req", "-x509"} + ec
                       + QStringList{"-keyout", d + "/fremd.key", "-out", d + "/fremd.pem", "-days", "3", "-subj",
                                     "/CN=Fremde Test-CA"},
                   &r.error);
        // On failure the paths stay empty; an empty caFile() is what makes prepareServer() fail
        // with r.error.
        if (ok) {
            // A test-only key: the daemons' users must read it.
            QFile::setPermissions(d + "/server.key", QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                         | QFileDevice::ReadGroup | QFileDevice::ReadOther);
            r.ca = d + "/ca.pem";
            r.cert = d + "/server.pem";
            r.key = d + "/server.key";
            r.foreignCa = d + "/fremd.pem";
        }
        return r;
    }();
    return p;
}

// Sort key of a maildir file name "<time>.M<k>P<pid>.<host>[:2,flags]": the seed number.
qint64 seedNumber(const QString& name)
{
    // Example: "123.M00000003P45.brivolta-test" gives 3. A name without ".M<digits>P" sorts as 0.
    static const QRegularExpression re(QStringLiteral("\\.M(\\d+)P"));
    const auto m = re.match(name);
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

QStringList mailFiles(const QString& maildir)
{
    QStringList files;
    // Maildir keeps mails not yet seen by a client in new and those the server has moved after a
    // session in cur; both count, tmp does not.
    for (const char* sub : {"/new", "/cur"}) {
        QDir d(maildir + sub);
        for (const QString& f : d.entryList(QDir::Files))
            files << d.filePath(f);
    }
    return files;
}

}  // namespace

QString caFile() { return pki().ca; }
QString certFile() { return pki().cert; }
QString keyFile() { return pki().key; }
QString foreignCaFile() { return pki().foreignCa; }

void trustTestCa()
{
    // Without a CA the environment is left as it was; OpenSSL reads SSL_CERT_FILE as its default
    // trust store.
    if (!caFile().isEmpty())
        qputenv("SSL_CERT_FILE", QFile::encodeName(caFile()));
}

// What every server needs before its configuration: the test CA trusted, a fresh folder that
// the daemons can reach, and two free ports. False with `error` set when one is missing.
static bool prepareServer(const char* name, bool lowPorts, std::unique_ptr<QTemporaryDir>& dir, QList<quint16>& ports,
                          QString& error)
{
    if (caFile().isEmpty()) {
        error = "Zertifikate: " + pki().error;
        return false;
    }
    trustTestCa();
    // Any folder of an earlier attempt is removed first, so each attempt starts in an empty one.
    removeDir(dir);
    dir = makeDir(name);
    if (const QString blocked = blockedAncestor(dir->path()); !blocked.isEmpty()) {
        error = blocked + " ist für die Dienste nicht zugänglich (Rechte 0755 nötig; TMPDIR anders setzen)";
        return false;
    }
    // Two ports: the first for plain POP3 or submission, the second for implicit TLS, which
    // startOnce() leaves unused without TLS.
    ports = lowPorts ? freeLowPorts(2) : freePorts(2);
    if (ports.size() < 2) {
        error = "keine freien Ports";
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Both servers

ServerProcess::ServerProcess(const char* name) : m_name(name) {}

ServerProcess::~ServerProcess()
{
    stop();
    removeDir(m_dir);
}

bool ServerProcess::start()
{
    // Each attempt gets a new folder and new ports; stop() between attempts ends a daemon that
    // started but never greeted.
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_error.clear();
        QList<quint16> ports;
        if (prepareServer(m_name, m_lowPorts, m_dir, ports, m_error) && startOnce(ports))
            return true;
        stop();
    }
    return false;
}

void ServerProcess::stop()
{
    stopChild(m_proc.get());
    // Reset after stopping, so running() is false from here on.
    m_proc.reset();
}

bool ServerProcess::running() const { return m_proc && m_proc->state() == QProcess::Running; }

QString ServerProcess::folder() const { return m_dir ? m_dir->path() : QString(); }

// ---------------------------------------------------------------------------------------
// Dovecot

DovecotServer::DovecotServer() : ServerProcess("dovecot") { m_users.append(qMakePair(QString(kUser), QString(kPassword))); }

// The users reach the passwd file only in startOnce(), so one added after start() takes effect at
// the next start.
void DovecotServer::addUser(const QString& name, const QString& password) { m_users.append(qMakePair(name, password)); }

QString DovecotServer::log() const { return m_dir ? QString::fromUtf8(readFile(m_dir->path() + "/dovecot.log")) : QString(); }

// Uses m_dir without a check: valid only once start() has made the folder.
QString DovecotServer::maildir(const QString& user) const { return m_dir->path() + "/home/" + user + "/Maildir"; }


bool DovecotServer::startOnce(const QList<quint16>& ports)
{
    const QString d = m_dir->path();
    // ports[0] is always the plain port; ports[1] is used only with TLS, otherwise tlsPort() is 0.
    m_plainPort = ports[0];
    m_tlsPort = m_tls ? ports[1] : 0;

    QByteArray passwd;
    for (const auto& [name, password] : m_users) {
        // One passwd-file line per user: name, the {PLAIN}-scheme password and six empty fields.
        // Each user also gets a Maildir with new, cur and tmp.
        passwd += name.toUtf8() + ":{PLAIN}" + password.toUtf8() + "::::::\n";
        for (const char* sub : {"/new", "/cur", "/tmp"})
            QDir().mkpath(d + "/home/" + name + "/Maildir" + sub);
    }
    writeFile(d + "/passwd", passwd);
    QDir().mkpath(d + "/run");
    QDir().mkpath(d + "/state");
    // The mail folders belong to dovecot because the static userdb gives every user the uid and
    // gid of dovecot.
    chownTree(d + "/home", "dovecot");

    QString conf = QString(
        "instance_name = brivolta-test-pop\n"
        "base_dir = %1/run\n"
        "state_dir = %1/state\n"
        "protocols = pop3\n"
        "listen = 127.0.0.1\n"
        "log_path = %1/dovecot.log\n"
        "default_internal_user = dovecot\n"
        "default_login_user = dovenull\n"
        "first_valid_uid = 1\n"
        "auth_mechanisms = plain login\n"
        "auth_failure_delay = 0\n"
        "passdb {\n"
        "  driver = passwd-file\n"
        "  args = scheme=PLAIN username_format=%u %1/passwd\n"
        "}\n"
        "userdb {\n"
        "  driver = static\n"
        "  args = uid=dovecot gid=dovecot home=%1/home/%u\n"
        "}\n"
        "mail_location = maildir:~/Maildir\n"
        "mail_fsync = never\n"  // a throw-away mailbox: no need to wait for the disk
        "service anvil {\n"
        "  unix_listener anvil-auth-penalty {\n"
        "    mode = 0\n"
        "  }\n"
        "}\n").arg(d);
    // With TLS the plain port stays open for STLS, and disable_plaintext_auth refuses a login
    // there until TLS is up; the second listener speaks TLS from the first byte.
    if (m_tls) {
        conf += QString(
            "ssl = yes\n"
            "ssl_cert = <%1\n"
            "ssl_key = <%2\n"
            "ssl_min_protocol = TLSv1.2\n"
            "disable_plaintext_auth = yes\n"
            "service pop3-login {\n"
            "  inet_listener pop3 {\n"
            "    port = %3\n"
            "  }\n"
            "  inet_listener pop3s {\n"
            "    port = %4\n"
            "    ssl = yes\n"
            "  }\n"
            "}\n").arg(certFile(), keyFile()).arg(m_plainPort).arg(m_tlsPort);
    } else {
        // The pop3s listener gets port 0, so no implicit-TLS port is opened.
        conf += QString(
            "ssl = no\n"
            "disable_plaintext_auth = no\n"
            "service pop3-login {\n"
            "  inet_listener pop3 {\n"
            "    port = %1\n"
            "  }\n"
            "  inet_listener pop3s {\n"
            "    port = 0\n"
            "  }\n"
            "}\n").arg(m_plainPort);
    }
    // Dovecot's "%u" must reach the file as it stands; QString::arg left it alone.
    writeFile(d + "/dovecot.conf", conf.toUtf8());

    m_proc = std::make_unique<QProcess>();
    // -F keeps Dovecot in the foreground, so the QProcess is the daemon itself and the
    // parent-death signal reaches it.
    startChild(*m_proc, "/usr/sbin/dovecot", {"-F", "-c", d + "/dovecot.conf"}, d + "/stderr.log");
    // Ready once the plain port greets with "+OK"; otherwise the error joins the daemon's stderr
    // file and its log.
    if (!waitReady(*m_proc, m_plainPort, "+OK")) {
        m_error = "Dovecot startet nicht: " + QString::fromUtf8(readFile(d + "/stderr.log")) + log();
        return false;
    }
    return true;
}

bool DovecotServer::seed(const QList<QByteArray>& mails, const QString& user)
{
    if (!m_dir)
        return false;
    const QString md = maildir(user);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QStringList names;
    for (const QByteArray& mail : mails) {
        // Name: the current seconds, ".M", the counter padded to eight digits, "P" and the process
        // id. m_seeded counts over the server's whole life, so mails of a later seed() sort after
        // earlier ones; the third mail seeded overall gets M00000003.
        const QString name = QString("%1.M%2P%3.brivolta-test").arg(now).arg(++m_seeded, 8, 10, QChar('0')).arg(::getpid());
        // Each mail is written into tmp first; a failed write returns false at once, and none of
        // this call's mails is moved into new.
        if (!writeFile(md + "/tmp/" + name, mail))
            return false;
        names << name;
    }
    // Ownership is set before the move, so a file already belongs to dovecot when it shows up in
    // new; rename within one folder tree is atomic, so Dovecot never sees a half-written mail.
    bool ok = chownTree(md, "dovecot");
    for (const QString& name : names)
        ok = ::rename(QFile::encodeName(md + "/tmp/" + name).constData(), QFile::encodeName(md + "/new/" + name).constData()) == 0 && ok;
    return ok;
}

void DovecotServer::clearMailbox(const QString& user)
{
    if (!m_dir)
        return;
    // Only new and cur are emptied; tmp is left as it is.
    for (const QString& f : mailFiles(maildir(user)))
        QFile::remove(f);
}

QList<QByteArray> DovecotServer::messages(const QString& user) const
{
    QList<QByteArray> result;
    if (!m_dir)
        return result;
    QStringList files = mailFiles(maildir(user));
    // Ordered by seed number, the order in which seed() wrote the mails; a file whose name lacks
    // the pattern has key 0 and comes first.
    std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
        return seedNumber(QFileInfo(a).fileName()) < seedNumber(QFileInfo(b).fileName());
    });
    for (const QString& f : files)
        result << readFile(f);
    return result;
}

// ---------------------------------------------------------------------------------------
// exim

QString EximServer::log() const { return m_dir ? QString::fromUtf8(readFile(m_dir->path() + "/log/mainlog")) : QString(); }

EximServer::EximServer() : ServerProcess("exim") {}

bool EximServer::startOnce(const QList<quint16>& ports)
{
    const QString d = m_dir->path();
    // The submission port comes first; the smtps port is set only with TLS, otherwise smtpsPort()
    // is 0.
    m_submissionPort = ports[0];
    m_smtpsPort = m_tls ? ports[1] : 0;
    for (const char* sub : {"/spool", "/log", "/mail/new", "/mail/cur", "/mail/tmp"})
        QDir().mkpath(d + sub);
    // exim's own user must write the spool, the logs and the Maildir it delivers into.
    chownTree(d + "/spool", "Debian-exim");
    chownTree(d + "/log", "Debian-exim");
    chownTree(d + "/mail", "Debian-exim");

    QString tls;
    if (m_tls) {
        // Both ports listen, the second with TLS from connect on. The auth_advertise_hosts
        // expression yields an empty host list while no cipher is in use, so AUTH is offered only
        // after TLS is up.
        tls = QString(
            "daemon_smtp_ports = %1 : %2\n"
            "tls_on_connect_ports = %2\n"
            "tls_advertise_hosts = *\n"
            "tls_certificate = %3\n"
            "tls_privatekey = %4\n"
            "auth_advertise_hosts = ${if eq{$tls_in_cipher}{}{}{*}}\n")
                  .arg(m_submissionPort).arg(m_smtpsPort).arg(certFile(), keyFile());
    } else {
        tls = QString(
            "daemon_smtp_ports = %1\n"
            "tls_advertise_hosts =\n"
            "auth_advertise_hosts = *\n").arg(m_submissionPort);
    }
    // exim replaces the %s in log_file_path with the log's kind, giving mainlog and paniclog,
    // which log() and the start error read; QString::arg leaves "%s" alone. The second part takes
    // the folder, user and password as %1, %2 and %3.
    const QString conf = QString(
        "primary_hostname = test.example\n"
        "spool_directory = %1/spool\n"
        "log_file_path = %1/log/%slog\n"
        // The start and end of every session, so that a test can wait until a session is over.
        "log_selector = +smtp_connection\n"
        "pid_file_path = %1/exim.pid\n"
        "keep_environment =\n"
        "local_interfaces = 127.0.0.1\n"
        "host_lookup =\n"
        "rfc1413_hosts =\n"
        "message_size_limit = 64M\n"
        "acl_smtp_rcpt = acl_rcpt\n").arg(d)
        + tls +
        QString(
        "begin acl\n"
        "acl_rcpt:\n"
        "  deny  !authenticated = *\n"
        "        message = 530 5.7.0 Authentication required\n"
        "  deny  local_parts = reject : nosuchuser\n"
        "        message = 550 5.1.1 <$local_part@$domain>: Recipient address rejected\n"
        "  accept\n"
        "begin routers\n"
        "store:\n"
        "  driver = accept\n"
        "  transport = to_maildir\n"
        "begin transports\n"
        "to_maildir:\n"
        "  driver = appendfile\n"
        "  directory = %1/mail\n"
        "  maildir_format\n"
        "  create_directory\n"
        "  envelope_to_add\n"
        "  return_path_add\n"
        "  user = Debian-exim\n"
        "  mode = 0644\n"
        "  directory_mode = 0755\n"
        "begin authenticators\n"
        "plain:\n"
        "  driver = plaintext\n"
        "  public_name = PLAIN\n"
        "  server_prompts = :\n"
        "  server_condition = ${if and {{eq{$auth2}{%2}}{eq{$auth3}{%3}}}}\n"
        "  server_set_id = $auth2\n"
        "login:\n"
        "  driver = plaintext\n"
        "  public_name = LOGIN\n"
        "  server_prompts = <| Username: | Password:\n"
        "  server_condition = ${if and {{eq{$auth1}{%2}}{eq{$auth2}{%3}}}}\n"
        "  server_set_id = $auth1\n").arg(d, kUser, kPassword);
    writeFile(d + "/exim.conf", conf.toUtf8());

    m_proc = std::make_unique<QProcess>();
    // -bdf runs the listening daemon in the foreground, so the QProcess is the daemon itself.
    startChild(*m_proc, "/usr/sbin/exim", {"-C", d + "/exim.conf", "-bdf"}, d + "/stderr.log");
    // Ready once the submission port greets with "220"; otherwise the error joins stderr, the
    // panic log and the main log.
    if (!waitReady(*m_proc, m_submissionPort, "220")) {
        m_error = "exim startet nicht: " + QString::fromUtf8(readFile(d + "/stderr.log"))
                  + QString::fromUtf8(readFile(d + "/log/paniclog")) + log();
        return false;
    }
    return true;
}

QList<QByteArray> EximServer::receivedMails() const
{
    QList<QByteArray> result;
    if (!m_dir)
        return result;
    QFileInfoList files;
    for (const QString& f : mailFiles(m_dir->path() + "/mail"))
        files << QFileInfo(f);
    // Maildir names start with the delivery time in seconds and microseconds.
    std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
        // The key is the part before the first dot (seconds) times a million plus the digits
        // between 'M' and 'P' in the second part. Example: "1000.M250P7.host" gives 1000 * 1000000
        // + 250 = 1000000250.
        const QStringList pa = a.fileName().split('.'), pb = b.fileName().split('.');
        const auto key = [](const QStringList& p) {
            const qint64 s = p.value(0).toLongLong();
            const qint64 us = p.value(1).mid(p.value(1).indexOf('M') + 1).section('P', 0, 0).toLongLong();
            return s * 1000000 + us;
        };
        return key(pa) < key(pb);
    });
    for (const QFileInfo& f : files)
        result << readFile(f.filePath());
    return result;
}

QList<QByteArray> EximServer::waitForMails(int count, int timeoutMs) const
{
    QElapsedTimer t;
    t.start();
    QList<QByteArray> mails = receivedMails();
    // Polls every 20 ms; after the timeout it returns whatever is there, possibly fewer than
    // `count` mails.
    while (mails.size() < count && t.elapsed() < timeoutMs) {
        QThread::msleep(20);
        mails = receivedMails();
    }
    return mails;
}

void EximServer::clearReceived()
{
    if (!m_dir)
        return;
    for (const QString& f : mailFiles(m_dir->path() + "/mail"))
        QFile::remove(f);
}

QByteArray EximServer::asSubmitted(const QByteArray& delivered)
{
    static const QList<QByteArray> added{"return-path:", "envelope-to:", "delivery-date:", "received:"};
    // Skips header lines from the top while they start, in any case, with one of the added names,
    // together with their folded continuation lines; the first other line ends the scan, and
    // everything from it on is returned. Example: "Return-path: <a>\nReceived: from x\n\tby
    // y\nSubject: s\n" gives "Subject: s\n".
    qsizetype pos = 0;
    bool skipping = false;
    while (pos < delivered.size()) {
        qsizetype end = delivered.indexOf('\n', pos);
        // A last line without a line end reaches to the end of the data.
        end = end < 0 ? delivered.size() : end + 1;
        const QByteArray line = delivered.mid(pos, end - pos);
        // A line starting with a space or tab continues the header above it and is skipped only
        // when that header was skipped.
        const bool continuation = line.startsWith(' ') || line.startsWith('\t');
        if (continuation && skipping) {
            pos = end;
            continue;
        }
        skipping = std::any_of(added.begin(), added.end(),
                               [&](const QByteArray& h) { return line.toLower().startsWith(h); });
        if (!skipping)
            break;
        pos = end;
    }
    return delivered.mid(pos);
}

QString EximServer::envelopeTo(const QByteArray& delivered)
{
    // Only the header block up to the first blank line is searched, the name matched in any case;
    // 12 is the length of "Envelope-to:". Without that header the result is empty.
    for (const QByteArray& line : delivered.split('\n')) {
        if (line.toLower().startsWith("envelope-to:"))
            return QString::fromUtf8(line.mid(12)).trimmed();
        if (line.trimmed().isEmpty())
            break;
    }
    return {};
}

}  // namespace testserver

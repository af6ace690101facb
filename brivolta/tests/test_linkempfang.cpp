// The hand-over of mailto links between two starts against another user of the machine: a
// second user, made by the test (CI runs as root), listens where brivolta might look and must
// never receive a link; and without a runtime folder brivolta still finds a place of its own.
#include "linkempfang.h"

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <atomic>
#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

const char* const fremderName = "brivoltafremd";

// The second user; made once, kept for later runs.
uid_t fremderNutzer()
{
    if (const passwd* p = getpwnam(fremderName))
        return p->pw_uid;
    QProcess::execute(QStringLiteral("useradd"), {"--system", "--no-create-home", "--shell", "/usr/sbin/nologin",
                                                  QString::fromLatin1(fremderName)});
    const passwd* p = getpwnam(fremderName);
    return p ? p->pw_uid : 0;
}

// A listener of the other user at `pfad`: answers "ok" like brivolta and appends what it
// receives to `beute`.
struct FremderLauscher {
    QProcess prozess;
    QString beute;

    bool starten(const QString& pfad, const QString& beuteDatei)
    {
        beute = beuteDatei;
        const QString skript = QStringLiteral(
            "import os, socket, sys\n"
            "s = socket.socket(socket.AF_UNIX)\n"
            "s.bind(sys.argv[1])\n"
            "os.chmod(sys.argv[1], 0o777)\n"
            "s.listen(8)\n"
            "open(sys.argv[2] + '.bereit', 'w').close()\n"
            "while True:\n"
            "    c, _ = s.accept()\n"
            "    try:\n"
            "        d = c.recv(65536)\n"
            "        with open(sys.argv[2], 'ab') as f:\n"
            "            f.write(d)\n"
            "        c.sendall(b'ok\\n')\n"
            "    except OSError:\n"
            "        pass\n"
            "    c.close()\n");
        prozess.setProcessChannelMode(QProcess::ForwardedChannels);
        // setpriv runs python itself as the other user (no process in between that would outlive
        // the kill below).
        const QString name = QString::fromLatin1(fremderName);
        prozess.start(QStringLiteral("setpriv"), {"--reuid", name, "--regid", name, "--clear-groups", "/usr/bin/python3",
                                                  "-c", skript, pfad, beute});
        QDeadlineTimer frist(20000);
        while (!QFileInfo::exists(beute + ".bereit") && !frist.hasExpired())
            QTest::qWait(20);
        return QFileInfo::exists(beute + ".bereit");
    }
    QByteArray erhalten() const
    {
        QFile f(beute);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    ~FremderLauscher()
    {
        prozess.kill();
        prozess.waitForFinished(5000);
    }
};

// A later start hands `link` over, in a thread of its own so that the listener of this
// process can answer.
Linkuebergabe uebergeben(const QString& inst, const QString& link)
{
    Linkuebergabe ergebnis = Linkuebergabe::KeinerDa;
    std::atomic<bool> fertig = false;
    std::thread spaeter([&] {
        ergebnis = Linkempfang(inst).Uebergeben(link, 5000);
        fertig = true;
    });
    QDeadlineTimer frist(10000);
    while (!fertig && !frist.hasExpired())
        QTest::qWait(10);
    spaeter.join();
    return ergebnis;
}

// A folder the other user can reach and write to.
QString offenerOrdner(const QString& pfad)
{
    QDir().mkpath(pfad);
    ::chmod(QFile::encodeName(pfad).constData(), 01777);
    return pfad;
}

}  // namespace

class TestLinkempfang : public QObject {
    Q_OBJECT

    QTemporaryDir laufzeit;  // the runtime folder of this test alone
    QTemporaryDir basis;

private slots:
    void initTestCase()
    {
        QVERIFY2(geteuid() == 0, "nur als root (ein zweiter Nutzer wird angelegt)");
        QVERIFY(fremderNutzer() != 0);
        QFile::setPermissions(laufzeit.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(laufzeit.path()));
        ::chmod(QFile::encodeName(basis.path()).constData(), 0755);
    }

    // An installation folder everyone can write to (mode 1777): the other user plants a
    // listener as "brivolta.link" there. brivolta listens in the runtime folder instead, and
    // links go there, also when the planted socket seems to be the user's own.
    void installationFuerAlleBeschreibbar()
    {
        const QString inst = offenerOrdner(basis.path() + "/offen");
        FremderLauscher fremd;
        QVERIFY(fremd.starten(inst + "/brivolta.link", inst + "/beute"));

        Linkempfang laufend(inst);
        QVERIFY(laufend.Lauschen());
        QVERIFY2(laufend.Ort().startsWith(laufzeit.path() + "/brivolta-"), qPrintable(laufend.Ort()));
        QSignalSpy erhalten(&laufend, &Linkempfang::linkErhalten);
        QCOMPARE(uebergeben(inst, "mailto:eins@example.de"), Linkuebergabe::Uebergeben);
        QTRY_COMPARE(erhalten.size(), 1);

        // the planted socket now owned by the user, as a swapped link would make it look
        QCOMPARE(::lchown(QFile::encodeName(inst + "/brivolta.link").constData(), 0, 0), 0);
        QCOMPARE(uebergeben(inst, "mailto:zwei@example.de"), Linkuebergabe::Uebergeben);
        QTRY_COMPARE(erhalten.size(), 2);
        QCOMPARE(erhalten[1][0].toString(), QString("mailto:zwei@example.de"));
        QCOMPARE(fremd.erhalten(), QByteArray());
    }

    // A listener of another user where brivolta's own would be, with a socket file that the
    // user owns: the start asks the connection who listens (not the file), and keeps the link.
    void fremderLauscherMitEigenerDatei()
    {
        const QString inst = offenerOrdner(basis.path() + "/zweite");
        const QString ort = Linkempfang(inst).Orte().last();
        QVERIFY(ort.startsWith(laufzeit.path()));
        FremderLauscher fremd;
        QVERIFY(fremd.starten(inst + "/fremd.sock", inst + "/beute"));
        QVERIFY(QFile::rename(inst + "/fremd.sock", ort));
        QCOMPARE(::lchown(QFile::encodeName(ort).constData(), 0, 0), 0);

        QCOMPARE(uebergeben(inst, "mailto:geheim@example.de"), Linkuebergabe::KeinerDa);
        QCOMPARE(fremd.erhalten(), QByteArray());
        QFile::remove(ort);
    }

    // A long installation path, no XDG_RUNTIME_DIR and the runtime folder that Qt would make
    // taken by the other user: brivolta listens in a folder of its own (mode 0700) and a later
    // start finds it there. With that name taken too, there is no safe place: a start with a
    // link hears so, and nothing listens.
    void ohneLaufzeitordner()
    {
        const QString lang = basis.path() + "/" + QString("Sehr langer Ordnername ").repeated(5).trimmed();
        QVERIFY(QDir().mkpath(lang));
        const QString tmp = offenerOrdner(basis.path() + "/tmp");
        const QByteArray alteLaufzeit = qgetenv("XDG_RUNTIME_DIR"), altesTmp = qgetenv("TMPDIR");
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(tmp));
        const auto zurueck = qScopeGuard([&] {
            qputenv("XDG_RUNTIME_DIR", alteLaufzeit);
            if (altesTmp.isNull())
                qunsetenv("TMPDIR");
            else
                qputenv("TMPDIR", altesTmp);
        });
        const uid_t fremd = fremderNutzer();
        for (const QString name : {"/runtime-root", "/brivolta-0"}) {
            const QString ordner = tmp + name;
            QVERIFY(QDir().mkpath(ordner));
            QCOMPARE(::chown(QFile::encodeName(ordner).constData(), fremd, fremd), 0);
            QCOMPARE(::chmod(QFile::encodeName(ordner).constData(), 0700), 0);
        }
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), QString());

        // no safe place at all
        QCOMPARE(Linkempfang(lang).Uebergeben("mailto:a@b.de"), Linkuebergabe::KeinSichererOrt);
        QVERIFY(!Linkempfang(lang).Lauschen());

        // a folder of its own
        QVERIFY(QDir(tmp + "/brivolta-0").removeRecursively());
        Linkempfang laufend(lang);
        QVERIFY(laufend.Lauschen());
        QVERIFY2(laufend.Ort().startsWith(tmp + "/brivolta-0/brivolta-"), qPrintable(laufend.Ort()));
        struct stat st {};
        QCOMPARE(::lstat(QFile::encodeName(tmp + "/brivolta-0").constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0700u);
        QCOMPARE(st.st_uid, 0u);
        QSignalSpy erhalten(&laufend, &Linkempfang::linkErhalten);
        QCOMPARE(uebergeben(lang, "mailto:x@y.de"), Linkuebergabe::Uebergeben);
        QTRY_COMPARE(erhalten.size(), 1);
    }
};

QTEST_MAIN(TestLinkempfang)
#include "test_linkempfang.moc"

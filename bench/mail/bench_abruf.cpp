// Fetching 1,000 messages of about 10 KB from a local Dovecot over STLS: sevPOP (save and mark
// every message, flush everything to disk once, then DELE and QUIT) against mpop on the same
// server with the same mailbox.
#include "sevpop.h"
#include "testkonto.h"
#include "testserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// Builds the mailbox both clients fetch; the fixed seed 1 makes the bodies identical on every
// start of the program.
QList<QByteArray> Mails(int anzahl)
{
    QRandomGenerator z(1);
    QList<QByteArray> mails;
    for (int i = 0; i < anzahl; ++i) {
        QByteArray m = "From: eva@example.org\r\nTo: test@example.org\r\nSubject: Nachricht " + QByteArray::number(i)
                       + "\r\nDate: Tue, 2 Mar 2010 09:04:49 +0200\r\n\r\n";
        // Lines are appended until the body reaches 10240 bytes, so each message ends at most one
        // line above 10 KB.
        while (m.size() < 10 * 1024)
            m += "Zeile " + QByteArray::number(z.bounded(1000000)) + " mit etwas Text darin, wie ihn Mails haben.\r\n";
        mails << m;
    }
    return mails;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The first argument sets the message count; atoi gives 0 for non-numeric text, which runs the
    // benchmark against an empty mailbox.
    const int anzahl = argc > 1 ? atoi(argv[1]) : 1000;
    testserver::DovecotServer server;
    if (!server.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.error()));
        return 1;
    }
    const QList<QByteArray> mails = Mails(anzahl);
    // Under /var/tmp rather than /tmp, which may live in memory.
    QTemporaryDir ziel(QStringLiteral("/var/tmp/brivolta-bench-XXXXXX"));

    const QString rc = ziel.filePath("mpoprc");
    const QString md = ziel.filePath("mpop");
    QFile f(rc);
    f.open(QIODevice::WriteOnly);
    // Port, CA file, maildir and uidls paths are filled in; with keep off mpop deletes what it
    // fetched, and only_new off makes it fetch every message.
    f.write(QString("account test\nhost 127.0.0.1\nport %1\nuser test\npassword s3cret\nauth plain\ntls on\n"
                    "tls_starttls on\ntls_trust_file %2\nkeep off\nonly_new off\ndelivery maildir %3\nuidls_file %4\n")
                .arg(server.plainPort()).arg(testserver::caFile(), md, ziel.filePath("uidls")).toUtf8());
    f.close();
    // The file holds the account password, so it is made readable and writable by the owner only.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // The machine is shared: three runs each, taken in turns; the medians are compared.
    const int runden = argc > 2 ? atoi(argv[2]) : 3;
    QList<double> eigen, trennen, fremd;
    for (int r = 0; r < runden; ++r) {
        // Each round starts from an empty target directory and a freshly seeded mailbox, since the
        // previous round's deletions emptied the server.
        QDir(ziel.filePath("eigen")).removeRecursively();
        QDir().mkpath(ziel.filePath("eigen"));
        server.seed(mails);
        QElapsedTimer t;
        t.start();
        sevPOP pop;
        testserver::anmeldung(pop, QStringLiteral("127.0.0.1"), server.plainPort());
        if (!pop.Verbinden()) {
            std::fprintf(stderr, "%s\n", qPrintable(pop.Fehlertext()));
            return 1;
        }
        const int n = pop.NachrichtenZahl();
        int gespeichert = 0;
        // POP3 numbers messages from 1; deletion is asked only for messages that were saved, so a
        // failed save leaves mail on the server and trips the check below.
        for (int k = 1; k <= n; ++k) {
            pop.Nachricht(k);
            // Message 7, for example, becomes eigen/20260101_120000_7.eml.
            if (pop.NachrichtSpeichern(k, ziel.filePath(QStringLiteral("eigen/20260101_120000_%1.eml").arg(k)), true)) {
                ++gespeichert;
                pop.NachrichtLoeschen(k);
            }
        }
        // The time before Trennen is kept so that the disconnect share can be derived: 2.0 s
        // before and 2.5 s in total give 0.5 s for trennen.
        const double vorTrennen = t.nsecsElapsed() / 1e9;
        pop.Trennen();
        eigen << t.nsecsElapsed() / 1e9;
        trennen << eigen.last() - vorTrennen;
        // A round counts only if every message was saved and the server is empty, which shows the
        // deletions took effect at disconnect.
        if (gespeichert != anzahl || server.messageCount() != 0) {
            std::fprintf(stderr, "sevPOP: %d gespeichert, %d auf dem Server\n", gespeichert, server.messageCount());
            return 1;
        }

        QDir(md).removeRecursively();
        // A maildir needs new, cur and tmp; removing the uidls file keeps earlier rounds from
        // affecting what mpop fetches.
        for (const char* sub : {"/new", "/cur", "/tmp"})
            QDir().mkpath(md + sub);
        QFile::remove(ziel.filePath("uidls"));
        server.seed(mails);
        QProcess mpop;
        mpop.setProcessChannelMode(QProcess::ForwardedChannels);
        t.restart();
        mpop.start(QStringLiteral("mpop"), {"-C", rc, "-q", "test"});
        mpop.waitForFinished(600000);
        fremd << t.nsecsElapsed() / 1e9;
        // Freshly delivered maildir messages land in new, so counting its files gives the number
        // fetched.
        const int mpopZahl = int(QDir(md + "/new").entryList(QDir::Files).size());
        if (mpop.exitCode() != 0 || mpopZahl != anzahl || server.messageCount() != 0) {
            std::fprintf(stderr, "mpop: Ende %d, %d Mails\n", mpop.exitCode(), mpopZahl);
            return 1;
        }
    }
    // The list is taken by value so sorting leaves the originals alone; index size/2 is the middle
    // of 3 runs, and of 4 runs it takes the upper middle value.
    const auto median = [](QList<double> w) {
        std::sort(w.begin(), w.end());
        return w[w.size() / 2];
    };
    std::printf("Abruf: %d Nachrichten zu etwa 10 KB, STLS, Speichern und Löschen, Median aus %d Läufen\n", anzahl, runden);
    std::printf("  sevPOP: %.3f s (davon Trennen: Sichern auf Platte und QUIT mit dem Löschen im Server %.3f s)\n",
                median(eigen), median(trennen));
    std::printf("  mpop:   %.3f s\n", median(fremd));
    std::printf("  Verhältnis sevPOP/mpop: %.2f\n", median(eigen) / median(fremd));
    return 0;
}

// Sending one mail with a 10 MB attachment to a local exim over STARTTLS with AUTH: sevSMTP
// (building the MIME mail included) against msmtp sending the very same bytes.
#include "sevsmtp.h"
#include "testkonto.h"
#include "testserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    testserver::EximServer server;
    if (!server.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.error()));
        return 1;
    }
    QTemporaryDir ordner;
    // 10 MiB of random bytes from the fixed seed 3, the same on every start.
    QByteArray inhalt(10 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator z(3);
    for (char& c : inhalt)
        c = char(z.bounded(256));
    const QString anlage = ordner.filePath("anlage.bin");
    QFile a(anlage);
    a.open(QIODevice::WriteOnly);
    a.write(inhalt);
    a.close();

    const QString rc = ordner.filePath("msmtprc");
    QFile f(rc);
    f.open(QIODevice::WriteOnly);
    // The last line makes test the default account, so msmtp needs no account option.
    f.write(QString("account test\nhost 127.0.0.1\nport %1\nauth plain\nuser test\npassword s3cret\nfrom eva@example.org\n"
                    "tls on\ntls_starttls on\ntls_trust_file %2\naccount default : test\n")
                .arg(server.submissionPort()).arg(testserver::caFile()).toUtf8());
    f.close();
    // The file holds the account password, so only the owner may read or write it.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // The machine is shared: five runs each, taken in turns; the medians are compared.
    const int runden = argc > 1 ? atoi(argv[1]) : 5;
    QList<double> eigen, fremd, cpu;
    const QString kopie = ordner.filePath("kopie.eml");
    for (int r = 0; r < runden; ++r) {
        // A new sevSMTP each round keeps no state from the previous send.
        sevSMTP smtp;
        testserver::anmeldung(smtp, QStringLiteral("127.0.0.1"), server.submissionPort());
        smtp.AbsenderName = QStringLiteral("Eva");
        smtp.AbsenderAdresse = QStringLiteral("eva@example.org");
        smtp.An = QStringLiteral("anna@example.org");
        smtp.Betreff = QStringLiteral("Große Anlage");
        smtp.Nachricht = QStringLiteral("Anbei die Datei.");
        smtp.AnlageHinzufuegen(anlage);
        // The copy written here is what msmtp later reads on standard input, so both send the same
        // bytes; its size is printed as the byte count.
        smtp.SendeKopie = kopie;
        // User plus system CPU time of this process is taken around the send, so time spent
        // waiting on the network is left out.
        rusage vorher{}, nachher{};
        getrusage(RUSAGE_SELF, &vorher);
        QElapsedTimer t;
        t.start();
        // Senden runs only if Verbinden succeeded and must return a positive value; Trennen runs
        // in either case.
        const bool ok = smtp.Verbinden() && smtp.Senden() > 0;
        smtp.Trennen();
        eigen << t.nsecsElapsed() / 1e9;
        getrusage(RUSAGE_SELF, &nachher);
        // A negative microsecond difference is settled by the sum: 1.9 s to 2.1 s gives (2-1) +
        // (100000-900000)/1e6 = 0.2.
        const auto sek = [](const timeval& a, const timeval& b) { return (b.tv_sec - a.tv_sec) + (b.tv_usec - a.tv_usec) / 1e6; };
        cpu << sek(vorher.ru_utime, nachher.ru_utime) + sek(vorher.ru_stime, nachher.ru_stime);
        // Exactly one mail must arrive within 60 s; clearing the received mail afterwards lets the
        // msmtp check count only its own.
        if (!ok || server.waitForMails(1, 60000).size() != 1) {
            std::fprintf(stderr, "sevSMTP: %s\n", qPrintable(smtp.Fehlertext()));
            return 1;
        }
        server.clearReceived();

        QProcess msmtp;
        msmtp.setProcessChannelMode(QProcess::ForwardedChannels);
        msmtp.setStandardInputFile(kopie);
        t.restart();
        // The recipient is given on the command line, and the message comes from standard input.
        msmtp.start(QStringLiteral("msmtp"), {"-C", rc, "anna@example.org"});
        msmtp.waitForFinished(600000);
        fremd << t.nsecsElapsed() / 1e9;
        if (msmtp.exitCode() != 0 || server.waitForMails(1, 60000).size() != 1) {
            std::fprintf(stderr, "msmtp: Ende %d\n", msmtp.exitCode());
            return 1;
        }
        server.clearReceived();
    }
    const auto median = [](QList<double> w) {
        std::sort(w.begin(), w.end());
        return w[w.size() / 2];
    };
    std::printf("Senden: eine Mail mit 10 MB Anlage (%lld Bytes gesendet), STARTTLS und AUTH, Median aus %d Läufen\n",
                QFile(kopie).size(), runden);
    std::printf("  sevSMTP (mit Aufbau der Mail): %.3f s (davon CPU im Programm %.3f s)\n", median(eigen), median(cpu));
    std::printf("  msmtp (fertige Mail):          %.3f s\n", median(fremd));
    std::printf("  Verhältnis sevSMTP/msmtp: %.2f\n", median(eigen) / median(fremd));
    return 0;
}

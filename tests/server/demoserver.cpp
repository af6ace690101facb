// The mail servers of the demo installation: a throw-away Dovecot (POP3) and exim (SMTP) on
// 127.0.0.1, with the sample mails waiting in the mailbox. Started by scripts/run, which writes
// the demo account from what this program prints, and stopped (SIGTERM) when brivolta ends.
//
//   demoserver MAILORDNER AUSGABEDATEI
// MAILORDNER holds the sample mails (*.eml, in name order); AUSGABEDATEI receives shell
// assignments: POP_PORT, SMTP_PORT, CA_DATEI, MAIL_ORDNER, POP_ORDNER (the Maildir of the POP3
// account), BENUTZER, PASSWORT.
#include "testserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int signalPaar[2];
void beiSignal(int) { (void)!::write(signalPaar[1], "x", 1); }
}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        fprintf(stderr, "Aufruf: demoserver MAILORDNER AUSGABEDATEI\n");
        return 2;
    }
    testserver::DovecotServer pop;
    testserver::EximServer smtp;
    // Ports below 1000, so the demo account also passes kontoset's checks when edited there.
    pop.setLowPorts(true);
    smtp.setLowPorts(true);
    if (!pop.start()) {
        fprintf(stderr, "Dovecot startet nicht: %s\n", qPrintable(pop.error()));
        return 1;
    }
    if (!smtp.start()) {
        fprintf(stderr, "exim startet nicht: %s\n", qPrintable(smtp.error()));
        return 1;
    }
    QList<QByteArray> mails;
    const QDir ordner(QString::fromLocal8Bit(argv[1]));
    for (const QString& name : ordner.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name)) {
        QFile f(ordner.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            mails << f.readAll();
    }
    if (!pop.seed(mails)) {
        fprintf(stderr, "Die Beispielmails lassen sich nicht ablegen.\n");
        return 1;
    }

    QSaveFile aus(QString::fromLocal8Bit(argv[2]));
    if (!aus.open(QIODevice::WriteOnly))
        return 1;
    aus.write("POP_PORT=" + QByteArray::number(pop.plainPort()) + "\n");
    aus.write("SMTP_PORT=" + QByteArray::number(smtp.submissionPort()) + "\n");
    aus.write("CA_DATEI='" + testserver::caFile().toLocal8Bit() + "'\n");
    aus.write("MAIL_ORDNER='" + smtp.folder().toLocal8Bit() + "/mail'\n");
    aus.write("POP_ORDNER='" + pop.maildir().toLocal8Bit() + "'\n");
    aus.write(QByteArray("BENUTZER=") + testserver::kUser + "\n");
    aus.write(QByteArray("PASSWORT=") + testserver::kPassword + "\n");
    if (!aus.commit())
        return 1;

    // End cleanly on SIGTERM or SIGINT, so both servers are stopped with their folders.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPaar) != 0)
        return 1;
    std::signal(SIGTERM, beiSignal);
    std::signal(SIGINT, beiSignal);
    QSocketNotifier melder(signalPaar[0], QSocketNotifier::Read);
    QObject::connect(&melder, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    const int rc = app.exec();
    smtp.stop();
    pop.stop();
    return rc;
}

// How fast Ctrl+F and F3 find a line of the message list (ZeileSuchen).
//
// Makes the list lines of the benchmark folder's mails in memory (mailordner.h, the same mails
// as bench_ordnerindex; each line composed from the first 16000 bytes of its mail as the folder
// index does), then searches them from the first line for a few texts: one in the last line, one
// that no line holds (the whole list read), a name with an umlaut, a word of the subject, two
// letters that no line holds (the worst case: a short text lets the search skip little). Each search runs several times; the table shows the fastest and the median, as time on the
// clock and as the processor time of the search (which a busy machine does not inflate).
//
//   bench_suche [--runden N] [ANZAHL ...]   (default 100000)
#include "kopf.h"
#include "listensuche.h"
#include "mailordner.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <vector>

namespace {

double Prozessorzeit()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

QStringList ZeilenErzeugen(int anzahl)
{
    QStringList zeilen;
    zeilen.reserve(anzahl);
    for (int i = 0; i < anzahl; ++i) {
        const QString name = QStringLiteral("202603%1_%2%3_%4.eml")
                                 .arg(1 + i % 28, 2, 10, QChar(u'0'))
                                 .arg(i / 3600 % 24, 2, 10, QChar(u'0'))
                                 .arg(i % 3600, 4, 10, QChar(u'0'))
                                 .arg(i);
        zeilen << ListenzeileBilden(name, KopfwerteLesen(MailErzeugen(i).left(KopfLeseGrenze)));
    }
    return zeilen;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    int runden = 15;
    std::vector<int> anzahlen;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runden") && i + 1 < args.size())
            runden = std::max(1, args[++i].toInt());
        else
            anzahlen.push_back(args[i].toInt());
    }
    if (anzahlen.empty())
        anzahlen = {100000};

    for (int anzahl : anzahlen) {
        QElapsedTimer t;
        t.start();
        QStringList zeilen = ZeilenErzeugen(anzahl);
        // The last line holds a sender that no other line has.
        zeilen.last() = QStringLiteral("28.03.  Zacharias Überall    Letzte Mail");
        std::printf("%d Zeilen (in %.1f s erzeugt), Suche ab der ersten Zeile, %d Runden:\n", anzahl,
                    t.elapsed() / 1000.0, runden);
        std::printf("  %-26s %7s %10s %10s %14s\n", "gesucht", "Zeile", "beste ms", "Median ms", "Prozessor ms");
        const char* const texte[] = {"zacharias überall", "gibt es nicht", "köhler", "sommerfest", "qx"};
        double schlechteste = 0;  // processor time
        for (const char* text : texte) {
            const QString suchtext = Suchtext(QString::fromUtf8(text));
            std::vector<double> zeiten, prozessor;
            int zeile = -1;
            for (int r = 0; r < runden; ++r) {
                QElapsedTimer m;
                const double p = Prozessorzeit();
                m.start();
                zeile = ZeileSuchen(zeilen, 0, suchtext, true);
                zeiten.push_back(m.nsecsElapsed() / 1e6);
                prozessor.push_back(Prozessorzeit() - p);
            }
            std::sort(zeiten.begin(), zeiten.end());
            std::sort(prozessor.begin(), prozessor.end());
            const double median = zeiten[zeiten.size() / 2];
            schlechteste = std::max(schlechteste, prozessor[prozessor.size() / 2]);
            std::printf("  %-26s %7d %10.2f %10.2f %14.2f\n", qPrintable(QStringLiteral("\"%1\"").arg(suchtext)),
                        zeile, zeiten.front(), median, prozessor[prozessor.size() / 2]);
        }
        std::printf("  Ziel: eine Suche über %d Zeilen in höchstens 50 ms auf einem ruhigen Rechner; langsamste "
                    "(Median der Prozessorzeit): %.1f ms %s\n",
                    anzahl, schlechteste, schlechteste <= 50 ? "(erreicht)" : "(VERFEHLT)");
        double last[3] = {};
        if (getloadavg(last, 3) > 0)
            std::printf("  Last des Rechners: %.2f %.2f %.2f\n", last[0], last[1], last[2]);
    }
    return 0;
}

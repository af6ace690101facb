// How fast the message list of a folder is built.
//
// Generates folders of realistic mails (heads of 1 to 4 KB with folded Received lines and
// signatures, bodies up to 20 KB, a tenth with an attachment, a good share of encoded and 8-bit
// sender and subject lines), then measures with a warm cache:
//   floor          one process merely lists the folder, opens every file and reads its first 16000 bytes
//   without index  Form1::OrdnerIndexAufbauen filling the list of the shown (offscreen) main
//                  window, the folder's head index removed before (it reads every head; the index
//                  is written anew on a thread of its own, and the time until it is in place is
//                  shown apart)
//   with index     the same build of the unchanged folder, its index in place
//   drawn          the build with index plus the window's next layout and paint
// and the memory the list and the table of file names hold. With --kalt also both builds after
// the contents of the mail files and of the index were dropped from the page cache (the
// directory and the inodes stay cached; that needs no rights).
// At the end one table with the figures of the goals, and the machine's load.
//
//   bench_ordnerindex [--ordner DIR] [--runden N] [--behalten] [--kalt] [ANZAHL ...]   (default 10000 100000)
// --behalten keeps the generated folders and uses them again at the next run.
#include "fensterlos.h"
#include "mailordner.h"
#include "form1.h"
#include "kopf.h"
#include "kopfindex.h"
#include "programm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <random>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The floor: list the folder, open every file, read its first 16000 bytes, close it.
qint64 Boden(const QString& ordner, int& dateien)
{
    QElapsedTimer t;
    t.start();
    DIR* d = opendir(QFile::encodeName(ordner).constData());
    std::vector<char> puffer(16000);
    dateien = 0;
    qint64 summe = 0;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        const int f = openat(dirfd(d), e->d_name, O_RDONLY | O_CLOEXEC);
        if (f < 0)
            continue;
        summe += read(f, puffer.data(), puffer.size());
        close(f);
        ++dateien;
    }
    closedir(d);
    const qint64 ns = t.nsecsElapsed();
    if (summe < 0)
        std::puts("");
    return ns;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Drops the contents of every file of the folder from the page cache.
void Verdraengen(const QString& ordner)
{
    DIR* d = opendir(QFile::encodeName(ordner).constData());
    while (dirent* e = readdir(d)) {
        const int f = openat(dirfd(d), e->d_name, O_RDONLY | O_CLOEXEC);
        if (f < 0)
            continue;
        fdatasync(f);
        posix_fadvise(f, 0, 0, POSIX_FADV_DONTNEED);
        close(f);
    }
    closedir(d);
}

QByteArray Last()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readLine().trimmed() : QByteArray("?");
}

struct Ergebnis {
    int anzahl;
    double boden, ohneIndex, mitIndex, speicher, kaltBoden = -1, kaltMitIndex = -1;
};

}  // namespace

int main(int argc, char* argv[])
{
    FensterlosStarten();
    QApplication app(argc, argv);

    QString basis = QDir::tempPath() + QStringLiteral("/brivolta-bench-ordnerindex/");
    int runden = 5;
    bool behalten = false, kalt = false;
    std::vector<int> anzahlen;
    std::vector<Ergebnis> ergebnisse;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--ordner") && i + 1 < args.size())
            basis = args[++i] + u'/';
        else if (args[i] == QLatin1String("--runden") && i + 1 < args.size())
            runden = args[++i].toInt();
        else if (args[i] == QLatin1String("--behalten"))
            behalten = true;
        else if (args[i] == QLatin1String("--kalt"))
            kalt = true;
        else
            anzahlen.push_back(args[i].toInt());
    }
    if (anzahlen.empty())
        anzahlen = {10000, 100000};

    Programmwerte werte;
    werte.PfadeSetzen(basis);
    werte.Startlauf = 0;

    for (int anzahl : anzahlen) {
        const QString ordner = basis + QStringLiteral("Ordner%1/").arg(anzahl);
        if (behalten && QDir(ordner).entryList(QDir::Files).size() == anzahl) {
            std::printf("\n%d Mails, vorhanden in %s\n", anzahl, qPrintable(ordner));
        } else {
            QDir(ordner).removeRecursively();
            QElapsedTimer erzeugung;
            erzeugung.start();
            const qint64 bytes = OrdnerErzeugen(ordner, anzahl);
            std::printf("\n%d Mails, %.0f MB, erzeugt in %.1f s\n", anzahl, bytes / 1e6, erzeugung.elapsed() / 1e3);
        }

        Form1 f(werte);
        f.show();
        app.processEvents();
        f.OrdnerSetzen(ordner);

        // Files changed lately are not put into the index: wait until the newest is old enough.
        std::this_thread::sleep_for(std::chrono::nanoseconds(KopfindexUnruheNs + 100'000'000));
        int dateien = 0;
        const QString index = ordner + QLatin1String(KopfindexName);
        Boden(ordner, dateien);  // warms the cache
        f.OrdnerIndexAufbauen();
        app.processEvents();

        std::vector<double> boden, ohneIndex, geschrieben, aufbau, gezeichnet;
        for (int r = 0; r < runden; ++r) {
            boden.push_back(Boden(ordner, dateien) / 1e6);
            QFile::remove(index);
            QElapsedTimer t;
            t.start();
            f.OrdnerIndexAufbauen();
            ohneIndex.push_back(t.nsecsElapsed() / 1e6);
            KopfindexAbwarten();
            geschrieben.push_back(t.nsecsElapsed() / 1e6 - ohneIndex.back());
            app.processEvents();
            t.restart();
            f.OrdnerIndexAufbauen();
            aufbau.push_back(t.nsecsElapsed() / 1e6);
            app.processEvents();
            gezeichnet.push_back(t.nsecsElapsed() / 1e6);
        }
        // The index build alone, without the list: where the rest of its time goes.
        std::vector<double> lesen;
        for (int r = 0; r < runden; ++r) {
            QElapsedTimer t;
            t.start();
            const Ordnerinhalt inhalt = OrdnerLesen(ordner, false);
            lesen.push_back(t.nsecsElapsed() / 1e6);
        }
        const Ordnerinhalt probe = OrdnerLesen(ordner, false);
        if (probe.gelesen != 0)
            std::printf("WARNUNG: %lld Köpfe nicht aus dem Index\n", static_cast<long long>(probe.gelesen));
        if (f.LstMails->count() != anzahl || dateien != anzahl) {
            std::printf("FEHLER: %d Zeilen, %d Dateien\n", int(f.LstMails->count()), dateien);
            return 1;
        }

        // Where the time goes: the heads alone (from memory), and the build without a shown window.
        std::vector<QByteArray> anfaenge;
        QStringList namen = QDir(ordner).entryList(QDir::Files);
        for (const QString& n : namen) {
            QFile d(ordner + n);
            d.open(QIODevice::ReadOnly);
            anfaenge.push_back(d.read(16000));
        }
        std::vector<double> zerlegen;
        for (int r = 0; r < runden; ++r) {
            QElapsedTimer t;
            t.start();
            qsizetype laenge = 0;
            for (size_t i = 0; i < anfaenge.size(); ++i)
                laenge += ListenzeileBilden(namen[qsizetype(i)], KopfwerteLesen(anfaenge[i], false)).size();
            zerlegen.push_back(t.nsecsElapsed() / 1e6);
            if (laenge == 0)
                std::puts("");
        }
        anfaenge.clear();

        // Memory held by the list and the table of file names.
        f.LstMails->zeilenSetzen({});
        f.ablage.Dateinamen = QStringList();
        malloc_trim(0);
        auto belegt = [] {
            const struct mallinfo2 m = mallinfo2();
            return m.uordblks + m.hblkhd;  // small blocks and blocks of their own (mmap)
        };
        const size_t vorher = belegt();
        f.OrdnerIndexAufbauen();
        const size_t nachher = belegt();

        const double b = Median(boden), o = Median(ohneIndex), a = Median(aufbau), g = Median(gezeichnet);
        std::printf("Boden (öffnen + 16000 Bytes lesen): %8.1f ms  (%.2f µs je Mail)\n", b, b * 1e3 / anzahl);
        std::printf("Aufbau ohne Index:                  %8.1f ms  (%.2f µs je Mail, %.2f x Boden)\n", o,
                    o * 1e3 / anzahl, o / b);
        std::printf("  danach auf das Schreiben des Index gewartet: %.1f ms\n", Median(geschrieben));
        std::printf("Aufbau mit Index (unverändert):     %8.1f ms  (%.2f µs je Mail, %.2f x Boden)\n", a,
                    a * 1e3 / anzahl, a / b);
        std::printf("  bis gezeichnet:                   %8.1f ms  (%.2f x Boden)\n", g, g / b);
        std::printf("  davon OrdnerLesen mit Index:      %8.1f ms\n", Median(lesen));
        std::printf("Index: %.1f MB\n", double(QFileInfo(index).size()) / 1e6);
        std::printf("  davon Köpfe zerlegen und Zeilen bilden (aus dem Speicher): %.1f ms\n", Median(zerlegen));
        std::printf("Speicher für Liste und Dateinamen:  %8.2f MB je 10.000 Mails\n",
                    double(nachher - vorher) / 1e6 * 10000.0 / anzahl);
        std::printf("Beispielzeilen: %s | %s\n", qPrintable(f.LstMails->zeile(0)),
                    qPrintable(f.LstMails->zeile(anzahl / 2)));
        Ergebnis e{anzahl, b, o, a, double(nachher - vorher) / 1e6 * 10000.0 / anzahl};

        if (kalt) {
            // Cold: what must come from the disk. The floor reads every file; the build with
            // index reads the index and asks for every file's identity.
            Verdraengen(ordner);
            e.kaltBoden = Boden(ordner, dateien) / 1e6;
            Verdraengen(ordner);
            QElapsedTimer t;
            t.start();
            f.OrdnerIndexAufbauen();
            e.kaltMitIndex = t.nsecsElapsed() / 1e6;
            std::printf("Kalt: Boden %.1f ms, Aufbau mit Index %.1f ms\n", e.kaltBoden, e.kaltMitIndex);
        }
        ergebnisse.push_back(e);
        std::fflush(stdout);
        if (!behalten)
            QDir(ordner).removeRecursively();
    }
    if (!behalten)
        QDir(basis).removeRecursively();

    std::printf("\nErgebnis (Mediane aus %d Runden, warm; Last: %s)\n", runden, Last().constData());
    std::printf("%8s %10s %22s %22s %16s\n", "Mails", "Boden", "ohne Index", "mit Index", "Speicher");
    for (const Ergebnis& e : ergebnisse)
        std::printf("%8d %7.0f ms %10.0f ms (%4.2f x) %10.0f ms (%4.2f x) %8.2f MB/10.000\n", e.anzahl, e.boden,
                    e.ohneIndex, e.ohneIndex / e.boden, e.mitIndex, e.mitIndex / e.boden, e.speicher);
    for (const Ergebnis& e : ergebnisse)
        if (e.kaltBoden >= 0)
            std::printf("%8d kalt: Boden %.0f ms, mit Index %.0f ms (%.2f x)\n", e.anzahl, e.kaltBoden, e.kaltMitIndex,
                        e.kaltMitIndex / e.kaltBoden);
    std::printf("Ziele: ohne Index höchstens 1,3 x Boden und unter 1 s für 100.000; mit Index höchstens 0,3 s "
                "für 100.000 (kalt weit unter dem Boden); Speicher höchstens etwa 5 MB je 10.000 Mails\n");
    return 0;
}

// Every input that a fuzzer found, kept as a named file under fuzz/funde/<target>/, run through
// that target's check as one row.
#include "pruefungen.h"
#include "vergleiche.h"

#include <QDir>
#include <QtTest>

#include <atomic>
#include <cstdlib>
#include <new>

// The largest single request for memory while `anfragenZaehlen` is set: a reader must not take
// room for more than its input can hold.
namespace {
std::atomic<bool> anfragenZaehlen{false};
std::atomic<size_t> groessteAnfrage{0};
}  // namespace

// Records the request size before allocating, so a request that then fails with bad_alloc still
// counts toward `groessteAnfrage`.
void* operator new(size_t n)
{
    if (anfragenZaehlen && n > groessteAnfrage)
        groessteAnfrage = n;
    // malloc(0) may return null, but a zero-byte new must still give a usable pointer, so at least
    // one byte is asked for.
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
// Memory from the replaced new comes from malloc, so both forms of delete must hand it back to
// free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

class TestFunde : public QObject {
    Q_OBJECT
private slots:
    void funde_data()
    {
        QTest::addColumn<QString>("ziel");
        QTest::addColumn<QByteArray>("eingabe");
        const QString wurzel = qEnvironmentVariable("BRIVOLTA_SOURCE") + QStringLiteral("/fuzz/funde/");
        int zeilen = 0;
        for (const QString& ziel : QDir(wurzel).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            for (const QString& name : QDir(wurzel + ziel).entryList(QDir::Files)) {
                QFile f(wurzel + ziel + u'/' + name);
                QVERIFY(f.open(QIODevice::ReadOnly));
                QTest::newRow(qPrintable(ziel + u'/' + name)) << ziel << f.readAll();
                ++zeilen;
            }
        }
        // An unset or wrong BRIVOLTA_SOURCE finds no folders; without this check the test would
        // pass with zero rows.
        QVERIFY(zeilen > 0);
    }
    void funde()
    {
        QFETCH(QString, ziel);
        QFETCH(QByteArray, eingabe);
        const QString quelle = qEnvironmentVariable("BRIVOLTA_SOURCE");
        const char* fehler = nullptr;
        if (ziel == QLatin1String("kopf"))
            fehler = pruefungen::Kopf(eingabe);
        else if (ziel == QLatin1String("html"))
            fehler = pruefungen::Html(eingabe, pruefungen::TabelleLaden(quelle, "html"), pruefungen::TabelleLaden(quelle, "ansi"));
        else if (ziel == QLatin1String("tabelle"))
            fehler = pruefungen::Tabelle(eingabe);
        else if (ziel == QLatin1String("adressen"))
            fehler = pruefungen::Adressen(eingabe);
        else if (ziel == QLatin1String("konto"))
            fehler = pruefungen::KontoDatei(eingabe);
        else if (ziel == QLatin1String("codec"))
            fehler = pruefungen::Codec(eingabe);
        else if (ziel == QLatin1String("mailto"))
            fehler = pruefungen::Mailto(eingabe);
        else if (ziel == QLatin1String("kopfindex")) {
            // Reset first so only requests made during this one call are measured. For example, a
            // 100-byte index whose reader asks for 4096 bytes at once fails, even though the
            // reader itself reports no error.
            groessteAnfrage = 0;
            anfragenZaehlen = true;
            fehler = pruefungen::Kopfindex(eingabe);
            anfragenZaehlen = false;
            if (!fehler && groessteAnfrage > size_t(eingabe.size()))
                fehler = "mehr Speicher angefordert, als der Index groß ist";
        }
        else {
            // Targets not named here go to vergleiche::Pruefen, which sets `bekannt` to false for
            // a name it does not handle, so a folder with an unknown name fails the row.
            bool bekannt = false;
            fehler = vergleiche::Pruefen(ziel, eingabe, pruefungen::TabelleLaden(quelle, "html"),
                                         pruefungen::TabelleLaden(quelle, "ansi"), bekannt);
            if (!bekannt)
                QFAIL("unbekanntes Ziel");
        }
        // The text of the failed check becomes the message of the failed row.
        QVERIFY2(!fehler, fehler);
    }
};

QTEST_MAIN(TestFunde)
#include "test_funde.moc"

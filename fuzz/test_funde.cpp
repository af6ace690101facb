// Every input that a fuzzer found, kept as a named file under fuzz/funde/<target>/, run through
// that target's check as one row.
#include "pruefungen.h"
#include "vergleiche.h"

#include <QDir>
#include <QtTest>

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
        else {
            bool bekannt = false;
            fehler = vergleiche::Pruefen(ziel, eingabe, pruefungen::TabelleLaden(quelle, "html"),
                                         pruefungen::TabelleLaden(quelle, "ansi"), bekannt);
            if (!bekannt)
                QFAIL("unbekanntes Ziel");
        }
        QVERIFY2(!fehler, fehler);
    }
};

QTEST_MAIN(TestFunde)
#include "test_funde.moc"

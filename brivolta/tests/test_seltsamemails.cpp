// Odd mails open quickly and completely: bodies of NUL bytes, lines of megabytes, big texts, and
// names in a mail folder that stand for no ordinary file (a FIFO).
#include "darstellung.h"
#include "dateien.h"
#include "hauptfenster.h"
#include "mimenachricht.h"

#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QtTest>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
const QString ersatz = QString(QChar(QChar::ReplacementCharacter));

QByteArray TextMail(const QByteArray& koerper)
{
    return "From: a@example.de\r\nTo: erika@example.de\r\nSubject: seltsam\r\n"
           "Date: Tue, 2 Mar 2010 09:04:49 +0100\r\nContent-Type: text/plain; charset=utf-8\r\n"
           "Content-Transfer-Encoding: 8bit\r\n\r\n" + koerper;
}

// Words of 1 to 12 letters with single spaces, `n` bytes, no line break.
QByteArray Woerter(qsizetype n)
{
    QByteArray t;
    t.reserve(n + 16);
    for (int i = 0; t.size() < n; ++i)
        t += QByteArray(1 + i % 12, char('a' + i % 26)) + ' ';
    return t;
}

QString OhneLeerraum(QString t) { return t.remove(QRegularExpression(QStringLiteral("\\s"))); }

int LaengsteZeile(const QString& t)
{
    qsizetype laengste = 0;
    for (const QStringView z : QStringView(t).tokenize(QLatin1Char('\n')))
        laengste = qMax(laengste, z.size());
    return int(laengste);
}
}  // namespace

class TestSeltsameMails : public QObject {
    Q_OBJECT
private slots:
    // The body text as the field shows it.
    void textFuerAnzeige_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("gezeigt");
        const QString w80 = QString(80, 'w');
        QTest::newRow("gewöhnlich") << "Hallo\r\n\tEinzug\n" << "Hallo\r\n\tEinzug\n";
        QTest::newRow("NUL-Folge wird ein Zeichen") << QString("a") + QString(5000, QChar(0)) + "b"
                                                   << "a" + ersatz + "b";
        QTest::newRow("Steuerzeichen, DEL") << QString("a\x01\x1b[0mb\x7f") << "a" + ersatz + "[0mb" + ersatz;
        QTest::newRow("998 Zeichen bleiben") << QString(998, 'x') + "\r\n" << QString(998, 'x') + "\r\n";
        QTest::newRow("999 ohne Leerzeichen: je 78")
            << QString(999, 'x') + "\nz"
            << (QString(78, 'x') + "\r\n").repeated(12) + QString(63, 'x') + "\nz";
        QStringList woerter;
        for (int i = 0; i < 200; ++i)
            woerter << "wort" + QString::number(i % 10);  // 200 words of 5 and a space: 1200
        woerter << "ende";
        QString gebrochen;  // 13 words and their spaces fill 78 characters: the last space breaks
        for (int i = 0; i < woerter.size(); ++i)
            gebrochen += (i == 0 ? "" : i % 13 == 0 ? "\r\n" : " ") + woerter[i];
        QTest::newRow("lange Zeile an Leerzeichen") << woerter.join(' ') << gebrochen;
        // A character of two units is not cut in two.
        const QString emoji = QString::fromUtf8("😀");
        QTest::newRow("Ersatzpaar bleibt ganz")
            << QString(77, 'x') + emoji + QString(1000, 'y')
            << QString(77, 'x') + "\r\n" + emoji + QString(76, 'y') + "\r\n" +
                   (QString(78, 'y') + "\r\n").repeated(11) + QString(66, 'y');
        QTest::newRow("leer") << "" << "";
    }
    void textFuerAnzeige()
    {
        QFETCH(QString, text);
        QFETCH(QString, gezeigt);
        QCOMPARE(TextFuerAnzeige(text), gezeigt);
    }

    // The mails that froze the window, made small: the body field shows the text, long lines
    // broken, every word kept; the file stays as it was.
    void oeffnen_data()
    {
        QTest::addColumn<QByteArray>("koerper");
        QTest::addColumn<QString>("gezeigt");    // the field's text, when it is this exactly
        QTest::addColumn<int>("laengsteZeile");  // the longest line the field shows
        QTest::newRow("4 MB Nullbytes") << QByteArray(4 * 1024 * 1024, '\0') << ersatz << 1;
        QTest::newRow("eine Zeile von 1 MB, Wörter") << Woerter(1024 * 1024) << QString() << 78;
        QTest::newRow("eine Zeile von 1 MB, ein Wort") << QByteArray(1024 * 1024, 'x') << QString() << 78;
        QByteArray text;
        while (text.size() < 4 * 1024 * 1024)
            text += Woerter(70) + "\r\n";
        QTest::newRow("4 MB Text in Zeilen") << text << QString() << 77;
    }
    void oeffnen()
    {
        QFETCH(QByteArray, koerper);
        QFETCH(QString, gezeigt);
        QFETCH(int, laengsteZeile);
        Hauptfenster<> h;
        const QString datei = QStringLiteral("20250101_000000_1.eml");
        const QByteArray mail = TextMail(koerper);
        h.inst.anlegen("Posteingang/" + datei, mail);
        h.listeZeigen(h.inst.werte.PosteingangPfad);
        h.zeileOeffnen(datei);
        QVERIFY(h.sp.aufrufe().isEmpty());
        QCOMPARE(h.f->TxtText(4), QStringLiteral("seltsam"));
        const QString feld = h.f->TxtText(5);
        if (!gezeigt.isNull())
            QCOMPARE(feld, gezeigt);
        else
            QCOMPARE(OhneLeerraum(feld), OhneLeerraum(QString::fromUtf8(koerper)));
        QVERIFY(h.f->TxtKoerper->hasFocus());
        QCOMPARE(LaengsteZeile(feld), laengsteZeile);
        h.f->repaint();  // the field lays out what it shows
        QCOMPARE(h.inst.lesen("Posteingang/" + datei), mail);
    }

    // A FIFO named like a mail is never opened for reading: the message list does not list it,
    // and one that takes the place of a listed mail gives the message of a mail that cannot be
    // opened. Should anything wait for a writer all the same, a writer comes after 20 seconds
    // and the test fails instead of hanging.
    void fifo()
    {
        Hauptfenster<> h;
        const QString ordner = h.inst.werte.PosteingangPfad;
        const QString mail = QStringLiteral("20250102_000000_1.eml"), fifo = QStringLiteral("20250101_000000_1.eml");
        h.inst.anlegen("Posteingang/" + mail, TextMail("Text\r\n"));
        h.inst.anlegen("Posteingang/" + fifo, TextMail("gleich weg\r\n"));
        h.listeZeigen(ordner);
        QCOMPARE(h.f->ablage.Dateinamen, (QStringList{mail, fifo}));

        // The mail is replaced by a FIFO after the list was built.
        QVERIFY(QFile::remove(ordner + fifo));
        const QByteArray pfad = PfadBytes(ordner + fifo);
        QCOMPARE(mkfifo(pfad.constData(), 0600), 0);
        std::atomic<bool> fertig{false}, gewartet{false};
        std::thread waechter([&] {
            for (int i = 0; i < 200 && !fertig; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (fertig)
                return;
            gewartet = true;
            const int f = ::open(pfad.constData(), O_RDWR | O_NONBLOCK);  // a writer, then the end
            if (f >= 0)
                ::close(f);
        });
        QVERIFY(!DateiInhalt(ordner + fifo));
        QVERIFY(!MimeNachricht().Laden(ordner + fifo));
        h.zeileOeffnen(fifo);
        fertig = true;
        waechter.join();
        QVERIFY(!gewartet);
        QCOMPARE(h.sp.meldungen(), QStringList{QString::fromUtf8("Diese Mail kann nicht geöffnet werden!")});

        // The next build leaves it out; the mail beside it opens.
        h.sp.leeren();
        h.f->OrdnerIndexAufbauen();
        QCOMPARE(h.f->ablage.Dateinamen, QStringList{mail});
        h.zeileOeffnen(mail);
        QVERIFY(h.sp.aufrufe().isEmpty());
        QCOMPARE(h.f->TxtText(5), QStringLiteral("Text\n"));
    }
};

QTEST_MAIN(TestSeltsameMails)
#include "test_seltsamemails.moc"

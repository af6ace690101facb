// Replacing a file on a real, small file system (a tmpfs in the test's own mount namespace, see
// testdatentraeger.h): a full disk or a write that stops midway leaves the old file byte for
// byte, no temporary file, and a German message naming the file and the reason.
#include "dateien.h"
#include "testdatentraeger.h"
#include "testhilfen.h"

#include <QtTest>

#include <sys/stat.h>

Q_DECLARE_METATYPE(Dateiart)

class TestDatentraeger : public QObject {
    Q_OBJECT

private slots:
    void voll_data()
    {
        QTest::addColumn<Dateiart>("art");
        QTest::addColumn<qint64>("frei");        // bytes given back after filling
        QTest::addColumn<qsizetype>("laenge");  // of the new content
        for (const auto& [name, art] : {std::pair{"Nutzerdaten", Dateiart::Nutzerdaten},
                                        {"NurBesitzer", Dateiart::NurBesitzer},
                                        {"Hilfsdatei", Dateiart::Hilfsdatei}}) {
            QTest::addRow("%s: voll, ein Byte", name) << art << qint64(0) << qsizetype(1);
            QTest::addRow("%s: voll, eine Zeile", name) << art << qint64(0) << qsizetype(181);
            QTest::addRow("%s: Abbruch mitten im Schreiben", name) << art << qint64(16384) << qsizetype(100000);
        }
    }
    void voll()
    {
        QFETCH(Dateiart, art);
        QFETCH(qint64, frei);
        QFETCH(qsizetype, laenge);
        KleinerDatentraeger platte;
        QVERIFY2(platte.bereit(), platte.fehler());
        const QString datei = platte.pfad() + QStringLiteral("mail.mkd");
        const QByteArray alt = QByteArray("alter Inhalt\r\n").repeated(13);
        dateiSchreiben(datei, alt);
        QVERIFY(platte.fuellen());
        QVERIFY(platte.freigeben(frei));

        const QString fehler = DateiSchreiben(datei, QByteArray(laenge, 'n'), art);
        QCOMPARE(fehler, QStringLiteral("Die Datei „%1“ konnte nicht gespeichert werden. "
                                        "Auf dem Datenträger ist kein Platz mehr.").arg(datei));
        QCOMPARE(dateiBytes(datei), alt);
        QCOMPARE(platte.namen(), QStringList{QStringLiteral("mail.mkd")});
        QVERIFY(!DateiErsetzen(datei, QByteArray(laenge, 'n')));
        QVERIFY(!ZeileSchreiben(datei, QString(laenge, QLatin1Char('n'))));
        QCOMPARE(dateiBytes(datei), alt);

        // With room again the same call replaces the file whole.
        QVERIFY(QFile::remove(platte.pfad() + QStringLiteral(".fueller")));
        QCOMPARE(DateiSchreiben(datei, QByteArray(laenge, 'n'), art), QString());
        QCOMPARE(dateiBytes(datei), QByteArray(laenge, 'n'));
        QCOMPARE(platte.namen(), QStringList{QStringLiteral("mail.mkd")});
    }

    // Other reasons, each named; the old file stays.
    void andereGruende()
    {
        KleinerDatentraeger platte;
        QVERIFY2(platte.bereit(), platte.fehler());
        const QString datei = platte.pfad() + QStringLiteral("mail.rgl");
        dateiSchreiben(datei, "alt\r\n");
        QCOMPARE(DateiSchreiben(platte.pfad() + QStringLiteral("fehlt/mail.rgl"), "neu"),
                 QStringLiteral("Die Datei „%1fehlt/mail.rgl“ konnte nicht gespeichert werden. "
                                "Der Ordner ist nicht vorhanden.").arg(platte.pfad()));
        QVERIFY(DateiSchreiben(platte.pfad().chopped(1), "neu").endsWith(QStringLiteral("An dieser Stelle liegt ein Ordner.")));
        QVERIFY(::mount(nullptr, QFile::encodeName(platte.pfad()).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0);
        QVERIFY(DateiSchreiben(datei, "neu").endsWith(QStringLiteral("Der Datenträger ist schreibgeschützt.")));
        QVERIFY(::mount(nullptr, QFile::encodeName(platte.pfad()).constData(), nullptr, MS_REMOUNT, nullptr) == 0);
        QCOMPARE(dateiBytes(datei), QByteArray("alt\r\n"));
    }

    // Access rights: a replaced file keeps its own, an account file is the owner's alone.
    void rechte()
    {
        KleinerDatentraeger platte;
        QVERIFY2(platte.bereit(), platte.fehler());
        const QString datei = platte.pfad() + QStringLiteral("adrbuch.txt");
        dateiSchreiben(datei, "alt");
        QVERIFY(::chmod(QFile::encodeName(datei).constData(), 0640) == 0);
        QCOMPARE(DateiSchreiben(datei, "neu"), QString());
        struct stat st;
        QVERIFY(::stat(QFile::encodeName(datei).constData(), &st) == 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0640));
        QCOMPARE(DateiSchreiben(datei, "neu", Dateiart::NurBesitzer), QString());
        QVERIFY(::stat(QFile::encodeName(datei).constData(), &st) == 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0600));
    }

    // What a killed program left while writing a file goes at the next save of that file;
    // a write still running in a living program, and other hidden files, stay.
    void resteEinesAbbruchs()
    {
        KleinerDatentraeger platte;
        QVERIFY2(platte.bereit(), platte.fehler());
        const QString p = platte.pfad();
        const QString lebend = QStringLiteral(".mail.mkd.schreiben-%1-abc").arg(::getppid());
        for (const QString& n : {QStringLiteral(".mail.mkd.schreiben-999999999-x1"), lebend,
                                 QStringLiteral(".neue.mkd.schreiben-999999999-x2"), QStringLiteral(".kopfindex")})
            dateiSchreiben(p + n, "rest");
        QCOMPARE(DateiSchreiben(p + QStringLiteral("mail.mkd"), "neu"), QString());
        QCOMPARE(platte.namen(), (QStringList{QStringLiteral(".kopfindex"), lebend,
                                              QStringLiteral(".neue.mkd.schreiben-999999999-x2"), QStringLiteral("mail.mkd")}));
        SchreibresteEntfernen(p);
        QCOMPARE(platte.namen(), (QStringList{QStringLiteral(".kopfindex"), lebend, QStringLiteral("mail.mkd")}));
    }
};

QTEST_GUILESS_MAIN(TestDatentraeger)
#include "test_datentraeger.moc"

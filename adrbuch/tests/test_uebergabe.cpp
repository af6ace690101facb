// The hand-over of adrbuch into another program's window under a real X server: the test starts
// Xvfb on a free display, a small target window, then a copy of adrbuch, and works adrbuch with
// real key presses (xdotool). Skipped only when Xvfb or xdotool cannot be started.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

class TestUebergabe : public QObject {
    Q_OBJECT

    QProcess xvfb;
    QString anzeige;  // ":n"
    QProcessEnvironment umgebung;

    // Runs an X tool on our display; answers its output, nothing on failure.
    std::optional<QString> werkzeug(const QString& programm, const QStringList& argumente, int wartenMs = 10000,
                     const QByteArray& eingabe = {})
    {
        QProcess p;
        p.setProcessEnvironment(umgebung);
        p.start(programm, argumente);
        if (!p.waitForStarted(5000)) {
            qWarning() << programm << "startet nicht:" << p.errorString();
            return std::nullopt;
        }
        if (!eingabe.isNull()) {
            p.write(eingabe);
            p.closeWriteChannel();
        }
        if (!p.waitForFinished(wartenMs)) {
            qWarning() << programm << argumente << "endet nicht";
            p.kill();
            p.waitForFinished(2000);
            return std::nullopt;
        }
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            qWarning() << programm << argumente << "fehlgeschlagen:" << p.readAllStandardError();
            return std::nullopt;
        }
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    // The first visible window of a process (waits for it).
    QString fensterVon(qint64 pid)
    {
        const auto liste = werkzeug("xdotool", {"search", "--sync", "--onlyvisible", "--pid", QString::number(pid)});
        return liste ? liste->split('\n').first() : QString();
    }

    // A target window writing its text into `datei`; waits until it is shown.
    bool zielStarten(QProcess& ziel, const QString& datei)
    {
        QFile::remove(datei);
        ziel.setProcessEnvironment(umgebung);
        ziel.start(TESTZIEL_PROGRAMM, {datei});
        if (!ziel.waitForStarted(5000))
            return false;
        for (int i = 0; i < 200 && !QFile::exists(datei); ++i)
            QTest::qWait(25);
        return QFile::exists(datei);
    }

    static QString lesen(const QString& datei)
    {
        QFile f(datei);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<fehlt>");
    }

    // A fresh installation folder with adrbuch and its address book; adrbuch started in it.
    struct Adrbuch {
        QTemporaryDir ordner;
        QProcess prozess;
    };
    bool adrbuchStarten(Adrbuch& a, const QByteArray& adressbuch, const QString& sprache = {})
    {
        const QString programm = a.ordner.path() + "/adrbuch";
        if (!QFile::copy(ADRBUCH_PROGRAMM, programm))
            return false;
        QFile f(a.ordner.path() + "/adrbuch.txt");
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write(adressbuch);
        f.close();
        QProcessEnvironment u = umgebung;
        if (!sprache.isEmpty())
            u.insert("LC_ALL", sprache);
        a.prozess.setProcessEnvironment(u);
        a.prozess.start(programm, {});
        return a.prozess.waitForStarted(5000);
    }

    // Focuses adrbuch's window and presses a key there ("key" by default, or "keydown" to hold it).
    bool taste(Adrbuch& a, const QString& taste, const QString& art = QStringLiteral("key"))
    {
        const QString w = fensterVon(a.prozess.processId());
        if (w.isEmpty())
            return false;
        return werkzeug("xdotool", {"windowfocus", "--sync", w}) && werkzeug("xdotool", {art, taste});
    }

    bool tastatur(const QString& layout) { return werkzeug("setxkbmap", {layout}).has_value(); }

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty())
            QSKIP("Xvfb ist nicht installiert: die Übergabe an ein anderes Fenster wird nicht geprüft.");
        if (QStandardPaths::findExecutable("xdotool").isEmpty() || QStandardPaths::findExecutable("xclip").isEmpty())
            QSKIP("xdotool oder xclip fehlt: die Übergabe an ein anderes Fenster wird nicht geprüft.");
        // -displayfd: the server itself takes a free display number and tells it when it is ready
        xvfb.start("Xvfb", {"-displayfd", "1", "-noreset", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"});
        if (!xvfb.waitForStarted(5000))
            QSKIP("Xvfb konnte nicht gestartet werden.");
        QByteArray nummer;
        for (int i = 0; i < 100 && !nummer.contains('\n'); ++i) {
            xvfb.waitForReadyRead(100);
            nummer += xvfb.readAllStandardOutput();
        }
        if (!nummer.contains('\n')) {
            xvfb.kill();
            xvfb.waitForFinished(2000);
            QSKIP("Xvfb hat keine freie Anzeige gemeldet.");
        }
        anzeige = ":" + QString::fromLatin1(nummer.trimmed());
        umgebung = QProcessEnvironment::systemEnvironment();
        umgebung.insert("DISPLAY", anzeige);
        for (const char* v : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XAUTHORITY", "ADRBUCH_ZWISCHENABLAGE"})
            umgebung.remove(v);
        tastatur("us");
    }

    void cleanupTestCase()
    {
        if (xvfb.state() != QProcess::NotRunning) {
            xvfb.terminate();
            if (!xvfb.waitForFinished(5000)) {
                xvfb.kill();
                xvfb.waitForFinished(2000);
            }
        }
    }

    void cleanup() { tastatur("us"); }

    void okTippt_data()
    {
        QTest::addColumn<QString>("eintrag");
        QTest::addColumn<QString>("erwartet");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("sprache");  // LC_ALL of adrbuch
        QTest::addColumn<bool>("altHalten");   // "&OK" with Alt+O, Alt still held while typing
        QTest::newRow("N1 N2 A") << "Anna Alt anna@beispiel.de" << "anna@beispiel.de" << "us" << "" << false;
        QTest::newRow("Alt+O, Alt gehalten") << "anna@beispiel.de Anna Alt" << "anna@beispiel.de" << "us" << ""
                                             << true;
        QTest::newRow("Pluszeichen") << "Max Muster max.muster+test@beispiel.de" << "max.muster+test@beispiel.de"
                                     << "us" << "" << false;
        QTest::newRow("Umlaute und Sonderzeichen, LC_ALL=C")
            << "jürgen.größe+x^y%z~a{b}(c)€é@beispiel.de Jürgen Größe" << "jürgen.größe+x^y%z~a{b}(c)€é@beispiel.de"
            << "us" << "C" << false;
        QTest::newRow("deutsche Tastatur: @ nur mit AltGr")
            << "Jörg Jäger jörg.jäger+x^y%z~{}()@beispiel.de" << "jörg.jäger+x^y%z~{}()@beispiel.de" << "de" << ""
            << false;
    }
    void okTippt()
    {
        QFETCH(QString, eintrag);
        QFETCH(QString, erwartet);
        QFETCH(QString, layout);
        QFETCH(QString, sprache);
        QFETCH(bool, altHalten);
        if (layout != "us" && !tastatur(layout))
            QSKIP("setxkbmap kann die Tastaturbelegung nicht wechseln.");
        QTemporaryDir tmp;
        const QString datei = tmp.path() + "/ziel.txt";
        QProcess ziel;
        QVERIFY(zielStarten(ziel, datei));
        Adrbuch a;
        QVERIFY(adrbuchStarten(a, eintrag.toUtf8() + "\r\n", sprache));
        // a program started after adrbuch is never the target, even with the focus
        QProcess spaeter;
        QVERIFY(zielStarten(spaeter, tmp.path() + "/spaeter.txt"));
        if (altHalten) {
            QVERIFY(taste(a, "alt", "keydown"));
            QVERIFY(werkzeug("xdotool", {"key", "o"}));
        } else {
            QVERIFY(taste(a, "Return"));
        }
        QVERIFY(a.prozess.waitForFinished(20000));
        if (altHalten)
            QVERIFY(werkzeug("xdotool", {"keyup", "alt"}));
        QCOMPARE(a.prozess.exitCode(), 0);
        QTRY_COMPARE(lesen(datei), erwartet);
        QCOMPARE(lesen(tmp.path() + "/spaeter.txt"), QString());
        for (QProcess* p : {&ziel, &spaeter}) {
            p->kill();
            p->waitForFinished(5000);
        }
    }

    void zielGeschlossen()
    {
        QTemporaryDir tmp;
        const QString datei = tmp.path() + "/ziel.txt";
        QProcess ziel;
        QVERIFY(zielStarten(ziel, datei));
        Adrbuch a;
        QVERIFY(adrbuchStarten(a, "Anna Alt anna@beispiel.de\r\n"));
        QVERIFY(!fensterVon(a.prozess.processId()).isEmpty());  // adrbuch has chosen its target
        ziel.kill();
        QVERIFY(ziel.waitForFinished(5000));
        QVERIFY(taste(a, "Return"));
        // the message window (titled with the program's name); Enter closes it and adrbuch ends
        const auto meldung = werkzeug("xdotool", {"search", "--sync", "--onlyvisible", "--name", "^adrbuch$"});
        QVERIFY(meldung && !meldung->isEmpty());
        QVERIFY(a.prozess.state() == QProcess::Running);
        QVERIFY(werkzeug("xdotool", {"windowfocus", "--sync", meldung->split('\n').first()}));
        QVERIFY(werkzeug("xdotool", {"key", "Return"}));
        QVERIFY(a.prozess.waitForFinished(10000));
        QCOMPARE(lesen(datei), QString());
    }

    void strgCInDieAblage()
    {
        Adrbuch a;
        QVERIFY(adrbuchStarten(a, "Anna Älter anna.älter@beispiel.de\r\n"));
        QVERIFY(taste(a, "ctrl+c"));
        QVERIFY(a.prozess.waitForFinished(10000));
        QCOMPARE(a.prozess.exitCode(), 0);
        // still there after adrbuch has ended
        for (int i = 0; i < 2; ++i)
            QCOMPARE(werkzeug("xclip", {"-o", "-selection", "clipboard"}).value_or("<nichts>"),
                     QString("anna.älter@beispiel.de"));
    }
};

QTEST_GUILESS_MAIN(TestUebergabe)
#include "test_uebergabe.moc"

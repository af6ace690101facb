// adrbuch without a display: the entries, the reversal, the process list, the main window with
// its search and hand-over (through a recording target), and the edit window.
#include "dateien.h"
#include "testdatentraeger.h"
#include "eintraege.h"
#include "form1.h"
#include "form2.h"
#include "prozesse.h"
#include "skriptplattform.h"
#include "x11ziel.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "testhilfen.h"

#include <unistd.h>

namespace {

// A target that records instead of typing.
struct TestZiel : Zielfenster {
    // Pids reported by FensterProzesse, i.e. the processes Form1 may treat as owning a window;
    // empty means no candidate at all.
    QSet<qint64> fenster;
    // Returned by every Aktivieren call, so false makes each activation fail, which is how
    // zielFehlt reaches the "no program found" message.
    bool aktivierbar = true;
    // Every chunk passed to Tippen, joined in call order, so a hand-over typed one character per
    // tick still compares as one string.
    QString getippt;
    // One element per Vorbereiten call; okTipptAdresse expects exactly one, holding the whole
    // text, before any typing.
    QStringList vorbereitet;
    // Starts as "-", which differs from every address used here, so strgC's comparison with A
    // passes only after AblageSetzen ran.
    QString ablage = QStringLiteral("-");
    // Counts Beenden calls; the hand-over test only asks for at least one.
    int beendet = 0;
    // Each pid passed to Aktivieren, in call order; okTipptAdresse expects one entry per typed
    // character plus one for the end.
    QList<qint64> aktiviert;

    QSet<qint64> FensterProzesse() override { return fenster; }
    void Vorbereiten(const QString& text) override { vorbereitet << text; }
    bool Aktivieren(qint64 pid) override
    {
        // Recorded before answering, so failed activations are counted too.
        aktiviert << pid;
        return aktivierbar;
    }
    bool Tippen(const QString& z) override
    {
        // Always reports success, so typing never stops on the target's account.
        getippt += z;
        return true;
    }
    void Beenden() override { ++beendet; }
    bool AblageSetzen(const QString& text) override
    {
        ablage = text;
        return true;
    }
};

// A throw-away folder with an address book.
struct Ordner {
    // QTemporaryDir deletes the folder and the address book when the Ordner goes out of scope.
    QTemporaryDir dir;
    // Declared after dir on purpose: members are built in declaration order, so dir.path() already
    // exists when datei is set.
    QString datei = dir.path() + QStringLiteral("/adrbuch.txt");
    void schreiben(const QByteArray& b) const { dateiSchreiben(datei, b); }
    QByteArray lesen() const
    {
        QFile f(datei);
        // "<fehlt>" keeps a missing file apart from an empty one, which compares equal to
        // QByteArray().
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
    }
};

const QString A = QStringLiteral("anna@beispiel.de");
const QString B = QStringLiteral("bert@beispiel.de");

}  // namespace

class TestAdrbuch : public QObject {
    Q_OBJECT

private slots:
    // Set once before every test: all message and input dialogs checked below expect "adrbuch" as
    // their title.
    void initTestCase() { programmTitelSetzen("adrbuch"); }

    // ---- entries ----

    void adresse_data()
    {
        QTest::addColumn<QString>("eintrag");
        QTest::addColumn<QString>("adresse");
        // The address is the word holding "@", wherever it stands among the other words.
        QTest::newRow("N1 N2 A") << "Anna Alt " + A << A;
        QTest::newRow("A N1 N2") << A + " Anna Alt" << A;
        QTest::newRow("A allein") << A << A;
        QTest::newRow("mitten zwischen Wörtern") << "Anna " + A + " Büro Köln" << A;
        QTest::newRow("N1 W") << "Verein www.verein.de" << "www.verein.de";
        QTest::newRow("http groß") << "Heimseite HTTP://Beispiel.de/x" << "HTTP://Beispiel.de/x";
        QTest::newRow("ftp") << "Archiv ftp.beispiel.de Server" << "ftp.beispiel.de";
        // With no mark at all the whole entry comes back unchanged.
        QTest::newRow("Platzhalter ganz") << KeineEintraege << KeineEintraege;
        QTest::newRow("ohne Marke ganz") << "Anna Alt" << "Anna Alt";
        QTest::newRow("Sonderzeichen") << "Max max.muster+test@beispiel.de" << "max.muster+test@beispiel.de";
    }
    void adresse()
    {
        QFETCH(QString, eintrag);
        QFETCH(QString, adresse);
        // AdresseHerausschneiden takes only the entry text and returns a QString, no position.
        QCOMPARE(AdresseHerausschneiden(eintrag), adresse);
    }

    void linkMarke()
    {
        int m = 0;
        // Positions are one-based: "ftp." starts at index 7, so m becomes 8 even though "http"
        // would have given 1.
        LinkMarke(m, "http://ftp.x.de");  // ftp. is looked for first, wherever it stands
        QCOMPARE(m, 8);
        m = 3;
        LinkMarke(m, "www.x.de");
        QCOMPARE(m, 3);
        QCOMPARE(Adressmarke("x WWW.y.de"), 3);
        // 0 stands for no mark in the entry.
        QCOMPARE(Adressmarke("Anna Alt"), 0);
    }

    void umdrehen_data()
    {
        QTest::addColumn<QStringList>("vorher");
        QTest::addColumn<QStringList>("nachher");
        // The first entry decides the direction: it starts with the address, so addresses go to
        // the end; an entry already in that order stays.
        QTest::newRow("A N1 N2 und M1 M2 B") << QStringList{A + " N1 N2", "M1 M2 " + B}
                                             << QStringList{"N1 N2 " + A, "M1 M2 " + B};
        QTest::newRow("zurück") << QStringList{"N1 N2 " + A, "M1 M2 " + B} << QStringList{A + " N1 N2", B + " M1 M2"};
        // Link-mark words count as addresses when reversing.
        QTest::newRow("W N1") << QStringList{"www.verein.de N1"} << QStringList{"N1 www.verein.de"};
        // Placeholder, blank lines and entries without an address are dropped; outer spaces are
        // trimmed before reversing.
        QTest::newRow("Platzhalter und Leerzeilen fallen weg")
            << QStringList{KeineEintraege, "", "   ", "  " + A + " N1  ", "nur Namen"}
            << QStringList{"N1 " + A};
        // inner spaces stay where they were: behind the first word they move to the front
        QTest::newRow("doppelte Leerzeichen") << QStringList{A + "  N1"} << QStringList{" N1 " + A};
        // When nothing survives the filtering the result is an empty list, not the placeholder.
        QTest::newRow("nur Platzhalter: leer") << QStringList{KeineEintraege, ""} << QStringList{};
        // A lone address gives the direction "address last"; the second entry already ends with
        // its address and stays.
        QTest::newRow("ein Wort: Richtung Adresse zuletzt, bleibt") << QStringList{A, "N1 " + B}
                                                                    << QStringList{A, "N1 " + B};
        // "N1 A" starts with a name, so every entry is turned to address-first; B alone and "B M1
        // M2" already fit.
        QTest::newRow("Name zuerst entscheidet") << QStringList{"N1 " + A, B, B + " M1 M2"}
                                                 << QStringList{A + " N1", B, B + " M1 M2"};
    }
    void umdrehen()
    {
        QFETCH(QStringList, vorher);
        QFETCH(QStringList, nachher);
        QCOMPARE(SortierungUmdrehen(vorher), nachher);
    }

    // ---- processes ----

    void prozesse()
    {
        // Stands in for /proc: ProzesseLesen takes the root folder as argument.
        QTemporaryDir proc;
        // Writes pid/stat in the kernel's layout "pid (comm) state ...", where start lands in
        // field 22, the start time.
        auto prozess = [&](qint64 pid, const QByteArray& name, quint64 start) {
            QDir(proc.path()).mkdir(QString::number(pid));
            QFile f(proc.path() + "/" + QString::number(pid) + "/stat");
            QVERIFY(f.open(QIODevice::WriteOnly));
            QByteArray felder = "S 1 1 1 0 -1 4194560 100 0 0 0 0 0 0 0 20 0 1 0 " + QByteArray::number(start) +
                                " 1000 10 18446744073709551615 1 1 0 0 0 0 0 0 0 0 0 0 17 0 0 0 0 0 0";
            f.write(QByteArray::number(pid) + " (" + name + ") " + felder + "\n");
        };
        prozess(40000, "brivolta", 500);
        // The name must end at the last ") ", not the first, to come out whole.
        prozess(7, "a) b (c", 100);  // a name holding ") "
        prozess(300, "adrbuch", 900);
        // 299 starts at the same tick as adrbuch's 300, to check how equal start times are
        // ordered.
        prozess(299, "gleichzeitig", 900);
        prozess(12, "spät", 1000);
        // A non-numeric entry like "self" must be skipped: the listing holds exactly the five
        // pids.
        QDir(proc.path()).mkdir("self");
        const QList<Prozess> liste = ProzesseLesen(proc.path());
        QStringList namen;
        // ProzesseAuflisten appends name then pid per process, sorted by start time: 100, 500, 900
        // (299 before 300), 1000.
        ProzesseAuflisten(namen, liste);
        QCOMPARE(namen, QStringList({"a) b (c", "7", "brivolta", "40000", "gleichzeitig", "299", "adrbuch", "300",
                                     "spät", "12"}));

        // the most recent before adrbuch that owns a window; later ones never
        QCOMPARE(ZielWaehlen(liste, 300, {40000, 12, 7}), qint64(40000));
        // 299 shares start 900 with adrbuch but sorts before it, so it counts as earlier and beats
        // 40000, which started at 500.
        QCOMPARE(ZielWaehlen(liste, 300, {40000, 299}), qint64(299));
        // 12 started after adrbuch and 300 is adrbuch itself, so no candidate remains and 0 means
        // no target.
        QCOMPARE(ZielWaehlen(liste, 300, {12, 300}), qint64(0));
        // An empty process list also gives 0.
        QCOMPARE(ZielWaehlen({}, 300, {12}), qint64(0));
    }

    void prozesseDesSystems()
    {
        // Without an argument the real system table is read.
        const QList<Prozess> liste = ProzesseLesen();
        // At least this test process and its parent must appear.
        QVERIFY(liste.size() >= 2);
        QCOMPARE(liste.last().pid > 0, true);
        bool selbst = false;
        for (const Prozess& p : liste)
            selbst = selbst || p.pid == QCoreApplication::applicationPid();
        // The running test itself must be in the list, so the parser copes with real stat lines.
        QVERIFY(selbst);
    }

    // ---- the main window ----

    void startOhneDatei()
    {
        Ordner o;
        SkriptPlattform sp;
        TestZiel ziel;
        ziel.fenster = {1};
        Form1 f(o.datei, ziel);
        f.Laden();
        // Laden creates the missing file holding just the placeholder with a CR LF line end.
        QCOMPARE(o.lesen(), crlf({KeineEintraege}));
        QCOMPARE(listenTexte(f.List1), QStringList{KeineEintraege});
        QCOMPARE(f.List1->currentRow(), 0);
        // The title keeps a trailing space after "Adrbuch".
        QCOMPARE(f.windowTitle(), QString("Adrbuch "));
        QVERIFY(f.windowState() & Qt::WindowMaximized);
        QVERIFY(!(f.windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint)));
        // The hand-over timer is configured at 10 ms but only started by OK.
        QCOMPARE(f.Timer1->interval(), 10);
        QVERIFY(!f.Timer1->isActive());
        QVERIFY(f.List2->isHidden());
        // The hidden List2 holds name/pid pairs, hence an even count of at least 4 (two
        // processes).
        QVERIFY(f.List2->count() >= 4);
        QCOMPARE(f.List2->count() % 2, 0);
        QVERIFY(listenTexte(f.List2).contains(QString::number(QCoreApplication::applicationPid())));
        // Starting must not open any message or input dialog.
        QVERIFY(sp.aufrufe().isEmpty());
        QStringList knoepfe;
        // Walks the focus chain once round from List1 to collect the buttons in tab order.
        for (QWidget* x = f.List1->nextInFocusChain(); x != f.List1; x = x->nextInFocusChain())
            if (auto* k = qobject_cast<QPushButton*>(x))
                knoepfe << k->text();
        QCOMPARE(knoepfe, QStringList({"&OK", "&Abbruch", "&Bearbeiten", "&Finde", "&Weitersuche",
                                       "&Sortierung umdrehen"}));
    }

    void startMitDatei()
    {
        Ordner o;
        // Leading and trailing spaces, blank lines, and a lone byte before "rger" that is not
        // valid UTF-8; the expected list shows it read as Ä.
        o.schreiben("  zora@x.de Zora  \r\n\r\n   \r\nBert " + B.toUtf8() + "\r\n\xc4rger @x.de\r\n");
        SkriptPlattform sp;
        TestZiel ziel;
        Form1 f(o.datei, ziel);
        f.Laden();
        // Entries are trimmed, blank lines dropped and the list sorted so that Ä comes before B
        // and lowercase "zora" after "Bert".
        QCOMPARE(listenTexte(f.List1), QStringList({"Ärger @x.de", "Bert " + B, "zora@x.de Zora"}));
        QCOMPARE(f.List1->currentRow(), 0);
        QCOMPARE(f.ZielProzess, qint64(0));  // no process owns a window here
    }

    void leereDateiZeigtPlatzhalter()
    {
        Ordner o;
        // Only blank lines: the list shows the placeholder, yet Laden does not rewrite the file.
        o.schreiben("\r\n  \r\n");
        TestZiel ziel;
        Form1 f(o.datei, ziel);
        f.Laden();
        QCOMPARE(listenTexte(f.List1), QStringList{KeineEintraege});
        QCOMPARE(o.lesen(), QByteArray("\r\n  \r\n"));  // the file keeps what it held
    }

    void finde()
    {
        Ordner o;
        o.schreiben(crlf({"a1@x.de Meier", "a2@x.de Schulz", "a3@x.de MEIER", "a4@x.de Huber", "a5@x.de Meierhof",
                          "a6@x.de Otto"}));
        SkriptPlattform sp;
        TestZiel ziel;
        Form1 f(o.datei, ziel);
        f.Laden();
        f.show();

        // a new search starts with the selected entry itself
        sp.eingaben << QString("Meier");
        // Ctrl+F opens one input dialog with the prompt "Suchwort", the program title and an empty
        // default.
        QTest::keyClick(f.List1, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(sp.aufrufe().size(), 1);
        QCOMPARE(sp.aufrufe()[0].text, QString("Suchwort"));
        QCOMPARE(sp.aufrufe()[0].titel, QString("adrbuch"));
        QCOMPARE(sp.aufrufe()[0].argumente, QStringList{QString()});
        QCOMPARE(f.List1->currentRow(), 0);
        // Stored lowercased, which lets row 2 "MEIER" match below.
        QCOMPARE(f.LetztesSuchwort, QString("meier"));

        // F3 continues behind it, without asking
        QTest::keyClick(f.List1, Qt::Key_F3);
        // F3 starts behind the selection: from 0 it finds MEIER at 2, then the button finds
        // "Meierhof" at 4, a substring match.
        QCOMPARE(f.List1->currentRow(), 2);
        f.CmdWeiter->click();
        QCOMPARE(f.List1->currentRow(), 4);
        QCOMPARE(sp.von("Eingabe").size(), 1);

        // a continued search that fails on the last but one entry selects the last one
        QTest::keyClick(f.List1, Qt::Key_F3);
        // Nothing after row 4 matches, so the last row 5 is selected and one message is shown.
        QCOMPARE(f.List1->currentRow(), 5);
        QCOMPARE(sp.meldungen(), QStringList{"Suchwort nicht gefunden!"});
        QCOMPARE(sp.von("Meldung")[0].titel, QString("adrbuch"));
        // and on the last entry it stays there
        QTest::keyClick(f.List1, Qt::Key_F3);
        QCOMPARE(f.List1->currentRow(), 5);
        // Shift+F3 does nothing
        sp.leeren();
        QTest::keyClick(f.List1, Qt::Key_F3, Qt::ShiftModifier);
        QVERIFY(sp.aufrufe().isEmpty());

        // a new search offers the last search text; not found: the selection stays
        f.List1->setCurrentRow(1);
        sp.eingaben << QString("Xaver");
        f.CmdSuchen->click();
        // The second search offers the stored "meier" as default text.
        QCOMPARE(sp.aufrufe()[0].argumente, QStringList{"meier"});
        QCOMPARE(f.List1->currentRow(), 1);
        QCOMPARE(sp.meldungen(), QStringList{"Suchwort nicht gefunden!"});
        // A failed new search keeps the previous search word.
        QCOMPARE(f.LetztesSuchwort, QString("meier"));

        // cancelled: found "" at the start, which stays selected; the last search text is gone
        sp.leeren();
        f.List1->setCurrentRow(3);
        // No queued input, so the dialog answers an empty string, which matches at once without a
        // message.
        f.CmdSuchen->click();
        QCOMPARE(f.List1->currentRow(), 3);
        QVERIFY(sp.meldungen().isEmpty());
        QCOMPARE(f.LetztesSuchwort, QString());
        // "&Weitersuche" without a search text asks
        f.CmdWeiter->click();
        // With an empty search word, continuing opens a second input dialog instead of searching.
        QCOMPARE(sp.von("Eingabe").size(), 2);
    }

    void sortierungUmdrehen()
    {
        Ordner o;
        // Address-first entry first, so reversing moves addresses to the end; placeholder and
        // blank line vanish.
        o.schreiben(crlf({A + " Anna Alt", KeineEintraege, "", "Bert Braun " + B}));
        SkriptPlattform sp;
        TestZiel ziel;
        Form1 f(o.datei, ziel);
        f.Laden();
        f.List1->setCurrentRow(2);
        // Runs while the message is up, proving the file is already rewritten by then.
        sp.beiDialog = [&](const Aufruf&) { QCOMPARE(o.lesen(), crlf({"Anna Alt " + A, "Bert Braun " + B})); };
        f.CmdSortierung->click();
        QCOMPARE(sp.meldungen(), QStringList{"Die Sortierung wurde herumgedreht!"});
        QCOMPARE(listenTexte(f.List1), QStringList({"Anna Alt " + A, "Bert Braun " + B}));
        // After reversing, the reloaded list selects row 0 again, not the former row 2.
        QCOMPARE(f.List1->currentRow(), 0);
        // Only the address book remains in the folder: no temporary or backup file is left behind.
        QVERIFY(QDir(o.dir.path()).entryList(QDir::Files | QDir::Hidden) == QStringList{"adrbuch.txt"});

        // a file of only the placeholder becomes empty; the list shows the placeholder
        sp.beiDialog = nullptr;
        o.schreiben(crlf({KeineEintraege}));
        sp.leeren();
        f.CmdSortierung->click();
        QCOMPARE(sp.meldungen(), QStringList{"Die Sortierung wurde herumgedreht!"});
        // A file of only the placeholder is written back empty, while the list still shows the
        // placeholder.
        QCOMPARE(o.lesen(), QByteArray());
        QCOMPARE(listenTexte(f.List1), QStringList{KeineEintraege});
    }

    // ---- the hand-over ----

    void okTipptAdresse_data()
    {
        QTest::addColumn<QString>("eintrag");
        QTest::addColumn<QString>("getippt");
        QTest::newRow("N1 N2 A") << "Anna Alt " + A << A;
        QTest::newRow("A N1 N2") << A + " Anna Alt" << A;
        // Umlauts, braces, caret, percent and tilde are handed over unchanged.
        QTest::newRow("Umlaute und Zeichen") << "Jörg jörg+{x}(y)^%~@bä.de" << "jörg+{x}(y)^%~@bä.de";
        // The placeholder is typed as a whole, since no address can be cut out of it.
        QTest::newRow("Platzhalter ganz") << KeineEintraege << KeineEintraege;
    }
    void okTipptAdresse()
    {
        QFETCH(QString, eintrag);
        QFETCH(QString, getippt);
        Ordner o;
        // For the placeholder row no file is written, so Laden creates it.
        if (eintrag != KeineEintraege)
            o.schreiben(crlf({eintrag}));
        SkriptPlattform sp;
        TestZiel ziel;
        ziel.fenster = {1, getppid()};  // the parent started last of them, before this process
        Form1 f(o.datei, ziel);
        f.Laden();
        // Laden picks the target from the window owners handed in by the test target.
        QCOMPARE(f.ZielProzess, qint64(getppid()));
        QSignalSpy fertig(&f, &QDialog::finished);
        f.show();
        // Return acts as OK and starts the timer-driven hand-over instead of typing at once.
        QTest::keyClick(f.List1, Qt::Key_Return);
        QVERIFY(f.Timer1->isActive());
        QCOMPARE(ziel.vorbereitet, QStringList{getippt});
        // The ticks run on the event loop, so the test must wait until the dialog finishes.
        QTRY_COMPARE(fertig.size(), 1);
        QCOMPARE(ziel.getippt, getippt);
        // The timer runs at 20 ms during the hand-over, not the 10 ms it was set up with.
        QCOMPARE(f.Timer1->interval(), 20);
        QCOMPARE(ziel.aktiviert.size(), getippt.size() + 1);  // each tick, the end mark's too
        QCOMPARE(ziel.aktiviert.first(), qint64(getppid()));
        QVERIFY(ziel.beendet >= 1);
        QVERIFY(sp.aufrufe().isEmpty());
    }

    void zielFehlt_data()
    {
        QTest::addColumn<bool>("mitProzess");
        QTest::newRow("Ziel geschlossen") << true;
        QTest::newRow("kein Programm mit Fenster") << false;
    }
    void zielFehlt()
    {
        QFETCH(bool, mitProzess);
        Ordner o;
        o.schreiben(crlf({"Anna Alt " + A}));
        SkriptPlattform sp;
        TestZiel ziel;
        // Either way no activation can succeed: with a window owner it is "closed", without one
        // there is no target.
        if (mitProzess)
            ziel.fenster = {1};
        ziel.aktivierbar = false;
        Form1 f(o.datei, ziel);
        f.Laden();
        QSignalSpy fertig(&f, &QDialog::finished);
        f.show();
        f.cmdOkay->click();
        QTRY_COMPARE(fertig.size(), 1);
        QVERIFY(ziel.getippt.isEmpty());
        QVERIFY(!f.Timer1->isActive());
        // The message text contains a CR LF inside it.
        QCOMPARE(sp.meldungen(), QStringList{"Es wurde kein Programm gefunden, an das die \r\n"
                                             "gewählte Adresse gesendet werden kann!"});
        QCOMPARE(sp.von("Meldung")[0].titel, QString("adrbuch"));
    }

    void strgC()
    {
        Ordner o;
        o.schreiben(crlf({"Anna Alt " + A}));
        SkriptPlattform sp;
        TestZiel ziel;
        ziel.fenster = {1};
        Form1 f(o.datei, ziel);
        f.Laden();
        QSignalSpy fertig(&f, &QDialog::finished);
        f.show();
        QTest::keyClick(f.List1, Qt::Key_C, Qt::ControlModifier);
        // Ctrl+C puts only the address on the clipboard and closes the dialog at once, without
        // waiting for the event loop.
        QCOMPARE(ziel.ablage, A);
        QCOMPARE(fertig.size(), 1);
        QVERIFY(ziel.getippt.isEmpty());
        // Nothing is activated or typed on the clipboard path.
        QVERIFY(ziel.aktiviert.isEmpty());
    }

    void escapeBeendet()
    {
        Ordner o;
        TestZiel ziel;
        Form1 f(o.datei, ziel);
        f.Laden();
        QSignalSpy fertig(&f, &QDialog::finished);
        f.show();
        QTest::keyClick(f.List1, Qt::Key_Escape);
        // Escape ends the dialog without touching any target.
        QCOMPARE(fertig.size(), 1);
        QVERIFY(ziel.aktiviert.isEmpty());
    }

    void ohneAnzeige()
    {
        // without any X11 display nothing can be activated or typed: the caller's message follows
        const QByteArray vorher = qgetenv("DISPLAY");
        qunsetenv("DISPLAY");
        {
            // Scoped so the target is destroyed before DISPLAY is restored.
            auto ziel = X11ZielfensterErzeugen();
            QVERIFY(ziel->FensterProzesse().isEmpty());
            ziel->Vorbereiten("jörg@bä.de");
            QVERIFY(!ziel->Aktivieren(QCoreApplication::applicationPid()));
            QVERIFY(!ziel->Tippen("j"));
            ziel->Beenden();
        }
        // isNull tells an unset variable from an empty one: only a value that existed is put back.
        if (!vorher.isNull())
            qputenv("DISPLAY", vorher);
    }

    // ---- the edit window ----

    void bearbeiten()
    {
        Ordner o;
        o.schreiben(crlf({"zora@x.de Zora", "Bert " + B, "Älter ä@x.de"}));
        SkriptPlattform sp;
        TestZiel ziel;
        Form1 f(o.datei, ziel);
        f.Laden();
        f.List1->setCurrentRow(1);  // "Bert ..."
        int gezeigt = 0;
        // The hook receives the edit window instead of it being run normally, so the test can
        // inspect and drive it; the cast assumes it is a Form2.
        f.fensterZeigen = [&](QDialog& d) {
            auto& f2 = static_cast<Form2&>(d);
            ++gezeigt;
            QCOMPARE(f2.windowTitle(), QString("Bearbeitenfenster"));
            QVERIFY(f2.windowState() & Qt::WindowMaximized);
            // The editor shows the file in its own order, not sorted, with LF line ends.
            QCOMPARE(f2.txt->toPlainText(), "zora@x.de Zora\nBert " + B + "\nÄlter ä@x.de\n");
            QCOMPARE(f2.Einfuegestelle, 16);
            QCOMPARE(f2.txt->textCursor().position(), 15);  // just before the entry
            f2.show();
            // First call cancels, second edits and saves.
            if (gezeigt == 1) {
                QTest::keyClick(f2.txt, Qt::Key_Escape);  // cancelled: nothing written
            } else {
                QTest::keyClick(f2.txt, Qt::Key_X);
                // A key event carrying only text, for a character without its own Qt key.
                QTest::sendKeyEvent(QTest::Click, f2.txt, Qt::Key_unknown, QString("ß"), Qt::NoModifier);
                // Return splits the line, so "xß" becomes a line of its own before "Bert".
                QTest::keyClick(f2.txt, Qt::Key_Return);
                f2.CmdOkay->click();
            }
            QVERIFY(!f2.isVisible());
        };
        f.CmdBearbeiten->click();
        // After the cancel the file is byte for byte unchanged.
        QCOMPARE(o.lesen(), crlf({"zora@x.de Zora", "Bert " + B, "Älter ä@x.de"}));
        f.List1->setCurrentRow(1);
        f.CmdBearbeiten->click();
        QCOMPARE(gezeigt, 2);
        // saved with CR LF line ends and one more CR LF at the end
        QCOMPARE(o.lesen(), crlf({"zora@x.de Zora", "xß", "Bert " + B, "Älter ä@x.de", ""}));
        // After saving the list is reloaded, sorted, and row 0 selected.
        QCOMPARE(listenTexte(f.List1), QStringList({"Älter ä@x.de", "Bert " + B, "xß", "zora@x.de Zora"}));
        QCOMPARE(f.List1->currentRow(), 0);
        QVERIFY(sp.aufrufe().isEmpty());
    }

    void bearbeitenPlatzhalter()
    {
        Ordner o;
        o.schreiben("\r\n");
        TestZiel ziel;
        Form1 f(o.datei, ziel);
        f.Laden();
        // The placeholder is not in the file text, so both the insertion point and the caret fall
        // back to 0.
        Form2 f2(o.datei, f.List1->currentItem()->text());
        QCOMPARE(f2.Einfuegestelle, 0);
        QCOMPARE(f2.txt->textCursor().position(), 0);
    }

    void grenze65000()
    {
        Ordner o;
        // Each line is 3 × 19 + 2 = 59 characters, so the loop stops at 1187 lines, 70033
        // characters.
        const QString zeile = QString("a@b.de Name Nummer ").repeated(3) + "\r\n";
        QString gross;
        while (gross.size() < 70000)
            gross += zeile;
        o.schreiben(gross.toUtf8());
        SkriptPlattform sp;
        const QString meldung = "Die Datei " + o.datei +
                                " ist größer als 65 KB.\r\nBitte schaffen Sie durch Löschen alter Anschriften wieder Platz.";

        // opening a file that is too long cuts the text at once; the file changes only on saving
        Form2 lang(o.datei, "a@b.de");
        // The message comes from the constructor, before the window is shown.
        QCOMPARE(sp.meldungen(), QStringList{meldung});
        QCOMPARE(sp.von("Meldung")[0].titel, QString("adrbuch"));
        QCOMPARE(lang.txt->toPlainText().size(), 65000);
        // Cutting happens in the editor only; the oversized file is untouched.
        QCOMPARE(o.lesen(), gross.toUtf8());
        lang.show();
        QTest::keyClick(lang.txt, Qt::Key_Escape);
        // Escape does not save, so the long file survives.
        QCOMPARE(o.lesen(), gross.toUtf8());

        // typing beyond the limit cuts back to 65000, the caret to the start, one message
        sp.leeren();
        // 64999 characters stay under the limit, so opening shows no message.
        o.schreiben(QString(64999, QChar('x')).toUtf8());
        Form2 f2(o.datei, "nichts");
        QVERIFY(sp.aufrufe().isEmpty());
        f2.show();
        QTextCursor c = f2.txt->textCursor();
        c.movePosition(QTextCursor::End);
        f2.txt->setTextCursor(c);
        // The "y" reaches exactly 65000, which is still allowed and silent.
        QTest::keyClick(f2.txt, Qt::Key_Y);
        QCOMPARE(f2.txt->toPlainText().size(), 65000);
        QVERIFY(sp.aufrufe().isEmpty());
        // One more character exceeds the limit: the "ü" is removed, the caret goes to 0 and one
        // message appears.
        QTest::sendKeyEvent(QTest::Click, f2.txt, Qt::Key_unknown, QString("ü"), Qt::NoModifier);
        QCOMPARE(f2.txt->toPlainText(), QString(64999, QChar('x')) + "y");
        QCOMPARE(f2.txt->textCursor().position(), 0);
        QCOMPARE(sp.meldungen(), QStringList{meldung});
        f2.CmdOkay->click();
        // Saving appends CR LF to the last line.
        QCOMPARE(o.lesen(), (QString(64999, QChar('x')) + "y\r\n").toUtf8());
    }

    void speichernFehlschlag()
    {
        Ordner o;
        o.schreiben(crlf({"a@b.de Anna"}));
        SkriptPlattform sp;
        Form2 f2(o.datei, "a@b.de");
        // The folder is created first, then put in the file's place by rename.
        QDir(o.dir.path()).mkdir("adrbuch.txt.sperre");
        // the address book replaced by a folder of the same name: it cannot be written
        QFile::remove(o.datei);
        QDir(o.dir.path()).rename("adrbuch.txt.sperre", "adrbuch.txt");
        f2.show();
        f2.CmdOkay->click();
        // A failed save keeps the window open.
        QVERIFY(f2.isVisible());  // the text is not lost
        QCOMPARE(sp.meldungen(), QStringList{"Die Datei „" + o.datei + "“ konnte nicht gespeichert werden. "
                                             "An dieser Stelle liegt ein Ordner.\nIhr Text steht weiterhin im Fenster."});
    }

    // A full disk, or one that fills while the file is written: the address book of 200 lines
    // stays byte for byte, the message names the file and the reason, the text stays in the
    // window. The folder lies on a small tmpfs (testdatentraeger.h).
    void vollerDatentraeger_data()
    {
        QTest::addColumn<qint64>("frei");
        QTest::addColumn<int>("neueZeilen");
        // 0 bytes free means the disk is full before saving; 8192 free with 1000 new lines runs
        // out partway through writing.
        QTest::newRow("voll") << qint64(0) << 1;
        QTest::newRow("mitten im Schreiben") << qint64(8192) << 1000;
    }
    void vollerDatentraeger()
    {
        QFETCH(qint64, frei);
        QFETCH(int, neueZeilen);
        Ordner o;
        QStringList zeilen;
        for (int i = 0; i < 200; ++i)
            zeilen << QStringLiteral("person%1@beispiel.de Person %1").arg(i);
        o.schreiben(crlf(zeilen));
        const QByteArray alt = o.lesen();
        // 256 KiB leaves room for the 200-line book but not for filling it much further.
        KleinerDatentraeger platte(o.dir.path(), 256 * 1024);
        // When the small disk cannot be set up, fehler explains why.
        QVERIFY2(platte.bereit(), platte.fehler());
        SkriptPlattform sp;
        Form2 f2(o.datei, A);
        f2.show();
        for (int i = 0; i < neueZeilen; ++i)
            f2.txt->appendPlainText(QStringLiteral("neu%1@beispiel.de Neue Person %1").arg(i));
        const QString text = f2.txt->toPlainText();
        // Fill the disk completely, then free just frei bytes again.
        QVERIFY(platte.fuellen() && platte.freigeben(frei));
        f2.CmdOkay->click();
        QVERIFY(f2.isVisible());
        QCOMPARE(f2.txt->toPlainText(), text);
        // The ENOSPC text plus the note that the text stays in the window.
        QCOMPARE(sp.meldungen(), QStringList{SchreibfehlerText(o.datei, ENOSPC) + "\nIhr Text steht weiterhin im Fenster."});
        // The old book is still byte for byte intact after the failed write.
        QCOMPARE(o.lesen(), alt);
        // No partial or temporary file is left next to the address book.
        QCOMPARE(platte.namen(), QStringList{"adrbuch.txt"});
    }
};

// Creates the application object the widgets need and runs every private slot in declaration
// order.
QTEST_MAIN(TestAdrbuch)
#include "test_adrbuch.moc"

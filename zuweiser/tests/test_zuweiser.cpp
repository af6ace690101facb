// zuweiser: the registration as handler of mailto links, checked with the real xdg-utils.
// Every XDG folder, HOME and the runtime folder point into a temporary folder, so the
// system's own registration is never read or touched.
#include "form1.h"
#include "registrierung.h"
#include "skriptplattform.h"
#include "testhilfen.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

// Checks that zuweiser registers brivolta as the mailto handler, from the pure helpers that build
// desktop entries and edit mimeapps.list up to a full run of Form1. initTestCase strips session
// variables once, and init builds a fresh temporary tree for every test and points the environment
// at it. Table tests feed fixed inputs to XdgOrteBestimmen, DesktopEintrag, ExecZerlegen,
// SchluesselWert and MailtoEintragen. The other tests construct Form1 while a SkriptPlattform
// collects its messages and calls, then inspect the written files, ask xdg-mime or gio, and read
// back through the Reg routines. environ lets initTestCase walk every variable of the process.
extern char** environ;

namespace {

// The exact texts the registration reports; tests compare them with SkriptPlattform::meldungen().
const QString Erfolg = QStringLiteral("Brivolta wurde als Standardmailprogramm registriert!");
const QString KeinSchluessel = QStringLiteral("Fehler beim Erstellen des Schlüssels!");
const QString NichtMoeglich = QStringLiteral("Registrierung als Standardmailprogramm war nicht möglich!");

// A program file that the desktop accepts as installed.
void programmAnlegen(const QString& pfad)
{
    dateiSchreiben(pfad, "#!/bin/sh\nexit 0\n");
    // Adds the execute bits to the permissions the file already has, for owner, group and others
    // alike.
    QFile::setPermissions(pfad, QFile::permissions(pfad) | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                    QFileDevice::ExeOther);
}

// Access rights do not bind root, and the tests run as root on the build machines: a part that
// needs them runs in a child process as the user "nobody", which owns the test's folder for that
// time and has given up every privilege before the part starts. Answers whether the part held.
bool OhneRechteAusfuehren(const QString& ordner, const std::function<bool()>& teil)
{
    const passwd* pw = getpwnam("nobody");
    // Falls back to 65534 when the password database has no "nobody" entry.
    const uid_t uid = pw ? pw->pw_uid : 65534;
    const gid_t gid = pw ? pw->pw_gid : 65534;
    const QByteArray wurzel = QFile::encodeName(ordner);
    // lchown changes a symbolic link itself, not its target. Any failure here returns false before
    // a child is started, and the new owner is kept afterwards.
    if (lchown(wurzel.constData(), uid, gid) != 0)
        return false;
    // Walks every entry below the folder, hidden ones included, so that nobody can write wherever
    // the part needs to.
    for (QDirIterator it(ordner, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        if (lchown(QFile::encodeName(it.next()).constData(), uid, gid) != 0)
            return false;
    // Empties the stdio buffers before fork, so that text buffered earlier is not written once by
    // each process.
    std::fflush(nullptr);
    const pid_t kind = fork();
    if (kind < 0)
        return false;
    if (kind == 0) {
        // The order matters: groups and gid must be changed while still root, because after
        // setresuid to nobody they can no longer be changed. The failed setresuid(0, 0, 0) and the
        // geteuid check prove that root cannot be regained.
        const bool ohneRechte = setgroups(0, nullptr) == 0 && setresgid(gid, gid, gid) == 0 &&
                                setresuid(uid, uid, uid) == 0 && setresuid(0, 0, 0) != 0 && geteuid() == uid;
        // The part runs only after the privileges are gone; otherwise the child reports failure
        // without running it.
        const bool gehalten = ohneRechte && teil();
        std::fflush(nullptr);
        // _exit does not flush stdio, hence the fflush above. It also skips static destructors and
        // atexit handlers, so the child does not tear down objects it copied from the test
        // process.
        _exit(gehalten ? 0 : 1);
    }
    int status = 0;
    // Waits again when a signal interrupts waitpid.
    while (waitpid(kind, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal, or one that exits with a nonzero status, counts as a failed
    // part.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

// Test class for zuweiser. init gives each test slot its own temporary tree, and the fields below
// hold the paths derived from it.
class TestZuweiser : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> tmp;
    QString wurzel;       // the temporary folder of this test
    QString daten;        // first folder of XDG_DATA_DIRS
    QString konfig;       // first folder of XDG_CONFIG_DIRS
    QString installiert;  // the installation folder, with a "brivolta" in it

    // The entry and the list belong in the first data and first config folder. These are the
    // places the registration is expected to write.
    QString eintragPfad() const { return daten + "/applications/brivolta.desktop"; }
    QString listePfad() const { return konfig + "/mimeapps.list"; }

    // The environment of this test, and nothing of the real session.
    QProcessEnvironment umgebung() const
    {
        // Starts from an empty environment and copies only the listed names from this process, so
        // the child tools see the test's folders.
        QProcessEnvironment u;
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                                 "XDG_RUNTIME_DIR", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS", "XDG_CURRENT_DESKTOP",
                                 "GIO_USE_VFS"})
            u.insert(QString::fromLatin1(name), qEnvironmentVariable(name));
        // Uses a default PATH when this process has none.
        u.insert("PATH", qEnvironmentVariable("PATH", "/usr/bin:/bin"));
        // A fixed locale keeps the tools' output independent of the session language.
        u.insert("LANG", "C");
        return u;
    }

    QString abfragen(const QString& programm, const QStringList& argumente)
    {
        const QString pfad = QStandardPaths::findExecutable(programm);
        // Returns a marker instead of output, so that a comparison with a real value fails
        // visibly; ordnerMitLeerzeichen checks for "<gio fehlt>" to skip.
        if (pfad.isEmpty())
            return QStringLiteral("<%1 fehlt>").arg(programm);
        QProcess p;
        p.setProcessEnvironment(umgebung());
        p.start(pfad, argumente);
        // Gives up after 30 seconds.
        if (!p.waitForFinished(30000))
            return QStringLiteral("<%1 hängt>").arg(programm);
        // Only standard output is used, trimmed. When there is no default it is empty, which
        // registrierenFrisch expects.
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    // What the real xdg-utils answer for the mailto default.
    QString xdgStandard() { return abfragen("xdg-mime", {"query", "default", "x-scheme-handler/mailto"}); }

    // Runs one registration by constructing Form1 while a SkriptPlattform is active, and returns
    // the messages it reported.
    QStringList registrieren(const QString& exeOrdner)
    {
        SkriptPlattform seam;
        Form1 f(exeOrdner);
        // QVERIFY and QCOMPARE return from the enclosing function on failure. Wrapping them in
        // immediately called void lambdas lets them run in a function that returns a QStringList;
        // a failure is still recorded and the function goes on.
        [&] { QVERIFY(!f.isVisible()); }();
        // Every recorded call must carry the title set in initTestCase.
        for (const Aufruf& a : seam.aufrufe())
            [&] { QCOMPARE(a.titel, QStringLiteral("zuweiser")); }();
        return seam.meldungen();
    }

    // The value the routines read back; empty when there is none.
    QString gelesen(qint32* ergebnis = nullptr)
    {
        // An empty field selects the default value of the mailto key under HKEY_LOCAL_MACHINE;
        // routinen shows that a named field is not found.
        RegGriff root = Reg::HKEY_LOCAL_MACHINE;
        QString key = MailtoSchluessel, field;
        QVariant value;
        const qint32 e = RegValueGet(root, key, field, value);
        if (ergebnis)
            *ergebnis = e;
        // If RegValueGet leaves value invalid, toString gives an empty string.
        return value.toString();
    }

private slots:
    void initTestCase()
    {
        programmTitelSetzen(QStringLiteral("zuweiser"));
        // Nothing of the session that runs the tests may lead to the real folders.
        QList<QByteArray> weg;
        // Collects the names first and removes them in a second loop, because unsetting while
        // walking environ would change the array being walked.
        for (char** e = environ; *e; ++e) {
            // The name is the part before '='.
            const QByteArray v(*e);
            if (v.startsWith("XDG_") || v.startsWith("DBUS_") || v.startsWith("KDE_") || v.startsWith("GNOME_") ||
                v.startsWith("DESKTOP_SESSION"))
                weg << v.left(v.indexOf('='));
        }
        for (const QByteArray& n : weg)
            qunsetenv(n.constData());
    }

    void init()
    {
        // Replacing the pointer deletes the previous QTemporaryDir, and with it that test's
        // folder.
        tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(tmp->isValid());
        wurzel = tmp->path();
        daten = wurzel + "/share";
        konfig = wurzel + "/etc/xdg";
        installiert = wurzel + "/opt/brivolta";
        QDir().mkpath(wurzel + "/home");
        QDir().mkpath(wurzel + "/run");
        // The runtime folder is made accessible to its owner only, as the XDG base directory rules
        // require of XDG_RUNTIME_DIR.
        QFile::setPermissions(wurzel + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("HOME", QFile::encodeName(wurzel + "/home"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(wurzel + "/home/.local/share"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(wurzel + "/home/.config"));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(wurzel + "/home/.cache"));
        qputenv("XDG_STATE_HOME", QFile::encodeName(wurzel + "/home/.local/state"));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(wurzel + "/run"));
        // Two folders each, so tests can check that only the first is written to while later ones
        // are still read, as with spaeter.desktop in routinen.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(daten + ":" + wurzel + "/usr/share"));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(konfig + ":" + wurzel + "/etc/xdg2"));
        // A desktop name that matches no real desktop environment.
        qputenv("XDG_CURRENT_DESKTOP", "X-Test");
        // GIO then uses plain local file access and needs no separate VFS service.
        qputenv("GIO_USE_VFS", "local");
        // Every registration that uses installiert finds a real program file there.
        programmAnlegen(installiert + "/brivolta");
        // Guard: if XdgOrteAusUmgebung did not resolve into the temporary folder, the tests would
        // write into real system folders.
        QVERIFY(XdgOrteAusUmgebung().konfiguration.startsWith(wurzel));
    }

    // Rules shown by the rows: unset variables give /usr/local/share/applications and /etc/xdg;
    // the first absolute entry wins; a trailing slash is dropped; empty and relative entries are
    // skipped; "/" stays "/", so "/" gives "/applications".
    void xdgOrte_data()
    {
        QTest::addColumn<QByteArray>("dataDirs");
        QTest::addColumn<QByteArray>("configDirs");
        QTest::addColumn<QString>("anwendungen");
        QTest::addColumn<QString>("konfiguration");
        QTest::newRow("nicht gesetzt") << QByteArray() << QByteArray() << "/usr/local/share/applications"
                                       << "/etc/xdg";
        QTest::newRow("erster zählt") << QByteArray("/a:/b") << QByteArray("/c:/d") << "/a/applications" << "/c";
        QTest::newRow("Schrägstrich am Ende") << QByteArray("/a/:/b") << QByteArray("/etc/xdg/") << "/a/applications"
                                              << "/etc/xdg";
        QTest::newRow("leere und relative übergangen")
            << QByteArray(":share:/x/share") << QByteArray("::etc:/y") << "/x/share/applications" << "/y";
        QTest::newRow("nur relative") << QByteArray("share") << QByteArray("etc") << "/usr/local/share/applications"
                                      << "/etc/xdg";
        QTest::newRow("Wurzel") << QByteArray("/") << QByteArray("/") << "/applications" << "/";
    }
    void xdgOrte()
    {
        QFETCH(QByteArray, dataDirs);
        QFETCH(QByteArray, configDirs);
        QFETCH(QString, anwendungen);
        QFETCH(QString, konfiguration);
        const XdgOrte o = XdgOrteBestimmen(dataDirs, configDirs);
        QCOMPARE(o.anwendungen, anwendungen);
        QCOMPARE(o.konfiguration, konfiguration);
    }

    // The Exec line says exactly the program, whatever its folder is called, and passes the link.
    void execZeile_data()
    {
        QTest::addColumn<QString>("programm");
        QTest::addColumn<QString>("exec");
        QTest::newRow("schlicht") << "/opt/brivolta/brivolta" << "/opt/brivolta/brivolta";
        QTest::newRow("Umlaute") << "/opt/Größe/brivolta" << "/opt/Größe/brivolta";
        QTest::newRow("Leerzeichen") << "/home/a b/brivolta" << "\"/home/a b/brivolta\"";
        QTest::newRow("Prozent") << "/opt/100%/brivolta" << "/opt/100%%/brivolta";
        QTest::newRow("Zeichen der Shell") << "/opt/a\"$`x/brivolta" << "\"/opt/a\\\\\"\\\\$\\\\`x/brivolta\"";
        QTest::newRow("Rückstrich") << "/opt/a\\b/brivolta" << "\"/opt/a\\\\\\\\b/brivolta\"";
        QTest::newRow("Zeilenumbruch") << "/opt/a\nb/brivolta" << "\"/opt/a\\nb/brivolta\"";
        QTest::newRow("Semikolon und Klammer") << "/opt/x;(y)/brivolta" << "\"/opt/x;(y)/brivolta\"";
    }
    void execZeile()
    {
        QFETCH(QString, programm);
        QFETCH(QString, exec);
        const QByteArray eintrag = DesktopEintrag(programm);
        // The Exec line must end with the %u field code; on failure the whole entry is printed.
        QVERIFY2(eintrag.contains("\nExec=" + exec.toUtf8() + " %u\n"), eintrag.constData());
        // Round trip: parsing the written Exec line must give back exactly the program and "%u".
        const QStringList args = ExecZerlegen(SchluesselWert(eintrag, "Desktop Entry", "Exec"));
        QCOMPARE(args, (QStringList{programm, "%u"}));
    }

    void execZerlegen()
    {
        // Splits on white space, ignoring leading and trailing blanks.
        QCOMPARE(ExecZerlegen("thunderbird %u"), (QStringList{"thunderbird", "%u"}));
        // A quoted argument keeps its space.
        QCOMPARE(ExecZerlegen("  \"/a b/c\" --x  "), (QStringList{"/a b/c", "--x"}));
        // "%%" is reduced to one "%".
        QCOMPARE(ExecZerlegen("/a/50%%"), QStringList{"/a/50%"});
        // An empty line gives an empty list.
        QCOMPARE(ExecZerlegen(""), QStringList{});
        // Spaces around '=' and a trailing CR are dropped, and "\s" becomes a space. Only the
        // named group counts, so the Exec in [Other] is ignored.
        QCOMPARE(SchluesselWert("[Desktop Entry]\nName=X\nExec = /a\\sb \r\n[Other]\nExec=/c\n", "Desktop Entry",
                                "Exec"),
                 QString("/a b"));
        // A missing group gives a null string.
        QCOMPARE(SchluesselWert("[Other]\nExec=/c\n", "Desktop Entry", "Exec"), QString());
    }

    // Only the mailto default changes; the rest of the file stays byte for byte.
    void mimeapps_data()
    {
        // Rules shown by the rows: a missing group is appended after one blank line, and a missing
        // final line end is added first. Inside an existing group, the key goes after the group's
        // last entry, before the blank line that precedes the next group. brivolta.desktop is put
        // first in an existing list, which gets a trailing ';'. Keys in other groups and similar
        // keys stay as they are, and CR LF line ends are kept.
        QTest::addColumn<QByteArray>("alt");
        QTest::addColumn<QByteArray>("neu");
        const QByteArray M = "x-scheme-handler/mailto=brivolta.desktop;";
        QTest::newRow("leer") << QByteArray() << "[Default Applications]\n" + M + "\n";
        QTest::newRow("ohne Gruppe") << QByteArray("[Added Associations]\ntext/plain=a.desktop;\n")
                                     << "[Added Associations]\ntext/plain=a.desktop;\n\n[Default Applications]\n" + M +
                                            "\n";
        QTest::newRow("ohne Zeilenende am Schluss") << QByteArray("# Kommentar") << "# Kommentar\n\n[Default Applications]\n" + M + "\n";
        QTest::newRow("Gruppe ohne mailto")
            << QByteArray("[Default Applications]\ntext/html=web.desktop\n\n[Removed Associations]\nx=y\n")
            << "[Default Applications]\ntext/html=web.desktop\n" + M + "\n\n[Removed Associations]\nx=y\n";
        QTest::newRow("Gruppe am Ende ohne Zeilenende")
            << QByteArray("[Default Applications]\ntext/html=web.desktop")
            << "[Default Applications]\ntext/html=web.desktop\n" + M + "\n";
        QTest::newRow("anderes Programm") << QByteArray(
                                                 "# von Hand\n[Default Applications]\ntext/html=web.desktop\n"
                                                 "x-scheme-handler/mailto=anderes.desktop;zweites.desktop\n"
                                                 "text/plain=edit.desktop;\n[Added Associations]\n"
                                                 "x-scheme-handler/mailto=anderes.desktop;\n")
                                          << QByteArray("# von Hand\n[Default Applications]\ntext/html=web.desktop\n"
                                             "x-scheme-handler/mailto=brivolta.desktop;anderes.desktop;zweites.desktop;\n"
                                             "text/plain=edit.desktop;\n[Added Associations]\n"
                                             "x-scheme-handler/mailto=anderes.desktop;\n");
        QTest::newRow("schon eingetragen, nicht zuerst")
            << QByteArray("[Default Applications]\nx-scheme-handler/mailto = anderes.desktop ; brivolta.desktop\n")
            << QByteArray("[Default Applications]\nx-scheme-handler/mailto=brivolta.desktop;anderes.desktop;\n");
        QTest::newRow("nur in anderer Gruppe")
            << QByteArray("[Added Associations]\nx-scheme-handler/mailto=a.desktop;\n[Default Applications]\n")
            << "[Added Associations]\nx-scheme-handler/mailto=a.desktop;\n[Default Applications]\n" + M + "\n";
        QTest::newRow("ähnlicher Schlüssel bleibt")
            << QByteArray("[Default Applications]\nx-scheme-handler/mailto2=a.desktop;\n")
            << "[Default Applications]\nx-scheme-handler/mailto2=a.desktop;\n" + M + "\n";
        QTest::newRow("CR LF") << QByteArray("[Default Applications]\r\nx-scheme-handler/mailto=a.desktop\r\nb=c\r\n")
                               << QByteArray("[Default Applications]\r\n" + M + "a.desktop;\r\nb=c\r\n");
        QTest::newRow("CR LF neue Gruppe") << QByteArray("[X]\r\na=b\r\n")
                                           << QByteArray("[X]\r\na=b\r\n\r\n[Default Applications]\r\n" + M + "\r\n");
    }
    void mimeapps()
    {
        QFETCH(QByteArray, alt);
        QFETCH(QByteArray, neu);
        // The edited text must match exactly.
        const QByteArray r = MailtoEintragen(alt, "brivolta.desktop");
        QCOMPARE(r, neu);
        // Applying the edit a second time changes nothing.
        QCOMPARE(MailtoEintragen(r, "brivolta.desktop"), r);
        // The written default names brivolta first.
        QCOMPARE(MailtoStandard(r).value(0), QString("brivolta.desktop"));
    }

    // A fresh system: zuweiser creates the folders, the entry and the default, and the desktop
    // starts the installed brivolta for mailto links.
    void registrierenFrisch()
    {
        // Precondition: the fresh tree has no mailto default yet.
        QCOMPARE(xdgStandard(), QString());
        SkriptPlattform seam;
        // The registration runs inside the constructor; the window is never shown.
        Form1 f(installiert);
        QCOMPARE(seam.meldungen(), QStringList{Erfolg});
        QCOMPARE(seam.aufrufe().first().titel, QStringLiteral("zuweiser"));
        QVERIFY(!f.isVisible());
        QCOMPARE(f.windowTitle(), QStringLiteral("Standard Mailprogramm festlegen"));
        // The folder is stored with a trailing '/'.
        QCOMPARE(f.Programmpfad, installiert + "/");

        // Seven root names. Each carries the handle 0x80000000 plus its row, so HKEY_LOCAL_MACHINE
        // in row 2 carries 0x80000002.
        QCOMPARE(f.List1->count(), 7);
        const QStringList namen = {"HKEY_CLASSES_ROOT",     "HKEY_CURRENT_USER",   "HKEY_LOCAL_MACHINE", "HKEY_USERS",
                                   "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA"};
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(f.List1->item(i)->text(), namen[i]);
            QCOMPARE(f.List1->item(i)->data(Qt::UserRole).value<RegGriff>(), RegGriff(0x80000000u + i));
        }
        // Row 1 (HKEY_CURRENT_USER) is selected and the list stays hidden.
        QCOMPARE(f.List1->currentRow(), 1);
        QVERIFY(f.List1->isHidden());

        // The real xdg-mime reads the files the registration wrote.
        QCOMPARE(xdgStandard(), QStringLiteral("brivolta.desktop"));
        const QByteArray eintrag = dateiBytes(eintragPfad());
        QCOMPARE(SchluesselWert(eintrag, "Desktop Entry", "Exec"), installiert + "/brivolta %u");
        QCOMPARE(SchluesselWert(eintrag, "Desktop Entry", "Type"), QStringLiteral("Application"));
        // The entry must be readable by other users.
        QVERIFY(QFileInfo(eintragPfad()).permissions() & QFileDevice::ReadOther);
        QCOMPARE(dateiBytes(listePfad()), QByteArray("[Default Applications]\nx-scheme-handler/mailto=brivolta.desktop;\n"));
        // Reading back gives the program without the %u field code.
        QCOMPARE(gelesen(), installiert + "/brivolta");

        // Nothing lands in the user's own folders.
        QCOMPARE(QDir(wurzel + "/home").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    }

    // Another program's default is replaced, everything else stays; a second run changes
    // no file and reports success again.
    void anderesProgrammErsetzt()
    {
        // The other program is set as default in both groups, and its entry really exists, so
        // xdg-mime accepts it before the run.
        programmAnlegen(wurzel + "/usr/bin/anderes");
        const QByteArray anderesEintrag = "[Desktop Entry]\nType=Application\nName=Anderes\nExec=" +
                                          QFile::encodeName(wurzel) + "/usr/bin/anderes %u\n"
                                          "MimeType=x-scheme-handler/mailto;\n";
        dateiSchreiben(daten + "/applications/anderes.desktop", anderesEintrag);
        dateiSchreiben(listePfad(), "# Vorgaben des Systems\n[Default Applications]\ntext/html=web.desktop;\n"
                               "x-scheme-handler/mailto=anderes.desktop;\n\n[Added Associations]\n"
                               "x-scheme-handler/mailto=anderes.desktop;\n");
        QCOMPARE(xdgStandard(), QStringLiteral("anderes.desktop"));
        // gelesen resolves the default entry and returns its program, here the other one.
        QCOMPARE(gelesen(), wurzel + "/usr/bin/anderes");

        QCOMPARE(registrieren(installiert), QStringList{Erfolg});
        QCOMPARE(xdgStandard(), QStringLiteral("brivolta.desktop"));
        // brivolta is put in front, the other program stays second, and [Added Associations] and
        // the comment are kept.
        QCOMPARE(dateiBytes(listePfad()), QByteArray("# Vorgaben des Systems\n[Default Applications]\ntext/html=web.desktop;\n"
                                                "x-scheme-handler/mailto=brivolta.desktop;anderes.desktop;\n\n"
                                                "[Added Associations]\nx-scheme-handler/mailto=anderes.desktop;\n"));
        QCOMPARE(dateiBytes(daten + "/applications/anderes.desktop"), anderesEintrag);

        const QByteArray listeVorher = dateiBytes(listePfad()), eintragVorher = dateiBytes(eintragPfad());
        const QDateTime zeit = QFileInfo(listePfad()).lastModified();
        RegGriff root = Reg::HKEY_LOCAL_MACHINE;
        QString key = MailtoSchluessel;
        // The key already exists, so a second run meets a complete registration.
        QCOMPARE(RegKeyCreate(root, key), Reg::REG_OPENED_EXISTING_KEY);
        QCOMPARE(registrieren(installiert), QStringList{Erfolg});
        // Identical bytes and an unchanged modification time show that neither file was rewritten.
        QCOMPARE(dateiBytes(listePfad()), listeVorher);
        QCOMPARE(dateiBytes(eintragPfad()), eintragVorher);
        QCOMPARE(QFileInfo(listePfad()).lastModified(), zeit);
        // No temporary or backup files are left beside the written ones.
        QCOMPARE(QDir(konfig).entryList(QDir::Files | QDir::Hidden), QStringList{"mimeapps.list"});
        QCOMPARE(QDir(daten + "/applications").entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"anderes.desktop", "brivolta.desktop"}));
    }

    // Installed directly below the root, or given a folder that ends in "/", the command has
    // exactly one separator; a folder with spaces is quoted so that the desktop finds it.
    void programmpfad_data()
    {
        QTest::addColumn<QString>("ordner");
        QTest::addColumn<QString>("befehl");
        QTest::newRow("Wurzel") << "/" << "/brivolta";
        QTest::newRow("Ordner") << "/opt/Brivolta" << "/opt/Brivolta/brivolta";
        QTest::newRow("Ordner mit /") << "/opt/Brivolta/" << "/opt/Brivolta/brivolta";
    }
    void programmpfad()
    {
        QFETCH(QString, ordner);
        QFETCH(QString, befehl);
        // ProgrammpfadBilden ends in exactly one '/': "/" stays "/", "/opt/Brivolta" gains one,
        // "/opt/Brivolta/" keeps its own.
        QCOMPARE(ProgrammpfadBilden(ordner) + "brivolta", befehl);
        // No program file exists in these folders, yet the registration reports success.
        QCOMPARE(registrieren(ordner), QStringList{Erfolg});
        QCOMPARE(SchluesselWert(dateiBytes(eintragPfad()), "Desktop Entry", "Exec"), befehl + " %u");
        QCOMPARE(gelesen(), befehl);
    }

    void ordnerMitLeerzeichen()
    {
        // A folder with spaces and an umlaut, so the Exec line must be quoted.
        const QString ordner = wurzel + "/Meine Programme/Brivolta Ä";
        programmAnlegen(ordner + "/brivolta");
        QCOMPARE(registrieren(ordner), QStringList{Erfolg});
        QCOMPARE(gelesen(), ordner + "/brivolta");
        // GIO unquotes the Exec line and accepts the entry only when its program is there.
        const QString gio = abfragen("gio", {"mime", "x-scheme-handler/mailto"});
        if (gio.startsWith("<gio fehlt>"))
            QSKIP("gio ist nicht installiert");
        // gio's first line names the default after ": ".
        QVERIFY2(gio.section('\n', 0, 0).endsWith(": brivolta.desktop"), qPrintable(gio));
    }

    // A mailto default of the user's own wins over the system's: the registration is written,
    // but the message names the program that still gets the links; once the user's setting
    // names brivolta, the registration reports success again.
    void benutzerEinstellungGewinnt()
    {
        programmAnlegen(wurzel + "/usr/bin/anderes");
        // The other program is installed in the user's own data folder, XDG_DATA_HOME.
        dateiSchreiben(wurzel + "/home/.local/share/applications/anderes.desktop",
                  "[Desktop Entry]\nType=Application\nName=Anderes Mailprogramm\nExec=" + QFile::encodeName(wurzel) +
                      "/usr/bin/anderes %u\nMimeType=x-scheme-handler/mailto;\n");
        const QString benutzerListe = wurzel + "/home/.config/mimeapps.list";
        dateiSchreiben(benutzerListe, "[Default Applications]\nx-scheme-handler/mailto=anderes.desktop;\n");

        // The message comes from AndererStandardText with the other entry's Name, not its file
        // name.
        QCOMPARE(registrieren(installiert), QStringList{AndererStandardText("Anderes Mailprogramm")});
        QCOMPARE(xdgStandard(), QStringLiteral("anderes.desktop"));
        // The system list is still written with brivolta.
        QCOMPARE(MailtoStandard(dateiBytes(listePfad())), QStringList{"brivolta.desktop"});
        // The program name appears between „ and “.
        QVERIFY(AndererStandardText("X").contains("„X“"));
        // The user's own list is never changed.
        QCOMPARE(dateiBytes(benutzerListe), QByteArray("[Default Applications]\nx-scheme-handler/mailto=anderes.desktop;\n"));

        // An entry of the user's setting that is not installed does not count.
        dateiSchreiben(benutzerListe, "[Default Applications]\nx-scheme-handler/mailto=fehlt.desktop;\n");
        // The user's default names an entry that is not installed, so the system default applies
        // and success is reported.
        QCOMPARE(registrieren(installiert), QStringList{Erfolg});

        dateiSchreiben(benutzerListe, "[Default Applications]\nx-scheme-handler/mailto=brivolta.desktop;anderes.desktop\n");
        QCOMPARE(registrieren(installiert), QStringList{Erfolg});
        // Without an entry, AnwendungsName falls back to the file name.
        QCOMPARE(AnwendungsName("unbekannt.desktop"), QStringLiteral("unbekannt.desktop"));
    }

    // Without a writable place for the registration nothing is written.
    void keinSchreibrecht_data()
    {
        QTest::addColumn<QString>("art");
        QTest::newRow("Konfigurationsordner ist eine Datei") << "konfigDatei";
        QTest::newRow("Datenordner ist eine Datei") << "datenDatei";
        QTest::newRow("applications ist eine Datei") << "anwendungenDatei";
        QTest::newRow("Konfigurationsordner schreibgeschützt") << "schreibgeschuetzt";
    }
    void keinSchreibrecht()
    {
        QFETCH(QString, art);
        // A plain file where the registration needs a folder.
        if (art == "konfigDatei") {
            dateiSchreiben(konfig, "keine Ordner\n");
        } else if (art == "datenDatei") {
            dateiSchreiben(daten, "keine Ordner\n");
        } else if (art == "anwendungenDatei") {
            dateiSchreiben(daten + "/applications", "keine Ordner\n");
        }
        const auto pruefen = [&] {
            if (art == "schreibgeschuetzt") {
                QDir().mkpath(konfig);
                QDir().mkpath(daten + "/applications");
                // Leaves the config folder readable and searchable for its owner only.
                QFile::setPermissions(konfig, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            }
            QCOMPARE(registrieren(installiert), QStringList{KeinSchluessel});
            QFile::setPermissions(konfig, QFile::permissions(konfig) | QFileDevice::WriteOwner);
            QVERIFY(!QFileInfo::exists(listePfad()));
            QVERIFY(!QFileInfo(eintragPfad()).isFile());
            QCOMPARE(xdgStandard(), QString());
        };
        // Root ignores permissions, so the read-only case must run as nobody. A file in place of a
        // folder blocks root too, so those rows run directly.
        if (art == "schreibgeschuetzt" && geteuid() == 0)
            QVERIFY(OhneRechteAusfuehren(wurzel, [&] {
                pruefen();
                // A failed QCOMPARE only returns from pruefen and is recorded in the child;
                // currentTestFailed turns it into the child's exit status, which the QVERIFY above
                // checks.
                return !QTest::currentTestFailed();
            }));
        else
            pruefen();
    }

    // The place is writable, but the file cannot be written: that is said, not hidden.
    void schreibenScheitert()
    {
        // A folder where the list file belongs, so writing the list fails.
        QDir().mkpath(listePfad());  // a folder where mimeapps.list belongs
        QCOMPARE(registrieren(installiert), QStringList{NichtMoeglich});
        // When the list cannot be written, no entry is created either.
        QVERIFY(!QFileInfo::exists(eintragPfad()));
        QCOMPARE(xdgStandard(), QString());

        // An entry that was there before stays as it was.
        dateiSchreiben(eintragPfad(), "[Desktop Entry]\nExec=/alt/brivolta\n");
        QCOMPARE(registrieren(installiert), QStringList{NichtMoeglich});
        QCOMPARE(dateiBytes(eintragPfad()), QByteArray("[Desktop Entry]\nExec=/alt/brivolta\n"));
    }

    // The four routines know one key; every other one is absent and stays untouched.
    void routinen()
    {
        // falsch matches none of the seven root handles.
        RegGriff hklm = Reg::HKEY_LOCAL_MACHINE, hkcu = Reg::HKEY_CURRENT_USER, hkcr = Reg::HKEY_CLASSES_ROOT,
                 falsch = 0x12345678u;
        QString unserer = MailtoSchluessel, klein = MailtoSchluessel.toLower(),
                anderer = QStringLiteral("SOFTWARE\\Classes\\http\\shell\\open\\command"),
                kurz = QStringLiteral("mailto\\shell\\open\\command"), leer, name = QStringLiteral("Name");
        QVariant text = QStringLiteral("/x/brivolta"), wert;

        // Any key other than the mailto command under HKEY_LOCAL_MACHINE is absent, whatever the
        // root.
        QCOMPARE(RegKeyExist(hklm, anderer), Reg::ERROR_FILE_NOT_FOUND);
        QCOMPARE(RegKeyExist(hkcu, unserer), Reg::ERROR_FILE_NOT_FOUND);
        QCOMPARE(RegKeyExist(hkcr, kurz), Reg::ERROR_FILE_NOT_FOUND);
        QCOMPARE(RegKeyExist(falsch, unserer), Reg::ERROR_INVALID_HANDLE);
        // Creating another key reports 0, and the check below shows that nothing is created on
        // disk.
        QCOMPARE(RegKeyCreate(hklm, anderer), 0);
        QCOMPARE(RegKeyCreate(hkcu, unserer), 0);
        QCOMPARE(RegValueSet(hklm, anderer, leer, text), Reg::ERROR_FILE_NOT_FOUND);
        QCOMPARE(RegValueSet(hkcr, kurz, leer, text), Reg::ERROR_FILE_NOT_FOUND);
        QCOMPARE(RegValueGet(hklm, anderer, leer, wert), Reg::ERROR_FILE_NOT_FOUND);
        // None of the calls so far created a folder.
        QVERIFY(!QFileInfo::exists(konfig) && !QFileInfo::exists(daten));

        // Our key: absent, created, then opened; its value is absent until it is set.
        QCOMPARE(RegKeyExist(hklm, unserer), Reg::ERROR_FILE_NOT_FOUND);
        QCOMPARE(RegValueSet(hklm, unserer, leer, text), Reg::ERROR_FILE_NOT_FOUND);
        // The key name is matched regardless of case.
        QCOMPARE(RegKeyCreate(hklm, klein), Reg::REG_CREATED_NEW_KEY);
        QCOMPARE(RegKeyExist(hklm, unserer), 0);
        QCOMPARE(RegKeyCreate(hklm, unserer), Reg::REG_OPENED_EXISTING_KEY);
        // A created key has no value until one is set, and wert stays invalid.
        QCOMPARE(RegValueGet(hklm, unserer, leer, wert), Reg::ERROR_FILE_NOT_FOUND);
        QVERIFY(!wert.isValid());

        // Only the default value has a place; numbers are no command; other kinds write nothing.
        QCOMPARE(RegValueSet(hklm, unserer, name, text), Reg::ERROR_ACCESS_DENIED);
        QVariant zahl = 7, leererText = QString(), liste = QStringList{"a"};
        // A number or an empty string is refused as a command.
        QCOMPARE(RegValueSet(hklm, unserer, leer, zahl), Reg::ERROR_CANTWRITE);
        QCOMPARE(RegValueSet(hklm, unserer, leer, leererText), Reg::ERROR_CANTWRITE);
        // A string list reports 0 but writes nothing, as the next check shows.
        QCOMPARE(RegValueSet(hklm, unserer, leer, liste), 0);
        QVERIFY(!QFileInfo::exists(eintragPfad()) && !QFileInfo::exists(listePfad()));

        // Set through the lower-case name, read through the original one.
        QCOMPARE(RegValueSet(hklm, klein, leer, text), 0);
        QCOMPARE(RegValueGet(hklm, unserer, leer, wert), 0);
        QCOMPARE(wert, QVariant(QStringLiteral("/x/brivolta")));
        QCOMPARE(RegValueGet(hklm, unserer, name, wert), Reg::ERROR_FILE_NOT_FOUND);

        // A default that names an entry that is not installed has no value.
        dateiSchreiben(listePfad(), "[Default Applications]\nx-scheme-handler/mailto=fehlt.desktop;../../x.desktop\n");
        qint32 e = 0;
        QCOMPARE(gelesen(&e), QString());
        QCOMPARE(e, Reg::ERROR_FILE_NOT_FOUND);
        // ... but a later installed one counts, also from a later data folder.
        dateiSchreiben(wurzel + "/usr/share/applications/spaeter.desktop", "[Desktop Entry]\nExec=/usr/bin/spaeter %u\n");
        // The first name is skipped because it is not installed; the second is found in the second
        // data folder.
        dateiSchreiben(listePfad(), "[Default Applications]\nx-scheme-handler/mailto=fehlt.desktop;spaeter.desktop\n");
        // The command comes from the entry's Exec line, without %u.
        QCOMPARE(gelesen(&e), QStringLiteral("/usr/bin/spaeter"));
        QCOMPARE(e, 0);
    }
};

QTEST_MAIN(TestZuweiser)
#include "test_zuweiser.moc"

#include "x11ziel.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <cstdlib>
#include <locale.h>
#include <vector>

// The X11 headers define macros (None, Bool, KeyPress ...) that clash with Qt: they come last.
extern "C" {
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <xdo.h>
}

namespace {

// A window may vanish between two requests; such errors are expected and must not end adrbuch
// (Xlib's default handler would).
int fehlerUebergehen(Display*, XErrorEvent*) { return 0; }

// The keysym that types a character: Latin-1 directly, everything else as a Unicode keysym.
KeySym keysymFuer(char32_t c)
{
    if ((c >= 0x20 && c <= 0x7e) || (c >= 0xa0 && c <= 0xff))
        return KeySym(c);
    return KeySym(0x01000000 | c);
}

class X11Ziel final : public Zielfenster {
public:
    ~X11Ziel() override
    {
        Beenden();
        if (dpy)
            XCloseDisplay(dpy);
    }

    QSet<qint64> FensterProzesse() override
    {
        QSet<qint64> pids;
        if (!verbinden())
            return pids;
        std::vector<std::pair<qint64, Window>> liste;
        fensterSammeln(DefaultRootWindow(dpy), liste, 0);
        for (const auto& [pid, w] : liste)
            pids.insert(pid);
        return pids;
    }

    void Vorbereiten(const QString& text) override
    {
        Beenden();
        if (!verbinden())
            return;
        // Characters that the layout does not offer without AltGr (umlauts on a US layout, "@"
        // on a German one) get a free key code of their own, before libxdo reads the keyboard
        // mapping; its own remapping on the fly lets such characters arrive mangled.
        int min = 0, max = 0, proCode = 0;
        XDisplayKeycodes(dpy, &min, &max);
        KeySym* belegung = XGetKeyboardMapping(dpy, KeyCode(min), max - min + 1, &proCode);
        if (belegung) {
            auto vorhanden = [&](KeySym ks) {
                for (int k = 0; k <= max - min; ++k)
                    for (int e = 0; e < proCode && e < 2; ++e)
                        if (belegung[k * proCode + e] == ks)
                            return true;
                return false;
            };
            std::vector<KeyCode> frei;
            for (int k = min; k <= max; ++k) {
                bool leer = true;
                for (int e = 0; e < proCode; ++e)
                    leer = leer && belegung[(k - min) * proCode + e] == NoSymbol;
                if (leer)
                    frei.push_back(KeyCode(k));
            }
            QSet<KeySym> erledigt;
            for (char32_t c : text.toUcs4()) {
                const KeySym ks = keysymFuer(c);
                if (c < 0x20 || erledigt.contains(ks) || vorhanden(ks))
                    continue;
                erledigt.insert(ks);
                if (frei.empty())
                    break;  // libxdo's own remapping has to do
                const KeyCode k = frei.back();
                frei.pop_back();
                KeySym paar[2] = {ks, ks};
                XChangeKeyboardMapping(dpy, k, 2, paar, 1);
                zusatzTasten.push_back(k);
            }
            XFree(belegung);
        }
        XSync(dpy, False);
        if (!zusatzTasten.empty())
            QThread::msleep(60);
        xdo = xdo_new(nullptr);
    }

    bool Aktivieren(qint64 pid) override
    {
        if (!verbinden() || pid <= 0)
            return false;
        const std::vector<Window> fenster = fensterVon(pid);
        if (fenster.empty())
            return false;
        const Window ziel = fenster.back();  // the topmost
        if (fokusBei(pid, ziel))
            return true;
        bool direkt = !(xdo && ewmhAktivierung());
        if (direkt)
            fokusSetzen(ziel);
        else
            xdo_activate_window(xdo, ziel);
        XSync(dpy, False);
        QElapsedTimer uhr;
        uhr.start();
        while (uhr.elapsed() < 1500) {
            if (fokusBei(pid, ziel))
                return true;
            if (!direkt && uhr.elapsed() > 500) {
                // the window manager did not follow: set the focus ourselves
                direkt = true;
                fokusSetzen(ziel);
            }
            QThread::msleep(10);
        }
        return false;
    }

    bool Tippen(const QString& zeichen) override
    {
        if (!xdo)
            return false;
        // Modifier keys the user still holds (Alt from Alt+O) would turn the characters into
        // shortcuts of the target.
        charcodemap_t* gehalten = nullptr;
        int anzahl = 0;
        if (xdo_get_active_modifiers(xdo, &gehalten, &anzahl) == 0 && anzahl > 0)
            xdo_clear_active_modifiers(xdo, CURRENTWINDOW, gehalten, anzahl);
        free(gehalten);
        // libxdo decodes the text with the C library's locale; it must be UTF-8 for umlauts.
        locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
        locale_t vorher = utf8 ? uselocale(utf8) : locale_t(nullptr);
        const int fehler = xdo_enter_text_window(xdo, CURRENTWINDOW, zeichen.toUtf8().constData(), 2000);
        if (utf8) {
            uselocale(vorher);
            freelocale(utf8);
        }
        XFlush(dpy);
        return fehler == 0;
    }

    void Beenden() override
    {
        if (xdo) {
            xdo_free(xdo);
            xdo = nullptr;
        }
        if (dpy && !zusatzTasten.empty()) {
            // the target first handles the last keystrokes with the mapping they were typed in
            XSync(dpy, False);
            QThread::msleep(150);
            for (KeyCode k : zusatzTasten) {
                KeySym leer[2] = {NoSymbol, NoSymbol};
                XChangeKeyboardMapping(dpy, k, 2, leer, 1);
            }
            XSync(dpy, False);
        }
        zusatzTasten.clear();
    }

    bool AblageSetzen(const QString& text) override
    {
        QClipboard* ablage = QGuiApplication::clipboard();
        ablage->clear();
        ablage->setText(text);
        // On X11 a clipboard text lives only as long as its owner: a windowless copy of adrbuch
        // takes it over and keeps it after this program has ended.
        QProcess halter;
        halter.setProgram(QCoreApplication::applicationFilePath());
        QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
        umgebung.insert(QString::fromLatin1(AblageVariable), text);
        halter.setProcessEnvironment(umgebung);
        if (!halter.startDetached())
            return false;
        QElapsedTimer uhr;
        uhr.start();
        while (uhr.elapsed() < 3000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (!ablage->ownsClipboard())
                return true;  // the copy owns it now
            QThread::msleep(10);
        }
        return false;
    }

private:
    bool verbinden()
    {
        if (!dpy && !versucht) {
            versucht = true;
            XSetErrorHandler(fehlerUebergehen);
            dpy = XOpenDisplay(nullptr);
            if (dpy)
                atomPid = XInternAtom(dpy, "_NET_WM_PID", False);
        }
        return dpy != nullptr;
    }

    qint64 pidVon(Window w)
    {
        Atom typ = 0;
        int format = 0;
        unsigned long anzahl = 0, rest = 0;
        unsigned char* daten = nullptr;
        qint64 pid = 0;
        if (XGetWindowProperty(dpy, w, atomPid, 0, 1, False, XA_CARDINAL, &typ, &format, &anzahl, &rest, &daten) ==
                Success &&
            daten && format == 32 && anzahl == 1)
            pid = qint64(*reinterpret_cast<unsigned long*>(daten));
        if (daten)
            XFree(daten);
        return pid;
    }

    // Visible windows carrying a process id, in stacking order (bottom first), searched below
    // the window manager's frames too.
    void fensterSammeln(Window w, std::vector<std::pair<qint64, Window>>& liste, int tiefe)
    {
        Window wurzel = 0, eltern = 0, *kinder = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(dpy, w, &wurzel, &eltern, &kinder, &n))
            return;
        for (unsigned int i = 0; i < n; ++i) {
            XWindowAttributes a;
            if (!XGetWindowAttributes(dpy, kinder[i], &a) || a.map_state != IsViewable)
                continue;
            if (const qint64 pid = pidVon(kinder[i]); pid > 0)
                liste.emplace_back(pid, kinder[i]);
            else if (tiefe < 3)
                fensterSammeln(kinder[i], liste, tiefe + 1);
        }
        if (kinder)
            XFree(kinder);
    }

    std::vector<Window> fensterVon(qint64 pid)
    {
        std::vector<std::pair<qint64, Window>> liste;
        fensterSammeln(DefaultRootWindow(dpy), liste, 0);
        std::vector<Window> fenster;
        for (const auto& [p, w] : liste)
            if (p == pid)
                fenster.push_back(w);
        return fenster;
    }

    // The keyboard focus lies on the target window, inside it, or on another window of the
    // target process.
    bool fokusBei(qint64 pid, Window ziel)
    {
        Window fokus = 0;
        int zurueck = 0;
        XGetInputFocus(dpy, &fokus, &zurueck);
        if (fokus == None || fokus == PointerRoot)
            return false;
        for (Window w = fokus; w != 0;) {
            if (w == ziel || pidVon(w) == pid)
                return true;
            Window wurzel = 0, eltern = 0, *kinder = nullptr;
            unsigned int n = 0;
            if (!XQueryTree(dpy, w, &wurzel, &eltern, &kinder, &n))
                break;
            if (kinder)
                XFree(kinder);
            if (eltern == wurzel)
                break;
            w = eltern;
        }
        return false;
    }

    void fokusSetzen(Window ziel)
    {
        XRaiseWindow(dpy, ziel);
        XSetInputFocus(dpy, ziel, RevertToParent, CurrentTime);
        XSync(dpy, False);
    }

    // A window manager that activates windows on request (_NET_ACTIVE_WINDOW).
    bool ewmhAktivierung()
    {
        const Atom unterstuetzt = XInternAtom(dpy, "_NET_SUPPORTED", False);
        const Atom aktiv = XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False);
        Atom typ = 0;
        int format = 0;
        unsigned long anzahl = 0, rest = 0;
        unsigned char* daten = nullptr;
        bool ja = false;
        if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), unterstuetzt, 0, 4096, False, XA_ATOM, &typ, &format,
                               &anzahl, &rest, &daten) == Success &&
            daten && format == 32) {
            const auto* atome = reinterpret_cast<Atom*>(daten);
            for (unsigned long i = 0; i < anzahl && !ja; ++i)
                ja = atome[i] == aktiv;
        }
        if (daten)
            XFree(daten);
        return ja;
    }

    Display* dpy = nullptr;
    bool versucht = false;
    Atom atomPid = 0;
    xdo_t* xdo = nullptr;
    std::vector<KeyCode> zusatzTasten;
};

}  // namespace

std::unique_ptr<Zielfenster> X11ZielfensterErzeugen() { return std::make_unique<X11Ziel>(); }

int AblageHalten(int argc, char** argv)
{
    const QString text = qEnvironmentVariable(AblageVariable);
    qunsetenv(AblageVariable);
    QGuiApplication app(argc, argv);
    QClipboard* ablage = QGuiApplication::clipboard();
    ablage->setText(text);
    QObject::connect(ablage, &QClipboard::changed, &app, [ablage](QClipboard::Mode art) {
        if (art == QClipboard::Clipboard && !ablage->ownsClipboard())
            QCoreApplication::exit(0);
    });
    return app.exec();
}

/*
 * Runs the program's start: Laden checks that the system files and Mail.mkd exist, loads the
 * account data and requires every account field to be filled. It then shows the main window,
 * either at once from the event loop or after a three-second notice when the Hauptkonto fetches
 * automatically. HauptfensterZeigen clears leftover write files, starts abrufer, takes over
 * recovery data and shows Form1 modally through the replaceable hauptfensterZeigen. After Form1
 * closes, it writes "ende" to MailTmp and calls Entladen, which emits beendet. While Form1 is
 * open, hauptfenster lets MailtoLinksWeitergeben forward new links to it.
 */
#include "brivoltastart.h"

#include "form1.h"

#include "dateien.h"
#include "klaenge.h"
#include "konto.h"
#include "plattform.h"
#include "wiederherstellung.h"

#include <QVBoxLayout>

BrivoltaStart::BrivoltaStart(Programmwerte& werte, QWidget* parent) : QWidget(parent), w(werte)
{
    TxtWillkommen = new QLineEdit(this);
    TxtWillkommen->setReadOnly(true);
    TxtWillkommen->setAccessibleName(QStringLiteral("Startmeldung"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(TxtWillkommen);
    resize(420, 80);

    Timer1Begrüßung = new QTimer(this);
    Timer1Begrüßung->setInterval(3000);
    Timer1Begrüßung->setSingleShot(false);
    connect(Timer1Begrüßung, &QTimer::timeout, this, &BrivoltaStart::Timer1Begrüßung_Timer);

    // By default the main window is shown with exec, so this call returns only when it has closed.
    hauptfensterZeigen = [](Form1& f) { f.exec(); };
}

BrivoltaStart::~BrivoltaStart() = default;

bool BrivoltaStart::Laden()
{
    w.Fenstertitel = BrivoltaFenstertitel();
    setWindowTitle(w.Fenstertitel);

    struct Systemdatei {
        QString pfad;
        QString name;
    };
    // Each entry pairs the path that is tested with the name the missing-file message shows.
    const Systemdatei dateien[] = {
        {w.KontrolltonWav, w.KontrolltonWav},
        {w.WartenMp3, w.WartenMp3},
        {w.AppPfad + QStringLiteral("ansi.tbl"), QStringLiteral("Ansi.tbl")},
        {w.AppPfad + QStringLiteral("html.tbl"), QStringLiteral("html.tbl")},
        {w.AbruferExe, QStringLiteral("abrufer")},
        {w.KontosetExe, w.KontosetExe},
    };
    for (const auto& d : dateien) {
        if (!DateiVorhanden(d.pfad)) {
            plattform().Meldung(QStringLiteral("Die Systemdatei ") + d.name + QStringLiteral(" fehlt!\r\n") +
                                QStringLiteral("EinProgrammstart von Brivolta ist daher leider nicht möglich!"));
            return false;
        }
    }

    if (!DateiVorhanden(w.MailMkd)) {
        plattform().Meldung(QStringLiteral("Bevor Sie mit Brivolta arbeiten können, müssen Sie zuerst \r\n"
                                           "Ihre Maildaten angeben. Drücken Sie ENTER um Fortzufahren!"));
        plattform().ProgrammStarten(w.KontosetExe, {}, true);
        return false;
    }

    w.MailMKDLaden(w.MailMkd);

    // An empty field anywhere from 0 to HoechsterIndex counts as a broken account file: the
    // account tool is started and the program does not go on.
    for (int i = 0; i <= Konto::HoechsterIndex; ++i) {
        if (w.Kontodaten[i].isEmpty()) {
            plattform().Meldung(QStringLiteral("Fehler in der Kontendatei Mail.mkd\r\n"
                                               "drücken Sie Enter, um die Einstellungen vorzunehmen!"));
            plattform().ProgrammStarten(w.KontosetExe, {}, true);
            return false;
        }
    }

    w.Startlauf = 1;

    // With automatic fetch, the start window keeps its notice until the timer first fires, 3000 ms
    // later.
    if (JaWert(w.Kontodaten[Konto::AutoAbruf])) {
        TxtWillkommen->setText(QStringLiteral("Mails werden abgeholt..."));
        Timer1Begrüßung->start();
        return true;  // the start window becomes visible with that text
    }

    WartetonStop(w.WartenMp3);
    TxtWillkommen->setText(QStringLiteral("Willkommen bei Brivolta"));
    // The main window opens from the event loop, as soon as the loading has returned.
    QTimer::singleShot(0, this, &BrivoltaStart::HauptfensterZeigen);
    return true;
}

void BrivoltaStart::Timer1Begrüßung_Timer()
{
    // The timer repeats. Without this stop, it would fire again inside the modal event loop and
    // open a second main window.
    Timer1Begrüßung->stop();
    HauptfensterZeigen();
}

void BrivoltaStart::HauptfensterZeigen()
{
    // The temporary files a killed program left while writing (drafts and sent copies have names
    // of their own, so no later save of the same file would find them).
    for (const QString& ordner : {w.AppPfad, w.EntwuerfePfad, w.GesendetePfad})
        SchreibresteEntfernen(ordner);
    plattform().ProgrammStarten(w.AbruferExe, {}, false);
    WiederherstellungUebernehmen(w);
    {
        Form1 f(w);
        f.Laden();
        // Only set for the modal call, and cleared before f is destroyed, so forwarded links never
        // reach a window that no longer exists.
        hauptfenster = &f;
        // A link of the start opens as soon as the window is shown (after the first fetch).
        QTimer::singleShot(0, &f, &Form1::MailtoLinksOeffnen);
        hauptfensterZeigen(f);
        hauptfenster = nullptr;
    }
    WartetonStop(w.WartenMp3);
    ZeileSchreiben(w.MailTmp, QStringLiteral("ende"));
    Entladen();
}

void BrivoltaStart::MailtoLinksWeitergeben()
{
    if (hauptfenster)
        hauptfenster->MailtoLinksOeffnen();
}

void BrivoltaStart::Entladen()
{
    // The flag makes the shutdown run once, so beendet is emitted only once even if Entladen is
    // called again.
    if (entladen)
        return;
    entladen = true;
    ZeileSchreiben(w.MailTmp, QStringLiteral("ende"));
    hide();
    emit beendet();
}

#include "brivoltastart.h"
#include "linkempfang.h"

#include "klangausgabe.h"
#include "pfade.h"
#include "qtplattform.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    X11Bevorzugen();
    KlangausgabeEinrichten();
    QApplication app(argc, argv);
    Programmstart programm(QStringLiteral("brivolta"));

    Programmwerte werte;
    werte.PfadeSetzen(AppPfad());

    // Started with a mailto link (the desktop passes it as the one argument): a brivolta that
    // runs in this installation already gets it and opens the new mail; this start ends.
    const QString link = app.arguments().value(1);
    Linkempfang empfang(werte.AppPfad);
    if (!link.isEmpty()) {
        switch (empfang.Uebergeben(link)) {
        case Linkuebergabe::Uebergeben:
            return 0;
        case Linkuebergabe::KeineAntwort:
            plattform().Meldung(QStringLiteral("Brivolta läuft bereits, antwortet aber nicht.\r\n"
                                               "Der Mail-Link konnte nicht übergeben werden. "
                                               "Bitte versuchen Sie es gleich noch einmal."));
            return 0;
        case Linkuebergabe::KeinSichererOrt:
            // No place where another user could not put a listener of their own: not knowing
            // whether a brivolta runs, this start does not run a second one on the same files.
            plattform().Meldung(QStringLiteral("Der Mail-Link kann nicht sicher an Brivolta übergeben werden: Es gibt "
                                               "keinen Ordner, in den nur Sie schreiben können.\r\n"
                                               "Bitte setzen Sie XDG_RUNTIME_DIR oder installieren Sie Brivolta in "
                                               "einem Ordner, in den nur Sie schreiben können."));
            return 0;
        case Linkuebergabe::KeinerDa:
            werte.MailtoLinks << link;
            break;
        }
    }

    BrivoltaStart start(werte);
    QObject::connect(&start, &BrivoltaStart::beendet, &app, &QApplication::quit, Qt::QueuedConnection);
    QObject::connect(&empfang, &Linkempfang::linkErhalten, &start, [&](const QString& neu) {
        werte.MailtoLinks << neu;
        start.MailtoLinksWeitergeben();
    });
    if (!start.Laden())
        return 0;
    empfang.Lauschen();
    if (start.Timer1Begrüßung->isActive())
        start.show();  // "Mails werden abgeholt..." while the first fetch is prepared
    return app.exec();
}

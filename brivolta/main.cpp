#include "brivoltastart.h"
#include "linkempfang.h"

#include "klangausgabe.h"
#include "pfade.h"
#include "qtplattform.h"
#include "zugang.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // adrbuch types addresses into brivolta through X11: under Wayland stay an X11 client.
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") && qEnvironmentVariableIsSet("DISPLAY") &&
        !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    KlangausgabeEinrichten();
    QApplication app(argc, argv);
    deutscheUebersetzungLaden();
    ZugangEinrichten();
    QtPlattform plattformQt;
    plattformSetzen(&plattformQt);
    programmTitelSetzen(QStringLiteral("brivolta"));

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

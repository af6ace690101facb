#include "brivoltastart.h"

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
    BrivoltaStart start(werte);
    QObject::connect(&start, &BrivoltaStart::beendet, &app, &QApplication::quit, Qt::QueuedConnection);
    if (!start.Laden())
        return 0;
    if (start.Timer1Begrüßung->isActive())
        start.show();  // "Mails werden abgeholt..." while the first fetch is prepared
    return app.exec();
}

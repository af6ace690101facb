// adrbuch: the address book editor. Started with the clipboard variable set, it is the
// windowless keeper of a clipboard text instead.
#include "form1.h"
#include "pfade.h"
#include "qtplattform.h"
#include "zugang.h"
#include "x11ziel.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsSet(AblageVariable))
        return AblageHalten(argc, argv);

    // Under Wayland the address can only be typed into another program's window through
    // XWayland: run as an X11 client there, unless a platform was chosen explicitly.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && qEnvironmentVariableIsSet("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    QApplication app(argc, argv);
    deutscheUebersetzungLaden();
    ZugangEinrichten();
    QtPlattform plattformQt;
    plattformSetzen(&plattformQt);
    programmTitelSetzen(QStringLiteral("adrbuch"));

    auto ziel = X11ZielfensterErzeugen();
    Form1 fenster(AppPfad() + Namen::Adrbuch, *ziel);
    fenster.Laden();
    QObject::connect(&fenster, &QDialog::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    fenster.show();
    return app.exec();
}

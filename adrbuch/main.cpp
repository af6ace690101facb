// adrbuch: the address book editor. Started with the clipboard variable set, it is the
// windowless keeper of a clipboard text instead.
#include "form1.h"
#include "pfade.h"
#include "qtplattform.h"
#include "x11ziel.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsSet(AblageVariable))
        return AblageHalten(argc, argv);

    X11Bevorzugen();
    QApplication app(argc, argv);
    Programmstart programm(QStringLiteral("adrbuch"));

    auto ziel = X11ZielfensterErzeugen();
    Form1 fenster(AppPfad() + Namen::Adrbuch, *ziel);
    fenster.Laden();
    QObject::connect(&fenster, &QDialog::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    fenster.show();
    return app.exec();
}

// kontoset: creates, edits and deletes the mail accounts of the installation.
#include "kontoset.h"
#include "pfade.h"
#include "qtplattform.h"
#include "zugang.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    deutscheUebersetzungLaden();
    ZugangEinrichten();
    QtPlattform qtPlattform;
    plattformSetzen(&qtPlattform);
    programmTitelSetzen(QStringLiteral("kontoset"));

    Kontoset fenster(AppPfad());
    fenster.showMaximized();
    const int ergebnis = app.exec();
    plattformSetzen(nullptr);
    return ergebnis;
}

// kontoset: creates, edits and deletes the mail accounts of the installation.
#include "kontoset.h"
#include "pfade.h"
#include "qtplattform.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Programmstart programm(QStringLiteral("kontoset"));

    Kontoset fenster(AppPfad());
    fenster.showMaximized();
    return app.exec();
}

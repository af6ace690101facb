// zuweiser: registers brivolta, installed beside it, as the handler of mailto links.
#include "form1.h"
#include "plattform.h"
#include "qtplattform.h"
#include "zugang.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    deutscheUebersetzungLaden();
    ZugangEinrichten();
    QtPlattform seam;
    plattformSetzen(&seam);
    programmTitelSetzen(QStringLiteral("zuweiser"));

    // All the work happens while the window is created; it is never shown.
    {
        Form1 fenster(QCoreApplication::applicationDirPath());
    }
    plattformSetzen(nullptr);
    return 0;
}

// zuweiser: registers brivolta, installed beside it, as the handler of mailto links.
#include "form1.h"
#include "qtplattform.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Programmstart programm(QStringLiteral("zuweiser"));

    // All the work happens while the window is created; it is never shown.
    Form1 fenster(QCoreApplication::applicationDirPath());
    return 0;
}

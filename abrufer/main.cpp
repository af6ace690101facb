// abrufer: the background fetcher started by brivolta. No window; one per installation folder.
#include "abrufer.h"

#include "abruferlock.h"
#include "klangausgabe.h"
#include "pfade.h"
#include "qtplattform.h"

#include <QCoreApplication>
#include <QLockFile>

int main(int argc, char* argv[])
{
    KlangausgabeEinrichten();
    QCoreApplication app(argc, argv);
    const QString appPfad = AppPfad();

    // Only one fetcher per installation folder. The lock of a living fetcher is never taken
    // over however old it is; that of a dead one is.
    QLockFile sperre(AbruferLockPfad(appPfad));
    sperre.setStaleLockTime(0);
    if (!sperre.tryLock(0))
        return 0;

    Programmstart programm(QStringLiteral("abrufer"), Programmstart::OhneFenster);

    Abrufer abrufer(appPfad);
    QObject::connect(&abrufer, &Abrufer::beenden, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    abrufer.Laden(app.arguments().mid(1));
    return app.exec();
}

// abrufer: the background fetcher started by brivolta. No window; one per installation folder.
#include "abrufer.h"

#include "abruferlock.h"
#include "klangausgabe.h"
#include "pfade.h"
#include "qtplattform.h"

#include <QCoreApplication>
#include <QLockFile>

#include <cstdio>

int main(int argc, char* argv[])
{
    KlangausgabeEinrichten();
    QCoreApplication app(argc, argv);
    const QString appPfad = AppPfad();

    // Only one fetcher per installation folder. The lock of a living fetcher is never taken
    // over however old it is; that of a dead one is.
    QLockFile sperre(AbruferLockPfad(appPfad));
    sperre.setStaleLockTime(0);
    if (!sperre.tryLock(0)) {
        if (AbruferLaeuft(appPfad))
            return 0;  // the fetcher of this folder runs already
        // brivolta sees that no fetcher holds the lock and tells the user why (AbrufHindernis).
        const QString hindernis = AbrufHindernis(appPfad);
        fprintf(stderr, "abrufer: Die Sperrdatei %s kann nicht angelegt werden. %s\n",
                qPrintable(AbruferLockPfad(appPfad)), qPrintable(hindernis));
        return 1;
    }

    Programmstart programm(QStringLiteral("abrufer"), Programmstart::OhneFenster);

    Abrufer abrufer(appPfad);
    QObject::connect(&abrufer, &Abrufer::beenden, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    abrufer.Laden(app.arguments().mid(1));
    return app.exec();
}

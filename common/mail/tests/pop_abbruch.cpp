// Helper of test_pop: logs in, saves and deletes message 1, then dies without ending the
// session, as a crashed or killed fetcher would. Arguments: port, folder.
#include "sevpop.h"

#include <QCoreApplication>

#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    sevPOP pop;
    pop.Server = QStringLiteral("127.0.0.1");
    pop.Port = args[1].toInt();
    pop.Benutzer = QStringLiteral("test");
    pop.Passwort = QStringLiteral("s3cret");
    if (!pop.Verbinden() || !pop.NachrichtSpeichern(1, args[2] + QStringLiteral("/1.eml")) || !pop.NachrichtLoeschen(1))
        return 1;
    ::_exit(0);  // no Trennen, no destructor: the connection just breaks
}

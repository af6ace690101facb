#include "abruferlock.h"

#include <QFileInfo>
#include <QLockFile>

#include <cerrno>
#include <signal.h>

QString AbruferLockPfad(const QString& appPfad) { return appPfad + QStringLiteral("abrufer.lock"); }

bool AbruferLaeuft(const QString& appPfad)
{
    QLockFile sperre(AbruferLockPfad(appPfad));
    qint64 pid = 0;
    QString rechner, programm;
    if (!sperre.getLockInfo(&pid, &rechner, &programm) || pid <= 0)
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

/*
 * Answers two questions about an installation folder from outside the fetcher: whether a living
 * process holds its lock file, and what visible obstacle would keep a fetcher from working there.
 * Both start from the lock path that AbruferLockPfad builds from the folder.
 */
#include "abruferlock.h"

#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryFile>

#include <cerrno>
#include <signal.h>

QString AbruferLockPfad(const QString& appPfad) { return appPfad + QStringLiteral("abrufer.lock"); }

bool AbruferLaeuft(const QString& appPfad)
{
    // Only the holder's pid is read from the lock; this object never takes the lock itself.
    QLockFile sperre(AbruferLockPfad(appPfad));
    qint64 pid = 0;
    QString rechner, programm;
    if (!sperre.getLockInfo(&pid, &rechner, &programm) || pid <= 0)
        return false;
    // Signal 0 just probes for the process: success, or EPERM (it exists but belongs to another
    // user), means a living holder; ESRCH means a lock left behind.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

QString AbrufHindernis(const QString& appPfad)
{
    const QFileInfo sperre(AbruferLockPfad(appPfad));
    if (sperre.exists() && !sperre.isFile())
        return QStringLiteral("Die Sperrdatei ") + sperre.filePath() + QStringLiteral(" ist keine Datei.");
    // What the lock and every rewrite of "mail.mld" need: a new file in the folder, with a byte.
    QTemporaryFile probe(appPfad + QStringLiteral(".abrufprobe-XXXXXX"));
    // The probe must open, take one byte and flush, so a full disk shows as well as a read-only
    // folder; QTemporaryFile removes it again at scope end.
    if (probe.open() && probe.write("x", 1) == 1 && probe.flush())
        return {};
    return QStringLiteral("Im Ordner ") + appPfad +
           QStringLiteral(" kann keine Datei angelegt werden (der Ordner ist schreibgeschützt, "
                          "oder auf dem Datenträger ist kein Platz mehr).");
}

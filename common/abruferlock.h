// abrufer holds a lock file in the installation folder for its whole life, so that only one
// fetcher runs per folder and brivolta can tell whether one is running.
#pragma once

#include <QString>

// The lock file of the installation folder `appPfad` (ending in "/").
QString AbruferLockPfad(const QString& appPfad);

// True when a living process holds the lock of that installation folder.
bool AbruferLaeuft(const QString& appPfad);

// Why no fetcher can work in the installation folder `appPfad` (ending in "/"): its lock is no
// file, or no new file can be made there (the lock, "mail.mld"), in German; empty when nothing
// stands in the way that can be seen from outside.
QString AbrufHindernis(const QString& appPfad);

// abrufer holds a lock file in the installation folder for its whole life, so that only one
// fetcher runs per folder and brivolta can tell whether one is running.
#pragma once

#include <QString>

// The lock file of the installation folder `appPfad` (ending in "/").
QString AbruferLockPfad(const QString& appPfad);

// True when a living process holds the lock of that installation folder.
bool AbruferLaeuft(const QString& appPfad);

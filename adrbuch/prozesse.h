// The running processes, read from /proc, and the choice of the program that receives the address.
#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

struct Prozess {
    QString name;          // the program name the system keeps for the process
    qint64 pid = 0;
    quint64 startzeit = 0;  // clock ticks after boot
};

// Every process of the system in the order in which they were started (equal start times, which
// the system only counts in ticks of 10 ms, by increasing process id). Empty when /proc cannot
// be read. `proc` is the folder to read (tests point it elsewhere).
QList<Prozess> ProzesseLesen(const QString& proc = QStringLiteral("/proc"));

// Adds two entries for each process to the list, in that order: its name, its process id.
void ProzesseAuflisten(QStringList& liste, const QList<Prozess>& prozesse);

// The target: among the processes started before `eigenePid` (itself excluded), the most recently
// started one whose id is in `mitFenster` (processes owning a visible window). 0 when none.
qint64 ZielWaehlen(const QList<Prozess>& prozesse, qint64 eigenePid, const QSet<qint64>& mitFenster);

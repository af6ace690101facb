// What the frame of the main window keeps: the limits of waiting for a fetch, and how far the
// fetch being waited for is.
//
// Form1 holds one (`Form1::rahmen`); only the routines of rahmen/ read it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

struct Rahmendaten {
    int AbrufGnadenfrist = 10000;  // ms without a running abrufer before the wait gives up
    int AbrufZeitlimit = 900000;   // ms at most for one fetch

    // The progress of the fetch being waited for (abrufanzeige.cpp): its last text, the control
    // that had the focus before F5 gave it to the busy button, and the filter that lets only F5
    // through while the command waits.
    QString StandText;
    QPointer<QWidget> FokusVorStand;
    std::unique_ptr<QObject> StandFilter;
};

// What the frame of the main window keeps: the limits of waiting for a fetch.
//
// Form1 holds one (`Form1::rahmen`); only the routines of rahmen/ read it.
#pragma once

struct Rahmendaten {
    int AbrufGnadenfrist = 10000;  // ms without a running abrufer before the wait gives up
    int AbrufZeitlimit = 900000;   // ms at most for one fetch
};

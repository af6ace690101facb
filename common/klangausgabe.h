// How the sounds reach the speakers: set up once at the start of a program, before the first
// sound is opened.
#pragma once

// Keeps GStreamer (under Qt Multimedia) from ever choosing the JACK output or asking JACK for
// its devices. Without a sound server it is JACK that the automatic choice ends up trying, and
// opening a JACK client can block for ever (its shared metadata database stays locked when a
// process dies while opening it). Without it a machine with no audio device simply stays silent.
void KlangausgabeEinrichten();

/*
 * Plays the programs' sounds by sending open, play and close commands for a sound file to the
 * platform's media command.
 */
#include "klaenge.h"

#include "plattform.h"

void WartetonStart(const QString& wartenMp3)
{
    plattform().Medienbefehl(QStringLiteral("open ") + wartenMp3);
    plattform().Medienbefehl(QStringLiteral("play ") + wartenMp3);
}

void WartetonStop(const QString& wartenMp3) { plattform().Medienbefehl(QStringLiteral("close ") + wartenMp3); }

void KontrolltonSpielen(const QString& kontrolltonWav)
{
    // Closing first restarts the tone if it is still playing.
    plattform().Medienbefehl(QStringLiteral("close ") + kontrolltonWav);
    plattform().Medienbefehl(QStringLiteral("open ") + kontrolltonWav);
    plattform().Medienbefehl(QStringLiteral("play ") + kontrolltonWav);
}

// The sounds of the programs, played through the media commands of the seam.
#pragma once

#include <QString>

void WartetonStart(const QString& wartenMp3);
void WartetonStop(const QString& wartenMp3);
void KontrolltonSpielen(const QString& kontrolltonWav);

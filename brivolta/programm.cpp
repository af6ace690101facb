/*
 * Derives every file and folder path from the installation folder, then creates the mail folders
 * and loads the Hauptkonto. PfadeSetzen must run before MailMKDLaden, which uses the paths it
 * sets.
 */
#include "programm.h"

#include "dateien.h"
#include "konto.h"
#include "pfade.h"

#include <QDir>

QString BrivoltaFenstertitel() { return QStringLiteral("Brivolta - Ihr Mailprogramm"); }

void Programmwerte::PfadeSetzen(const QString& appPfad)
{
    // Adds a "/" only where missing: "/opt/brivolta" and "/opt/brivolta/" both give
    // "/opt/brivolta/".
    AppPfad = appPfad.endsWith(QLatin1Char('/')) ? appPfad : appPfad + QLatin1Char('/');
    MailMkd = AppPfad + Namen::MailMkd;
    MailTmp = AppPfad + Namen::MailTmp;
    MailMld = AppPfad + Namen::MailMld;
    MailRgl = AppPfad + Namen::MailRgl;
    AdrbuchDatei = AppPfad + Namen::Adrbuch;
    KontrolltonWav = AppPfad + Namen::KontrolltonWav;
    WartenMp3 = AppPfad + Namen::WartenMp3;
    KontosetExe = AppPfad + Namen::Kontoset;
    AbruferExe = AppPfad + Namen::Abrufer;
    AnlagenPfad = AppPfad + Namen::Anlagen;
    EntwuerfePfad = AppPfad + Namen::Entwuerfe;
    GeloeschtePfad = AppPfad + Namen::Geloeschte;
    PosteingangPfad = AppPfad + Namen::Posteingang;
    GesendetePfad = AppPfad + Namen::Gesendete;
}

void Programmwerte::MailMKDLaden(const QString& IniDatei)
{
    for (const QString& ordner : {AnlagenPfad, EntwuerfePfad, GeloeschtePfad, PosteingangPfad, GesendetePfad})
        QDir().mkdir(ordner);
    Kontodaten = KontoLesen(IniDatei, true);
    // Skipped while a fetch waits, so the "ja" that the fetch wrote into MailTmp stays.
    if (!AbrufWartet)
        ZeileSchreiben(MailTmp, Kontodaten[Konto::AutoAbruf]);
}

// brivolta's program-wide values: the installation folder, every path, the Hauptkonto and the
// values that its windows hand to each other. One instance lives as long as the program.
#pragma once

#include <QString>
#include <QStringList>

// The answer of the Ja/Nein/Abbruch window.
enum class JaNeinAbbruch { Keine = 0, Ja = 1, Nein = 2, Abbruch = 3 };

struct Programmwerte {
    QString Fenstertitel;
    QString AppPfad;  // ends in "/"

    QString MailMkd, MailTmp, MailMld, MailRgl, AdrbuchDatei, KontrolltonWav, WartenMp3, KontosetExe, AbruferExe;
    QString AnlagenPfad, EntwuerfePfad, GeloeschtePfad, PosteingangPfad, GesendetePfad;

    QStringList Kontodaten = QStringList(QList<QString>(19));  // the Hauptkonto, index 0 to 18
    int Startlauf = 0;

    // mailto links of the program's start and of later starts, waiting to be opened as new mails
    QStringList MailtoLinks;

    QString Uebergabe;  // the address handed back by the address book window, empty on cancel
    QString Fragetext;  // the question of the Ja/Nein/Abbruch window
    JaNeinAbbruch Antwort = JaNeinAbbruch::Keine;  // its answer

    // Sets AppPfad (with a final "/") and every path variable.
    void PfadeSetzen(const QString& appPfad);

    // While the fetch command waits for abrufer's answer, MailTmp holds "ja" and nothing else
    // may replace it (a focus change during the wait would otherwise stop the fetch).
    bool AbrufWartet = false;

    // Creates the five mail folders where missing, loads the account file into Kontodaten and
    // writes its automatic-fetch value into MailTmp (not while AbrufWartet). Errors are passed over.
    void MailMKDLaden(const QString& IniDatei);
};

QString BrivoltaFenstertitel();

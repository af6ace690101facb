// What the reading side of the main window keeps: the open folder and its message list, the
// mail on display, the folder list's position and the filter rules of the last build.
//
// Form1 holds one (`Form1::ablage`). Only the routines of ablage/ change it; the other
// subsystems go through Form1's named routines (OrdnerOeffnen, OrdnerSetzen, OffenerOrdner,
// GezeigteMailDatei, MailTextSetzen, ...).
#pragma once

#include "mimenachricht.h"
#include "regelwerk.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

struct Ablagedaten {
    // ---- the open folder and its list ----
    QString AktOrdnerPfad;  // ends in "/" once a list has been built
    QString AktOrdnerName;
    int AktMailIndex = -1;
    QString AktDateiname;
    QStringList Dateinamen;  // Dateinamen(k) is the file of line k of LstMails
    QString StatusText;
    bool AlleMarkiert = false;
    bool EndgueltigLoeschen = false;
    QString Suchbegriff;  // the text the message list was searched for last (Suchtext), for F3

    // ---- the header information of one mail (KopfLesen) ----
    QString Kopftext;
    bool HatAnlagen = false;

    // ---- the mail on display (MailAnzeigen, HtmlZuText) ----
    QString MailText, HtmlText;
    bool NurHtml = false;
    int Anlagenzahl = 0;
    QString LeseBestAdresse;
    QString GezeigteMailDatei;
    std::unique_ptr<MimeNachricht> oMessage;  // the parser of the last rendering (attachments use it)
    // Paths of the attachment copies that the attachment list wrote for opening; removed (and
    // only these) when the message list next takes the focus.
    QStringList GeoeffneteAnlagen;

    // ---- the folder list ----
    // Dir1's entries: the subfolders of Dir1Pfad are numbered from 0; above them stand the folder
    // itself (-1) and its parents (-2, -3 ... up to the root). An entry's text is the full path
    // of its folder without a final "/".
    QString Dir1Pfad;
    int Dir1Oben = 0;       // number of entries above the subfolders
    int Dir1Gewaehlt = -1;  // the selected entry as recorded by Dir1_Click

    // ---- the filter rules ----
    // The rules of MailRgl as RegelnLaden found them, in file order (index = position among the
    // loaded rules, from 0). They hold exactly the rules of the file last loaded.
    std::vector<Regel> Regeln;
};

// What the writing side of the main window keeps: the mail being written, where the list stood
// when it began, the header block of the opened mail that a reply quotes, and the values of one
// send.
//
// Form1 holds one (`Form1::schreiben`). Only the routines of schreiben/ change it; the other
// subsystems go through Form1's named routines (ListenplatzMerken, MDMailBeantworten_Click,
// GezeigterKopfBlock, LeseBestaetigungSenden, ...).
#pragma once

#include "mailergebnis.h"
#include "verweise.h"

#include <QMessageBox>
#include <QString>

#include <memory>

class Rechtschreibpruefer;

// What a new mail is made from (SchreibModus). The preparation sets it back to NeueMail once it
// has run.
enum class Schreibart {
    NeueMail = 0,       // an empty mail
    Antwort = 1,        // a reply to the sender of the mail on display; also a draft reopened
    Weiterleitung = 2,  // the mail on display forwarded
    Listenantwort = 3,  // a reply to every recipient of the mail on display, from the alternative address
};

// Where the automatic read receipt of an opened mail stands (LeseBestStatus).
enum class LeseBestStand {
    Keine = 0,      // no receipt under way: a send is an ordinary mail
    Laeuft = 1,     // the receipt is being sent
    Versendet = 77, // sent; announced when a text field next takes the focus
};

struct Schreibdaten {
    // The line that marks the quoted original of a reply or forward.
    QString Markierungszeile = QStringLiteral("-----Ursprüngliche Nachricht-----");

    Schreibart SchreibModus = Schreibart::NeueMail;
    bool NeueMailOffen = false;
    // The folder and line of the message list when the mail was opened or the writing began.
    QString GemerkterOrdner;
    int GemerkterIndex = -1;
    // The header block of the last opened mail, which replies, forwards and receipts quote.
    QString KopfBlock;
    // The thread of the last opened mail (recorded with KopfBlock), and the thread headers of
    // the mail being written: a reply and a list reply carry them, also through a draft.
    QString GezeigteMessageId;
    Antwortbezug GezeigterBezug;
    Antwortbezug Bezug;
    bool ListeNichtNeu = false;
    LeseBestStand LeseBestStatus = LeseBestStand::Keine;
    QString MeldungsText;
    // The kind of outcome of the last send; MeldungsText holds its text for the user.
    Mailergebnis::Art SendeErgebnis = Mailergebnis::Art::Erfolg;

    // The quoted part that replies, forwards and list replies start with.
    QString ZitatText;
    // The values of the current send (they keep their last value between sends).
    QString AnAdresse, CcAdresse, BccAdresse;
    QString SendeBetreff, SendeText;
    QString KopieDatei;  // the copy of the last send in the sent folder
    QMessageBox::StandardButton SendeAntwort = QMessageBox::NoButton;  // the answer to the last result box
    bool KopieFehlt = false;  // a send of this command went out, but its copy could not be written
    bool AnFeldFokus = false;  // the last send named no usable recipient: Txt(1) takes the focus

    // The spell check (F7): the checker, loaded at the first F7; the words looked at since the
    // check began, and where its last step left the caret (-1: no check under way).
    std::shared_ptr<Rechtschreibpruefer> Pruefer;
    int PruefGezaehlt = 0;
    int PruefStelle = -1;
};

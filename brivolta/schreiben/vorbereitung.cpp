// Preparing a new mail, reply, forward or list reply, and the header block of an opened mail
// that replies, forwards and read receipts quote.
#include "form1.h"

#include "adressen.h"
#include "konto.h"
#include "plattform.h"
#include "texte.h"
#include "zitat.h"
#include "wiederherstellung.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

void Form1::KopfBlockBilden()
{
    schreiben.KopfBlock.clear();
    QString anlagenZeile;
    if (!LstAttachments->isHidden()) {
        QStringList eintraege;
        for (int i = 0; i < LstAttachments->count(); ++i)
            eintraege << LstAttachments->item(i)->text();
        anlagenZeile = AnlagenZeile(eintraege);
    }
    const QString von = LstVon->count() > 0 ? LstVon->item(0)->text() : QString();
    schreiben.KopfBlock = KopfBlockText(von, TxtText(1), TxtText(0), TxtText(4), anlagenZeile);

    schreiben.GezeigteMessageId.clear();
    schreiben.GezeigterBezug = {};
    if (const MimeNachricht* gezeigt = GezeigteNachricht()) {
        try {
            const MimeKopf kopf = gezeigt->Kopf();
            schreiben.GezeigteMessageId = kopf.Feld("Message-ID");
            schreiben.GezeigterBezug = BezugAusKopf(kopf.Feld("In-Reply-To"), kopf.Feld("References"));
        } catch (const MimeFehler&) {
        }
    }
}

void Form1::ListenplatzMerken(const QString& ordner, int index)
{
    schreiben.GemerkterOrdner = ordner;
    schreiben.GemerkterIndex = index;
}

void Form1::MDNeueMail_Click()
{
    Sicherung->Beginnen();
    w.MailMKDLaden(w.MailMkd);
    SchreibansichtOeffnen();
    // read before the fields are filled anew
    const GezeigteKopfwerte gezeigt = GezeigteKopfwerteLesen();
    AbsenderlisteFuellen(0);
    KopfEinblenden();
    ZitatVorbereiten();

    QString entwurf;  // the file of a reopened draft
    QWidget* fokus = FelderNachModusFuellen(gezeigt, entwurf);
    fokus->setFocus();
    if (fokus == Txt(5))
        TxtKoerper->moveCursor(QTextCursor::Start);
    SchreibzustandHerstellen();

    Sicherung->Sichern();
    if (!entwurf.isEmpty())
        EntwurfEntfernen(entwurf, schreiben.GemerkterIndex);
}

// The lists give way to the header area; the menu offers sending; the date field gets today.
void Form1::SchreibansichtOeffnen()
{
    Dir1->hide();
    ListenplatzMerken(OffenerOrdner(), LstMails->currentRow());
    LblStatus->hide();
    LstMails->hide();

    for (QAction* a : {MDKonto, MDListenAntwort, MDMailBeantworten, MDNeueMail, MDWeiterleitung})
        a->setEnabled(false);
    MDSendeMail->setEnabled(true);
    MDMailSpeichernUnter->setEnabled(true);

    LblAnlagen->hide();
    LstAttachments->hide();
    LstAttachments->clear();
    schreiben.NeueMailOffen = true;
    TxtSetzen(0, DatumDeutsch(plattform().Jetzt()));
}

// What the mail on display (or the mail being written) names as recipients, subject, sender.
Form1::GezeigteKopfwerte Form1::GezeigteKopfwerteLesen() const
{
    GezeigteKopfwerte g;
    g.empfaenger = TxtText(1);
    AdressenAuslesen(g.empfaenger);
    g.betreff = TxtText(4);
    g.absender = LstVon->count() > 0 ? LstVon->item(0)->text() : QString();
    AdressenAuslesen(g.absender);
    return g;
}

// The quote that replies, forwards and list replies begin with, from the mail on display.
void Form1::ZitatVorbereiten()
{
    const Zitat zitat = ZitatBilden(MailText(), schreiben.Markierungszeile, schreiben.KopfBlock,
                                    JaWert(w.Kontodaten[Konto::OriginalMarkieren]));
    MailTextSetzen(zitat.mailText);
    schreiben.ZitatText = zitat.zitatText;
}

// Fills recipient, subject, body and thread headers as SchreibModus asks, and sets it back to a
// plain new mail. Answers the field that takes the focus; `entwurf` names a reopened draft.
QWidget* Form1::FelderNachModusFuellen(const GezeigteKopfwerte& gezeigt, QString& entwurf)
{
    for (int i = 1; i <= 5; ++i)
        TxtSetzen(i, {});

    schreiben.Bezug = {};
    const Schreibart modus = schreiben.SchreibModus;
    schreiben.SchreibModus = Schreibart::NeueMail;
    switch (modus) {
    case Schreibart::NeueMail:
        return Txt(1);
    case Schreibart::Antwort:
        TxtSetzen(1, gezeigt.absender);
        TxtSetzen(4, gezeigt.betreff);
        TxtSetzen(5, schreiben.ZitatText);
        schreiben.Bezug = AntwortbezugBilden(schreiben.GezeigteMessageId, schreiben.GezeigterBezug);
        if (OffenerOrdner() == w.EntwuerfePfad) {
            // A draft reopened for editing: its text becomes the mail again; its file goes once
            // the mail is in the fields and in the recovery file.
            entwurf = GezeigteMailDatei();
            TxtSetzen(5, MailText());
            schreiben.Bezug = schreiben.GezeigterBezug;  // the draft of a reply still answers the same mail
        }
        return Txt(5);
    case Schreibart::Weiterleitung:
        TxtSetzen(4, gezeigt.betreff);
        TxtSetzen(5, schreiben.ZitatText);
        return Txt(1);
    case Schreibart::Listenantwort:
        LstVon->setCurrentRow(1);
        TxtSetzen(1, gezeigt.empfaenger);
        TxtSetzen(4, gezeigt.betreff);
        TxtSetzen(5, schreiben.ZitatText);
        schreiben.Bezug = AntwortbezugBilden(schreiben.GezeigteMessageId, schreiben.GezeigterBezug);
        return Txt(5);
    }
    return Txt(1);
}

// The fields open for typing, the attachment command, the two check boxes.
void Form1::SchreibzustandHerstellen()
{
    FelderFreigeben();
    MDFügeAnlageBei->setEnabled(true);
    ChkLeseBest->setChecked(JaWert(w.Kontodaten[Konto::LeseBestAnfordern]));
    ChkLeseBest->show();
    ChkPriority->show();
}

void Form1::MDMailBeantworten_Click()
{
    schreiben.SchreibModus = Schreibart::Antwort;
    MDNeueMail_Click();
}

void Form1::MDWeiterleitung_Click()
{
    schreiben.SchreibModus = Schreibart::Weiterleitung;
    MDNeueMail_Click();
}

void Form1::MDListenAntwort_Click()
{
    schreiben.SchreibModus = Schreibart::Listenantwort;
    MDNeueMail_Click();
}

void Form1::NeueMailAusLink(const MailtoFelder& felder)
{
    if (!EntwurfSpeichern())  // asks only while a mail is being written
        return;               // a draft that could not be written stays open instead
    schreiben.SchreibModus = Schreibart::NeueMail;
    MDNeueMail_Click();
    const QString werte[] = {felder.an, felder.cc, felder.bcc, felder.betreff};
    for (int i = 1; i <= 4; ++i) {
        // A long address list from a link is taken whole; 1024 characters limit typing only.
        TxtZeile[i]->setMaxLength(qMax(1024, int(werte[i - 1].size())));
        TxtSetzen(i, werte[i - 1]);
    }
    TxtSetzen(5, felder.text);
    if (!LeerzeichenStutzen(felder.an).isEmpty()) {
        Txt(5)->setFocus();
        TxtKoerper->moveCursor(QTextCursor::Start);
    }
}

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
    w.MailMKDLaden(w.MailMkd);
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

    // What the mail on display (or the mail being written) names as recipients, subject, sender.
    QString gezeigteEmpfaenger = TxtText(1);
    AdressenAuslesen(gezeigteEmpfaenger);
    const QString gezeigterBetreff = TxtText(4);
    QString gezeigterAbsender = LstVon->count() > 0 ? LstVon->item(0)->text() : QString();
    AdressenAuslesen(gezeigterAbsender);

    AbsenderlisteFuellen(0);
    KopfEinblenden();

    const Zitat zitat =
        ZitatBilden(MailText(), schreiben.Markierungszeile, schreiben.KopfBlock, JaWert(w.Kontodaten[Konto::OriginalMarkieren]));
    MailTextSetzen(zitat.mailText);
    schreiben.ZitatText = zitat.zitatText;

    for (int i = 1; i <= 5; ++i)
        TxtSetzen(i, {});

    QString entwurf;  // the file of a reopened draft
    QWidget* fokus = nullptr;
    schreiben.Bezug = {};
    switch (schreiben.SchreibModus) {
    case Schreibart::NeueMail:
        fokus = Txt(1);
        break;
    case Schreibart::Antwort:
        schreiben.SchreibModus = Schreibart::NeueMail;
        TxtSetzen(1, gezeigterAbsender);
        TxtSetzen(4, gezeigterBetreff);
        TxtSetzen(5, schreiben.ZitatText);
        schreiben.Bezug = AntwortbezugBilden(schreiben.GezeigteMessageId, schreiben.GezeigterBezug);
        if (OffenerOrdner() == w.EntwuerfePfad) {
            // A draft reopened for editing: its text becomes the mail again; its file goes once
            // the mail is in the fields and in the recovery file (below).
            entwurf = GezeigteMailDatei();
            TxtSetzen(5, MailText());
            schreiben.Bezug = schreiben.GezeigterBezug;  // the draft of a reply still answers the same mail
        }
        fokus = Txt(5);
        break;
    case Schreibart::Weiterleitung:
        schreiben.SchreibModus = Schreibart::NeueMail;
        TxtSetzen(4, gezeigterBetreff);
        TxtSetzen(5, schreiben.ZitatText);
        fokus = Txt(1);
        break;
    case Schreibart::Listenantwort:
        schreiben.SchreibModus = Schreibart::NeueMail;
        LstVon->setCurrentRow(1);
        TxtSetzen(1, gezeigteEmpfaenger);
        TxtSetzen(4, gezeigterBetreff);
        TxtSetzen(5, schreiben.ZitatText);
        schreiben.Bezug = AntwortbezugBilden(schreiben.GezeigteMessageId, schreiben.GezeigterBezug);
        fokus = Txt(5);
        break;
    }
    if (fokus) {
        fokus->setFocus();
        if (fokus == Txt(5))
            TxtKoerper->moveCursor(QTextCursor::Start);
    }

    FelderFreigeben();
    MDFügeAnlageBei->setEnabled(true);
    ChkLeseBest->setChecked(JaWert(w.Kontodaten[Konto::LeseBestAnfordern]));
    ChkLeseBest->show();
    ChkPriority->show();

    Sicherung->Sichern();
    if (!entwurf.isEmpty())
        EntwurfEntfernen(entwurf, schreiben.GemerkterIndex);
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
    EntwurfSpeichern();  // asks only while a mail is being written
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

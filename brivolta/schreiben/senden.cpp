// Sending a mail, one SMTP exchange per address triple, and the automatic read receipt.
#include "form1.h"

#include "dateien.h"
#include "hintergrund.h"
#include "klaenge.h"
#include "konto.h"
#include "plattform.h"
#include "sevsmtp.h"
#include "tasten.h"
#include "texte.h"
#include "wiederherstellung.h"
#include "zitat.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <thread>

namespace {

void EreignisseVerarbeiten() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }
}  // namespace

void Form1::MDSendeMail_Click()
{
    w.MailMKDLaden(w.MailMkd);
    schreiben.SendeBetreff = TxtText(4);
    schreiben.SendeText = TxtText(5);
    const bool warOffen = schreiben.NeueMailOffen;
    schreiben.NeueMailOffen = false;
    schreiben.KopieFehlt = false;
    QWidget* feldVorher = focusWidget();

    // An address that cannot be used is never dropped silently: nothing is sent, the user
    // learns which address it is, and it stands selected in its field.
    const Fehladresse fehler = UnbrauchbareAdresse(TxtText(1), TxtText(2), TxtText(3));
    if (fehler.feld > 0) {
        static const char* const feldnamen[] = {"", "An", "CC", "Bcc"};
        plattform().Meldung(QStringLiteral("Die Adresse „") + fehler.adresse + QStringLiteral("“ im Feld ") +
                                QLatin1String(feldnamen[fehler.feld]) +
                                QStringLiteral(" ist keine gültige Mailadresse.\r\n"
                                               "Die Mail wurde nicht gesendet. Bitte korrigieren Sie die Adresse."),
                            {}, this);
        schreiben.NeueMailOffen = warOffen;
        QLineEdit* feld = TxtZeile[fehler.feld];
        feld->setFocus();
        const qsizetype stelle = feld->text().indexOf(fehler.adresse);
        if (stelle >= 0)
            feld->setSelection(int(stelle), int(fehler.adresse.size()));
        return;
    }

    const QList<Adresstripel> sendungen = AdresstripelBilden(TxtText(1), TxtText(2), TxtText(3));
    for (const Adresstripel& t : sendungen) {
        schreiben.AnAdresse = t.an;
        schreiben.BccAdresse = t.bcc;
        schreiben.CcAdresse = t.cc;
        DoMailSend();
        if (schreiben.SendeErgebnis == Mailergebnis::Art::Erfolg && schreiben.SendeAntwort == QMessageBox::No)
            QFile::remove(schreiben.KopieDatei);
    }
    schreiben.AnAdresse.clear();
    schreiben.BccAdresse.clear();
    schreiben.CcAdresse.clear();

    // A mail whose copy is missing stays in the window: the text exists nowhere else.
    if (!sendungen.isEmpty() && schreiben.SendeErgebnis == Mailergebnis::Art::Erfolg && !schreiben.KopieFehlt) {
        Sicherung->Entfernen();
        LstMails->setCurrentRow(schreiben.GemerkterIndex);
        OrdnerSetzen(schreiben.GemerkterOrdner);
        MailAnsichtSchliessen();
        LstVon->hide();
        LblStatus->show();
        LstMails->show();
        LstMails->setFocus();
        if (OffenerOrdner() == w.EntwuerfePfad)
            LstMails_KeyUp(Taste::Links, 0);
    } else {
        // The last send failed (or a copy is missing): the mail is still being written, and
        // leaving it asks again whether to keep it as a draft (unless it had been asked already).
        schreiben.NeueMailOffen = warOffen;
        if (!schreiben.AnFeldFokus && feldVorher && feldVorher->isVisible() && feldVorher != CmdMoment)
            feldVorher->setFocus();
    }
    if (schreiben.AnFeldFokus)
        Txt(1)->setFocus();
    schreiben.AnFeldFokus = false;
}

void Form1::DoMailSend()
{
    // The dot lines are replaced for this send only: SendeText stays as the user wrote it, so
    // that every send of one mail carries the same text (a second pass over the text would
    // also empty the dot lines that the first pass kept).
    const QString nachricht = PunktzeilenErsetzen(ZeilenumbruecheCrLf(schreiben.SendeText));
    const bool gewoehnlich = schreiben.LeseBestStatus == LeseBestStand::Keine;  // not an automatic read receipt
    if (gewoehnlich)
        VersandHinweisZeigen();
    EreignisseVerarbeiten();
    schreiben.MeldungsText.clear();

    sevSMTP smtp;
    SmtpFuellen(smtp, gewoehnlich, nachricht);
    EreignisseVerarbeiten();

    bool verbunden = false, kopieFehlt = false;
    NebenherAbwarten([&] { verbunden = smtp.Verbinden(); });
    if (verbunden) {
        schreiben.KopieDatei = FreierDateiname(w.GesendetePfad + Zeitstempel(plattform().Jetzt()) + QStringLiteral(".eml"));
        smtp.SendeKopie = schreiben.KopieDatei;
        NebenherAbwarten([&] { smtp.Senden(); });
        const Mailergebnis e = smtp.ergebnis();
        schreiben.SendeErgebnis = e.art;
        if (!e.ok()) {
            schreiben.MeldungsText = e.text;
        } else if (!e.text.isEmpty()) {  // sent, but the copy could not be written
            kopieFehlt = true;
            schreiben.KopieFehlt = true;
            schreiben.MeldungsText = QStringLiteral("Die Mail wurde versendet.\r\n"
                                                    "Die Kopie im Ordner \\Gesendete Mails fehlt: ") +
                                     e.text + QStringLiteral("\r\nDie Mail bleibt im Fenster geöffnet.");
        } else {
            schreiben.MeldungsText = QStringLiteral("Mailversand erfolgreich!\r\n"
                                          "Soll die Mail im Ordner \\Gesendete Mails gespeichert werden?");
        }
        NebenherAbwarten([&] { smtp.Trennen(); });
    } else {
        const Mailergebnis e = smtp.ergebnis();
        schreiben.SendeErgebnis = e.art;
        schreiben.MeldungsText = e.text;
        if (!e.serverzeile.isEmpty())
            schreiben.MeldungsText += QStringLiteral("\r\n") + e.serverzeile;
    }
    NebenherAbwarten([&] { smtp.Trennen(); });

    VersandHinweisSchliessen();

    if (schreiben.SendeErgebnis == Mailergebnis::Art::Empfaenger) {
        schreiben.MeldungsText = QStringLiteral("Es wurde keine, eine ungültige oder in der \r\n"
                                      "Organisation unbekannte Empfängeradresse angegeben!");
        schreiben.AnFeldFokus = true;
    }
    schreiben.SendeAntwort = QMessageBox::NoButton;
    if (schreiben.LeseBestStatus == LeseBestStand::Keine && kopieFehlt)
        plattform().Meldung(schreiben.MeldungsText, QStringLiteral("Info:"), this);  // there is nothing to keep
    else if (schreiben.LeseBestStatus == LeseBestStand::Keine)
        schreiben.SendeAntwort = plattform().Frage(schreiben.MeldungsText, QStringLiteral("Info:"), QMessageBox::Yes | QMessageBox::No,
                                         QMessageBox::No, this);
}

// The notice of a send under way, with the waiting sound; the title empties meanwhile.
void Form1::VersandHinweisZeigen()
{
    CmdMoment->setText(QStringLiteral("Mailversand läuft..."));
    CmdMoment->show();
    CmdMoment->setFocus();
    WartetonStart(w.WartenMp3);
    setWindowTitle({});
}

void Form1::VersandHinweisSchliessen()
{
    CmdMoment->hide();
    WartetonStop(w.WartenMp3);
    Timer1Msg->start();
}

// The values of one send: the account's server and login, sender, recipients, subject, text,
// options and attachments of the window (`gewoehnlich`), or of an automatic read receipt.
void Form1::SmtpFuellen(sevSMTP& smtp, bool gewoehnlich, const QString& nachricht)
{
    const QStringList& k = w.Kontodaten;
    smtp.Server = k[Konto::SmtpServer];
    smtp.Port = PortWert(k[Konto::SmtpPort]);
    smtp.Authentifizierung = JaWert(k[Konto::SmtpAuth]);
    smtp.Benutzer = k[Konto::SmtpBenutzer];
    smtp.Passwort = k[Konto::SmtpPasswort];
    const QListWidgetItem* gewaehlt = LstVon->currentRow() >= 0 ? LstVon->currentItem() : nullptr;
    if (gewoehnlich) {
        smtp.AbsenderName = AbsenderName();
        smtp.AbsenderAdresse = AbsenderAdresse();
        smtp.AntwortAdresse = gewaehlt ? gewaehlt->text() : QString();
        smtp.AntwortAuf = schreiben.Bezug.inReplyTo;
        smtp.Verweise = schreiben.Bezug.references;
    } else {
        // A receipt goes out in the name of the account, whatever the reading state's sender
        // list holds (the sender of the opened mail).
        smtp.AbsenderName = k[Konto::AbsenderName];
        smtp.AbsenderAdresse = k[Konto::Adresse];
    }
    smtp.Organisation = k[Konto::Organisation];
    smtp.An = schreiben.AnAdresse;
    smtp.Cc = schreiben.CcAdresse;
    smtp.Bcc = schreiben.BccAdresse;
    smtp.Betreff = schreiben.SendeBetreff;
    smtp.Nachricht = nachricht;
    smtp.Zusatztext = QString();
    // A receipt never asks for a receipt in turn: two programs that both answer automatically
    // would otherwise send each other receipts without end.
    smtp.Lesebestaetigung = gewoehnlich && ChkLeseBest->isChecked();
    smtp.Prioritaet = ChkPriority->isChecked() ? 0 : 3;
    smtp.Option0 = 0;
    smtp.AnlagenLeeren();
    // In the reading state the attachment list names the opened mail's attachments, not files
    // to send: a receipt carries none.
    if (gewoehnlich)
        for (int i = 0; i < LstAttachments->count(); ++i)
            smtp.AnlageHinzufuegen(LstAttachments->item(i)->text());
}

void Form1::LeseBestaetigungSenden(const QString& LeseBestAdresse)
{
    schreiben.LeseBestStatus = LeseBestStand::Laeuft;
    schreiben.SendeBetreff = QStringLiteral("Lesebestätigung Ihrer Mail durch den Empfänger");
    schreiben.AnAdresse = LeerzeichenStutzen(LeseBestAdresse);
    schreiben.CcAdresse.clear();
    schreiben.BccAdresse.clear();
    schreiben.SendeText = LeseBestText(plattform().Jetzt(), schreiben.KopfBlock);
    DoMailSend();
    schreiben.AnFeldFokus = false;  // nothing of the mail being written is concerned
    if (schreiben.SendeErgebnis == Mailergebnis::Art::Erfolg) {
        schreiben.LeseBestStatus = LeseBestStand::Versendet;
        return;
    }
    schreiben.LeseBestStatus = LeseBestStand::Keine;
    plattform().Meldung(QStringLiteral("Die angeforderte Lesebestätigung konnte nicht versendet werden!\r\n") +
                            schreiben.MeldungsText,
                        {}, this);
}

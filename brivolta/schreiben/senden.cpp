// Sending a mail, one SMTP exchange per address triple, and the automatic read receipt.
#include "form1.h"

#include "dateien.h"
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
const QString erfolgAnfang = QStringLiteral("Mailversand erfolgreich");

// Runs one blocking operation of the SMTP client beside the window's thread and waits for it.
// The window keeps painting meanwhile; keys and clicks wait until the operation is done, so no
// other command can start in the middle of a send.
void Abwarten(const std::function<void()>& arbeit)
{
    QEventLoop schleife;
    std::thread faden([&] {
        arbeit();
        QMetaObject::invokeMethod(&schleife, &QEventLoop::quit, Qt::QueuedConnection);
    });
    schleife.exec(QEventLoop::ExcludeUserInputEvents);
    faden.join();
}

void EreignisseVerarbeiten() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }
}  // namespace

void Form1::MDSendeMail_Click()
{
    w.MailMKDLaden(w.MailMkd);
    SendeBetreff = TxtText(4);
    SendeText = TxtText(5);
    const bool warOffen = NeueMailOffen;
    NeueMailOffen = false;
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
        NeueMailOffen = warOffen;
        QLineEdit* feld = TxtZeile[fehler.feld];
        feld->setFocus();
        const qsizetype stelle = feld->text().indexOf(fehler.adresse);
        if (stelle >= 0)
            feld->setSelection(int(stelle), int(fehler.adresse.size()));
        return;
    }

    const QList<Adresstripel> sendungen = AdresstripelBilden(TxtText(1), TxtText(2), TxtText(3));
    for (const Adresstripel& t : sendungen) {
        AnAdresse = t.an;
        BccAdresse = t.bcc;
        CcAdresse = t.cc;
        DoMailSend();
        if (MeldungsText.startsWith(erfolgAnfang) && SendeAntwort == QMessageBox::No)
            QFile::remove(KopieDatei);
    }
    AnAdresse.clear();
    BccAdresse.clear();
    CcAdresse.clear();

    if (!sendungen.isEmpty() && MeldungsText.startsWith(erfolgAnfang)) {
        Sicherung->Entfernen();
        LstMails->setCurrentRow(GemerkterIndex);
        AktOrdnerPfad = GemerkterOrdner;
        MailAnsichtSchliessen();
        LstVon->hide();
        LblStatus->show();
        LstMails->show();
        LstMails->setFocus();
        if (AktOrdnerPfad == w.EntwuerfePfad)
            LstMails_KeyUp(Taste::Links, 0);
    } else {
        // The last send failed: the mail is still being written, and leaving it asks again
        // whether to keep it as a draft (unless it had been asked already).
        NeueMailOffen = warOffen;
        if (!AnFeldFokus && feldVorher && feldVorher->isVisible() && feldVorher != CmdMoment)
            feldVorher->setFocus();
    }
    if (AnFeldFokus)
        Txt(1)->setFocus();
    AnFeldFokus = false;
}

void Form1::DoMailSend()
{
    // The dot lines are replaced for this send only: SendeText stays as the user wrote it, so
    // that every send of one mail carries the same text (a second pass over the text would
    // also empty the dot lines that the first pass kept).
    const QString nachricht = PunktzeilenErsetzen(ZeilenumbruecheCrLf(SendeText));
    const bool gewoehnlich = LeseBestStatus == 0;  // not an automatic read receipt
    if (gewoehnlich) {
        CmdMoment->setText(QStringLiteral("Mailversand läuft..."));
        CmdMoment->show();
        CmdMoment->setFocus();
        WartetonStart(w.WartenMp3);
        setWindowTitle({});
    }
    EreignisseVerarbeiten();
    MeldungsText.clear();

    const QStringList& k = w.Kontodaten;
    sevSMTP smtp;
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
        smtp.AntwortAuf = Bezug.inReplyTo;
        smtp.Verweise = Bezug.references;
    } else {
        // A receipt goes out in the name of the account, whatever the reading state's sender
        // list holds (the sender of the opened mail).
        smtp.AbsenderName = k[Konto::AbsenderName];
        smtp.AbsenderAdresse = k[Konto::Adresse];
    }
    smtp.Organisation = k[Konto::Organisation];
    smtp.An = AnAdresse;
    smtp.Cc = CcAdresse;
    smtp.Bcc = BccAdresse;
    smtp.Betreff = SendeBetreff;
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
    EreignisseVerarbeiten();

    bool verbunden = false;
    Abwarten([&] { verbunden = smtp.Verbinden(); });
    if (verbunden) {
        KopieDatei = FreierDateiname(w.GesendetePfad + Zeitstempel(plattform().Jetzt()) + QStringLiteral(".eml"));
        smtp.SendeKopie = KopieDatei;
        int ergebnis = -1;
        Abwarten([&] { ergebnis = smtp.Senden(); });
        if (ergebnis < 0) {
            MeldungsText = smtp.Fehlertext();
        } else {
            MeldungsText = QStringLiteral("Mailversand erfolgreich!\r\n"
                                          "Soll die Mail im Ordner \\Gesendete Mails gespeichert werden?");
            if (!smtp.Fehlertext().isEmpty())  // sent, but the copy could not be written
                MeldungsText += QStringLiteral("\r\n\r\n") + smtp.Fehlertext();
        }
        Abwarten([&] { smtp.Trennen(); });
    } else {
        MeldungsText = smtp.Fehlertext();
        if (!smtp.Serverantwort().isEmpty())
            MeldungsText += QStringLiteral("\r\n") + smtp.Serverantwort();
    }
    Abwarten([&] { smtp.Trennen(); });

    CmdMoment->hide();
    WartetonStop(w.WartenMp3);
    Timer1Msg->start();

    if (MeldungsText == sevSMTP::KeinEmpfaengerText) {
        MeldungsText = QStringLiteral("Es wurde keine, eine ungültige oder in der \r\n"
                                      "Organisation unbekannte Empfängeradresse angegeben!");
        AnFeldFokus = true;
    }
    SendeAntwort = 0;
    if (LeseBestStatus == 0)
        SendeAntwort = plattform().Frage(MeldungsText, QStringLiteral("Info:"), QMessageBox::Yes | QMessageBox::No,
                                         QMessageBox::No, this);
}

void Form1::LeseBestaetigungSenden()
{
    LeseBestStatus = 1;
    SendeBetreff = QStringLiteral("Lesebestätigung Ihrer Mail durch den Empfänger");
    AnAdresse = LeerzeichenStutzen(LeseBestAdresse);
    CcAdresse.clear();
    BccAdresse.clear();
    SendeText = LeseBestText(plattform().Jetzt(), KopfBlock);
    DoMailSend();
    AnFeldFokus = false;  // nothing of the mail being written is concerned
    if (MeldungsText.startsWith(erfolgAnfang)) {
        LeseBestStatus = 77;  // announced when a text field next takes the focus
        return;
    }
    LeseBestStatus = 0;
    plattform().Meldung(QStringLiteral("Die angeforderte Lesebestätigung konnte nicht versendet werden!\r\n") +
                            MeldungsText,
                        {}, this);
}

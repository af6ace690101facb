// Reading commands of the message list: selecting, opening and deleting mails, the header
// information, saving a mail as text.
#include "form1.h"

#include "anlagen.h"

#include "adressen.h"
#include "dateien.h"
#include "klaenge.h"
#include "konto.h"
#include "kopf.h"
#include "plattform.h"
#include "tasten.h"
#include "textcodec.h"
#include "texte.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <cstdio>

namespace {
const QString anlagenZeichen = QStringLiteral("\u0001Anlage");  // as much of AnlagenMarke as is looked for

// True when the folder is a mail folder directly inside the installation folder (never the
// installation folder itself), where deleting every file is allowed.
bool IstMailordner(const QString& ordner, const QString& appPfad)
{
    const QFileInfo o(ordner);
    return o.isDir() && QDir(o.absoluteFilePath()).canonicalPath() != QDir(appPfad).canonicalPath() &&
           QFileInfo(o.absoluteFilePath() + QStringLiteral("/..")).canonicalFilePath() ==
               QDir(appPfad).canonicalPath();
}
}  // namespace

QString Form1::DateinameAn(int i) const { return i >= 0 && i < Dateinamen.size() ? Dateinamen[i] : QString(); }

// The menu items while the message list (`mitLoeschen`) or the folder list has the focus: they
// differ only in deleting a mail and creating a folder.
void Form1::ListenMenueSetzen(bool mitLoeschen)
{
    MDAnlagenSpeichern->setEnabled(false);
    MDMailSpeichernUnter->setEnabled(false);
    MDErstelleRegel->setEnabled(true);
    MDFügeAnlageBei->setEnabled(false);
    MDInfos->setEnabled(false);
    MDKonto->setEnabled(true);
    MDLöscheMail->setEnabled(mitLoeschen);
    MDListenAntwort->setEnabled(false);
    MDMailBeantworten->setEnabled(false);
    MDMailsAbrufen->setEnabled(true);
    MDNeueMail->setEnabled(true);
    MDOrdnerErstellen->setEnabled(!mitLoeschen);
    MDSendeMail->setEnabled(false);
    MDWeiterleitung->setEnabled(false);
}

void Form1::LstMails_GotFocus()
{
    w.MailMKDLaden(w.MailMkd);

    // The copies that the attachment list wrote for opening, and no other file.
    AnlagenKopienEntfernen(GeoeffneteAnlagen);

    AktMailIndex = LstMails->currentRow();
    Timer1Msg->start();
    CmdMoment->hide();
    LblStatus->show();
    ListenMenueSetzen();
    if (AktMailIndex < 0) {
        OrdnerIndexAufbauen();
    } else {
        AktDateiname = DateinameAn(AktMailIndex);
        const QListWidgetItem* zeile = LstMails->item(AktMailIndex);
        MDAnlagenSpeichern->setEnabled(zeile && zeile->text().contains(anlagenZeichen));
    }
}

void Form1::LstMails_Click()
{
    AlleMarkiert = false;
    AktMailIndex = LstMails->currentRow();
    AktDateiname = DateinameAn(AktMailIndex);
    const QListWidgetItem* zeile = LstMails->item(AktMailIndex);
    if (AktMailIndex > 0 && zeile && zeile->text().contains(anlagenZeichen)) {
        MDAnlagenSpeichern->setEnabled(true);
    } else {
        LstAttachments->hide();
        MDAnlagenSpeichern->setEnabled(false);
    }
}

void Form1::LstMails_DblClick()
{
    int taste = Taste::Enter;  // as if Enter had been typed in the list
    LstMails_KeyPress(taste);
}

void Form1::LstMails_KeyPress(int& KeyAscii)
{
    AlleMarkiert = false;
    AktMailIndex = LstMails->currentRow();
    switch (KeyAscii) {
    case 1:  // Ctrl+A
        plattform().Meldung(QStringLiteral("alle Mails sind markiert! Anzahl ") + QString::number(LstMails->count()),
                            QStringLiteral("Information"), this);
        AlleMarkiert = true;
        KeyAscii = 0;
        break;
    case Taste::Enter:
    case Taste::Leer:
        KeyAscii = 0;
        MailOeffnen();
        break;
    case Taste::Escape:
        // brivolta itself holds no mail server connection (abrufer fetches); quitting is all.
        KeyAscii = 0;
        Entladen();
        break;
    default:
        break;
    }
}

void Form1::LstMails_KeyUp(int KeyCode, int Shift)
{
    AktMailIndex = LstMails->currentRow();
    if (KeyCode == Taste::Entf && Shift == Taste::Umschalt) {
        AlleMarkiert = false;
        EndgueltigLoeschen = true;
        MailLoeschen();
        EndgueltigLoeschen = false;
    } else if (KeyCode == Taste::Links) {
        AlleMarkiert = false;
        LblStatus->hide();
        LstMails->hide();
        Dir1PfadSetzen(w.AppPfad);
        Dir1->show();
        Dir1->setFocus();
    }
}

void Form1::MailOeffnen()
{
    if (AktMailIndex == -1) {
        OrdnerIndexAufbauen();
        AktMailIndex = LstMails->currentRow();
    }
    GemerkterOrdner = AktOrdnerPfad;
    GemerkterIndex = AktMailIndex;
    AktDateiname = DateinameAn(AktMailIndex);
    if (AktDateiname.isEmpty())
        return;  // the line of an empty folder has no mail behind it

    if (AktOrdnerPfad == w.AnlagenPfad) {
        plattform().DokumentOeffnen(DateiAdresse(AktOrdnerPfad + AktDateiname));
        return;
    }

    LstMails->hide();
    if (!MailAnzeigen()) {
        // the user has been told; back to the list
        LstMails->show();
        LstMails->setFocus();
        return;
    }
    if (NurHtml)
        HtmlZuText();

    KopfEinblenden();
    LblVon->show();
    LstVon->show();
    if (Anlagenzahl > 0) {
        LstAttachments->show();
        LblAnlagen->show();
        MDAnlagenSpeichern->setEnabled(true);
    } else {
        LstAttachments->hide();
        LblAnlagen->hide();
    }
    KopfBlockBilden();

    AdressenAuslesen(LeseBestAdresse);
    const QString ordner = AktOrdnerPfad.toLower();
    if (ordner != w.GesendetePfad.toLower() && ordner != w.GeloeschtePfad.toLower() &&
        !LeerzeichenStutzen(LeseBestAdresse).isEmpty() && JaWert(w.Kontodaten[18]))
        LeseBestaetigungSenden();

    TxtSetzen(5, MailText);
    for (int i = 0; i <= 5; ++i)
        TxtSperren(i, true);
    Txt(5)->setFocus();

    if (AktOrdnerPfad == w.EntwuerfePfad) {
        SchreibModus = 1;
        MDNeueMail_Click();
    }
}

void Form1::MDLöscheMail_Click() { MailLoeschen(); }

void Form1::MailLoeschen()
{
    if (!LstMails->isVisible())
        return;
    setWindowTitle(QString());

    if (AlleMarkiert) {
        AlleMarkiert = false;
        const auto antwort = plattform().Frage(QStringLiteral("Alle Mails löschen?"), QStringLiteral("Abfrage"),
                                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this);
        Timer1Msg->start();
        if (antwort != QMessageBox::No && IstMailordner(AktOrdnerPfad, w.AppPfad)) {
            for (const QString& name : DateienImOrdner(AktOrdnerPfad))
                DateiEntfernen(AktOrdnerPfad + name);
            OrdnerIndexAufbauen();
        }
        return;
    }

    if (AktMailIndex < 0) {
        Timer1Msg->start();
        return;
    }

    int index = AktMailIndex;
    const QString f = DateinameAn(index);
    if (!f.isEmpty()) {
        const QString quelle = AktOrdnerPfad + f;
        if (AktOrdnerPfad == w.GeloeschtePfad || EndgueltigLoeschen) {
            DateiEntfernen(quelle);
        } else {
            const QString ziel = w.GeloeschtePfad + f;
            // A mail of the same name in the deleted-mails folder is replaced in one step, so it
            // is only gone once the new one is in its place.
            if (DateiVorhanden(ziel))
                std::rename(PfadBytes(quelle).constData(), PfadBytes(ziel).constData());
            else
                DateiVerschieben(quelle, ziel);
        }
    }
    EndgueltigLoeschen = false;

    ListenzeileEntfernen(index);
    if (index >= LstMails->count())
        --index;
    AktMailIndex = index;

    if (AktMailIndex < 0) {
        OrdnerIndexAufbauen();
        return;
    }
    {
        const QSignalBlocker still(LstMails);
        LstMails->setCurrentRow(AktMailIndex);
    }
    LstMails_Click();  // the selection's own handling, once, whether the row number changed or not
    LstMails->update();
    KontrolltonSpielen(w.KontrolltonWav);
    Timer1Msg->start();
}

void Form1::ListenzeileEntfernen(int index)
{
    if (index < 0 || index >= LstMails->count())
        return;
    {
        const QSignalBlocker still(LstMails);
        delete LstMails->takeItem(index);
    }
    if (index < Dateinamen.size())
        Dateinamen.removeAt(index);
    if (LstMails->count() > 0) {
        StatusText = StatusTextBilden(OrdnernameAusPfad(AktOrdnerPfad), LstMails->count());
        LblStatus->setText(StatusText);
    }
}

void Form1::MDInfos_Click()
{
    if (!TxtGesperrt(5) || !Txt(5)->isVisible())
        return;  // only while a mail is shown
    AktMailPfad = AktOrdnerPfad + AktDateiname;
    KopfLesen();
    TxtSetzen(5, QStringLiteral("Informationen zum Mailkopf\r\n") + Kopftext);
}

void Form1::MDMailSpeichernUnter_Click()
{
    setWindowTitle(QString());
    const std::optional<QString> antwort =
        plattform().Eingabe(QStringLiteral("Mail speichern unter?"), {}, {}, this);
    Timer1Msg->start();
    if (!antwort)
        return;  // cancelled: nothing to save, nothing to report

    // the body field hands out its lines with LF alone; the file gets CR LF like every text file
    QString text = ZeilenumbruecheCrLf(KopfBlock + TxtText(5));
    text += QLatin1String("\r\n");
    const QString pfad = *antwort;
    if (pfad.trimmed().isEmpty() || QFileInfo(pfad).isDir() || !DateiErsetzen(pfad, TextKodieren(text))) {
        plattform().Meldung(QStringLiteral("Fehler beim Speichern der Datei.\r\n"
                                           "Unzulässiger Dateiname oder unbekannter Speicherort!"),
                            {}, this);
        return;
    }
    plattform().Meldung(QStringLiteral("Mail wurde gespeichert!"), {}, this);
    update();
}

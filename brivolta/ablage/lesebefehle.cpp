// Reading commands of the message list: selecting, opening and deleting mails, the header
// information, saving a mail as text, finding a mail's line.
#include "form1.h"

#include "anlagen.h"

#include "adressen.h"
#include "dateien.h"
#include "klaenge.h"
#include "konto.h"
#include "kopf.h"
#include "listensuche.h"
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

QString Form1::DateinameAn(int i) const { return i >= 0 && i < ablage.Dateinamen.size() ? ablage.Dateinamen[i] : QString(); }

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
    AnlagenKopienEntfernen(ablage.GeoeffneteAnlagen);

    ablage.AktMailIndex = LstMails->currentRow();
    Timer1Msg->start();
    CmdMoment->hide();
    LblStatus->show();
    ListenMenueSetzen();
    if (ablage.AktMailIndex < 0) {
        OrdnerIndexAufbauen();
    } else {
        ablage.AktDateiname = DateinameAn(ablage.AktMailIndex);
        MDAnlagenSpeichern->setEnabled(LstMails->zeile(ablage.AktMailIndex).contains(anlagenZeichen));
    }
}

void Form1::LstMails_Click()
{
    ablage.AlleMarkiert = false;
    ablage.AktMailIndex = LstMails->currentRow();
    ablage.AktDateiname = DateinameAn(ablage.AktMailIndex);
    if (ablage.AktMailIndex > 0 && LstMails->zeile(ablage.AktMailIndex).contains(anlagenZeichen)) {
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
    ablage.AlleMarkiert = false;
    ablage.AktMailIndex = LstMails->currentRow();
    switch (KeyAscii) {
    case 1:  // Ctrl+A
        plattform().Meldung(QStringLiteral("alle Mails sind markiert! Anzahl ") + QString::number(LstMails->count()),
                            QStringLiteral("Information"), this);
        ablage.AlleMarkiert = true;
        KeyAscii = 0;
        break;
    case 6:  // Ctrl+F
        KeyAscii = 0;
        MailSuchen(false);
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
    ablage.AktMailIndex = LstMails->currentRow();
    if (KeyCode == Taste::Entf && Shift == Taste::Umschalt) {
        ablage.AlleMarkiert = false;
        ablage.EndgueltigLoeschen = true;
        MailLoeschen();
        ablage.EndgueltigLoeschen = false;
    } else if (KeyCode == Taste::F3 && Shift == 0) {
        MailSuchen(true);
    } else if (KeyCode == Taste::Links) {
        ablage.AlleMarkiert = false;
        LblStatus->hide();
        LstMails->hide();
        Dir1PfadSetzen(w.AppPfad);
        Dir1->show();
        Dir1->setFocus();
    }
}

void Form1::MailOeffnen()
{
    if (ablage.AktMailIndex == -1) {
        OrdnerIndexAufbauen();
        ablage.AktMailIndex = LstMails->currentRow();
    }
    ListenplatzMerken(ablage.AktOrdnerPfad, ablage.AktMailIndex);
    ablage.AktDateiname = DateinameAn(ablage.AktMailIndex);
    if (ablage.AktDateiname.isEmpty())
        return;  // the line of an empty folder has no mail behind it

    if (ablage.AktOrdnerPfad == w.AnlagenPfad) {
        plattform().DokumentOeffnen(DateiAdresse(ablage.AktOrdnerPfad + ablage.AktDateiname));
        return;
    }

    LstMails->hide();
    if (!MailAnzeigen()) {
        // the user has been told; back to the list
        LstMails->show();
        LstMails->setFocus();
        return;
    }
    if (ablage.NurHtml)
        HtmlZuText();

    KopfEinblenden();
    LblVon->show();
    LstVon->show();
    if (ablage.Anlagenzahl > 0) {
        LstAttachments->show();
        LblAnlagen->show();
        MDAnlagenSpeichern->setEnabled(true);
    } else {
        LstAttachments->hide();
        LblAnlagen->hide();
    }
    KopfBlockBilden();

    AdressenAuslesen(ablage.LeseBestAdresse);
    const QString ordner = ablage.AktOrdnerPfad.toLower();
    if (ordner != w.GesendetePfad.toLower() && ordner != w.GeloeschtePfad.toLower() &&
        !LeerzeichenStutzen(ablage.LeseBestAdresse).isEmpty() && JaWert(w.Kontodaten[Konto::LeseBestSenden]))
        LeseBestaetigungSenden(ablage.LeseBestAdresse);

    TxtSetzen(5, ablage.MailText);
    for (int i = 0; i <= 5; ++i)
        TxtSperren(i, true);
    Txt(5)->setFocus();

    if (ablage.AktOrdnerPfad == w.EntwuerfePfad)
        MDMailBeantworten_Click();  // a draft opens for editing
}

void Form1::MDLöscheMail_Click() { MailLoeschen(); }

void Form1::MailLoeschen()
{
    if (!LstMails->isVisible())
        return;
    setWindowTitle(QString());

    if (ablage.AlleMarkiert) {
        ablage.AlleMarkiert = false;
        const auto antwort = plattform().Frage(QStringLiteral("Alle Mails löschen?"), QStringLiteral("Abfrage"),
                                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this);
        Timer1Msg->start();
        if (antwort != QMessageBox::No && IstMailordner(ablage.AktOrdnerPfad, w.AppPfad)) {
            for (const QString& name : DateienImOrdner(ablage.AktOrdnerPfad))
                DateiEntfernen(ablage.AktOrdnerPfad + name);
            OrdnerIndexAufbauen();
        }
        return;
    }

    if (ablage.AktMailIndex < 0) {
        Timer1Msg->start();
        return;
    }

    int index = ablage.AktMailIndex;
    const QString f = DateinameAn(index);
    if (!f.isEmpty()) {
        const QString quelle = ablage.AktOrdnerPfad + f;
        if (ablage.AktOrdnerPfad == w.GeloeschtePfad || ablage.EndgueltigLoeschen) {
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
    ablage.EndgueltigLoeschen = false;

    ListenzeileEntfernen(index);
    if (index >= LstMails->count())
        --index;
    ablage.AktMailIndex = index;

    if (ablage.AktMailIndex < 0) {
        OrdnerIndexAufbauen();
        return;
    }
    {
        const QSignalBlocker still(LstMails);
        LstMails->setCurrentRow(ablage.AktMailIndex);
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
        LstMails->zeileEntfernen(index);
    }
    if (index < ablage.Dateinamen.size())
        ablage.Dateinamen.removeAt(index);
    if (LstMails->count() > 0) {
        ablage.StatusText = StatusTextBilden(OrdnernameAusPfad(ablage.AktOrdnerPfad), LstMails->count());
        LblStatus->setText(ablage.StatusText);
    }
}

void Form1::MDInfos_Click()
{
    if (!TxtGesperrt(5) || !Txt(5)->isVisible())
        return;  // only while a mail is shown
    KopfLesen(ablage.AktOrdnerPfad + ablage.AktDateiname);
    TxtSetzen(5, QStringLiteral("Informationen zum Mailkopf\r\n") + ablage.Kopftext);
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
    QString text = ZeilenumbruecheCrLf(GezeigterKopfBlock() + TxtText(5));
    text += QLatin1String("\r\n");
    const QString pfad = *antwort;
    if (pfad.trimmed().isEmpty() || QFileInfo(pfad).isDir() || !QFileInfo(QFileInfo(pfad).path()).isDir()) {
        plattform().Meldung(QStringLiteral("Fehler beim Speichern der Datei.\r\n"
                                           "Unzulässiger Dateiname oder unbekannter Speicherort!"),
                            {}, this);
        return;
    }
    if (const QString fehler = DateiSchreiben(pfad, TextKodieren(text)); !fehler.isEmpty()) {
        plattform().Meldung(QStringLiteral("Fehler beim Speichern der Datei.\r\n") + fehler, {}, this);
        return;
    }
    plattform().Meldung(QStringLiteral("Mail wurde gespeichert!"), {}, this);
    update();
}

void Form1::MailSuchen(bool weiter)
{
    if (!weiter || ablage.Suchbegriff.isEmpty()) {
        const QString antwort =
            Suchtext(plattform().Eingabe(QStringLiteral("suche nach"), {}, {}, this).value_or(QString()));
        LstMails->setFocus();
        if (antwort.isEmpty())
            return;  // cancelled or nothing typed: the list stays as it was
        ablage.Suchbegriff = antwort;
        weiter = false;
    }
    // A new search starts on the selected line, F3 behind it. The line of an empty folder has no
    // mail behind it.
    const int gewaehlt = LstMails->currentRow();
    const int ab = gewaehlt < 0 ? 0 : weiter ? gewaehlt + 1 : gewaehlt;
    const int zeile = DateinameAn(0).isEmpty() ? -1
                                               : ZeileSuchen(LstMails->zeilen(), ab, ablage.Suchbegriff,
                                                             ablage.AktOrdnerPfad != w.AnlagenPfad);
    if (zeile < 0) {
        plattform().Meldung(QStringLiteral("Suchbegriff nicht gefunden!"), {}, this);
        LstMails->setFocus();
        return;
    }
    LstMails->setCurrentRow(zeile);
    LstMails->scrollTo(LstMails->currentIndex());
}

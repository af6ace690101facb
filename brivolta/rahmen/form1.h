// The main window: folder list, message list, and one header area for reading and writing.
//
// The window only builds its controls and translates Qt's events into the handlers below
// (KeyPress with a character code, KeyDown/KeyUp with a key code and modifier mask, GotFocus,
// Click, DblClick). The handlers and routines are defined in the source area of the subsystem
// that owns them:
//   rahmen/     construction, event translation, fetch command, help, quitting, title timer
//   ablage/     folder index, rendering, reading commands, folder list, attachments, rules
//   schreiben/  header area states, preparing, sending, drafts
//   adressbuch/ address book window and its lookup
// Each subsystem keeps its state in a struct of its own folder (rahmendaten.h, ablagedaten.h,
// schreibdaten.h) that the window holds as `rahmen`, `ablage`, `schreiben`. A subsystem changes
// only its own struct; it reaches another one through the named routines declared here
// (OrdnerOeffnen, OrdnerSetzen, MailTextSetzen, ListenplatzMerken, ...). The address book
// windows hand their values back through Programmwerte (Uebergabe, Fragetext, Antwort).
#pragma once

#include "programm.h"

#include "ablagedaten.h"
#include "mailtolink.h"
#include "nachrichtenliste.h"
#include "rahmendaten.h"
#include "schreibdaten.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class Wiederherstellung;
class sevSMTP;

class Form1 : public QDialog {
    Q_OBJECT
public:
    explicit Form1(Programmwerte& werte, QWidget* parent = nullptr);
    ~Form1() override;

    Programmwerte& w;

    // The loading of the window: marker line, caption, start folder, the first fetch when the
    // Hauptkonto fetches automatically.
    void Laden();
    // Closes the window; the start window then ends the program.
    void Entladen();

    // ---- controls ----
    QMenuBar* Menue;
    QMenu* MDatei;
    QAction *MDMailsAbrufen, *MDNeueMail, *MDListenAntwort, *MDMailBeantworten, *MDWeiterleitung, *MDSendeMail,
        *MDFügeAnlageBei, *MDLöscheMail, *MDInfos, *MDMailSpeichernUnter, *MDErstelleRegel, *MDAnlagenSpeichern,
        *MDOrdnerErstellen, *MDZeigeAdressbuch, *MDKonto, *MDBrivoltaBeenden;
    QAction* MHilfe;

    QListWidget* Dir1;
    QLabel* LblStatus;
    Nachrichtenliste* LstMails;

    QLabel *LblVon, *LblGesendet, *LblEmpfänger, *LblCc, *LblBcc, *LblBetreff, *LblAnlagen;
    QListWidget* LstVon;
    QListWidget* LstAttachments;
    std::array<QLineEdit*, 5> TxtZeile;  // Txt(0) to Txt(4)
    QPlainTextEdit* TxtKoerper;          // Txt(5)
    QCheckBox* ChkLeseBest;
    QCheckBox* ChkPriority;
    QPushButton* CmdMoment;
    QTimer* Timer1Msg;

    // The six text fields as one array, index 0 to 5.
    QWidget* Txt(int i) const;
    QString TxtText(int i) const;
    void TxtSetzen(int i, const QString& text);
    bool TxtGesperrt(int i) const;
    void TxtSperren(int i, bool gesperrt);
    int TxtCaret(int i) const;                        // characters before the caret
    void TxtEinfuegen(int i, const QString& text);    // at the caret, as if typed
    bool Schreibzustand() const;                      // Txt(5) unlocked

    // ---- state of the window, by subsystem (all live as long as the window) ----
    Rahmendaten rahmen;
    Ablagedaten ablage;
    Schreibdaten schreiben;

    // One send of schreiben.AnAdresse, CcAdresse, BccAdresse with subject, body, sender, options
    // and attachments of the window; the result text is left in schreiben.MeldungsText.
    void DoMailSend();
    // The steps of one send (senden.cpp).
    void VersandHinweisZeigen();
    void VersandHinweisSchliessen();
    void SmtpFuellen(sevSMTP& smtp, bool gewoehnlich, const QString& nachricht);

    // ---- rahmen: fetch, account tool, help, quitting, title ----
    void MDMailsAbrufen_Click();
    // The steps of the fetch command: the request (empty, or why it could not be made) and the
    // wait for the answer (empty when "mail.mld" is there, or why it will not come).
    QString AbrufAnfordern();
    QString AbrufErgebnisAbwarten();
    // How far the fetch is while the command waits (abrufanzeige.cpp): Beginnen lets only F5
    // through to the window, Zeigen puts abrufer's progress on the busy button, Sagen (F5) gives
    // the button the focus so the screen reader reads it, Beenden gives the focus back.
    void AbrufStandBeginnen();
    void AbrufStandZeigen();
    void AbrufStandSagen();
    void AbrufStandBeenden();
    void MDKonto_Click();
    void MHilfe_Click();
    void MDBrivoltaBeenden_Click();
    // Opens the waiting mailto links of w.MailtoLinks as new mails, one after the other, and
    // brings the window to the front; waits while a dialog is open or a send or fetch runs.
    void MailtoLinksOeffnen();
    void Timer1Msg_Timer();
    void Dir1_KeyPress(int& KeyAscii);

    // ---- ablage: folder index ----
    // Rebuilds LstMails, Dateinamen and StatusText for the open folder (silently with
    // StillerAufbau, testing the filter rules on every mail with RegelnAnwenden).
    void OrdnerIndexAufbauen(bool StillerAufbau = false, bool RegelnAnwenden = false);
    // Makes `pfad` the open folder and lists it, as a click on the folder list does.
    void OrdnerOeffnen(const QString& pfad);
    // Makes `pfad` the open folder without listing it; the next build lists it.
    void OrdnerSetzen(const QString& pfad);
    // The reading side at the start: the inbox open, no mail selected, the attachment copies of
    // an earlier run removed.
    void AblageBeginnen();
    const QString& OffenerOrdner() const { return ablage.AktOrdnerPfad; }
    int MailIndex() const { return ablage.AktMailIndex; }  // the selected line as last recorded
    // The file, the parser and the body text of the mail on display. A reply replaces the body
    // text by the form it quotes (MailTextSetzen), so that a second reply quotes it alike.
    const QString& GezeigteMailDatei() const { return ablage.GezeigteMailDatei; }
    const MimeNachricht* GezeigteNachricht() const { return ablage.oMessage.get(); }
    const QString& MailText() const { return ablage.MailText; }
    void MailTextSetzen(const QString& text) { ablage.MailText = text; }
    // Reads the head of AktMailPfad into Kopftext and HatAnlagen.
    void KopfLesen(const QString& AktMailPfad);
    // The mark of a list line whose mail has attachments: the character 1 and "Anlagen".
    const QString AnlagenMarke = QStringLiteral("\u0001Anlagen");
    // What the filter rules did with one mail.
    enum class Regelfolge { Bleibt, Verschoben, Geloescht };
    // Defined with the filter rules (regeln.cpp). RegelnLaden fills ablage.Regeln from MailRgl;
    // the folder index calls it once per build with RegelnAnwenden, before the first mail.
    void RegelnLaden();
    // Tests the loaded rules on the mail AktMailPfad, whose file name is `dateiname`, with its
    // decoded sender value (the whole From value), recipient value (the whole To value) and
    // subject (the one the list line is made of), and carries out the first rule that acts. A mail that was moved or
    // deleted gets no line in the list.
    Regelfolge RegelnPruefen(const QString& AktMailPfad, const QString& absender, const QString& empfaenger, const QString& betreff,
                             const QString& dateiname);

    // ---- ablage: reading commands ----
    void LstMails_Click();
    void LstMails_DblClick();
    void LstMails_GotFocus();
    void LstMails_KeyPress(int& KeyAscii);
    void LstMails_KeyUp(int KeyCode, int Shift);
    void MDLöscheMail_Click();
    void MDInfos_Click();
    void MDMailSpeichernUnter_Click();
    void MDErstelleRegel_Click();
    // Ctrl+F in the message list asks "suche nach" and selects the first line from the selected
    // one on whose sender or subject holds the text (ZeileSuchen); F3 (`weiter`) looks
    // behind the selected line for the same text, and asks like Ctrl+F when there is none yet.
    void MailSuchen(bool weiter);
    void MailOeffnen();
    void MailLoeschen();
    void ListenMenueSetzen(bool mitLoeschen = true);  // menu items while a list has the focus
    QString DateinameAn(int i) const;    // Dateinamen(i), empty beyond the table
    // Takes line `index` and its entry of Dateinamen out of the list (its file has gone), and
    // counts the lines again for the status text; an emptied list stays empty.
    void ListenzeileEntfernen(int index);

    // ---- ablage: rendering ----
    bool MailAnzeigen();   // false when the file could not be shown (the user has been told)
    void HtmlZuText();

    // ---- ablage: folder list ----
    void Dir1_Click();
    void Dir1_GotFocus();
    void Dir1_KeyDown(int& KeyCode, int Shift);
    void MDOrdnerErstellen_Click();
    void Dir1PfadSetzen(const QString& Pfad);  // shows the subfolders of Pfad (ablage.Dir1Pfad)
    int Dir1Nummer() const;   // the number of the selected entry (below -Dir1Oben: none)
    int Dir1Anzahl() const;   // the number of subfolders
    QString Dir1Eintrag(int nummer) const;
    void Dir1Auswaehlen(int nummer);
    void Dir1Neu();           // re-reads the entries and selects entry 0
    void OrdnerLoeschen();    // deletes the recorded folder when it is an empty user folder

    // ---- ablage: attachments ----
    void LstAttachments_GotFocus();
    void LstAttachments_DblClick();
    void LstAttachments_KeyPress(int& KeyAscii);
    void MDAnlagenSpeichern_Click();

    // ---- schreiben: header area ----
    void Txt_GotFocus(int Index);
    void Txt_KeyDown(int Index, int& KeyCode, int Shift);
    void Txt_KeyUp(int Index, int KeyCode, int Shift);
    void Txt_KeyPress(int Index, int& KeyAscii);
    void Txt_DblClick(int Index);
    void LstVon_KeyPress(int& KeyAscii);
    void ChkLeseBest_KeyPress(int& KeyAscii);
    void ChkPriority_KeyPress(int& KeyAscii);
    void FelderSperren();
    void FelderZeigen();
    void FelderFreigeben();
    void KopfEinblenden();
    void MailAnsichtSchliessen();
    void FeldMenueSetzen();             // the menu items when a text field takes the focus
    QString AdresseAusAdressbuch();    // the address book window for a recipient field; empty on cancel
    // The sender identities of the writing state: LstVon gets the own, the alternative and the
    // temporary address of the Hauptkonto, and `eintrag` is selected.
    void AbsenderlisteFuellen(int eintrag);
    // The display name and address of the selected sender entry: the temporary name for the
    // temporary address, the full name otherwise; the own address when nothing is selected.
    QString AbsenderName() const;
    QString AbsenderAdresse() const;

    // ---- schreiben: preparing, sending, drafts ----
    void MDNeueMail_Click();
    // The steps of preparing a mail (vorbereitung.cpp).
    struct GezeigteKopfwerte {
        QString empfaenger, betreff, absender;  // addresses reduced by AdressenAuslesen
    };
    void SchreibansichtOeffnen();
    GezeigteKopfwerte GezeigteKopfwerteLesen() const;
    void ZitatVorbereiten();
    QWidget* FelderNachModusFuellen(const GezeigteKopfwerte& gezeigt, QString& entwurf);
    void SchreibzustandHerstellen();
    void MDMailBeantworten_Click();
    void MDWeiterleitung_Click();
    void MDListenAntwort_Click();
    // A new mail as the new-mail command prepares it, its fields filled from a mailto link;
    // the focus goes into the body, or into An when that is empty. A mail being written is
    // first offered as a draft.
    void NeueMailAusLink(const MailtoFelder& felder);
    void MDSendeMail_Click();
    // F7 in the body while writing: the next unknown word after the caret, selected, with the
    // window of suggestions (schreiben/rechtschreibfenster.cpp).
    void RechtschreibungPruefen();
    void MDFügeAnlageBei_Click();
    void KopfBlockBilden();
    const QString& GezeigterKopfBlock() const { return schreiben.KopfBlock; }
    // Remembers the folder and line of the message list that the mail view returns to.
    void ListenplatzMerken(const QString& ordner, int index);
    // Asks whether to keep the mail being written as a draft, and writes it. False when the draft
    // could not be written: the user is told, and the mail stays open for the caller to keep.
    bool EntwurfSpeichern();
    // Deletes the file of a draft reopened from line `zeile` of the list, and that line, when
    // the To field holds every address of the draft.
    void EntwurfEntfernen(const QString& datei, int zeile);
    // The recovery file of the mail being written (schreiben/wiederherstellung.h), made with the
    // window; SicherungBeenden saves a change not yet saved while the fields still exist.
    Wiederherstellung* Sicherung = nullptr;
    void SicherungBeginnen();
    void SicherungBeenden();
    // Sends the automatic read receipt to LeseBestAdresse (the caller has checked that one is due).
    void LeseBestaetigungSenden(const QString& LeseBestAdresse);

    // ---- adressbuch ----
    void MDZeigeAdressbuch_Click();

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;

private:
    // The construction of the window, in its steps.
    void Aufbauen();
    void SteuerelementeAnlegen();
    void AnordnungAufbauen();
    void AnfangszustandSetzen();
    void EreignisseVerbinden();
    void MenueAufbauen();
};

/*
 * Shows the account window: a one-line list of the *.mkd files in the program folder above 19
 * label-and-field rows that hold one account's values. The first time the list gets the focus, the
 * main account mail.mkd is selected and shown; picking another entry loads that file. Saving reads
 * the fields, converts them with the "umlaute" table, fills them in, checks them, asks for a name
 * when the template neue.mkd is saved, and writes the file for the owner only. One event filter
 * routes the list's and the fields' key events to handlers. KontoGeladen, KontoPfad,
 * ErstauswahlErledigt and KontoGeloescht carry state between these steps.
 */
#include "kontoset.h"

#include "dateien.h"
#include "hilfefenster.h"
#include "konto.h"
#include "kontoregeln.h"
#include "pfade.h"
#include "plattform.h"
#include "tabelle.h"
#include "texte.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QUrl>
#include <QValidator>

namespace {
constexpr int Zeilenhoehe = 20;
constexpr int Beschriftungsbreite = 220;  // at least; wider when the font needs it
constexpr int Feldbreite = 220;
constexpr int Feldlaenge = 40;

const QString Fehlermeldung = QStringLiteral("Fehlermeldung");

// Limits what the user types into a field to 40 characters. A longer value read from the file
// stays whole (it may be shortened, not lengthened); a line break can never be typed or pasted.
class FeldGrenze : public QValidator {
public:
    using QValidator::QValidator;
    // Starts at 40 and is raised to a longer value's length; e.g. a 55-character value from the
    // file gives 55, and after deleting down to 50 it can no longer grow past 50.
    int grenze = Feldlaenge;
    // Invalid makes the field refuse the edit outright, so an over-long or multi-line text never
    // reaches the value.
    State validate(QString& text, int&) const override
    {
        if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) || text.size() > grenze)
            return Invalid;
        return Acceptable;
    }
};

// Relies on every field getting a FeldGrenze in the constructor; any other validator would make
// this cast invalid.
FeldGrenze* GrenzeVon(QLineEdit* feld)
{
    return static_cast<FeldGrenze*>(const_cast<QValidator*>(feld->validator()));
}
}  // namespace

// Builds menus, sizes the labels, creates the list and the hidden rows, makes sure both reserved
// files exist, then fills the list. Focusing the list last leads, once it actually receives the
// focus, through the event filter to File1GotFocus and the main account.
Kontoset::Kontoset(const QString& appPfad, QWidget* eltern)
    : QMainWindow(eltern),
      AppPfad(appPfad),
      Beschriftungen(Kontoregeln::Beschriftungen()),
      MailMkdPfad(appPfad + Namen::MailMkd),
      NeueMkdPfad(appPfad + Namen::NeueMkd)
{
    setWindowTitle(QStringLiteral("Kontenfenster"));

    MDatei = menuBar()->addMenu(QStringLiteral("&Datei"));
    MSpeichern = MDatei->addAction(QStringLiteral("&Speichern"));
    MSpeichern->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    MBeenden = MDatei->addAction(QStringLiteral("&Beenden  ESCAPE"));
    MHilfe = menuBar()->addAction(QStringLiteral("&Hilfe"));
    connect(MSpeichern, &QAction::triggered, this, &Kontoset::MSpeichernClick);
    connect(MBeenden, &QAction::triggered, this, &Kontoset::MBeendenClick);
    connect(MHilfe, &QAction::triggered, this, &Kontoset::MHilfeClick);

    auto* flaeche = new QWidget(this);
    setCentralWidget(flaeche);

    // Labels are 220 pixels wide, or wider where the font would cut off a label text
    // (the "(Leertaste)" hints must stay readable); the fields start right after them.
    LblDateien = new QLabel(QStringLiteral("Name der Konfigurationsdatei wählen"), flaeche);
    // Example: if the widest label needs 250 pixels, breite becomes 260 and the fields start at
    // 270.
    int breite = Beschriftungsbreite;
    for (const QString& text : Beschriftungen + QStringList{LblDateien->text()})
        breite = qMax(breite, LblDateien->fontMetrics().horizontalAdvance(text) + 10);
    Feldanfang = 10 + breite;
    LblDateien->setGeometry(10, 0, breite, Zeilenhoehe);
    File1 = new QListWidget(flaeche);
    File1->setObjectName(QStringLiteral("File1"));
    File1->setGeometry(Feldanfang, 0, Feldbreite, Zeilenhoehe);
    File1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    File1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    File1->setSelectionMode(QAbstractItemView::SingleSelection);
    File1->setAccessibleName(LblDateien->text());
    LblDateien->setBuddy(File1);
    File1->installEventFilter(this);
    // Each change of the current row loads that account; the list rebuild in DateilisteLesen
    // blocks this signal.
    connect(File1, &QListWidget::currentRowChanged, this, [this] { File1Click(); });

    QWidget* vorher = File1;
    for (int i = 0; i < Feldzahl; ++i) {
        Lbl[i] = new QLabel(QStringLiteral("Label1"), flaeche);
        Lbl[i]->setObjectName(QStringLiteral("Lbl%1").arg(i));
        Txt[i] = new QLineEdit(QStringLiteral("Text1"), flaeche);
        Txt[i]->setObjectName(QStringLiteral("Txt%1").arg(i));
        Txt[i]->setValidator(new FeldGrenze(Txt[i]));
        // Passwords are typed blind, so nobody reads them over the user's shoulder.
        if (i == Konto::SmtpPasswort || i == Konto::PopPasswort)
            Txt[i]->setEchoMode(QLineEdit::Password);
        Lbl[i]->setBuddy(Txt[i]);
        Lbl[i]->hide();
        Txt[i]->hide();
        Txt[i]->installEventFilter(this);
        // textEdited fires only for user edits, after validation; the limit then follows the
        // current length, so a shortened long value cannot grow back above it.
        connect(Txt[i], &QLineEdit::textEdited, this,
                [feld = Txt[i]](const QString& text) { GrenzeVon(feld)->grenze = qMax(Feldlaenge, int(text.size())); });
        // Tab runs from the list through the fields in index order.
        setTabOrder(vorher, Txt[i]);
        vorher = Txt[i];
    }
    // The controls are placed by hand: the window must be large enough for all 19 rows.
    flaeche->setMinimumSize(Feldanfang + Feldbreite + 10, 20 + Zeilenhoehe * (Konto::HoechsterIndex + 1) + 10);

    // Both reserved accounts exist from the first start on: 30 empty lines, readable by the
    // owner only, since they will hold passwords.
    const QByteArray dreissigLeere = QByteArray("\r\n").repeated(30);
    // (One that cannot be written now is simply missing from the list.)
    if (!DateiVorhanden(MailMkdPfad))
        DateiSchreiben(MailMkdPfad, dreissigLeere, Dateiart::NurBesitzer);
    if (!DateiVorhanden(NeueMkdPfad))
        DateiSchreiben(NeueMkdPfad, dreissigLeere, Dateiart::NurBesitzer);
    DateilisteLesen();

    File1->setFocus();
}

// The selection is kept by name across the rebuild; signals are blocked so clearing and refilling
// loads no account. If the name no longer exists, no row is selected.
void Kontoset::DateilisteLesen()
{
    const QString gewaehlt = GewaehlterName();
    const QStringList namen = QDir(AppPfad).entryList({QStringLiteral("*.mkd")}, QDir::Files,
                                                      QDir::Name | QDir::IgnoreCase);
    const QSignalBlocker sperre(File1);
    File1->clear();
    File1->addItems(namen);
    // One line high: each entry fills the list, so no neighbour peeks in.
    const int hoehe = File1->height() - 2 * File1->frameWidth();
    for (int i = 0; i < File1->count(); ++i)
        File1->item(i)->setSizeHint(QSize(0, hoehe));
    const int zeile = namen.indexOf(gewaehlt);
    if (zeile >= 0)
        File1->setCurrentRow(zeile);
}

QString Kontoset::GewaehlterName() const
{
    const QListWidgetItem* eintrag = File1->currentItem();
    return eintrag ? eintrag->text() : QString();
}

// The limit is set before the text so that later edits of a value longer than 40 characters are
// still accepted.
void Kontoset::FeldSetzen(int index, const QString& wert)
{
    GrenzeVon(Txt[index])->grenze = qMax(Feldlaenge, int(wert.size()));
    Txt[index]->setText(wert);
}

// Hides every row and clears KontoGeladen first, so after a failed load no old values are shown or
// can be saved.
void Kontoset::KontoAnzeigen(const QString& pfad)
{
    for (int i = 0; i < Feldzahl; ++i) {
        Lbl[i]->hide();
        Txt[i]->hide();
    }
    KontoGeladen = false;
    // A name still listed after its file was deleted: nothing is loaded and nothing created.
    if (!DateiVorhanden(pfad)) {
        plattform().Meldung(QStringLiteral("Die Kontendatei ") + QDir::toNativeSeparators(pfad) +
                                QStringLiteral(" existiert nicht!"),
                            Fehlermeldung, this);
        return;
    }
    if (!QFileInfo(pfad).isReadable()) {
        plattform().Meldung(QStringLiteral("Die Kontendatei ") + QDir::toNativeSeparators(pfad) +
                                QStringLiteral(" kann nicht gelesen werden!"),
                            Fehlermeldung, this);
        return;
    }

    QStringList werte = KontoLesen(pfad, false);
    // Pads to Anzahl, so werte[i] below is in range for any file.
    AnzeigeVorgabenSetzen(werte);
    for (int i = 0; i <= Konto::HoechsterIndex; ++i) {
        const int oben = 20 + Zeilenhoehe * i;
        Lbl[i]->setGeometry(10, oben, Feldanfang - 10, Zeilenhoehe);
        Lbl[i]->setText(Beschriftungen[i]);
        Lbl[i]->show();
        Txt[i]->setGeometry(Feldanfang, oben, Feldbreite, Zeilenhoehe);
        Txt[i]->setAccessibleName(Beschriftungen[i]);
        FeldSetzen(i, werte[i]);
        // Yes/no fields are read-only; only the space bar in TxtKeyPress changes them.
        Txt[i]->setReadOnly(Kontoregeln::IstJaNeinFeld(i));
        Txt[i]->show();
    }
    KontoGeladen = true;
}

// Runs once per round: MSpeichernClick clears the flag, so after a save, or on the list's next
// focus after an aborted save, the main account is shown again.
void Kontoset::File1GotFocus()
{
    if (ErstauswahlErledigt)
        return;
    // Set first: a message about a missing main account hands the focus back to the list.
    ErstauswahlErledigt = true;
    {
        // Exactly the main account is selected, so the list and the fields always agree.
        const QSignalBlocker sperre(File1);
        // If mail.mkd is missing from the list, no row is selected, and KontoAnzeigen below
        // reports the missing file.
        const auto treffer = File1->findItems(Namen::MailMkd, Qt::MatchExactly);
        if (treffer.isEmpty())
            File1->setCurrentRow(-1);
        else
            File1->setCurrentItem(treffer.first());
    }
    KontoAnzeigen(MailMkdPfad);
}

void Kontoset::File1Click()
{
    const QString name = GewaehlterName();
    if (!name.isEmpty())
        KontoAnzeigen(AppPfad + name);
}

// Keys with Shift, Ctrl or Alt do nothing. KontoPfad is set before deleting because KontoLoeschen
// compares it with the main account's path.
void Kontoset::File1KeyUp(int taste, Qt::KeyboardModifiers umschalter)
{
    if (umschalter & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return;
    KontoPfad = AppPfad + GewaehlterName();
    if (taste == Qt::Key_Delete || taste == Qt::Key_Backspace)
        KontoLoeschen();
    else if (taste == Qt::Key_Escape)
        MBeendenClick();
}

// The main account is refused, and deletion needs an explicit Yes (No is the default).
// KontoGeloescht makes the exit warn that a restart is needed.
void Kontoset::KontoLoeschen()
{
    const QString name = GewaehlterName();
    if (name.isEmpty())
        return;
    if (KontoPfad == MailMkdPfad) {
        plattform().Meldung(QStringLiteral("Das Hauptkonto <mail.mkd> kann nicht gelöscht werden!"), Fehlermeldung,
                            this);
        return;
    }
    if (plattform().Frage(QStringLiteral("Konto löschen?"), QStringLiteral("Abfrage"),
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this) != QMessageBox::Yes)
        return;
    if (!QFile::remove(KontoPfad)) {
        plattform().Meldung(QStringLiteral("Das Konto ") + name + QStringLiteral(" konnte nicht gelöscht werden!"),
                            Fehlermeldung, this);
        return;
    }
    // A running abrufer still holds the old list of accounts: it has to stop.
    ZeileSchreiben(AppPfad + Namen::MailTmp, QStringLiteral("ende"));
    KontoGeloescht = true;
}

// Returns true to swallow the key: Escape closes, space toggles a yes/no field and selects the new
// value, and Alt combinations are swallowed so Alt+1 types no "1".
bool Kontoset::TxtKeyPress(int index, const QString& zeichen, int taste, Qt::KeyboardModifiers umschalter)
{
    if (taste == Qt::Key_Escape) {
        MBeendenClick();
        return true;
    }
    if (zeichen == QLatin1String(" ") && Kontoregeln::IstJaNeinFeld(index)) {
        const QString neu = JaNeinUmschalten(Txt[index]->text());
        FeldSetzen(index, neu);
        Txt[index]->setSelection(0, int(neu.size()));
        return true;
    }
    // Alt with a key is a command (Alt+1), never typed text.
    if ((umschalter & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) == Qt::AltModifier &&
        !zeichen.isEmpty())
        return true;
    return false;
}

void Kontoset::TxtKeyUp(int, int taste, Qt::KeyboardModifiers umschalter)
{
    // Only Alt alone with 1 moves to the list; Alt+1 handled on release complements the press
    // swallowed above.
    if (taste == Qt::Key_1 && umschalter == Qt::AltModifier)
        File1->setFocus();
}

// List events always pass on, because the filter only watches them; for a field the key-press
// handler's answer decides whether the key is swallowed.
bool Kontoset::eventFilter(QObject* objekt, QEvent* ereignis)
{
    const auto art = ereignis->type();
    if (objekt == File1) {
        if (art == QEvent::FocusIn)
            File1GotFocus();
        else if (art == QEvent::KeyRelease) {
            auto* k = static_cast<QKeyEvent*>(ereignis);
            if (!k->isAutoRepeat())
                File1KeyUp(k->key(), k->modifiers());
        }
        return false;
    }
    // An object that is not a field yields Feldzahl, so it skips the field branch.
    const int index = int(std::find(Txt.begin(), Txt.end(), objekt) - Txt.begin());
    if (index < Feldzahl) {
        if (art == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(ereignis);
            return TxtKeyPress(index, k->text(), k->key(), k->modifiers());
        }
        if (art == QEvent::KeyRelease) {
            auto* k = static_cast<QKeyEvent*>(ereignis);
            if (!k->isAutoRepeat())
                TxtKeyUp(index, k->key(), k->modifiers());
        }
    }
    return QMainWindow::eventFilter(objekt, ereignis);
}

// A missing table file or a failed conversion ends the whole program; false tells the caller to
// stop saving.
bool Kontoset::TabelleAnwenden(const QString& Tabellenname, QString& Wandeltext)
{
    const QString pfad = AppPfad + Tabellenname + QStringLiteral(".tbl");
    if (!DateiVorhanden(pfad) || !::TabelleAnwenden(AppPfad, Tabellenname, Wandeltext)) {
        plattform().Meldung(QStringLiteral("Die Systemdatei ") + QDir::toNativeSeparators(pfad) +
                                QStringLiteral(" existiert nicht!\nDie Speicherung der Maildaten wird abgebrochen!"),
                            QString(), this);
        ProgrammBeenden();
        return false;
    }
    return true;
}

void Kontoset::MSpeichernClick()
{
    // Cleared so that the File1GotFocus at the end shows the main account again; early returns
    // leave it cleared as well.
    ErstauswahlErledigt = false;
    const QString name = GewaehlterName();
    if (name.isEmpty() || !KontoGeladen) {
        plattform().Meldung(QStringLiteral("Es ist kein Konto gewählt. Bitte wählen Sie zuerst in der Liste "
                                           "ein Konto aus!"),
                            Fehlermeldung, this);
        return;
    }
    // The file system here distinguishes case: the account is written under its listed name.
    KontoPfad = AppPfad + name;

    QStringList werte;
    for (int i = 0; i <= Konto::HoechsterIndex; ++i)
        werte << Txt[i]->text();
    for (int i = 0; i < Konto::HoechsterIndex; ++i) {
        QString Wandeltext = LeerzeichenStutzen(werte[i]);
        // Each value is trimmed and converted by the "umlaute" table before the fill-ins and
        // checks.
        if (!TabelleAnwenden(QStringLiteral("umlaute"), Wandeltext))
            return;
        werte[i] = Wandeltext;
    }
    KontoErgaenzen(werte);
    // Fields whose values changed through conversion or fill-ins are updated, so the window shows
    // what will be written.
    for (int i = 0; i < Konto::HoechsterIndex; ++i)
        if (Txt[i]->text() != werte[i])
            FeldSetzen(i, werte[i]);

    // The first faulty field gets the focus, then the message names the problem.
    if (const auto fehler = KontoPruefen(werte)) {
        Txt[fehler->index]->setFocus();
        plattform().Meldung(fehler->meldung, Fehlermeldung, this);
        return;
    }

    // neue.mkd serves as a template: its values are written under a new name, and neue.mkd itself
    // stays unchanged.
    if (name.toLower() == Namen::NeueMkd) {
        const auto antwort = plattform().Eingabe(
            QStringLiteral("Bitte geben Sie einen Kontennamen für diese neue Konfiguration ein:"), QString(),
            QString(), this);
        const NeuerName neu = NeuenKontonamenBilden(antwort);
        switch (neu.art) {
        case NeuerName::Abbruch:
            return;
        case NeuerName::Reserviert:
            plattform().Meldung(QStringLiteral("Die Kontennamen mail.mkd und neue.mkd können nicht\n"
                                               "als Kontennamen verwendet werden!"),
                                Fehlermeldung, this);
            return;
        case NeuerName::Unzulaessig:
            plattform().Meldung(QStringLiteral("Dieser Kontenname kann nicht als Dateiname verwendet werden!\n"
                                               "Er darf keinen Schrägstrich (/) und keine Steuerzeichen enthalten "
                                               "und nicht mit einem Punkt beginnen."),
                                Fehlermeldung, this);
            return;
        case NeuerName::Gueltig:
            KontoPfad = AppPfad + neu.name;
            break;
        }
    }

    // An empty string means the file was written.
    const QString fehler = DateiSchreiben(KontoPfad, KontoDateiInhalt(werte), Dateiart::NurBesitzer);
    if (!fehler.isEmpty()) {
        // The old account file stays as it was.
        plattform().Meldung(fehler + QStringLiteral("\nIhre Angaben stehen weiterhin im Fenster."), Fehlermeldung, this);
        return;
    }
    plattform().Meldung(QStringLiteral("Die Konteneinstellungen wurden gespeichert!"),
                        QStringLiteral("Kontenfenster"), this);
    // Rereads the list so a newly named account appears in it.
    DateilisteLesen();
    File1->setFocus();
    File1GotFocus();  // when the list had the focus already, or the window is not active
}

// Warns about a deleted account only on exit, then ends the program.
void Kontoset::MBeendenClick()
{
    if (KontoGeloescht)
        plattform().Meldung(QStringLiteral("Sie müssen Ihr Programm neu starten,\n"
                                           "weil Sie ein aktives Konto gelöscht haben!"),
                            QString(), this);
    ProgrammBeenden();
}

// Opens the help page at fragment "900" with the desktop's program; only if that fails does
// kontoset show the page in its own modal window.
void Kontoset::MHilfeClick()
{
    const QString seite = AppPfad + Namen::KontosetHilfe;
    QUrl adresse = QUrl::fromLocalFile(seite);
    adresse.setFragment(QStringLiteral("900"));
    if (plattform().DokumentOeffnen(adresse))
        return;
    // No program on this desktop opens the page: kontoset shows it itself (topic 900 is its
    // beginning); Escape returns.
    Hilfefenster h(seite, QStringLiteral("Kontenfenster - Hilfe"), this);
    h.exec();
}

// Beendet is set before the signal, so receivers of programmEnde already see the window as ended.
void Kontoset::ProgrammBeenden()
{
    Beendet = true;
    emit programmEnde();
    close();
}

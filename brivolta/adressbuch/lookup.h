// The address book window LookUp: lists the entries of the address book, lets the user add,
// change, delete and search them, and hands the address of the chosen entry back.
//
// For the recipient fields of the compose area (a space typed into Txt(1) to Txt(3)):
//
//     const QString adresse = AdresseNachschlagen(w, this);
//
// shows LookUp modally over the window and answers the chosen address, which is also left in
// w.Uebergabe; both are empty when the user cancelled. The caller then puts the address into
// the field.
//
// Tests: every modal window of the address book (LookUp, JaNeinAbb) is shown through
// AdressbuchFensterZeigen. Its default is exec(); a test sets it to a function that shows the
// window, drives it with keys and returns once it has closed, or that sets w.Uebergabe itself
// and returns at once. Message and input boxes go through plattform().
#pragma once

#include "programm.h"

#include <QDialog>

#include <functional>

class QListWidget;
class QPushButton;

// The state of the window; it lasts as long as brivolta runs, across closing and reopening.
struct LookUpZustand {
    QString AlterEintrag;  // text of the entry last changed or deleted
    QString NeuerEintrag;  // text of the last input box, spaces at both ends removed
    int GemerkteStelle = 0;
    QString Suchbegriff;  // lower-cased
    bool SucheFortsetzen = false;
};

// brivolta's one instance of that state.
LookUpZustand& LookUpWerte();

// How the address book shows its windows modally; see above.
extern std::function<void(QDialog&)> AdressbuchFensterZeigen;

// Shows LookUp modally; answers Programmwerte::Uebergabe (empty on cancel).
QString AdresseNachschlagen(Programmwerte& w, QWidget* eltern = nullptr);

class LookUp : public QDialog {
    Q_OBJECT
public:
    // Fills the list from the address book at once. `zustand` defaults to LookUpWerte().
    explicit LookUp(Programmwerte& werte, QWidget* parent = nullptr, LookUpZustand* zustand = nullptr);

    QListWidget* LstLookup;
    QPushButton* CmdOkay;
    QPushButton* CmdBearbeiten;
    QPushButton* CmdNeu;
    QPushButton* CmdAbbruch;
    QPushButton* CmdSuchen;
    QPushButton* CmdWeitersuchen;

    // Fills LstLookup from the file (creating or renewing it where needed).
    void AdressbuchLaden();

    void CmdOkay_Click();
    void CmdAbbruch_Click();
    void CmdBearbeiten_Click();
    void CmdNeu_Click();
    void CmdSuchen_Click();
    void CmdWeitersuchen_Click();
    void LstLookup_KeyDown(int& KeyCode, int Shift);

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;
    void reject() override;  // Escape, "&Abbrechen" and the window frame

private:
    int Auswahl() const;             // the selected position, -1 when none
    void StelleWaehlen(int stelle);  // selects a position; one beyond the end selects the last
    bool Loeschfrage();              // "Adresse löschen?" in JaNeinAbb; true on Ja
    void Dateifehler(const QString& grund = {});

    Programmwerte& w;
    LookUpZustand& z;
};

// adrbuch's main window: the sorted list of the address book, search, the edit window, the
// reversal of every entry, and the hand-over of the chosen address into the program started
// just before adrbuch (typed there, or put on the clipboard with Ctrl+C).
#pragma once

#include "zielfenster.h"

#include <QDialog>
#include <QString>

#include <functional>

class QListWidget;
class QPushButton;
class QTimer;

class Form1 : public QDialog {
    Q_OBJECT
public:
    Form1(const QString& adrbuchDatei, Zielfenster& ziel, QWidget* parent = nullptr);
    ~Form1() override;

    // The start: the address book (created when missing), the list, the target program.
    void Laden();

    QListWidget* List1;
    QPushButton* cmdOkay;
    QPushButton* CmdAbbruch;
    QPushButton* CmdBearbeiten;
    QPushButton* CmdSuchen;
    QPushButton* CmdWeiter;
    QPushButton* CmdSortierung;
    QListWidget* List2;  // hidden: the processes, name and id for each
    QTimer* Timer1;

    QString AdrbuchDatei;
    QString Arbeitszeile;
    int Markenposition = 0;
    QString Suchwort;
    QString LetztesSuchwort;
    bool WeitersucheAktiv = false;
    qint64 ZielProzess = 0;
    int SendePosition = 0;

    // How the edit window is shown modally: exec() in the program; tests replace it.
    std::function<void(QDialog&)> fensterZeigen;

    // Fills List1 from the file; answers the number of entries (the caller adds the
    // placeholder when there are none).
    int ListeFuellen();

    void cmdOkay_Click();
    void CmdAbbruch_Click();
    void CmdBearbeiten_Click();
    void CmdSuchen_Click();
    void CmdWeiter_Click();
    void CmdSortierung_Click();
    void List1_KeyPress(int& KeyAscii);
    void List1_KeyUp(int KeyCode, int Shift);
    void Timer1_Timer();

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;
    void reject() override;  // Escape anywhere, the window frame

private:
    void ListeMitPlatzhalter();  // ListeFuellen, the placeholder when empty, the first entry selected
    void Beenden();
    // `grund`: the message of a failed write, which names the file and the reason.
    void Dateifehler(bool lesen, const QString& grund = {});

    Zielfenster& ziel;
    bool beendet = false;
};

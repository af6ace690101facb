// The start window: works out the paths, tests the system files and the Hauptkonto, starts
// abrufer and shows the main window modally. When the main window closes, abrufer is told to end.
#pragma once

#include "programm.h"

#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <functional>

class Form1;

class BrivoltaStart : public QWidget {
    Q_OBJECT
public:
    explicit BrivoltaStart(Programmwerte& werte, QWidget* parent = nullptr);
    ~BrivoltaStart() override;

    // The loading of the start window. Answers false when the program ends at once (a missing
    // system file or Hauptkonto); true when it goes on (the start window stays until the main
    // window has closed; then `beendet` is emitted).
    bool Laden();

    QLineEdit* TxtWillkommen;
    QTimer* Timer1Begrüßung;

    // How the main window is shown modally; tests replace it.
    std::function<void(Form1&)> hauptfensterZeigen;

    // Hands the waiting mailto links (w.MailtoLinks) to the main window once it is open.
    void MailtoLinksWeitergeben();

signals:
    void beendet();

private:
    void Timer1Begrüßung_Timer();
    void HauptfensterZeigen();  // starts abrufer, shows Form1 modally, then shuts down
    void Entladen();

    Programmwerte& w;
    bool entladen = false;
    Form1* hauptfenster = nullptr;  // while the main window is open
};

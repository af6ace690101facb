// brivolta's own question window with the three answers Ja, Nein and Abbruch, worked entirely
// from the keyboard. The caller sets Programmwerte::Fragetext, shows the window modally (through
// AdressbuchFensterZeigen, lookup.h) and reads Programmwerte::Antwort.
#pragma once

#include "programm.h"

#include <QDialog>

class QLabel;
class QLineEdit;

class JaNeinAbb : public QDialog {
    Q_OBJECT
public:
    explicit JaNeinAbb(Programmwerte& werte, QWidget* parent = nullptr);

    QLabel* LblFrage;
    QLineEdit* TxtJa;
    QLineEdit* TxtNein;
    QLineEdit* TxtAbbruch;

    // Sets the answer and closes the window.
    void Antworten(JaNeinAbbruch antwort);

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    int FeldNummer() const;  // 0, 1 or 2: the field that has the focus
    static JaNeinAbbruch AntwortVonFeld(int nummer);  // the answer of field 0, 1 or 2

    Programmwerte& w;
    QLineEdit* felder[3];
};

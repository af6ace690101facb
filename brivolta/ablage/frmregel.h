// The rule editor: the whole rule file in one text box. Saving writes the file first and then
// checks every line; the first faulty line is shown with the reason and two example rules, and
// the editor stays open. Cancel (or Escape) leaves the file untouched.
#pragma once

#include "programm.h"

#include <QDialog>

#include <functional>

class QAction;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;

class FrmRegel : public QDialog {
    Q_OBJECT
public:
    explicit FrmRegel(Programmwerte& werte, QWidget* parent = nullptr);

    // How the main window shows the editor modally; tests replace it to drive the editor
    // without a blocking event loop. Unset: exec().
    static std::function<void(FrmRegel&)> anzeigen;

    QMenuBar* Menue;
    QAction* MHilfe;
    QPlainTextEdit* TxtRegel;
    QPushButton* CmdOk;
    QPushButton* CmdAbbruch;

    void Laden();
    void CmdOk_Click();
    void CmdAbbruch_Click();
    void MHilfe_Click();

private:
    Programmwerte& w;
};

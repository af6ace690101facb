// adrbuch's edit window: the whole address book as one text, at most 65000 characters.
#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

class Form2 : public QDialog {
    Q_OBJECT
public:
    // Reads the file; the caret goes just before `Arbeitszeile` where it occurs in the text.
    Form2(const QString& adrbuchDatei, const QString& Arbeitszeile, QWidget* parent = nullptr);

    static constexpr int Hoechstlaenge = 65000;

    QPlainTextEdit* txt;
    QPushButton* CmdOkay;  // "&Speichern"
    QPushButton* CmdBack;  // "&Abbruch"
    int Einfuegestelle = 0;  // position from 1 of the entry in the text, 0 = not found

    void txt_Change();
    void txt_GotFocus();
    void CmdOkay_Click();
    void CmdBack_Click();

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    QString AdrbuchDatei;
    bool kuerzen = false;  // a cut in progress
};

// The account window: a one-line list of the account files and nineteen rows of label and
// field, worked entirely from the keyboard.
#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <array>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;

class Kontoset : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int Feldzahl = 30;  // fields and labels; only 0 to 18 are ever shown

    explicit Kontoset(const QString& appPfad, QWidget* eltern = nullptr);

    // Controls.
    QLabel* LblDateien;
    QListWidget* File1;
    std::array<QLabel*, Feldzahl> Lbl;
    std::array<QLineEdit*, Feldzahl> Txt;
    QMenu* MDatei;
    QAction* MSpeichern;
    QAction* MBeenden;
    QAction* MHilfe;

    // State of the window.
    const QString AppPfad;
    const QStringList Beschriftungen;
    QString KontoPfad;
    const QString MailMkdPfad;
    const QString NeueMkdPfad;
    bool ErstauswahlErledigt = false;
    bool KontoGeloescht = false;
    bool KontoGeladen = false;  // the fields show an account that could be read
    bool Beendet = false;       // the program has been ended from inside

    // Loads an account file into the fields.
    void KontoAnzeigen(const QString& pfad);

    // Event routines.
    void MSpeichernClick();
    void MBeendenClick();
    void MHilfeClick();

signals:
    void programmEnde();

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    void DateilisteLesen();
    void File1GotFocus();
    void File1Click();
    void File1KeyUp(int taste, Qt::KeyboardModifiers umschalter);
    bool TxtKeyPress(int index, const QString& zeichen, int taste, Qt::KeyboardModifiers umschalter);
    void TxtKeyUp(int index, int taste, Qt::KeyboardModifiers umschalter);
    void KontoLoeschen();
    bool TabelleAnwenden(const QString& Tabellenname, QString& Wandeltext);
    void FeldSetzen(int index, const QString& wert);
    QString GewaehlterName() const;

    int Feldanfang = 230;  // left edge of the fields
    void ProgrammBeenden();
};

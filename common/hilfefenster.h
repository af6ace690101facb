// A help page shown by the program itself, when the desktop has no program that opens it:
// read-only, read line by line with the arrow keys, Escape closes it and the focus returns.
//
//   Hilfefenster h(w.AppPfad + "brivolta.html", "Brivolta - Hilfe", this);
//   h.exec();
#pragma once

#include <QDialog>

class QPlainTextEdit;

class Hilfefenster : public QDialog {
    Q_OBJECT
public:
    Hilfefenster(const QString& seite, const QString& titel, QWidget* eltern = nullptr);
    QPlainTextEdit* Text;
};

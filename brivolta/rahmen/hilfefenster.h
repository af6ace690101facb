// The help page shown by brivolta itself, when the desktop has no program that opens it:
// read-only, read line by line with the arrow keys, Escape closes it.
//
//   Hilfefenster h(w.AppPfad + "brivolta.html", this);
//   h.exec();
#pragma once

#include <QDialog>

class QPlainTextEdit;

class Hilfefenster : public QDialog {
    Q_OBJECT
public:
    Hilfefenster(const QString& seite, QWidget* eltern = nullptr);
    QPlainTextEdit* Text;
};

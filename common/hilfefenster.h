// A text shown read-only in a window of the program itself: read line by line with the arrow
// keys, Escape closes it and the focus returns to where it was. The text field is filled once,
// so a long text opens at once.
//
//   Textfenster t(text, "notiz.txt", "Anlage", this);
//   t.exec();
//
// A help page, when the desktop has no program that opens it, is shown the same way:
//
//   Hilfefenster h(w.AppPfad + "brivolta.html", "Brivolta - Hilfe", this);
//   h.exec();
#pragma once

#include <QDialog>

class QPlainTextEdit;

class Textfenster : public QDialog {
    Q_OBJECT
public:
    // `feldname`: what the screen reader calls the text field.
    Textfenster(const QString& text, const QString& titel, const QString& feldname, QWidget* eltern = nullptr);
    QPlainTextEdit* Text;
};

class Hilfefenster : public Textfenster {
    Q_OBJECT
public:
    Hilfefenster(const QString& seite, const QString& titel, QWidget* eltern = nullptr);
};

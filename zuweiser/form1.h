// zuweiser's only window. It is never shown: creating it registers brivolta as the handler of
// mailto links and tells the user the outcome in one message.
#pragma once

#include <QString>
#include <QWidget>

class QListWidget;

// The folder of zuweiser's executable as it is, with "/" appended unless it ends in one.
QString ProgrammpfadBilden(const QString& exeOrdner);

// The message when the desktop still starts another program for mailto links after the
// registration (a setting of the user wins), naming that program.
QString AndererStandardText(const QString& programm);

class Form1 : public QWidget {
    Q_OBJECT
public:
    // `exeOrdner` is the folder of the executable; the program passes its own.
    explicit Form1(const QString& exeOrdner, QWidget* eltern = nullptr);

    QString Programmpfad;
    QListWidget* List1;  // the seven predefined root keys, their handles as item data

private:
    void Form_Load(const QString& exeOrdner);
};

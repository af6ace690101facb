// The one seam through which the programs leave the process or wait for a person:
// message boxes and questions, input boxes, starting programs, opening documents,
// the media commands of the sounds, and the clock.
//
// Production code uses QtPlattform; tests install a SkriptPlattform that records every
// call and answers from a queue.
#pragma once

#include <QDateTime>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

class QWidget;

class Plattform {
public:
    virtual ~Plattform() = default;

    // A message window with only an OK button. An empty title means the program's title.
    virtual void Meldung(const QString& text, const QString& titel = {}, QWidget* eltern = nullptr) = 0;

    // A question; answers the button the user chose (QMessageBox::Yes, No, Cancel ...).
    virtual QMessageBox::StandardButton Frage(const QString& text, const QString& titel,
                                              QMessageBox::StandardButtons knoepfe = QMessageBox::Yes | QMessageBox::No,
                                              QMessageBox::StandardButton vorgabe = QMessageBox::NoButton,
                                              QWidget* eltern = nullptr) = 0;

    // An input box; nullopt when the user cancelled.
    virtual std::optional<QString> Eingabe(const QString& prompt, const QString& titel, const QString& vorgabe = {},
                                           QWidget* eltern = nullptr) = 0;

    // Starts a program without waiting for it. `sichtbar` false means hidden (no window).
    virtual bool ProgrammStarten(const QString& programm, const QStringList& argumente = {}, bool sichtbar = true) = 0;

    // Opens a file or web address with the program the desktop associates with it.
    virtual bool DokumentOeffnen(const QUrl& adresse) = 0;

    // One media command: "open PATH", "play PATH" or "close PATH". Never fails, never waits.
    virtual void Medienbefehl(const QString& befehl) = 0;

    virtual QDateTime Jetzt() = 0;
};

// The seam in force. Programs install a QtPlattform at start, tests a SkriptPlattform.
Plattform& plattform();
void plattformSetzen(Plattform* p);
Plattform* plattformZeiger();  // nullptr when none is installed

// The title of message windows shown without a title of their own.
QString programmTitel();
void programmTitelSetzen(const QString& titel);

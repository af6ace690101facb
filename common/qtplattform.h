// The seam as the programs really use it: Qt dialogs, QProcess, QDesktopServices, Qt Multimedia.
#pragma once

#include "plattform.h"

#include <QHash>

class QMediaPlayer;
class QSoundEffect;
class QAudioOutput;

class QtPlattform : public Plattform {
public:
    QtPlattform();
    ~QtPlattform() override;

    void Meldung(const QString& text, const QString& titel, QWidget* eltern) override;
    QMessageBox::StandardButton Frage(const QString& text, const QString& titel, QMessageBox::StandardButtons knoepfe,
                                      QMessageBox::StandardButton vorgabe, QWidget* eltern) override;
    std::optional<QString> Eingabe(const QString& prompt, const QString& titel, const QString& vorgabe,
                                   QWidget* eltern) override;
    bool ProgrammStarten(const QString& programm, const QStringList& argumente, bool sichtbar) override;
    bool DokumentOeffnen(const QUrl& adresse) override;
    void Medienbefehl(const QString& befehl) override;
    QDateTime Jetzt() override;

private:
    struct Klang;
    QHash<QString, Klang*> klaenge;  // opened sounds by path
};

// Loads Qt's German translations, so that standard buttons read "Ja", "Nein", "Abbrechen".
void deutscheUebersetzungLaden();

// What every program sets up once its application object exists, for as long as it runs: this
// seam in force and the program's name as the title of its message windows; a program with
// windows also gets Qt's German texts and what a screen reader is told (ZugangEinrichten).
//
//   QApplication app(argc, argv);
//   Programmstart programm(QStringLiteral("kontoset"));
class Programmstart {
public:
    enum Art { MitFenstern, OhneFenster };
    explicit Programmstart(const QString& name, Art art = MitFenstern);
    ~Programmstart();  // the seam is removed again
    Programmstart(const Programmstart&) = delete;
    Programmstart& operator=(const Programmstart&) = delete;

private:
    QtPlattform seam;
};

// Before the application object: under Wayland stay an X11 client, unless a platform was chosen
// explicitly. adrbuch types addresses into brivolta through X11, which works only among X11
// clients (XWayland).
void X11Bevorzugen();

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

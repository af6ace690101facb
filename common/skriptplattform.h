// The seam for tests: records every call and answers from queues.
//
// A message or question that the test never expected fails it: when the seam ends inside a test
// function, every Meldung and Frage must have been looked at (aufrufe(), meldungen(), von(),
// leeren()), answered from `antworten`, or seen by `beiDialog`.
//
//   SkriptPlattform sp;
//   sp.antworten.enqueue(QMessageBox::Yes);  // the question that comes is expected
//   ... drive the window ...
//   QCOMPARE(sp.meldungen(), QStringList{"Mail wurde gespeichert!"});
#pragma once

#include "plattform.h"

#include <QList>
#include <QQueue>

#include <functional>

struct Aufruf {
    QString art;    // "Meldung", "Frage", "Eingabe", "Start", "Oeffnen", "Medien"
    QString text;   // message text, prompt, program, address or media command
    QString titel;  // title of a dialog
    QStringList argumente;
    bool sichtbar = true;
};

class SkriptPlattform : public Plattform {
public:
    SkriptPlattform();
    ~SkriptPlattform() override;

    const QList<Aufruf>& aufrufe() const;  // every call in order
    QQueue<QMessageBox::StandardButton> antworten;  // for Frage; empty queue answers the default (or No)
    QQueue<std::optional<QString>> eingaben;         // for Eingabe; empty queue answers cancel
    QDateTime jetzt = QDateTime(QDate(2026, 12, 12), QTime(10, 30, 0));
    bool startErfolg = true;
    bool oeffnenErfolg = true;  // what DokumentOeffnen answers

    // Called while a message or question is "shown", e.g. to check the window state then.
    std::function<void(const Aufruf&)> beiDialog;

    QStringList meldungen() const;  // texts of Meldung and Frage calls in order
    QList<Aufruf> von(const QString& art) const;
    void leeren();
    // The messages and questions so far are expected, whether the test looks at them or not.
    void erwartet() const { gesehen = liste.size(); }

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
    void aufnehmen(const Aufruf& a, bool erwartet = false);

    Plattform* vorher;
    QList<Aufruf> liste;
    mutable qsizetype gesehen = 0;  // the calls before this index have been looked at
    QList<qsizetype> beantwortet;   // questions answered from `antworten`
};

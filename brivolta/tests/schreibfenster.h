// The main window, shown and active with the inbox listed, for the tests of writing, sending and
// drafts: fixture mails into a folder, opening one of them, a new mail.
#pragma once

#include "hauptfenster.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QtTest>

namespace schreibtest {

inline QString fixture(const QString& name) { return fixturePfad(QStringLiteral("schreiben"), name); }

// A mail with two recipients, a CC, an attachment and a body that begins with empty lines.
inline const QString treffenMail = QStringLiteral("20250502_090000_1.eml");
// A mail that asks for a read receipt to max.quittung@example.de.
inline const QString quittungMail = QStringLiteral("20250503_101500_1.eml");

// The question when a mail being written is left.
inline const QString entwurfFrage = QStringLiteral("Diese Nachricht als Entwurf speichern?");

// The files of a folder, sorted by name.
inline QStringList dateien(const QString& ordner) { return QDir(ordner).entryList(QDir::Files, QDir::Name); }

// What a test types into a new mail; an empty field stays as it is.
struct Mailfelder {
    QString an, cc, bcc, betreff, text;
};

struct Schreibfenster : Hauptfenster<> {
    explicit Schreibfenster(const QStringList& konto = Testinstallation::StandardKonto()) : Hauptfenster(konto)
    {
        listeZeigen();
        sp.leeren();
    }

    // Copies a fixture mail into a folder of the installation.
    static void ablegen(const QString& name, const QString& ordner) { Hauptfenster::ablegen(QStringLiteral("schreiben"), {name}, ordner); }

    // A new mail from the message list, with the fields filled as given.
    void neueMail(const Mailfelder& felder = {})
    {
        f->MDNeueMail_Click();
        QVERIFY(f->Schreibzustand());
        const QString werte[] = {felder.an, felder.cc, felder.bcc, felder.betreff, felder.text};
        for (int i = 1; i <= 5; ++i)
            if (!werte[i - 1].isEmpty())
                f->TxtSetzen(i, werte[i - 1]);
    }

    // Escape in `feld` (the body unless named) while writing, the draft question answered with
    // `antwort`.
    void verlassen(QMessageBox::StandardButton antwort, QWidget* feld = nullptr)
    {
        sp.antworten << antwort;
        QTest::keyClick(feld ? feld : f->TxtKoerper, Qt::Key_Escape);
    }

    QStringList koerperZeilen() const { return f->TxtText(5).split(QLatin1Char('\n')); }
};

}  // namespace schreibtest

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

// The files of a folder, sorted by name.
inline QStringList dateien(const QString& ordner) { return QDir(ordner).entryList(QDir::Files, QDir::Name); }

struct Schreibfenster : Hauptfenster<> {
    explicit Schreibfenster(const QStringList& konto = Testinstallation::StandardKonto()) : Hauptfenster(konto)
    {
        listeZeigen();
        sp.leeren();
    }

    // Copies a fixture mail into a folder of the installation.
    static void ablegen(const QString& name, const QString& ordner) { Hauptfenster::ablegen(QStringLiteral("schreiben"), {name}, ordner); }

    // A new, empty mail from the message list.
    void neueMail()
    {
        f->schreiben.SchreibModus = Schreibart::NeueMail;
        f->MDNeueMail_Click();
        QVERIFY(f->Schreibzustand());
    }

    QStringList koerperZeilen() const { return f->TxtText(5).split(QLatin1Char('\n')); }
};

}  // namespace schreibtest

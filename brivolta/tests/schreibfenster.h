// The main window of a throw-away installation, shown and active, for the tests of writing,
// sending and drafts: fixture mails into a folder, opening one of them, a new mail.
#pragma once

#include "form1.h"
#include "konto.h"
#include "skriptplattform.h"
#include "testinstallation.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QtTest>

namespace schreibtest {

inline QString fixture(const QString& name)
{
    return qEnvironmentVariable("BRIVOLTA_SOURCE") + QStringLiteral("/brivolta/tests/fixtures/schreiben/") + name;
}

// A mail with two recipients, a CC, an attachment and a body that begins with empty lines.
inline const QString treffenMail = QStringLiteral("20250502_090000_1.eml");
// A mail that asks for a read receipt to max.quittung@example.de.
inline const QString quittungMail = QStringLiteral("20250503_101500_1.eml");

// The files of a folder, sorted by name.
inline QStringList dateien(const QString& ordner) { return QDir(ordner).entryList(QDir::Files, QDir::Name); }

struct Schreibfenster {
    Testinstallation inst;
    SkriptPlattform sp;
    std::unique_ptr<Form1> f;

    explicit Schreibfenster(const QStringList& konto = Testinstallation::StandardKonto())
    {
        inst.kontoSchreiben(konto);
        inst.werte.MailMKDLaden(inst.werte.MailMkd);
        inst.werte.Fenstertitel = BrivoltaFenstertitel();
        f = std::make_unique<Form1>(inst.werte);
        f->Laden();
        f->show();
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        f->OrdnerIndexAufbauen();
        f->LstMails->setFocus();
        QTRY_VERIFY(f->LstMails->hasFocus());
        sp.leeren();
    }

    // Copies a fixture mail into a folder of the installation.
    void ablegen(const QString& name, const QString& ordner) const { QFile::copy(fixture(name), ordner + name); }

    // Opens the mail `name` of `ordner` from the message list, as Enter does.
    void oeffnen(const QString& ordner, const QString& name)
    {
        f->OrdnerOeffnen(ordner);
        const int zeile = int(f->ablage.Dateinamen.indexOf(name));
        QVERIFY2(zeile >= 0, qPrintable(name));
        f->LstMails->show();
        f->LstMails->setFocus();
        f->LstMails->setCurrentRow(zeile);
        QTest::keyClick(f->LstMails, Qt::Key_Return);
    }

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

// The main window of a throw-away installation, for the tests of reading, the folder list, the
// filter rules, the header area and writing: fixture mails put into a folder, the window shown
// and active with a folder's message list, one mail opened from the list.
#pragma once

#include "form1.h"
#include "konto.h"
#include "skriptplattform.h"
#include "testinstallation.h"

#include <QListWidget>
#include <QtTest>

#include <memory>

// A fixture file of brivolta's tests: brivolta/tests/fixtures/<gruppe>/<name>.
inline QString fixturePfad(const QString& gruppe, const QString& name)
{
    return qEnvironmentVariable("BRIVOLTA_SOURCE") + QStringLiteral("/brivolta/tests/fixtures/") + gruppe + u'/' + name;
}

// `Fenster` is Form1 or a test's subclass of it that reaches a protected part.
template <class Fenster = Form1>
struct Hauptfenster {
    Testinstallation inst;
    SkriptPlattform sp;
    std::unique_ptr<Fenster> f;

    // The window over an installation whose Hauptkonto holds `konto`: loaded, not yet shown.
    explicit Hauptfenster(const QStringList& konto = Testinstallation::StandardKonto())
    {
        inst.kontoSchreiben(konto);
        inst.werte.MailMKDLaden(inst.werte.MailMkd);
        inst.werte.Fenstertitel = BrivoltaFenstertitel();
        f = std::make_unique<Fenster>(inst.werte);
        f->Laden();
    }

    // Copies fixture mails of `gruppe` into `ordner` of the installation.
    static void ablegen(const QString& gruppe, const QStringList& namen, const QString& ordner)
    {
        for (const QString& name : namen)
            QVERIFY2(QFile::copy(fixturePfad(gruppe, name), ordner + name), qPrintable(name));
    }

    // Shows the window and waits until it is active.
    void zeigen() { QVERIFY(aktivZeigen(*f)); }

    // Shows the window with the message list of `ordner` (the open folder when empty) built and
    // focused.
    void listeZeigen(const QString& ordner = {})
    {
        if (!ordner.isEmpty())
            f->OrdnerSetzen(ordner);
        zeigen();
        f->OrdnerIndexAufbauen();
        f->LstMails->setFocus();
        QTRY_VERIFY(f->LstMails->hasFocus());
    }

    // Opens the mail `name` of `ordner` from the message list, as Enter does.
    void oeffnen(const QString& ordner, const QString& name)
    {
        f->OrdnerOeffnen(ordner);
        zeileOeffnen(name);
    }

    // Opens the mail `name` from the message list as it was last built, as Enter does.
    void zeileOeffnen(const QString& name)
    {
        const int zeile = int(f->ablage.Dateinamen.indexOf(name));
        QVERIFY2(zeile >= 0, qPrintable(name));
        f->LstMails->show();
        f->LstMails->setFocus();
        f->LstMails->setCurrentRow(zeile);
        QTest::keyClick(f->LstMails, Qt::Key_Return);
    }
};

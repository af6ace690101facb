// A throw-away installation folder for tests of brivolta's windows: the system files, a complete
// Hauptkonto, and the program-wide values pointing into it.
#pragma once

#include "programm.h"
#include "testhilfen.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

struct Testinstallation {
    QTemporaryDir ordner;
    Programmwerte werte;

    // Hauptkonto values used unless a test writes its own account file.
    static QStringList StandardKonto()
    {
        return {"smtp.example.de", "ja", "erika", "geheim", "Erika Muster", "erika@example.de", "Privat",
                "pop.example.de", "erika", "geheim", "erika.alt@example.de", "nein", "Flüchtige Erika",
                "fluechtig@example.de", "587", "110", "nein", "ja", "nein"};
    }

    explicit Testinstallation(bool mitKonto = true)
    {
        werte.PfadeSetzen(ordner.path());
        for (const char* name : {"kontrollton.wav", "warten.mp3", "ansi.tbl", "html.tbl", "abrufer", "kontoset",
                                 "umlaute.tbl"})
            anlegen(name, "x");
        // the real tables, where a test needs them
        const QString quelle = qEnvironmentVariable("BRIVOLTA_SOURCE") + QStringLiteral("/daten/");
        for (const char* name : {"ansi.tbl", "html.tbl", "umlaute.tbl"}) {
            QFile::remove(pfad(name));
            QVERIFY2(QFile::copy(quelle + QString::fromUtf8(name), pfad(name)), name);
        }
        if (mitKonto)
            kontoSchreiben(StandardKonto());
    }

    QString pfad(const QString& name) const { return werte.AppPfad + name; }

    // Writes a file of the installation; the test fails when it cannot be written.
    void anlegen(const QString& name, const QByteArray& inhalt) const { dateiSchreiben(pfad(name), inhalt); }

    QByteArray lesen(const QString& name) const { return dateiBytes(pfad(name)); }

    void kontoSchreiben(const QStringList& werteListe, const QString& name = QStringLiteral("mail.mkd")) const
    {
        anlegen(name, crlf(werteListe));
    }
};

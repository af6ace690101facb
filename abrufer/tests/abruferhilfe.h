// Helpers of abrufer's tests: a throw-away installation folder with account files, and test
// mails.
#pragma once

#include "konto.h"
#include "testhilfen.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace abrufertest {

// An installation folder: the fixed files that abrufer reads, and account files.
struct Installation {
    QTemporaryDir ordner;
    QString pfad;  // ends in "/"

    Installation() : pfad(ordner.path() + QLatin1Char('/')) { QDir().mkpath(pfad + QStringLiteral("Posteingang")); }

    QString eingang() const { return pfad + QStringLiteral("Posteingang/"); }

    // Writes a file of the installation; the test fails when it cannot be written.
    void schreiben(const QString& name, const QByteArray& inhalt) const { dateiSchreiben(pfad + name, inhalt); }

    QByteArray lesen(const QString& name) const { return dateiBytes(pfad + name); }

    // An account file whose POP3 values point at the given server.
    void konto(const QString& name, const QString& server, int port, const QString& benutzer = QStringLiteral("test"),
               const QString& passwort = QStringLiteral("s3cret")) const
    {
        QStringList w(Konto::Anzahl);
        w[Konto::SmtpServer] = QStringLiteral("127.0.0.1");
        w[Konto::SmtpAuth] = QStringLiteral("nein");
        w[Konto::AbsenderName] = QStringLiteral("Erika Muster");
        w[Konto::Adresse] = QStringLiteral("erika@example.de");
        w[Konto::PopServer] = server;
        w[Konto::PopBenutzer] = benutzer;
        w[Konto::PopPasswort] = passwort;
        w[Konto::SmtpPort] = QStringLiteral("587");
        w[Konto::PopPort] = QString::number(port);
        w[Konto::AutoAbruf] = QStringLiteral("nein");
        schreiben(name, crlf(w));
    }

    // The ".eml" files of the inbox (or another folder), sorted by name.
    QStringList mails(const QString& ordnerPfad = {}) const
    {
        return QDir(ordnerPfad.isEmpty() ? eingang() : ordnerPfad)
            .entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
    }
};

// A small mail with a unique marker; `auffuellen` bytes of body lines make it larger.
inline QByteArray testMail(const QByteArray& marke, int auffuellen = 0)
{
    QByteArray m = "From: Absender <absender@example.de>\r\nTo: erika@example.de\r\nSubject: Test " + marke +
                   "\r\nMessage-ID: <" + marke + "@example.de>\r\nDate: Sat, 12 Dec 2026 10:00:00 +0100\r\n"
                   "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nInhalt " + marke + "\r\n";
    const QByteArray zeile(76, 'x');
    for (int n = 0; n < auffuellen; n += zeile.size() + 2)
        m += zeile + "\r\n";
    return m;
}

}  // namespace abrufertest

// Small helpers shared by the window tests of the programs.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QAbstractItemView>
#include <QStringList>
#include <QtTest>

// The lines as a file of the programs holds them: each ended by CR LF, UTF-8.
inline QByteArray crlf(const QStringList& zeilen)
{
    QByteArray b;
    for (const QString& z : zeilen)
        b += z.toUtf8() + "\r\n";
    return b;
}

// The bytes of a file; empty when it cannot be read.
inline QByteArray dateiBytes(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes a file, creating its folder; the test fails when it cannot be written whole.
inline void dateiSchreiben(const QString& pfad, const QByteArray& inhalt)
{
    QDir().mkpath(QFileInfo(pfad).path());
    QFile f(pfad);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable("cannot open " + pfad + ": " + f.errorString()));
    QVERIFY2(f.write(inhalt) == inhalt.size() && f.flush(), qPrintable("cannot write " + pfad + ": " + f.errorString()));
}

// Shows a window and waits until it is the active one, so that shortcuts and mnemonics work
// (activated first: under Xvfb there is no window manager to do it).
inline bool aktivZeigen(QWidget& w)
{
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

// The texts of a list's entries, in order (a QListWidget or a list view over its own model).
inline QStringList listenTexte(const QAbstractItemView* l)
{
    QStringList r;
    const QAbstractItemModel* m = l->model();
    for (int i = 0; i < m->rowCount(); ++i)
        r << m->index(i, 0).data().toString();
    return r;
}

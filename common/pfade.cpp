/*
 * Each program's folder rule as a pure function of the folder text, plus the running program's
 * real folder. AppPfadRegel lower-cases for some programs and maps "c:\vb\" to a fixed folder,
 * while AppPfad never changes case.
 */
#include "pfade.h"

#include <QCoreApplication>

QString AppPfadRegel(ProgrammArt art, const QString& exeOrdner)
{
    QString p;
    switch (art) {
    case ProgrammArt::Brivolta:
    case ProgrammArt::Abrufer:
        // Example: "C:\VB" becomes "c:\vb", then "c:\vb\", which matches below and gives
        // "c:\brivolta\" (Brivolta) or "c:\orx\" (Abrufer).
        p = exeOrdner.toLower();
        if (!p.endsWith(QLatin1Char('\\')))
            p += QLatin1Char('\\');
        if (p == QLatin1String("c:\\vb\\"))
            p = art == ProgrammArt::Brivolta ? QStringLiteral("c:\\brivolta\\") : QStringLiteral("c:\\orx\\");
        return p;
    case ProgrammArt::Kontoset:
        // A backslash is appended unconditionally, and a doubled one is collapsed, so "C:\VB\"
        // becomes "c:\vb\\" and then "c:\vb\".
        p = (exeOrdner + QLatin1Char('\\')).toLower();
        p.replace(QLatin1String("\\\\"), QLatin1String("\\"));
        if (p == QLatin1String("c:\\vb\\"))
            p = QStringLiteral("c:\\orx\\");
        return p;
    case ProgrammArt::Adrbuch:
        // No case change and no check for an existing backslash: "C:\VB\" gives "C:\VB\\".
        return exeOrdner + QLatin1Char('\\');
    case ProgrammArt::Zuweiser:
        p = exeOrdner;
        if (!p.endsWith(QLatin1Char('\\')))
            p += QLatin1Char('\\');
        return p;
    }
    // Reached only for a value outside the listed enumerators, and then returns an empty text.
    return p;
}

QString AppPfad()
{
    QString p = QCoreApplication::applicationDirPath();
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}

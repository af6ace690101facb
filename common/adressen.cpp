/*
 * Cleans address fields: collapses runs of spaces and keeps only the words holding "@", and checks
 * a single bare address with a regular expression.
 */
#include "adressen.h"

#include "texte.h"

#include <QRegularExpression>
#include <QStringList>

void LeerzeichenVerdichten(QString& text)
{
    // One replace pass leaves "  " from three spaces, so it repeats until no pair is left.
    while (text.contains(QLatin1String("  ")))
        text.replace(QLatin1String("  "), QLatin1String(" "));
}

void AdressenAuslesen(QString& text)
{
    for (const char* zeichen : {",", "<", ">", "'", ";", "\""})
        text.replace(QLatin1String(zeichen), QLatin1String(" "));
    LeerzeichenVerdichten(text);
    text = LeerzeichenStutzen(text) + QLatin1Char(' ');
    QString ergebnis;
    for (const QString& wort : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (wort.contains(QLatin1Char('@')))
            ergebnis += wort + QLatin1Char(' ');
    text = ergebnis;
}

bool AdresseVerwendbar(const QString& adresse)
{
    static const QRegularExpression verwendbar(QStringLiteral("^[^@\\s<>]+@[^@\\s<>]+$"));
    return verwendbar.match(adresse).hasMatch();
}

// Small text helpers shared by the programs.
#pragma once

#include <QString>

// Strips leading and trailing space characters (only spaces, not tabs or line breaks).
QString LeerzeichenStutzen(const QString& text);

// The numeric value of the leading digits (after leading spaces); 0 when there are none.
qint64 ZahlWert(const QString& text);

// Every line break of the text (CR LF, LF alone, CR alone) as `umbruch`.
QString Zeilenumbrueche(const QString& text, QStringView umbruch);
// The form of the programs' text files and of a mail being sent.
inline QString ZeilenumbruecheCrLf(const QString& text) { return Zeilenumbrueche(text, u"\r\n"); }

// The next place of c in the text from `von` on, -1 when there is none. A near place is found by
// reading the next few units directly: passes that ask this at every tag would otherwise pay the
// start of a library search each time, which costs more than those units do to read.
inline qsizetype NaechsteStelle(QStringView text, QChar c, qsizetype von)
{
    const qsizetype nah = qMin(text.size(), von + 32);
    for (qsizetype p = qMax<qsizetype>(von, 0); p < nah; ++p)
        if (text[p] == c)
            return p;
    return nah < text.size() ? text.indexOf(c, nah) : -1;
}

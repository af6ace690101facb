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

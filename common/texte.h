// Small text helpers shared by the programs.
#pragma once

#include <QString>

// Strips leading and trailing space characters (only spaces, not tabs or line breaks).
QString LeerzeichenStutzen(const QString& text);

// The numeric value of the leading digits (after leading spaces); 0 when there are none.
qint64 ZahlWert(const QString& text);

// Account files ("*.mkd"): 19 values, one a line, index 0 to 18.
#pragma once

#include <QString>
#include <QStringList>

namespace Konto {
constexpr int HoechsterIndex = 18;
constexpr int Anzahl = 19;
enum Index {
    SmtpServer = 0, SmtpAuth = 1, SmtpBenutzer = 2, SmtpPasswort = 3, AbsenderName = 4, Adresse = 5,
    Organisation = 6, PopServer = 7, PopBenutzer = 8, PopPasswort = 9, AlternativAdresse = 10,
    LeseBestAnfordern = 11, FluechtigerName = 12, FluechtigeAdresse = 13, SmtpPort = 14, PopPort = 15,
    AutoAbruf = 16, OriginalMarkieren = 17, LeseBestSenden = 18
};
}  // namespace Konto

// The reading procedure shared by brivolta, abrufer and kontoset. Reads the first 19 lines of
// the file; a shorter file is lengthened on disk, one empty line at a time, until 19 lines can
// be read. `stutzen` strips leading and trailing spaces (brivolta, abrufer; kontoset does not).
// A file that cannot be lengthened (read-only, vanished) ends the procedure at once: its
// missing values are empty. Always answers 19 values.
QStringList KontoLesen(const QString& pfad, bool stutzen = true);

// A yes/no value: exactly "ja" counts as yes.
inline bool JaWert(const QString& wert) { return wert == QLatin1String("ja"); }

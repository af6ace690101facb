/*
 * Reads and rewrites the address book as a list of lines through the routines of
 * adressbuchdatei.h. Loading first renews a missing or nearly empty file. Each change of an entry
 * reads all lines, filters them and writes them back in one call, and LookUpAdresse picks the
 * address word out of one entry.
 */
#include "adressbuch.h"

#include "adressbuchdatei.h"
#include "dateien.h"

#include <QFileInfo>

QStringList AdressbuchLaden(const QString& AdrbuchDatei, bool* ok)
{
    bool geschrieben = true;
    const QFileInfo fi(AdrbuchDatei);
    // Example: a file of 10 bytes is overwritten with the default entry alone, and its old lines
    // are not kept.
    if (!DateiVorhanden(AdrbuchDatei) || fi.size() < 15)
        geschrieben = AdressbuchZeilenSchreiben(AdrbuchDatei, {AdressbuchVorgabe});

    bool gelesen = true;
    QStringList eintraege;
    for (QString z : AdressbuchZeilen(AdrbuchDatei, &gelesen)) {
        qsizetype e = z.size();
        // Only spaces are trimmed, and only from the end; a line of spaces alone becomes empty and
        // is skipped.
        while (e > 0 && z[e - 1] == QLatin1Char(' '))
            --e;
        z.truncate(e);
        if (!z.isEmpty())
            eintraege << z;
    }
    if (ok)
        *ok = geschrieben && gelesen;
    return eintraege;
}

bool EintragAnhaengen(const QString& AdrbuchDatei, const QString& NeuerEintrag, QString* fehler)
{
    return AdressbuchZeileAnhaengen(AdrbuchDatei, NeuerEintrag, fehler);
}

namespace {

// The lines that stay when `AlterEintrag` is removed; false when the file cannot be read.
bool ohneEintrag(const QString& AdrbuchDatei, const QString& AlterEintrag, QStringList& bleiben)
{
    bool gelesen = true;
    const QStringList zeilen = AdressbuchZeilen(AdrbuchDatei, &gelesen);
    for (const QString& z : zeilen)
        if (!z.isEmpty() && z != AlterEintrag)
            bleiben << z;
    return gelesen;
}

}  // namespace

bool EintragEntfernen(const QString& AdrbuchDatei, const QString& AlterEintrag, QString* fehler)
{
    if (!DateiVorhanden(AdrbuchDatei))
        return true;
    QStringList bleiben;
    return ohneEintrag(AdrbuchDatei, AlterEintrag, bleiben) && AdressbuchZeilenSchreiben(AdrbuchDatei, bleiben, fehler);
}

bool EintragAendern(const QString& AdrbuchDatei, const QString& AlterEintrag, const QString& NeuerEintrag, QString* fehler)
{
    QStringList zeilen;
    if (!ohneEintrag(AdrbuchDatei, AlterEintrag, zeilen))
        return false;
    return AdressbuchZeilenSchreiben(AdrbuchDatei, zeilen << NeuerEintrag, fehler);
}

QString LookUpAdresse(const QString& eintrag)
{
    // Example: for "a b c@d", a = 6 and b = 2, so a >= b and the last word "c@d" is returned. With
    // no space, b is one past the end, so a < b always holds and the whole entry is returned.
    const qsizetype a = eintrag.indexOf(QLatin1Char('@')) + 1;  // 0: none
    const qsizetype leer = eintrag.indexOf(QLatin1Char(' '));
    const qsizetype b = leer < 0 ? eintrag.size() + 1 : leer + 1;
    if (a >= b)
        return eintrag.mid(eintrag.lastIndexOf(QLatin1Char(' ')) + 1);
    return leer < 0 ? eintrag : eintrag.left(leer);
}

#include "eintraege.h"

#include "adressbuchdatei.h"
#include "texte.h"

namespace {

// Position from 1 of the first (or last) occurrence; 0 when there is none.
int stelle(const QString& text, QLatin1String was) { return int(text.indexOf(was)) + 1; }
int letzteStelle(const QString& text, QLatin1String was) { return int(text.lastIndexOf(was)) + 1; }

}  // namespace

void LinkMarke(int& Markenposition, const QString& text)
{
    if (Markenposition != 0)
        return;
    const QString klein = text.toLower();
    for (const char* marke : {"ftp.", "http", "www."}) {
        Markenposition = stelle(klein, QLatin1String(marke));
        if (Markenposition != 0)
            return;
    }
}

int Adressmarke(const QString& text)
{
    int m = stelle(text, QLatin1String("@"));
    LinkMarke(m, text);
    return m;
}

QString AdresseHerausschneiden(const QString& eintrag)
{
    const QString kern = LeerzeichenStutzen(eintrag);
    const int m = Adressmarke(kern);
    if (m == 0)
        return eintrag;
    // Padded with one space at each end, the mark stands at position m + 1 (index m); the word
    // ends before the first space from there and begins behind the last space before it.
    const QString zeile = QLatin1Char(' ') + kern + QLatin1Char(' ');
    QString wort = LeerzeichenStutzen(zeile.left(zeile.indexOf(QLatin1Char(' '), m)));
    const qsizetype leer = wort.lastIndexOf(QLatin1Char(' '));
    if (leer >= 0)
        wort = wort.mid(leer + 1);
    return wort;
}

QStringList SortierungUmdrehen(const QStringList& zeilen)
{
    enum { Offen, AdresseZuerst, AdresseZuletzt } richtung = Offen;
    QStringList ergebnis;
    for (const QString& zeile : zeilen) {
        QString t = LeerzeichenStutzen(zeile) + QLatin1Char(' ');
        if (t.size() < 2)
            continue;
        const int marke = Adressmarke(t);
        if (marke == 0)
            continue;
        if (richtung == Offen) {
            const int leer = stelle(t, QLatin1String(" "));
            richtung = leer < marke ? AdresseZuerst : AdresseZuletzt;
        }
        t = LeerzeichenStutzen(t);
        if (richtung == AdresseZuerst) {
            // the last word moves to the front
            const int m = Adressmarke(t);
            const int s = stelle(t, QLatin1String(" "));
            if (s != 0 && m >= s) {
                const int l = letzteStelle(t, QLatin1String(" "));
                t = t.mid(l) + QLatin1Char(' ') + LeerzeichenStutzen(t.left(l - 1));
            }
        } else {
            // the first word moves to the end
            const int l = letzteStelle(t, QLatin1String(" "));
            int m = letzteStelle(t, QLatin1String("@"));
            const QString klein = t.toLower();
            for (const char* marke : {"ftp.", "http", "www."})
                if (m == 0)
                    m = letzteStelle(klein, QLatin1String(marke));
            if (l >= m) {
                t += QLatin1Char(' ');
                const int s = stelle(t, QLatin1String(" "));
                t = t.mid(s) + t.left(s - 1);
            }
        }
        ergebnis << t;
    }
    return ergebnis;
}

QStringList AdrbuchEintraege(const QString& AdrbuchDatei, bool* gelesen)
{
    QStringList eintraege;
    for (const QString& z : AdressbuchZeilen(AdrbuchDatei, gelesen)) {
        const QString e = LeerzeichenStutzen(z);
        if (!e.isEmpty())
            eintraege << e;
    }
    return eintraege;
}

#include "tabelle.h"

#include "textcodec.h"
#include "texte.h"

#include <QFile>

namespace {
const QLatin1String chrAnfang("chr(");
constexpr int ZeilenumbruchCode = 999;

// The number formed by the leading digits of the text; 0 when there are none. Every digit
// counts, so "chr(1000" on the replacement side is 1000 (and names no character).
qint64 FuehrendeZahl(QStringView text)
{
    qint64 wert = 0;
    qsizetype i = 0;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i)
        if (wert < 100000)
            wert = wert * 10 + (text[i].unicode() - '0');
    return wert;
}

// One side of an entry line with its "chr(" form resolved; false when the code names no character.
bool SeiteAufloesen(const QString& seite, bool suchseite, QString& ergebnis)
{
    if (!seite.startsWith(chrAnfang)) {
        ergebnis = seite;
        return true;
    }
    QStringView zahl = QStringView(seite).mid(chrAnfang.size());
    if (suchseite)
        zahl = zahl.left(3);
    const qint64 code = FuehrendeZahl(zahl);
    if (code == ZeilenumbruchCode) {
        ergebnis = QStringLiteral("\r\n");
        return true;
    }
    if (code < 0 || code > 255)
        return false;
    ergebnis = QString(Win1252Zeichen(int(code)));
    return true;
}

// The lines of a text, each up to its line end (CR LF, CR or LF).
QStringList Zeilen(const QString& text)
{
    QStringList zeilen;
    qsizetype anfang = 0;
    const qsizetype n = text.size();
    while (anfang < n) {
        qsizetype ende = anfang;
        while (ende < n && text[ende] != QLatin1Char('\r') && text[ende] != QLatin1Char('\n'))
            ++ende;
        zeilen << text.mid(anfang, ende - anfang);
        if (ende + 1 < n && text[ende] == QLatin1Char('\r') && text[ende + 1] == QLatin1Char('\n'))
            ++ende;
        anfang = ende + 1;
    }
    return zeilen;
}
}  // namespace

QList<TabellenEintrag> TabelleZerlegen(const QString& dateitext)
{
    QList<TabellenEintrag> eintraege;
    const QStringList zeilen = Zeilen(dateitext);
    for (qsizetype z = 1; z < zeilen.size(); ++z) {  // line 1 is the heading
        const QString zeile = LeerzeichenStutzen(zeilen[z]);
        const qsizetype leer = zeile.indexOf(QLatin1Char(' '));
        if (leer < 0)
            continue;
        TabellenEintrag e;
        if (!SeiteAufloesen(zeile.left(leer), true, e.suche) || !SeiteAufloesen(zeile.mid(leer + 1), false, e.ersatz))
            continue;
        if (e.suche.isEmpty())
            continue;
        eintraege << e;
    }
    return eintraege;
}

void TabelleAufTextAnwenden(const QList<TabellenEintrag>& eintraege, QString& Wandeltext)
{
    for (const TabellenEintrag& e : eintraege)
        Wandeltext.replace(e.suche, e.ersatz, Qt::CaseSensitive);
}

bool TabelleAnwenden(const QString& appPfad, const QString& Tabellenname, QString& Wandeltext)
{
    QFile f(appPfad + Tabellenname + QStringLiteral(".tbl"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QString text = TextDekodieren(f.readAll());
    f.close();
    TabelleAufTextAnwenden(TabelleZerlegen(text), Wandeltext);
    return true;
}

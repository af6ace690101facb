#include "tabelle.h"

#include "textcodec.h"
#include "texte.h"

#include <QFile>

#include <cstring>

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
// True when the text holds `teil` at position p (a plain comparison of the code units).
bool StehtBei(QStringView text, qsizetype p, QStringView teil)
{
    return text.size() - p >= teil.size() && std::memcmp(text.data() + p, teil.data(), size_t(teil.size()) * sizeof(QChar)) == 0;
}

// Replaces every occurrence of suche (not empty) from left to right, without overlap and without
// searching what it inserted. Answers whether anything was replaced.
bool AlleErsetzen(QString& text, const QString& suche, const QString& ersatz)
{
    const QStringView t(text);
    const QChar erstes = suche[0];
    auto finden = [&](qsizetype ab) {
        for (qsizetype p = t.indexOf(erstes, ab); p >= 0; p = t.indexOf(erstes, p + 1))
            if (StehtBei(t, p, suche))
                return p;
        return qsizetype(-1);
    };
    qsizetype p = finden(0);
    if (p < 0)
        return false;
    if (ersatz.size() <= suche.size()) {
        // The text does not grow: replace in place, in one sweep.
        QChar* anfang = text.data();  // detaches once; t stays valid for reading what lies ahead
        const QChar* lesen = t.data();
        if (lesen != anfang) {
            // text was shared: it now has its own copy, read from that one
            return AlleErsetzen(text, suche, ersatz);
        }
        QChar* schreiben = anfang + p;
        qsizetype von = p;
        while (p >= 0) {
            if (p > von) {
                std::memmove(schreiben, anfang + von, size_t(p - von) * sizeof(QChar));
                schreiben += p - von;
            }
            std::memcpy(schreiben, ersatz.constData(), size_t(ersatz.size()) * sizeof(QChar));
            schreiben += ersatz.size();
            von = p + suche.size();
            p = finden(von);
        }
        const qsizetype rest = t.size() - von;
        std::memmove(schreiben, anfang + von, size_t(rest) * sizeof(QChar));
        text.truncate(schreiben + rest - anfang);
        return true;
    }
    QString neu;
    neu.reserve(text.size() + qMax(qsizetype(0), ersatz.size() - suche.size()) * 16);
    qsizetype von = 0;
    while (p >= 0) {
        neu.append(t.mid(von, p - von));
        neu.append(ersatz);
        von = p + suche.size();
        p = finden(von);
    }
    neu.append(t.mid(von));
    text = std::move(neu);
    return true;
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

// The passes run in file order, each on the result of the one before. A pass can only change the
// text when its search text occurs in it; that is the case only if the search text occurred in
// the text at the start, or if an earlier pass that changed something inserted one of its
// characters (or removed text, which may join two pieces). Passes that can find nothing are
// skipped, so a long text (the HTML body of a mail) is not scanned once for every entry.
void TabelleAufTextAnwenden(const QList<TabellenEintrag>& eintraege, QString& Wandeltext)
{
    // Which search texts occur at the start: one look at every position of a first character.
    QList<bool> kommtVor(eintraege.size(), false);
    QString ersteZeichen;
    QList<QList<qsizetype>> mitZeichen;  // the entries by their first character
    for (qsizetype i = 0; i < eintraege.size(); ++i) {
        if (eintraege[i].suche.isEmpty())
            continue;
        const qsizetype z = ersteZeichen.indexOf(eintraege[i].suche[0]);
        if (z < 0) {
            ersteZeichen += eintraege[i].suche[0];
            mitZeichen.append(QList<qsizetype>{i});
        } else {
            mitZeichen[z].append(i);
        }
    }
    const QStringView text(Wandeltext);
    for (qsizetype z = 0; z < ersteZeichen.size(); ++z) {
        qsizetype offen = mitZeichen[z].size();
        for (qsizetype p = text.indexOf(ersteZeichen[z]); p >= 0 && offen > 0;
             p = text.indexOf(ersteZeichen[z], p + 1)) {
            for (const qsizetype i : std::as_const(mitZeichen[z])) {
                if (!kommtVor[i] && StehtBei(text, p, eintraege[i].suche)) {
                    kommtVor[i] = true;
                    --offen;
                }
            }
        }
    }

    QString eingefuegt;  // characters that earlier passes put into the text
    bool entfernt = false;
    for (qsizetype i = 0; i < eintraege.size(); ++i) {
        const TabellenEintrag& e = eintraege[i];
        bool moeglich = kommtVor[i] || entfernt;
        for (qsizetype k = 0; !moeglich && k < e.suche.size(); ++k)
            moeglich = eingefuegt.contains(e.suche[k]);
        if (!moeglich || !AlleErsetzen(Wandeltext, e.suche, e.ersatz))
            continue;
        if (e.ersatz.isEmpty())
            entfernt = true;
        for (const QChar c : e.ersatz)
            if (!eingefuegt.contains(c))
                eingefuegt += c;
    }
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

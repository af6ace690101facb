#include "tabelle.h"

#include "textcodec.h"
#include "texte.h"

#include <QFile>

#include <array>
#include <cstring>
#include <vector>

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

namespace {
// Whether two entries of one table may run in the same sweep: neither search text may begin inside
// the other one (at any place but its start) nor run on past its end. Matches of such a pair never
// overlap in part, so where both fit, they start at the same place and the earlier entry wins, as it
// does when the passes run one after another.
bool BeginntInnerhalb(QStringView a, QStringView b)
{
    for (qsizetype k = 1; k < a.size(); ++k) {
        const qsizetype n = qMin(a.size() - k, b.size());
        if (a.mid(k, n) == b.left(n))
            return true;
    }
    return false;
}

bool PasstInSchritt(const QList<TabellenEintrag>& eintraege, qsizetype von, qsizetype neu)
{
    const TabellenEintrag& n = eintraege[neu];
    for (qsizetype i = von; i < neu; ++i) {
        const TabellenEintrag& e = eintraege[i];
        // An earlier entry must not give the new one anything to find: no character of what it
        // inserts occurs in the new search text, and it removes nothing (which could join two pieces).
        if (e.ersatz.isEmpty())
            return false;
        for (const QChar c : e.ersatz)
            if (n.suche.contains(c))
                return false;
        if (BeginntInnerhalb(e.suche, n.suche) || BeginntInnerhalb(n.suche, e.suche))
            return false;
    }
    return true;
}

// The first code units of a text (up to four) packed into one number, with the mask of the units
// it holds: two texts can only begin alike where their packed beginnings agree under the mask.
struct Anfang {
    quint64 wert = 0, maske = 0;
};
Anfang AnfangVon(QStringView t)
{
    Anfang a;
    if (t.size() >= 4) {
        std::memcpy(&a.wert, t.data(), sizeof a.wert);
        a.maske = ~quint64(0);
        return a;
    }
    for (qsizetype k = 0; k < qMin<qsizetype>(4, t.size()); ++k) {
        a.wert |= quint64(t[k].unicode()) << (16 * k);
        a.maske |= quint64(0xFFFF) << (16 * k);
    }
    return a;
}

// One sweep over the text for the entries von..bis-1: at every place the first of them that fits
// is replaced and the sweep goes on behind it. The places worth a look are found by one search
// for all first characters of the entries, so text without them is passed at the speed of a search;
// at such a place an entry is compared in full only when its first units agree.
// When no entry of the sweep makes the text longer and the text is not shared, the result is
// written over the text itself, behind the place the sweep reads: a long mail is then not copied
// into fresh memory once more.
void SchrittAnwenden(const QList<TabellenEintrag>& eintraege, qsizetype von, qsizetype bis, QString& text)
{
    const QStringView t(text);
    QString anfaenge;
    // The entries by the second unit of their search text, folded into 64 groups, file order kept
    // in each: at a place only the group of the unit that follows is compared, so that a text full
    // of "<style>" passes its "<" cheaply and an entity meets few entries. A search text of one
    // unit belongs to every group, and is the only kind that fits at the last unit of the text.
    struct Kandidat {
        Anfang anfang;
        const TabellenEintrag* eintrag;
    };
    std::array<std::vector<Kandidat>, 64> nachZweitem;
    std::vector<Kandidat> einzeln;
    bool anOrt = text.isDetached();
    for (qsizetype i = von; i < bis; ++i) {
        const TabellenEintrag& e = eintraege[i];
        if (!anfaenge.contains(e.suche[0]))
            anfaenge += e.suche[0];
        anOrt = anOrt && e.ersatz.size() <= e.suche.size();
        const Kandidat k{AnfangVon(e.suche), &e};
        if (e.suche.size() > 1) {
            nachZweitem[e.suche[1].unicode() & 63].push_back(k);
            continue;
        }
        einzeln.push_back(k);
        for (auto& gruppe : nachZweitem)
            gruppe.push_back(k);
    }
    // Where every search text has two units or more, and they have few second units, a place
    // counts only where the next unit is one of those.
    QString zweite;
    if (einzeln.empty())
        for (qsizetype i = von; i < bis; ++i)
            if (!zweite.contains(eintraege[i].suche[1]))
                zweite += eintraege[i].suche[1];
    const Zeichensuche naechsterOrt(anfaenge, zweite.size() <= Zeichensuche::Vergleichbar ? zweite : QString());
    QString neu;
    QChar* ziel = nullptr;  // in place: where the result goes on
    bool geaendert = false;
    auto schreiben = [&](QStringView stueck) {
        if (!anOrt) {
            neu.append(stueck);
            return;
        }
        if (stueck.size() <= 4) {
            // most replacements are a character or two: no library call for them
            for (const QChar c : stueck)
                *ziel++ = c;
            return;
        }
        if (stueck.data() != ziel)
            std::memmove(ziel, stueck.data(), size_t(stueck.size()) * sizeof(QChar));
        ziel += stueck.size();
    };
    qsizetype kopiertBis = 0;
    for (qsizetype p = naechsterOrt.ab(t, 0); p >= 0;) {
        qsizetype weiter = p + 1;
        const std::vector<Kandidat>& kandidaten = p + 1 < t.size() ? nachZweitem[t[p + 1].unicode() & 63] : einzeln;
        const quint64 hier = kandidaten.empty() ? 0 : AnfangVon(t.sliced(p)).wert;
        for (const auto& [a, eintrag] : kandidaten) {
            const TabellenEintrag& e = *eintrag;
            // the first four units are compared with the packed beginning, only the rest of a
            // longer search text one by one
            if ((hier & a.maske) != a.wert || t.size() - p < e.suche.size() ||
                (e.suche.size() > 4 && !StehtBei(t, p, e.suche)))
                continue;
            if (!geaendert) {
                geaendert = true;
                if (anOrt) {
                    ziel = text.data();
                } else {
                    neu.reserve(t.size() + t.size() / 8);
                }
            }
            schreiben(t.mid(kopiertBis, p - kopiertBis));
            schreiben(e.ersatz);
            kopiertBis = weiter = p + e.suche.size();
            break;
        }
        p = naechsterOrt.ab(t, weiter);
    }
    if (!geaendert)
        return;
    schreiben(t.sliced(kopiertBis));
    if (anOrt)
        text.truncate(ziel - text.constData());
    else
        text = std::move(neu);
}
}  // namespace

// Consecutive entries that cannot meet each other's results run together in one sweep; the sweeps
// run in file order, each on the result of the one before.
void TabelleAufTextAnwenden(const QList<TabellenEintrag>& eintraege, QString& Wandeltext)
{
    // A text that holds no first character of any entry is not changed by any sweep: one search
    // tells (the "ansi" table's characters are missing from most mails).
    QString anfaenge;
    for (const TabellenEintrag& e : eintraege)
        if (!e.suche.isEmpty() && !anfaenge.contains(e.suche[0]))
            anfaenge += e.suche[0];
    if (anfaenge.size() <= Zeichensuche::Vergleichbar && Zeichensuche(anfaenge).ab(Wandeltext, 0) < 0)
        return;
    qsizetype von = 0;
    while (von < eintraege.size()) {
        if (eintraege[von].suche.isEmpty()) {
            ++von;
            continue;
        }
        qsizetype bis = von + 1;
        while (bis < eintraege.size() && !eintraege[bis].suche.isEmpty() && PasstInSchritt(eintraege, von, bis))
            ++bis;
        SchrittAnwenden(eintraege, von, bis, Wandeltext);
        von = bis;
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

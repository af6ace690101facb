#include "htmltext.h"

#include "texte.h"

#include <array>
#include <cstring>
#include <string_view>
#include <utility>


namespace {
// Stand-ins for "<" and ">" that came from entities: noncharacters, which no mail carries.
constexpr char16_t KleinerErsatz = 0xFDD0;
constexpr char16_t GroesserErsatz = 0xFDD1;

bool IstRand(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

bool IstNamensende(QStringView text, qsizetype i)
{
    if (i >= text.size())
        return true;
    const QChar c = text[i];
    return c == QLatin1Char('>') || c == QLatin1Char('/') || c.isSpace();
}

// The value of a numeric character reference starting at i ("&#" already seen at i), and the
// position after its ";". Answers 0 when there is none.
char32_t ZeichenreferenzLesen(QStringView text, qsizetype i, qsizetype& danach)
{
    qsizetype j = i + 2;
    int basis = 10;
    if (j < text.size() && (text[j] == QLatin1Char('x') || text[j] == QLatin1Char('X'))) {
        basis = 16;
        ++j;
    }
    const qsizetype anfang = j;
    char32_t wert = 0;
    while (j < text.size() && j - anfang < 8) {
        int z = -1;
        if (text[j].unicode() < 128) {
            const char c = char(text[j].unicode());
            if (c >= '0' && c <= '9')
                z = c - '0';
            else if (basis == 16 && c >= 'a' && c <= 'f')
                z = c - 'a' + 10;
            else if (basis == 16 && c >= 'A' && c <= 'F')
                z = c - 'A' + 10;
        }
        if (z < 0)
            break;
        wert = wert * basis + char32_t(z);
        ++j;
    }
    if (j == anfang || j >= text.size() || text[j] != QLatin1Char(';'))
        return 0;
    if (wert == 0 || wert > 0x10FFFF || (wert >= 0xD800 && wert <= 0xDFFF))
        return 0;
    danach = j + 1;
    return wert;
}
}  // namespace

void SpitzeKlammernSchuetzen(QString& html)
{
    const QStringView text(html);
    // only "&lt;", "&gt;" and "&#" can give a character here
    const Zeichensuche anfang(u"&", u"lg#");
    // What replaces an entity is never longer than the entity: a text not shared with the caller
    // is written over, behind the place being read.
    QString aus;
    QChar* ziel = nullptr;  // where the result goes on, once there is something to replace
    auto schreiben = [&ziel](QStringView stueck) {
        if (stueck.data() != ziel)
            std::memmove(ziel, stueck.data(), size_t(stueck.size()) * sizeof(QChar));
        ziel += stueck.size();
    };
    qsizetype von = 0;
    for (qsizetype p = anfang.ab(text, 0); p >= 0; p = anfang.ab(text, p + 1)) {
        char32_t z = 0;
        qsizetype danach = p;
        // "&lt;" and "&gt;" compared unit by unit, without a library call at every "&"
        const bool ltGt = p + 3 < text.size() && (text[p + 1] == QLatin1Char('l') || text[p + 1] == QLatin1Char('g')) &&
                          text[p + 2] == QLatin1Char('t') && text[p + 3] == QLatin1Char(';');
        if (ltGt) {
            z = text[p + 1] == QLatin1Char('l') ? U'<' : U'>';
            danach = p + 4;
        } else if (p + 1 < text.size() && text[p + 1] == QLatin1Char('#')) {
            z = ZeichenreferenzLesen(text, p, danach);
        }
        if (z == 0)
            continue;
        if (!ziel) {
            if (html.isDetached()) {
                ziel = html.data();  // the text is ours alone: no copy
            } else {
                aus = QString(html.size(), Qt::Uninitialized);
                ziel = aus.data();
            }
        }
        schreiben(text.mid(von, p - von));
        if (z == U'<') {
            *ziel++ = QChar(KleinerErsatz);
        } else if (z == U'>') {
            *ziel++ = QChar(GroesserErsatz);
        } else if (QChar::requiresSurrogates(z)) {
            *ziel++ = QChar(QChar::highSurrogate(z));
            *ziel++ = QChar(QChar::lowSurrogate(z));
        } else {
            *ziel++ = QChar(char16_t(z));
        }
        von = danach;
        p = danach - 1;
    }
    if (!ziel)
        return;
    schreiben(text.sliced(von));
    QString& ergebnis = aus.isNull() ? html : aus;
    ergebnis.truncate(ziel - ergebnis.constData());
    if (!aus.isNull())
        html = std::move(aus);
}

void ZeichenZurueck(QString& text)
{
    // Stand-ins are rare: they are found by one search, and a text without them is not touched.
    const Zeichensuche ersatz(QStringView(std::array{char16_t(KleinerErsatz), char16_t(GroesserErsatz)}));
    qsizetype p = ersatz.ab(text, 0);
    if (p < 0)
        return;
    QChar* z = text.data();
    for (; p >= 0; p = ersatz.ab(text, p + 1))
        z[p] = z[p] == QChar(KleinerErsatz) ? QLatin1Char('<') : QLatin1Char('>');
}

namespace {
// A search that one run repeats from positions further and further on. A result that still lies
// ahead is used again and what never comes is looked for only once, so that all the searches
// of a run together read the text once: a mail of many "<style>" without their end tag is not
// read again to its end for every one of them.
template <typename Suche> class Vorwaertssuche {
public:
    explicit Vorwaertssuche(Suche suche) : suche(suche) {}
    qsizetype ab(qsizetype von)
    {
        if (anfang < 0 || von < anfang || (treffer >= 0 && treffer < von)) {
            anfang = von;
            treffer = suche(von);
        }
        return treffer;
    }

private:
    Suche suche;
    qsizetype anfang = -1;  // where the last search began; -1: none yet
    qsizetype treffer = -1;
};

bool IstAsciiBuchstabe(QChar c, char klein) { return (c.unicode() | 0x20) == char16_t(klein); }

// True when the text holds at i the lower-case ASCII name in any letter case, followed by the
// end of a tag name.
inline bool NameBei(const QChar* t, qsizetype n, qsizetype i, std::string_view name)
{
    if (n - i < qsizetype(name.size()) || !IstAsciiBuchstabe(t[i], name[0]))
        return false;
    for (size_t k = 0; k < name.size(); ++k)
        if (!IstAsciiBuchstabe(t[i + qsizetype(k)], name[k]))
            return false;
    return IstNamensende(QStringView(t, n), i + qsizetype(name.size()));
}

// The element whose content is dropped with its tags: its name and its end tag's search.
template <typename Suche> struct Element {
    std::string_view name;
    Vorwaertssuche<Suche> endtag;
    bool ohneEnde = false;  // its end tag comes nowhere after a start tag seen: none of its tags needs a look
};
}  // namespace

QString TagsEntfernen(QString html)
{
    // A text not shared with the caller is written over, behind the place being read: a tag or a
    // character read never leaves more than one character.
    const bool anOrt = html.isDetached();
    QString aus = anOrt ? QString() : QString(html.size(), Qt::Uninitialized);
    QChar* ziel = anOrt ? html.data() : aus.data();
    const QChar* t = html.constData();
    const qsizetype n = html.size();
    auto zeichenAb = [t, n](char16_t z, qsizetype von) { return NaechsteStelle(QStringView(t, n), QChar(z), von); };

    // The end tag of a style or script element: "</" and the name followed by the end of the
    // name; the ">" that closes it.
    const Zeichensuche endtagAnfang(u"<", u"/");
    auto endtagSuche = [&](std::string_view name) {
        return [t, n, name, &endtagAnfang](qsizetype von) {
            for (qsizetype p = endtagAnfang.ab(QStringView(t, n), von); p >= 0; p = endtagAnfang.ab(QStringView(t, n), p + 1))
                if (NameBei(t, n, p + 2, name))
                    return p;
            return qsizetype(-1);
        };
    };
    using Endtagsuche = decltype(endtagSuche(std::string_view()));
    Element<Endtagsuche> elemente[] = {{"style", Vorwaertssuche(endtagSuche("style"))},
                                       {"script", Vorwaertssuche(endtagSuche("script"))}};
    Vorwaertssuche schliessend([zeichenAb](qsizetype von) { return zeichenAb(u'>', von); });

    qsizetype i = 0;
    while (i < n) {
        // text without "<" or ">" eight units at a time, then the units before the next of them
        if (n - i >= 8) {
            const int frei = AchtOhne(reinterpret_cast<const char16_t*>(t + i), reinterpret_cast<char16_t*>(ziel), u'<', u'>');
            if (frei == 8) {
                ziel += 8;
                i += 8;
                continue;
            }
            for (const qsizetype spitze = i + frei; i < spitze;)
                *ziel++ = t[i++];
        }
        const char16_t c = t[i].unicode();
        if (c == u'>') {
            *ziel++ = QLatin1Char(' ');
            ++i;
            continue;
        }
        if (c != u'<') {
            *ziel++ = t[i];
            ++i;
            continue;
        }
        // A tag: everything up to the next ">" becomes one space. Without a ">" the rest of the
        // text is inside the tag.
        qsizetype ende;
        if (n - i >= 4 && t[i + 1] == QLatin1Char('!') && t[i + 2] == QLatin1Char('-') && t[i + 3] == QLatin1Char('-')) {
            ende = QStringView(t, n).indexOf(QLatin1String("-->"), i + 4);
            if (ende >= 0)
                ende += 2;
        } else {
            ende = zeichenAb(u'>', i + 1);
            for (auto& e : elemente) {
                if (ende < 0 || e.ohneEnde || !NameBei(t, n, i + 1, e.name))
                    continue;
                // the element's content is dropped up to its end tag
                const qsizetype schluss = e.endtag.ab(ende + 1);
                e.ohneEnde = schluss < 0;
                if (schluss >= 0) {
                    const qsizetype zu = schliessend.ab(schluss);
                    if (zu >= 0)
                        ende = zu;
                }
            }
        }
        if (ende < 0)
            break;
        *ziel++ = QLatin1Char(' ');
        i = ende + 1;
    }
    QString& ergebnis = anOrt ? html : aus;
    ergebnis.truncate(ziel - ergebnis.constData());
    return std::move(ergebnis);
}

namespace {
// The place of the first CR or LF in the bytes from `von` on, `n` when there is none.
qsizetype ZeilenendeIn(const char* b, qsizetype von, qsizetype n)
{
    const auto* lf = static_cast<const char*>(std::memchr(b + von, '\n', size_t(n - von)));
    const qsizetype bis = lf ? lf - b : n;
    const auto* cr = static_cast<const char*>(std::memchr(b + von, '\r', size_t(bis - von)));
    return cr ? cr - b : bis;
}

// The line filter, and when `utf8` is given (the UTF-8 form of the text) the UTF-8 form of its
// result beside it: a kept line's bytes are copied from `utf8`, not encoded again. Line breaks
// and the spaces and tabs trimmed off are one byte each in both forms, and a trimmed line starts
// and ends next to one of them or an end of the text, so no surrogate pair is cut apart.
QString ZeilenFilternMitUtf8(const QString& text, QByteArrayView utf8, QByteArray* ergebnisUtf8)
{
    static const QString bruchstuecke = QStringLiteral("500=110");
    // The results are written into room made at once: a kept line gains at most its CR LF and
    // the empty line after "Grafik", never more than half the units (or bytes) it came from.
    QString aus(text.size() + text.size() / 2 + 8, Qt::Uninitialized);
    QChar* az = aus.data();
    char* bz = nullptr;
    if (ergebnisUtf8) {
        ergebnisUtf8->resize(utf8.size() + utf8.size() / 2 + 8);
        bz = ergebnisUtf8->data();
    }
    auto zeilenende = [](auto*& z) {
        *z++ = '\r';
        *z++ = '\n';
    };
    // A place in the bytes is the place in the text plus the bytes that the characters before it
    // have beyond one each. Only a kept line is looked up in the bytes; a dropped line adds no
    // such bytes when it is empty or a piece of "500=110", and as a repeat it adds what its equal,
    // the line kept before it, added.
    const char* b = utf8.data();
    const qsizetype bn = utf8.size();
    qsizetype mehr = 0, mehrVorige = 0;
    const QStringView t(text);
    const qsizetype n = t.size();
    QStringView vorige;  // the line written last: no line follows its equal, whatever stood between
    const Zeichensuche umbruch(u"\r\n");
    qsizetype anfang = 0;
    while (anfang <= n) {
        // a short line's end is read directly, a long one's searched
        qsizetype ende = anfang;
        for (const qsizetype nah = qMin(n, anfang + 16); ende < nah && t[ende] != QLatin1Char('\r') && t[ende] != QLatin1Char('\n');)
            ++ende;
        if (ende == anfang + 16 && ende < n && (ende = umbruch.ab(t, ende)) < 0)
            ende = n;
        qsizetype a = anfang, e = ende;
        while (a < e && IstRand(t[a]))
            ++a;
        while (e > a && IstRand(t[e - 1]))
            --e;
        const QStringView zeile = t.mid(a, e - a);
        const bool bruchstueck = zeile.isEmpty() || (zeile.size() <= bruchstuecke.size() && bruchstuecke.contains(zeile));
        if (!bruchstueck && zeile != vorige) {
            std::memcpy(az, zeile.data(), size_t(zeile.size()) * sizeof(QChar));
            az += zeile.size();
            zeilenende(az);
            const bool grafik = zeile == QLatin1String("Grafik");
            if (grafik)
                zeilenende(az);
            if (bz) {
                // No byte of a longer character is CR or LF: the line's end in the bytes is the
                // first of them from its place in the text plus `mehr` on.
                const qsizetype bende = ZeilenendeIn(b, ende + mehr, bn);
                const qsizetype von = a + mehr, bis = bende - (ende - e);
                Q_ASSERT(von <= bis && bis <= bn);  // `utf8` is the UTF-8 form of the text
                std::memcpy(bz, b + von, size_t(bis - von));
                bz += bis - von;
                zeilenende(bz);
                if (grafik)
                    zeilenende(bz);
                mehrVorige = bende - (ende + mehr);
                mehr += mehrVorige;
            }
            vorige = zeile;
        } else if (!bruchstueck) {
            mehr += mehrVorige;
        }
        if (ende >= n)
            break;
        if (t[ende] == QLatin1Char('\r') && ende + 1 < n && t[ende + 1] == QLatin1Char('\n'))
            ++ende;
        anfang = ende + 1;
    }
    aus.truncate(az - aus.constData());
    if (ergebnisUtf8)
        ergebnisUtf8->truncate(bz - ergebnisUtf8->constData());
    return aus;
}
}  // namespace

QString ZeilenFiltern(const QString& text) { return ZeilenFilternMitUtf8(text, {}, nullptr); }

QString ZeilenFiltern(const QString& text, QByteArrayView utf8, QByteArray& ergebnisUtf8)
{
    return ZeilenFilternMitUtf8(text, utf8, &ergebnisUtf8);
}

#include "htmltext.h"

#include <functional>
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

// True when text holds at i the name (case-insensitive) followed by the end of a tag name.
bool NameBei(QStringView text, qsizetype i, QLatin1StringView name)
{
    return text.mid(i, name.size()).compare(name, Qt::CaseInsensitive) == 0 && IstNamensende(text, i + name.size());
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
    qsizetype p = text.indexOf(QLatin1Char('&'));
    if (p < 0)
        return;
    QString aus;
    aus.reserve(html.size());
    qsizetype von = 0;
    for (; p >= 0; p = text.indexOf(QLatin1Char('&'), p + 1)) {
        char32_t z = 0;
        qsizetype danach = p;
        if (text.mid(p, 4) == QLatin1String("&lt;")) {
            z = U'<';
            danach = p + 4;
        } else if (text.mid(p, 4) == QLatin1String("&gt;")) {
            z = U'>';
            danach = p + 4;
        } else if (p + 1 < text.size() && text[p + 1] == QLatin1Char('#')) {
            z = ZeichenreferenzLesen(text, p, danach);
        }
        if (z == 0)
            continue;
        aus.append(text.mid(von, p - von));
        if (z == U'<')
            aus.append(QChar(KleinerErsatz));
        else if (z == U'>')
            aus.append(QChar(GroesserErsatz));
        else
            aus.append(QString::fromUcs4(&z, 1));
        von = danach;
        p = danach - 1;
    }
    if (von == 0)
        return;
    aus.append(text.mid(von));
    html = std::move(aus);
}

void ZeichenZurueck(QString& text)
{
    text.replace(QChar(KleinerErsatz), QLatin1Char('<'));
    text.replace(QChar(GroesserErsatz), QLatin1Char('>'));
}

namespace {
// A search that one run repeats from positions further and further on. A result that still lies
// ahead is used again and what never comes is looked for only once, so that all the searches
// of a run together read the text once: a mail of many "<style>" without their end tag is not
// read again to its end for every one of them.
class Vorwaertssuche {
public:
    explicit Vorwaertssuche(std::function<qsizetype(qsizetype)> suche) : suche(std::move(suche)) {}
    qsizetype ab(qsizetype von)
    {
        if (anfang < 0 || von < anfang || (treffer >= 0 && treffer < von)) {
            anfang = von;
            treffer = suche(von);
        }
        return treffer;
    }

private:
    std::function<qsizetype(qsizetype)> suche;
    qsizetype anfang = -1;  // where the last search began; -1: none yet
    qsizetype treffer = -1;
};
}  // namespace

QString TagsEntfernen(const QString& html)
{
    QString aus(html.size(), Qt::Uninitialized);
    QChar* ziel = aus.data();
    const QStringView text(html);
    const qsizetype n = text.size();

    // The end tag of a style or script element: "</style" or "</script" followed by the end of
    // the name, and the ">" that closes it.
    auto endtagSuche = [text](QLatin1StringView endtag) {
        return Vorwaertssuche([text, endtag](qsizetype von) {
            qsizetype p = von;
            while ((p = text.indexOf(endtag, p, Qt::CaseInsensitive)) >= 0 && !IstNamensende(text, p + endtag.size()))
                ++p;
            return p;
        });
    };
    struct Element {
        QLatin1StringView name;
        Vorwaertssuche endtag;
    };
    Element elemente[] = {{QLatin1StringView("style"), endtagSuche(QLatin1StringView("</style"))},
                          {QLatin1StringView("script"), endtagSuche(QLatin1StringView("</script"))}};
    Vorwaertssuche schliessend([text](qsizetype von) { return text.indexOf(QLatin1Char('>'), von); });

    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c == QLatin1Char('>')) {
            *ziel++ = QLatin1Char(' ');
            ++i;
            continue;
        }
        if (c != QLatin1Char('<')) {
            *ziel++ = c;
            ++i;
            continue;
        }
        // A tag: everything up to the next ">" becomes one space. Without a ">" the rest of the
        // text is inside the tag.
        qsizetype ende;
        if (text.mid(i, 4) == QLatin1String("<!--")) {
            ende = text.indexOf(QLatin1String("-->"), i + 4);
            if (ende >= 0)
                ende += 2;
        } else {
            ende = text.indexOf(QLatin1Char('>'), i + 1);
            for (Element& e : elemente) {
                if (ende < 0 || !NameBei(text, i + 1, e.name))
                    continue;
                // the element's content is dropped up to its end tag
                const qsizetype schluss = e.endtag.ab(ende + 1);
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
    aus.truncate(ziel - aus.constData());
    return aus;
}

QString ZeilenFiltern(const QString& text)
{
    static const QString bruchstuecke = QStringLiteral("500=110");
    QString aus;
    aus.reserve(text.size());
    const QStringView t(text);
    const qsizetype n = t.size();
    QStringView vorige;  // the line written last: no line follows its equal, whatever stood between
    qsizetype anfang = 0;
    while (anfang <= n) {
        qsizetype ende = anfang;
        while (ende < n && t[ende] != QLatin1Char('\r') && t[ende] != QLatin1Char('\n'))
            ++ende;
        qsizetype a = anfang, e = ende;
        while (a < e && IstRand(t[a]))
            ++a;
        while (e > a && IstRand(t[e - 1]))
            --e;
        const QStringView zeile = t.mid(a, e - a);
        if (!bruchstuecke.contains(zeile) && zeile != vorige) {
            aus += zeile;
            aus += QLatin1String("\r\n");
            if (zeile == QLatin1String("Grafik"))
                aus += QLatin1String("\r\n");
            vorige = zeile;
        }
        if (ende >= n)
            break;
        if (t[ende] == QLatin1Char('\r') && ende + 1 < n && t[ende + 1] == QLatin1Char('\n'))
            ++ende;
        anfang = ende + 1;
    }
    return aus;
}


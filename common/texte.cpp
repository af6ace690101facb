#include "texte.h"

#include <algorithm>

QString LeerzeichenStutzen(const QString& text)
{
    qsizetype a = 0, e = text.size();
    while (a < e && text[a] == QLatin1Char(' '))
        ++a;
    while (e > a && text[e - 1] == QLatin1Char(' '))
        --e;
    return text.mid(a, e - a);
}

void SteuerzeichenErsetzen(QString& s)
{
    auto einzeilig = [](QChar c) {
        const char16_t u = c.unicode();
        return u >= 0x20 && (u < 0x7F || u > 0x9F) && u != 0x2028 && u != 0x2029;
    };
    // Read first: a value without such characters, nearly every one, is not copied away from the
    // text it shares.
    qsizetype erstes = 0;
#if defined(__SSE2__)
    // eight units at a time: below 0x20 where 0x20 minus the unit stays above 0; from 0x7F to 0x9F
    // where 0x21 minus (the unit minus 0x7F) does; U+2028 and U+2029 without their lowest bit
    const auto* u = reinterpret_cast<const __m128i*>(s.constData());
    const __m128i raum = _mm_set1_epi16(0x20), c1 = _mm_set1_epi16(0x21), loeschen = _mm_set1_epi16(0x7F),
                  trenner = _mm_set1_epi16(0x2028), ohneBit = _mm_set1_epi16(short(0xFFFE)), null = _mm_setzero_si128();
    for (; s.size() - erstes >= 8; erstes += 8, ++u) {
        const __m128i acht = _mm_loadu_si128(u);
        const __m128i treffer = _mm_or_si128(
            _mm_or_si128(_mm_subs_epu16(raum, acht), _mm_subs_epu16(c1, _mm_sub_epi16(acht, loeschen))),
            _mm_cmpeq_epi16(_mm_and_si128(acht, ohneBit), trenner));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(treffer, null)) != 0xFFFF)
            break;
    }
#endif
    erstes = std::find_if_not(s.cbegin() + erstes, s.cend(), einzeilig) - s.cbegin();
    if (erstes == s.size())
        return;
    for (QChar* c = s.data() + erstes; c != s.data() + s.size(); ++c)
        if (!einzeilig(*c))
            *c = u' ';
}

qint64 ZahlWert(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    qint64 wert = 0;
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i) {
        if (wert > 100000000000LL)
            break;
        wert = wert * 10 + (text[i].unicode() - '0');
    }
    return wert;
}

QString AbsaetzeBuendeln(QStringView text, int zeilenJeAbsatz)
{
    QString aus(text.size(), Qt::Uninitialized);
    char16_t* z = reinterpret_cast<char16_t*>(aus.data());
    const char16_t* t = text.utf16();
    const qsizetype n = text.size();
    int zeilen = 0;  // line breaks in the current paragraph
    for (qsizetype i = 0; i < n; ++i) {
        // eight units without a line break at a time
        if (n - i >= 8 && AchtOhne(t + i, z, u'\n', u'\r', u'\u2029') == 8) {
            z += 8;
            i += 7;
            continue;
        }
        const char16_t c = t[i];
        if (c != u'\n' && c != u'\r' && c != u'\u2029') {
            *z++ = c;
            continue;
        }
        if (c == u'\r' && i + 1 < n && t[i + 1] == u'\n')
            ++i;
        if (++zeilen < zeilenJeAbsatz) {
            *z++ = u'\u2028';
        } else {
            *z++ = u'\u2029';
            zeilen = 0;
        }
    }
    aus.truncate(z - reinterpret_cast<const char16_t*>(aus.constData()));
    return aus;
}

QString Zeilenumbrueche(const QString& text, QStringView umbruch)
{
    QString aus;
    aus.reserve(text.size() + text.size() / 32);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r')) {
            aus += umbruch;
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            aus += umbruch;
        } else {
            aus += c;
        }
    }
    return aus;
}

Zeichensuche::Zeichensuche(QStringView gesucht, QStringView danach)
    : zeichen(gesucht.toString()), folgend(danach.toString())
{
    // Unused places of the eight hold the first unit again: a search may compare all eight.
    for (qsizetype k = 0; k < Vergleichbar && !zeichen.isEmpty(); ++k)
        std::fill(std::begin(muster[k]), std::end(muster[k]), zeichen[k < zeichen.size() ? k : 0].unicode());
    for (qsizetype k = 0; k < qMin(folgend.size(), Vergleichbar); ++k)
        std::fill(std::begin(muster[Vergleichbar + k]), std::end(muster[Vergleichbar + k]), folgend[k].unicode());
}

#if defined(__SSE2__)
namespace {
// The search for `A` units (and the units after them, when `folgende` > 0) over text[p, n),
// sixteen units a round while that many are left and then eight: the place found, or -1 with p
// where the rest is to be read unit by unit.
template <int A> qsizetype Achtweise(const char16_t* t, qsizetype& p, qsizetype n, const __m128i* muster, int folgende)
{
    auto maske = [muster, folgende](const char16_t* s) {
        const __m128i acht = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        __m128i treffer = _mm_cmpeq_epi16(acht, _mm_load_si128(muster));
        for (int k = 1; k < A; ++k)
            treffer = _mm_or_si128(treffer, _mm_cmpeq_epi16(acht, _mm_load_si128(muster + k)));
        if (folgende > 0 && _mm_movemask_epi8(treffer)) {
            const __m128i naechste = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 1));
            __m128i passt = _mm_cmpeq_epi16(naechste, _mm_load_si128(muster + Zeichensuche::Vergleichbar));
            for (int k = 1; k < folgende; ++k)
                passt = _mm_or_si128(passt, _mm_cmpeq_epi16(naechste, _mm_load_si128(muster + Zeichensuche::Vergleichbar + k)));
            treffer = _mm_and_si128(treffer, passt);
        }
        return unsigned(_mm_movemask_epi8(treffer));
    };
    // the units at p..p+15, and with `folgende` those after each of them too
    for (; n - p >= 17; p += 16)
        if (const unsigned m = maske(t + p) | (maske(t + p + 8) << 16))
            return p + __builtin_ctz(m) / 2;
    for (; n - p >= 9; p += 8)
        if (const unsigned m = maske(t + p))
            return p + __builtin_ctz(m) / 2;
    return -1;
}
}  // namespace
#endif

qsizetype Zeichensuche::ab(QStringView text, qsizetype von) const
{
    const char16_t* t = text.utf16();
    const qsizetype n = text.size();
    const int anzahl = int(zeichen.size()), folgende = int(folgend.size());
    qsizetype p = qMax<qsizetype>(von, 0);
#if defined(__SSE2__)
    if (anzahl >= 1 && anzahl <= Vergleichbar && folgende <= Vergleichbar) {
        const auto* m = reinterpret_cast<const __m128i*>(muster);
        qsizetype gefunden = -1;
        switch (anzahl) {
        case 1: gefunden = Achtweise<1>(t, p, n, m, folgende); break;
        case 2: gefunden = Achtweise<2>(t, p, n, m, folgende); break;
        case 3: gefunden = Achtweise<3>(t, p, n, m, folgende); break;
        case 4: gefunden = Achtweise<4>(t, p, n, m, folgende); break;
        default: gefunden = Achtweise<8>(t, p, n, m, folgende); break;
        }
        if (gefunden >= 0)
            return gefunden;
    }
#endif
    const QStringView z(zeichen), f(folgend);
    for (; p < n; ++p)
        if (z.contains(QChar(t[p])) && (f.isEmpty() || (p + 1 < n && f.contains(QChar(t[p + 1])))))
            return p;
    return -1;
}

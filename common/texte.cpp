#include "texte.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

QString LeerzeichenStutzen(const QString& text)
{
    qsizetype a = 0, e = text.size();
    while (a < e && text[a] == QLatin1Char(' '))
        ++a;
    while (e > a && text[e - 1] == QLatin1Char(' '))
        --e;
    return text.mid(a, e - a);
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
        const char16_t c = t[i];
        if (c > u'\r' && c != u'\u2029') {
            *z++ = c;
            continue;
        }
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
    for (qsizetype k = 0; k < qMin<qsizetype>(zeichen.size(), 8); ++k)
        std::fill(std::begin(muster[k]), std::end(muster[k]), zeichen[k].unicode());
    for (qsizetype k = 0; k < qMin<qsizetype>(folgend.size(), 8); ++k)
        std::fill(std::begin(muster[8 + k]), std::end(muster[8 + k]), folgend[k].unicode());
}

qsizetype Zeichensuche::ab(QStringView text, qsizetype von) const
{
    const char16_t* t = text.utf16();
    const qsizetype n = text.size();
    const int anzahl = int(zeichen.size()), folgende = int(folgend.size());
    qsizetype p = qMax<qsizetype>(von, 0);
#if defined(__SSE2__)
    if (anzahl >= 1 && anzahl <= 8 && folgende <= 8) {
        const auto* m = reinterpret_cast<const __m128i*>(muster);
        // the units at p..p+7, and with `danach` those at p+1..p+8
        for (; n - p >= 9; p += 8) {
            const __m128i acht = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + p));
            __m128i treffer = _mm_cmpeq_epi16(acht, _mm_load_si128(m));
            for (int k = 1; k < anzahl; ++k)
                treffer = _mm_or_si128(treffer, _mm_cmpeq_epi16(acht, _mm_load_si128(m + k)));
            if (folgende > 0 && _mm_movemask_epi8(treffer)) {
                const __m128i naechste = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + p + 1));
                __m128i passt = _mm_cmpeq_epi16(naechste, _mm_load_si128(m + 8));
                for (int k = 1; k < folgende; ++k)
                    passt = _mm_or_si128(passt, _mm_cmpeq_epi16(naechste, _mm_load_si128(m + 8 + k)));
                treffer = _mm_and_si128(treffer, passt);
            }
            if (const int maske = _mm_movemask_epi8(treffer))
                return p + __builtin_ctz(unsigned(maske)) / 2;
        }
    }
#endif
    const QStringView z(zeichen), f(folgend);
    for (; p < n; ++p)
        if (z.contains(QChar(t[p])) && (f.isEmpty() || (p + 1 < n && f.contains(QChar(t[p + 1])))))
            return p;
    return -1;
}

// Small text helpers shared by the programs.
#pragma once

#include <QString>

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Strips leading and trailing space characters (only spaces, not tabs or line breaks).
QString LeerzeichenStutzen(const QString& text);

// The numeric value of the leading digits (after leading spaces); 0 when there are none.
qint64 ZahlWert(const QString& text);

// Makes a text fit a one-line field: every control character (C0, DEL and C1, such as U+0085 and
// U+009B) and every line or paragraph separator (U+2028, U+2029) becomes a space.
void SteuerzeichenErsetzen(QString& s);

// Every line break of the text (CR LF, LF alone, CR alone) as `umbruch`.
QString Zeilenumbrueche(const QString& text, QStringView umbruch);
// The form of the programs' text files and of a mail being sent.
inline QString ZeilenumbruecheCrLf(const QString& text) { return Zeilenumbrueche(text, u"\r\n"); }

// The text for a multi-line field in paragraphs of up to `zeilenJeAbsatz` lines: each line break
// (CR LF, LF, CR alone, U+2029) becomes a line separator U+2028, and every `zeilenJeAbsatz`-th a
// paragraph separator U+2029. Qt's text document keeps a paragraph with its own bookkeeping per
// line break it was given (about a microsecond each, a long mail has tens of thousands); inside a
// paragraph U+2028 breaks the line just the same. The field's plain text reads every one of them
// as "\n" again, and our screen-reader interface of the field reports them so.
QString AbsaetzeBuendeln(QStringView text, int zeilenJeAbsatz);

// The next place of c in the text from `von` on, -1 when there is none. A near place is found by
// reading the next few units directly: passes that ask this at every tag would otherwise pay the
// start of a library search each time, which costs more than those units do to read.
inline qsizetype NaechsteStelle(QStringView text, QChar c, qsizetype von)
{
    const qsizetype nah = qMin(text.size(), von + 32);
    for (qsizetype p = qMax<qsizetype>(von, 0); p < nah; ++p)
        if (text[p] == c)
            return p;
    return nah < text.size() ? text.indexOf(c, nah) : -1;
}

// A search for the next place of any of a few units, as the passes over a mail's text need it:
// the places of interest (tags, entities, line breaks) lie close together, so the search is
// started very often and must cost little to start. Given `danach` too, only a place whose next
// unit is one of those counts: a sweep for "</p>" and "<br>" then passes the other tags without
// stopping. With up to `Vergleichbar` units of each kind it compares sixteen units of the text a
// round; more are looked for one by one.
class Zeichensuche {
public:
    static constexpr qsizetype Vergleichbar = 8;
    explicit Zeichensuche(QStringView gesucht, QStringView danach = {});
    // The first place from `von` on that holds one of the units, -1 when there is none.
    qsizetype ab(QStringView text, qsizetype von) const;

private:
    QString zeichen, folgend;
    alignas(16) char16_t muster[2 * Vergleichbar][8] = {};  // each unit looked for eight times, then each next one
};

// A pass over a long text that stops only at a few units (a tag's brackets, line breaks) takes
// the eight units at `s` in one piece when none of them is one of `zeichen`: it copies them to
// `ziel` (which may lie behind `s` in the same text) and answers 8. Otherwise nothing is copied,
// and the answer is the number of units before the first one that is.
template <typename... Z> inline int AchtOhne(const char16_t* s, char16_t* ziel, Z... zeichen)
{
#if defined(__SSE2__)
    const __m128i acht = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    __m128i treffer = _mm_setzero_si128();
    ((treffer = _mm_or_si128(treffer, _mm_cmpeq_epi16(acht, _mm_set1_epi16(short(zeichen))))), ...);
    if (const int maske = _mm_movemask_epi8(treffer))
        return __builtin_ctz(unsigned(maske)) / 2;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(ziel), acht);
    return 8;
#else
    for (int k = 0; k < 8; ++k)
        if (((s[k] == zeichen) || ...))
            return k;
    std::memmove(ziel, s, 8 * sizeof(char16_t));
    return 8;
#endif
}

// The byte searches of the head reader, read sixteen bytes at a time where SSE2 is there: they
// are started at every head line of every mail listed, so they must cost little to start. Each
// gives what the plain loop at its end gives, wherever the bytes lie in memory (the fuzz target
// "suche" compares them).
#pragma once

#include <QByteArrayView>

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace bytesuche {

// The first `c` in [p, ende), or nullptr: memchr, read sixteen bytes at a time in place, as the
// head lines it is asked across are short (a library call would cost more than their bytes).
inline const char* ZeichenIn(const char* p, const char* ende, char c)
{
#if defined(__SSE2__)
    const __m128i gesucht = _mm_set1_epi8(c);
    for (; ende - p >= 16; p += 16) {
        const __m128i sechzehn = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (const int maske = _mm_movemask_epi8(_mm_cmpeq_epi8(sechzehn, gesucht)))
            return p + __builtin_ctz(unsigned(maske));
    }
#endif
    for (; p < ende; ++p)
        if (*p == c)
            return p;
    return nullptr;
}

// The first place in [p, ende) where the byte `a` stands before one of the bytes `b` (both within
// the range), or nullptr: sixteen places at a time in place. With `a` a line feed it finds the
// next line that begins with one of `b` and passes the others without stopping.
template <size_t N> inline const char* PaarIn(const char* p, const char* ende, char a, const std::array<char, N>& b)
{
#if defined(__SSE2__)
    const __m128i erstes = _mm_set1_epi8(a);
    for (; ende - p >= 17; p += 16) {
        const __m128i hier = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i dahinter = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
        __m128i zweites = _mm_cmpeq_epi8(dahinter, _mm_set1_epi8(b[0]));
        for (size_t k = 1; k < N; ++k)
            zweites = _mm_or_si128(zweites, _mm_cmpeq_epi8(dahinter, _mm_set1_epi8(b[k])));
        if (const int maske = _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(hier, erstes), zweites)))
            return p + __builtin_ctz(unsigned(maske));
    }
#endif
    for (; ende - p >= 2; ++p)
        if (p[0] == a && std::find(b.begin(), b.end(), p[1]) != b.end())
            return p;
    return nullptr;
}

// Position of `nadel` (two bytes or more) in `heu` from `von` on, or -1. Jumps (PaarIn) from one
// occurrence of a pair of the needle's bytes to the next: its second and third byte where it has
// three, so that the search for an empty line ("\r\n\r\n") passes every other line end without
// stopping. Several times faster than a general search here, which matters for every mail listed.
inline qsizetype Suchen(QByteArrayView heu, QByteArrayView nadel, qsizetype von = 0)
{
    const qsizetype n = nadel.size();
    Q_ASSERT(n >= 2);
    const qsizetype paar = n >= 3 ? 1 : 0;
    const char* anfang = heu.data();
    const char* ende = anfang + heu.size() - n + paar + 2;  // the pair lies before this
    for (const char* p = anfang + von + paar; ende - p >= 2;) {
        p = PaarIn<1>(p, ende, nadel[paar], {nadel[paar + 1]});
        if (!p)
            return -1;
        const char* kandidat = p - paar;
        if (std::memcmp(kandidat, nadel.data(), size_t(n)) == 0)
            return kandidat - anfang;
        ++p;
    }
    return -1;
}

}  // namespace bytesuche

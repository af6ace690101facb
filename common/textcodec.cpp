#include "textcodec.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// 0x80..0x9F of Windows-1252; the undefined ones stay their own control character.
const char16_t hoch[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                           0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The character of two to four bytes that begins at p[i] (a byte of 0x80 or more): the number
// of its bytes, its value in `wert`; 0 when the bytes there are no UTF-8 (overlong forms and
// surrogates included), -1 when the text ends inside it.
inline int LangesZeichen(const unsigned char* p, qsizetype i, qsizetype n, char32_t& wert)
{
    const unsigned char c = p[i];
    int folge;
    if (c >= 0xC2 && c <= 0xDF) {
        folge = 1;
        wert = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        folge = 2;
        wert = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        folge = 3;
        wert = c & 0x07;
    } else {
        return 0;
    }
    for (int k = 1; k <= folge; ++k) {
        if (i + k >= n)
            return -1;
        if ((p[i + k] & 0xC0) != 0x80)
            return 0;
        wert = (wert << 6) | (p[i + k] & 0x3F);
    }
    if ((folge == 2 && (wert < 0x800 || (wert >= 0xD800 && wert <= 0xDFFF))) ||
        (folge == 3 && (wert < 0x10000 || wert > 0x10FFFF)))
        return 0;
    return folge + 1;
}
}

bool IstUtf8(QByteArrayView bytes, bool abgeschnitten)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        // ASCII, which most text is, eight bytes at a time
        quint64 acht;
        if (n - i >= 8 && (std::memcpy(&acht, p + i, 8), (acht & 0x8080808080808080ULL) == 0)) {
            i += 8;
            continue;
        }
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        char32_t wert;
        const int laenge = LangesZeichen(p, i, n, wert);
        if (laenge <= 0)
            return laenge < 0 && abgeschnitten;  // (-1: cut inside the last character)
        i += laenge;
    }
    return true;
}

QChar Win1252Zeichen(int n)
{
    if (n >= 0x80 && n <= 0x9F)
        return QChar(hoch[n - 0x80]);
    return QChar(char16_t(n & 0xFF));
}

QString Win1252Dekodieren(QByteArrayView bytes)
{
    QString s;
    s.resize(bytes.size());
    QChar* z = s.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        z[i] = Win1252Zeichen(static_cast<unsigned char>(bytes[i]));
    return s;
}

QByteArray Win1252Kodieren(const QString& text)
{
    QByteArray b;
    b.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            b.append(char(u));
            continue;
        }
        int code = -1;
        for (int k = 0; k < 32; ++k)
            if (hoch[k] == u)
                code = 0x80 + k;
        b.append(code >= 0 ? char(code) : '?');
    }
    return b;
}

namespace {
// Valid UTF-8 decoded in one pass, as QString::fromUtf8 decodes it (a byte order mark at the very
// start is dropped); false at the first place that IstUtf8 does not accept. A mail's body is
// checked and decoded at once instead of being read twice.
bool Utf8Lesen(QByteArrayView bytes, QString& aus)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF ? 3 : 0;
    aus = QString(n - i, Qt::Uninitialized);  // never more units than bytes
    char16_t* const anfang = reinterpret_cast<char16_t*>(aus.data());
    char16_t* z = anfang;
    while (i < n) {
#if defined(__SSE2__)
        // ASCII, which most text is, sixteen bytes at a time: all sixteen are widened and stored,
        // and those up to the first longer character count. (The store stays inside the text:
        // no character takes more units than bytes, so z + 16 never passes the end while
        // sixteen bytes are left.)
        if (n - i >= 16) {
            const __m128i sechzehn = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i null = _mm_setzero_si128();
            _mm_storeu_si128(reinterpret_cast<__m128i*>(z), _mm_unpacklo_epi8(sechzehn, null));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(z + 8), _mm_unpackhi_epi8(sechzehn, null));
            const int hoch = _mm_movemask_epi8(sechzehn);
            const int ascii = hoch == 0 ? 16 : __builtin_ctz(unsigned(hoch));
            i += ascii;
            z += ascii;
            if (ascii == 16)
                continue;
        }
#endif
        const unsigned char c = p[i];
        if (c < 0x80) {
            *z++ = c;
            ++i;
            continue;
        }
        char32_t wert;
        const int laenge = LangesZeichen(p, i, n, wert);
        if (laenge <= 0)
            return false;
        if (wert >= 0x10000) {
            *z++ = QChar::highSurrogate(wert);
            *z++ = QChar::lowSurrogate(wert);
        } else {
            *z++ = char16_t(wert);
        }
        i += laenge;
    }
    aus.truncate(z - anfang);
    return true;
}
}  // namespace

QString TextDekodieren(QByteArrayView bytes, bool abgeschnitten)
{
    if (!abgeschnitten) {
        QString text;
        return Utf8Lesen(bytes, text) ? text : Win1252Dekodieren(bytes);
    }
    if (!IstUtf8(bytes, abgeschnitten))
        return Win1252Dekodieren(bytes);
    // A prefix may end inside a character: its bytes there give one U+FFFD, and every whole
    // character before it (a genuine U+FFFD too) is kept.
    qsizetype ganz = bytes.size();
    for (qsizetype k = 1; k <= 3 && k <= bytes.size(); ++k) {
        const unsigned char c = static_cast<unsigned char>(bytes[bytes.size() - k]);
        if ((c & 0xC0) == 0x80)
            continue;  // a continuation byte: the character starts further back
        const int laenge = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (laenge > k)
            ganz = bytes.size() - k;
        break;
    }
    QString s = QString::fromUtf8(bytes.first(ganz));
    if (ganz < bytes.size())
        s += QChar(QChar::ReplacementCharacter);
    return s;
}

QByteArray TextKodieren(const QString& text) { return text.toUtf8(); }

#include "kodiertewoerter.h"

#include "textcodec.h"
#include "texte.h"

#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <cstring>
#include <map>
#include <optional>

namespace {

enum class Zeichensatz { Anderer, Utf8, Westlich };

// The charsets that are not handed to a converter: UTF-8, and the Western ones that are read as
// Windows-1252 (its printable characters are a superset of ISO-8859-1 and US-ASCII, and mailers
// often label Windows-1252 text as ISO-8859-1). A language behind the name (RFC 2231) is no part
// of it.
Zeichensatz ZeichensatzVon(QStringView name)
{
    if (const qsizetype stern = name.indexOf(u'*'); stern >= 0)
        name = name.first(stern);
    if (name.compare(u"utf-8", Qt::CaseInsensitive) == 0 || name.compare(u"utf8", Qt::CaseInsensitive) == 0)
        return Zeichensatz::Utf8;
    for (const char16_t* westlich : {u"iso-8859-1", u"us-ascii", u"windows-1252", u"cp1252", u"latin1"})
        if (name.compare(westlich, Qt::CaseInsensitive) == 0)
            return Zeichensatz::Westlich;
    return Zeichensatz::Anderer;
}

// Whether the bytes of words in these two charsets are read together.
bool GleicherZeichensatz(QStringView a, QStringView b)
{
    const Zeichensatz za = ZeichensatzVon(a);
    if (za != ZeichensatzVon(b))
        return false;
    if (za != Zeichensatz::Anderer)
        return true;
    if (const qsizetype stern = a.indexOf(u'*'); stern >= 0)
        a = a.first(stern);
    if (const qsizetype stern = b.indexOf(u'*'); stern >= 0)
        b = b.first(stern);
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

int Hexwert(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// UTF-8 as text, a byte order mark at the start kept (QString::fromUtf8 drops it).
QString AusUtf8(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return utf8(bytes);
}

// The name under which the C library's converter is asked for a charset; empty for a name that
// is none (the library would read "//" and the like as options). Names that mailers write and the
// library does not know, or knows only for a smaller charset, are given by the names it knows.
QByteArray KonverterName(QStringView name)
{
    if (name.isEmpty() || name.size() > 40 || !std::all_of(name.begin(), name.end(), [](QChar c) {
            return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' ||
                   c == u'_' || c == u'.' || c == u':';
        }))
        return {};
    if (name.compare(u"ks_c_5601-1987", Qt::CaseInsensitive) == 0)
        return "CP949";
    if (name.compare(u"x-sjis", Qt::CaseInsensitive) == 0)
        return "SHIFT_JIS";
    if (name.compare(u"gb2312", Qt::CaseInsensitive) == 0)
        return "GB18030";
    return name.toLatin1();
}

// The bytes of a text in a charset as text (see KodierteWoerterAufloesen). UTF-8 goes through a
// converter too: the short way reads it without one, and the two are compared.
QString ZeichensatzLesen(QByteArrayView bytes, QStringView name)
{
    if (const qsizetype stern = name.indexOf(u'*'); stern >= 0)
        name = name.first(stern);
    const Zeichensatz zs = ZeichensatzVon(name);
    if (zs == Zeichensatz::Westlich)
        return Win1252Dekodieren(bytes);
    // glibc loads a converter module at every iconv_open and unloads it when its last descriptor
    // closes; descriptors kept open for the usual other charsets keep their modules loaded.
    struct OffeneKonverter {
        iconv_t k[2] = {iconv_open("UTF-8", "ISO-8859-15"), iconv_open("UTF-8", "ISO-8859-2")};
        ~OffeneKonverter()
        {
            for (iconv_t d : k)
                if (d != iconv_t(-1))
                    iconv_close(d);
        }
    };
    static const OffeneKonverter offen;
    const QByteArray konverter = KonverterName(name);
    const iconv_t k = konverter.isEmpty() ? iconv_t(-1) : iconv_open("UTF-8", konverter.constData());
    if (k == iconv_t(-1))
        return TextDekodieren(bytes);
    QByteArray utf8(bytes.size() * 4 + 16, Qt::Uninitialized);
    char* ein = const_cast<char*>(bytes.data());
    size_t einRest = size_t(bytes.size());
    char* aus = utf8.data();
    size_t ausRest = size_t(utf8.size());
    while (einRest > 0) {
        if (iconv(k, &ein, &einRest, &aus, &ausRest) != size_t(-1))
            break;
        if (errno == E2BIG) {
            const qsizetype fertig = aus - utf8.data();
            utf8.resize(utf8.size() * 2);
            aus = utf8.data() + fertig;
            ausRest = size_t(utf8.size() - fertig);
            continue;
        }
        // A byte the charset does not define, or a character cut off at the end.
        if (ausRest < 3) {
            const qsizetype fertig = aus - utf8.data();
            utf8.resize(utf8.size() + 16);
            aus = utf8.data() + fertig;
            ausRest = size_t(utf8.size() - fertig);
        }
        std::memcpy(aus, "\xEF\xBF\xBD", 3);
        aus += 3;
        ausRest -= 3;
        ++ein;
        --einRest;
        iconv(k, nullptr, nullptr, nullptr, nullptr);
    }
    iconv(k, nullptr, nullptr, &aus, &ausRest);
    iconv_close(k);
    utf8.truncate(aus - utf8.data());
    return AusUtf8(utf8);
}

// The bytes of the text of one encoded word, decoded on its own, leniently: base64 skips what
// is no base64 and decodes an incomplete last group as far as it goes; quoted-printable keeps an
// "=" that no two hex digits follow.
QByteArray WortBytes(QStringView text, bool basis64)
{
    if (basis64)
        return QByteArray::fromBase64(text.toLatin1());
    QByteArray b;
    b.reserve(text.size());
    for (qsizetype k = 0; k < text.size(); ++k) {
        const QChar c = text[k];
        const int h = c == u'=' && k + 2 < text.size() ? Hexwert(text[k + 1]) : -1;
        const int l = h >= 0 ? Hexwert(text[k + 2]) : -1;
        if (c == u'_') {
            b += ' ';
        } else if (l >= 0) {
            b += char(h * 16 + l);
            k += 2;
        } else {
            b += char(c.unicode());
        }
    }
    return b;
}

// One encoded word as the general decoder finds it.
struct Wort {
    qsizetype ende = -1;  // behind its "?=", -1 when none begins at the place asked for
    QStringView zeichensatz;
    bool basis64 = false;
    QStringView text;
};

// The encoded word that begins at `i` with "=?", read as broken mailers write it too: its text
// may hold white space (a word folded in its middle) and runs to the first "?=". The charset is
// not empty and holds no space or tab; the text is not empty and holds printable ASCII only.
Wort WortBei(QStringView s, qsizetype i)
{
    Wort w;
    qsizetype fz = i + 2;
    while (fz < s.size() && s[fz] != u'?' && s[fz] != u' ' && s[fz] != u'\t')
        ++fz;
    if (fz == i + 2 || fz + 2 >= s.size() || s[fz] != u'?' || s[fz + 2] != u'?')
        return w;
    const QChar art = s[fz + 1].toUpper();
    if (art != u'B' && art != u'Q')
        return w;
    const qsizetype anfang = fz + 3;
    qsizetype schluss = anfang;
    while (schluss + 1 < s.size() && !(s[schluss] == u'?' && s[schluss + 1] == u'='))
        ++schluss;
    if (schluss + 1 >= s.size() || schluss == anfang)
        return w;
    w.text = s.sliced(anfang, schluss - anfang);
    if (!std::all_of(w.text.begin(), w.text.end(), [](QChar c) { return c == u'\t' || (c >= u' ' && c.unicode() < 0x7F); }))
        return w;
    w.zeichensatz = s.sliced(i + 2, fz - i - 2);
    if (w.zeichensatz.startsWith(u'*'))
        return w;
    w.basis64 = art == u'B';
    w.ende = schluss + 2;
    return w;
}

bool NurLeerraum(QStringView t)
{
    return std::all_of(t.begin(), t.end(), [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; });
}

}  // namespace

QString KodierteWoerterAllgemein(const QString& wert)
{
    QString ergebnis;
    ergebnis.reserve(wert.size());
    QByteArray stau;  // the bytes of the words of one charset read so far
    QStringView stauZeichensatz;
    auto stauLeeren = [&] {
        if (!stau.isEmpty())
            ergebnis += ZeichensatzLesen(stau, stauZeichensatz);
        stau.clear();
    };
    qsizetype textAnfang = 0;  // plain text not yet taken over begins here
    bool nachWort = false;
    for (qsizetype i = wert.indexOf(QLatin1String("=?")); i >= 0; i = wert.indexOf(QLatin1String("=?"), i + 1)) {
        const Wort w = WortBei(wert, i);
        if (w.ende < 0)
            continue;
        const QStringView zwischen = QStringView(wert).sliced(textAnfang, i - textAnfang);
        const bool verbunden = nachWort && NurLeerraum(zwischen);
        if (!verbunden || !GleicherZeichensatz(stauZeichensatz, w.zeichensatz))
            stauLeeren();
        if (!verbunden)
            ergebnis += zwischen;
        stauZeichensatz = w.zeichensatz;
        stau += WortBytes(w.text, w.basis64);
        nachWort = true;
        textAnfang = w.ende;
        i = w.ende - 1;
    }
    stauLeeren();
    ergebnis += QStringView(wert).sliced(textAnfang);
    SteuerzeichenErsetzen(ergebnis);
    return ergebnis;
}

namespace {

// Decodes the encoded words of a value without a converter when every one of them is well formed
// (KodiertesWortEnde, padded base64, complete quoted-printable codes) and in UTF-8 or a Western
// charset: the common case, several times faster than opening a converter. False when the value
// needs the general decoder.
bool KodierteWoerterKurz(const QString& wert, QString& ergebnis)
{
    ergebnis.clear();
    ergebnis.reserve(wert.size());
    // Bytes of adjacent words of one charset, decoded together. A word gives fewer bytes than
    // its text has units, so the room taken here is never outgrown.
    QByteArray stau;
    stau.reserve(wert.size());
    Zeichensatz stauZeichensatz = Zeichensatz::Anderer;
    auto stauLeeren = [&]() -> bool {
        if (stau.isEmpty())
            return true;
        // Decoded straight behind the result: neither charset gives more units than bytes.
        const qsizetype bisher = ergebnis.size();
        ergebnis.resize(bisher + stau.size());
        QChar* z = ergebnis.data() + bisher;
        if (stauZeichensatz == Zeichensatz::Utf8) {
            if (!IstUtf8(stau))
                return false;
            // a byte order mark at the start is kept, as anywhere else
            QStringDecoder utf8(QStringDecoder::Utf8,
                                QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
            z = utf8.appendToBuffer(z, stau);
        } else {
            for (char c : std::as_const(stau))
                *z++ = Win1252Zeichen(static_cast<unsigned char>(c));
        }
        ergebnis.truncate(z - ergebnis.constData());
        stau.resize(0);
        return true;
    };

    qsizetype i = 0;
    bool nachWort = false;
    while (i < wert.size()) {
        const qsizetype anfang = wert.indexOf(QLatin1String("=?"), i);
        const qsizetype zwischenEnde = anfang < 0 ? wert.size() : anfang;
        const QStringView zwischen = QStringView(wert).sliced(i, zwischenEnde - i);
        // White space between two encoded words is dropped: they are one text. Line breaks count
        // as white space.
        if (!(nachWort && anfang >= 0 && NurLeerraum(zwischen)) && !zwischen.isEmpty()) {
            if (!stauLeeren())
                return false;
            ergebnis += zwischen;
        }
        if (anfang < 0)
            break;

        // =?charset?B|Q?text?=
        const qsizetype ende = KodiertesWortEnde(wert, anfang);
        if (ende < 0)
            return false;
        const qsizetype fz1 = wert.indexOf(u'?', anfang + 2);
        const Zeichensatz zs = ZeichensatzVon(QStringView(wert).sliced(anfang + 2, fz1 - anfang - 2));
        if (zs == Zeichensatz::Anderer)
            return false;
        const bool basis64 = wert[fz1 + 1].toUpper() == u'B';
        const QStringView text = QStringView(wert).sliced(fz1 + 3, ende - 2 - (fz1 + 3));
        // A word without text, and a word whose closing "=" also opens a next "=?", are left to
        // the general rules.
        if (text.isEmpty() || (ende < wert.size() && wert[ende] == u'?'))
            return false;
        if (zs != stauZeichensatz && !stauLeeren())
            return false;
        stauZeichensatz = zs;
        // The word's bytes go straight into the bytes of its charset.
        if (basis64) {
            if (text.size() % 4 != 0)
                return false;
            const auto dekodiert =
                QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!dekodiert)
                return false;
            stau += *dekodiert;
        } else {
            for (qsizetype k = 0; k < text.size(); ++k) {
                const QChar c = text[k];
                if (c == u'_') {
                    stau += ' ';
                } else if (c == u'=') {
                    const int h = k + 2 < text.size() ? Hexwert(text[k + 1]) : -1;
                    const int l = k + 2 < text.size() ? Hexwert(text[k + 2]) : -1;
                    if (h < 0 || l < 0)
                        return false;
                    stau += char(h * 16 + l);
                    k += 2;
                } else if (c.unicode() > 0x20 && c.unicode() < 0x7F) {
                    stau += char(c.unicode());
                } else {
                    return false;
                }
            }
        }
        nachWort = true;
        i = ende;
    }
    return stauLeeren();
}

// A field value as text: 8-bit read as UTF-8 or else Windows-1252, folded lines unfolded (the
// line break before a space or tab is removed, the space or tab stays).
QString Entfaltet(QByteArrayView roh)
{
    QString t = TextDekodieren(roh);
    qsizetype z = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if ((t[i] == u'\r' || t[i] == u'\n')) {
            qsizetype j = i;
            if (t[j] == u'\r' && j + 1 < t.size() && t[j + 1] == u'\n')
                ++j;
            if (j + 1 < t.size() && (t[j + 1] == u' ' || t[j + 1] == u'\t')) {
                i = j;
                continue;
            }
        }
        t[z++] = t[i];
    }
    t.truncate(z);
    return t;
}

// A parameter's value without its quotes and their backslashes.
QString OhneAnfuehrung(QStringView wert)
{
    wert = wert.trimmed();
    if (!wert.startsWith(u'"'))
        return wert.toString();
    QString r;
    for (qsizetype i = 1; i < wert.size() && wert[i] != u'"'; ++i) {
        if (wert[i] == u'\\' && i + 1 < wert.size())
            ++i;
        r += wert[i];
    }
    return r;
}

// The bytes of an RFC 2231 value with its percent codes undone (a broken code stays as it is).
QByteArray ProzentBytes(QStringView wert)
{
    QByteArray b;
    for (qsizetype i = 0; i < wert.size(); ++i) {
        const int h = wert[i] == u'%' && i + 2 < wert.size() ? Hexwert(wert[i + 1]) : -1;
        const int l = h >= 0 ? Hexwert(wert[i + 2]) : -1;
        if (l >= 0) {
            b += char(h * 16 + l);
            i += 2;
        } else {
            b += wert[i].toLatin1();
        }
    }
    return b;
}

}  // namespace

qsizetype KodiertesWortEnde(QStringView s, qsizetype i)
{
    const qsizetype k = i + 2;
    auto bisFragezeichen = [&](qsizetype von) {
        qsizetype j = von;
        while (j < s.size() && s[j] != u'?' && s[j] != u' ' && s[j] != u'\t')
            ++j;
        return (j < s.size() && s[j] == u'?') ? j : qsizetype(-1);
    };
    const qsizetype nachCharset = bisFragezeichen(k);
    if (nachCharset <= k)
        return -1;
    if (nachCharset + 2 >= s.size() || s[nachCharset + 2] != u'?')
        return -1;
    const QChar art = s[nachCharset + 1].toUpper();
    if (art != u'B' && art != u'Q')
        return -1;
    const qsizetype nachText = bisFragezeichen(nachCharset + 3);
    if (nachText < 0 || nachText + 1 >= s.size() || s[nachText + 1] != u'=')
        return -1;
    return nachText + 2;
}

QString KodierteWoerterAufloesen(const QString& wert)
{
    QString ergebnis;
    if (!wert.contains(QLatin1String("=?")))
        ergebnis = wert;
    else if (!KodierteWoerterKurz(wert, ergebnis))
        return KodierteWoerterAllgemein(wert);
    SteuerzeichenErsetzen(ergebnis);
    return ergebnis;
}

QString KopfwertDekodieren(QByteArrayView roh) { return KodierteWoerterAufloesen(Entfaltet(roh)).trimmed(); }

QString MimeParameter(QByteArrayView feldwert, QByteArrayView name)
{
    const QString feld = Entfaltet(feldwert);
    const QString gesucht = QString::fromLatin1(name);
    std::optional<QString> einfach;
    std::map<int, std::pair<bool, QString>> abschnitte;  // number: (percent-coded, value)
    bool zitat = false;
    qsizetype anfang = -1;  // the first piece is the type or disposition itself
    for (qsizetype i = 0; i <= feld.size(); ++i) {
        if (i < feld.size() && zitat && feld[i] == u'\\') {
            ++i;
            continue;
        }
        if (i < feld.size() && feld[i] == u'"')
            zitat = !zitat;
        if (i < feld.size() && (zitat || feld[i] != u';'))
            continue;
        const QStringView stueck = anfang < 0 ? QStringView() : QStringView(feld).sliced(anfang, i - anfang);
        anfang = i + 1;
        const qsizetype gleich = stueck.indexOf(u'=');
        if (gleich < 0)
            continue;
        const QStringView attribut = stueck.first(gleich).trimmed();
        const QStringView wert = stueck.sliced(gleich + 1);
        if (attribut.compare(gesucht, Qt::CaseInsensitive) == 0) {
            if (!einfach)
                einfach = OhneAnfuehrung(wert);
            continue;
        }
        if (attribut.size() <= gesucht.size() || attribut[gesucht.size()] != u'*' ||
            attribut.first(gesucht.size()).compare(gesucht, Qt::CaseInsensitive) != 0)
            continue;
        // name*=, name*0=, name*0*=, name*1= ...
        QStringView nummer = attribut.sliced(gesucht.size() + 1);
        const bool kodiert = nummer.isEmpty() || nummer.endsWith(u'*');
        if (nummer.endsWith(u'*'))
            nummer.chop(1);
        bool zahl = true;
        const int n = nummer.isEmpty() ? 0 : nummer.toInt(&zahl);
        if (zahl && n >= 0 && !abschnitte.contains(n))
            abschnitte[n] = {kodiert, OhneAnfuehrung(wert)};
    }
    if (!abschnitte.contains(0))
        return einfach ? KodierteWoerterAufloesen(*einfach) : QString();
    // RFC 2231: the sections from 0 on, as long as they follow each other; the first percent-coded
    // one names the charset.
    QByteArray bytes;
    QString zeichensatz;
    for (int n = 0; abschnitte.contains(n); ++n) {
        const auto& [kodiert, wert] = abschnitte[n];
        if (!kodiert) {
            bytes += wert.toUtf8();
            continue;
        }
        QStringView text = wert;
        if (n == 0) {
            const qsizetype a1 = text.indexOf(u'\'');
            const qsizetype a2 = a1 < 0 ? -1 : text.indexOf(u'\'', a1 + 1);
            if (a2 >= 0) {
                zeichensatz = text.first(a1).toString();
                text = text.sliced(a2 + 1);
            }
        }
        bytes += ProzentBytes(text);
    }
    // Without a charset the sections are text as the field writes it, which may hold encoded words.
    if (zeichensatz.isEmpty())
        return KodierteWoerterAufloesen(TextDekodieren(bytes));
    QString ergebnis = ZeichensatzLesen(bytes, zeichensatz);
    SteuerzeichenErsetzen(ergebnis);
    return ergebnis;
}

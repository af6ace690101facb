// The fast paths of the readers against their slow twins, for the fuzz targets "kopfanfang",
// "htmlvarianten" and "suche" and for test_funde, which runs what they found (fuzz/funde/<target>/)
// as rows. Each check answers nullptr when both agree, otherwise what differs.
#pragma once

#include "bytesuche.h"
#include "htmltext.h"
#include "kopf.h"
#include "tabelle.h"
#include "texte.h"
#include "textcodec.h"

#include <QByteArrayView>
#include <QString>

#include <algorithm>
#include <memory>
#include <vector>

namespace vergleiche {

inline bool Gleich(const Kopfwerte& a, const Kopfwerte& b)
{
    return a.OhneKopf == b.OhneKopf && a.HatAnlagen == b.HatAnlagen && a.Absender == b.Absender &&
           a.Empfaenger == b.Empfaenger && a.Betreff == b.Betreff;
}

// KopfwerteAusAnfang, which decides a list line from a mail's first page, against the values of
// the whole first KopfLeseGrenze bytes, for every cut length where it answers: every one in short
// inputs; in long ones the first and last few hundred, those around the end of the head and a
// spread over the rest (each answer reads the head again).
inline const char* KopfAnfang(QByteArrayView b)
{
    const QByteArrayView ganz = b.first(std::min(b.size(), KopfLeseGrenze));
    const Kopfwerte soll = KopfwerteLesen(ganz), sollOhneEmpfaenger = KopfwerteLesen(ganz, false);
    const qsizetype leer = ganz.indexOf("\r\n\r\n");
    auto ansehen = [&](qsizetype k) {
        return ganz.size() <= 2048 || k < 256 || k > ganz.size() - 256 || (leer >= 0 && k >= leer && k < leer + 260) ||
               k % 61 == 0;
    };
    for (qsizetype k = 0; k <= ganz.size(); ++k) {
        if (!ansehen(k))
            continue;
        Kopfwerte w;
        if (KopfwerteAusAnfang(ganz.first(k), w) && !Gleich(w, soll))
            return "KopfwerteAusAnfang anders als die Werte aus den ganzen Bytes";
        if (KopfwerteAusAnfang(ganz.first(k), w, false) && !Gleich(w, sollOhneEmpfaenger))
            return "KopfwerteAusAnfang ohne Empfänger anders als die Werte aus den ganzen Bytes";
    }
    return nullptr;
}

// HTML to text as brivolta runs it (in place on a text of its own, the filtered lines' UTF-8
// copied from the text's) against the copying steps and the encoding of the result.
inline const char* HtmlVarianten(QByteArrayView b, const QList<TabellenEintrag>& html, const QList<TabellenEintrag>& ansi)
{
    const QString text = TextDekodieren(b);
    QString geteilt = text;  // shared with `text`: copied
    SpitzeKlammernSchuetzen(geteilt);
    QString eigen(text.constData(), text.size());  // its own: written over in place
    SpitzeKlammernSchuetzen(eigen);
    if (eigen != geteilt)
        return "SpitzeKlammernSchuetzen an Ort und Stelle anders als kopierend";
    TabelleAufTextAnwenden(html, eigen);
    TabelleAufTextAnwenden(ansi, eigen);
    const QString vorher = eigen;
    QString kopiert = TagsEntfernen(vorher);
    QString anOrt = TagsEntfernen(QString(eigen.constData(), eigen.size()));
    if (anOrt != kopiert)
        return "TagsEntfernen an Ort und Stelle anders als kopierend";
    ZeichenZurueck(kopiert);
    QString geteiltZurueck = kopiert;
    QString eigenZurueck(kopiert.constData(), kopiert.size());
    ZeichenZurueck(eigenZurueck);
    ZeichenZurueck(geteiltZurueck);
    if (eigenZurueck != geteiltZurueck)
        return "ZeichenZurueck zweimal verschieden";
    const QString gefiltert = ZeilenFiltern(eigenZurueck);
    QByteArray utf8;
    const QString mitUtf8 = ZeilenFiltern(eigenZurueck, eigenZurueck.toUtf8(), utf8);
    if (mitUtf8 != gefiltert)
        return "ZeilenFiltern mit UTF-8 gibt einen anderen Text";
    if (utf8 != gefiltert.toUtf8())
        return "ZeilenFiltern: die UTF-8-Form ist nicht die des Textes";
    return nullptr;
}

// Bytes (or units) at a chosen distance from a 16-byte boundary, in memory that ends exactly
// where they end, so that a search reading past the end is caught by the sanitizer.
template <typename T> struct Verschoben {
    std::unique_ptr<T[]> speicher;
    T* anfang;
    Verschoben(const T* daten, qsizetype n, int versatz)
        : speicher(new T[size_t(n + versatz) + 1]), anfang(speicher.get() + versatz)
    {
        std::copy(daten, daten + n, anfang);
    }
};

inline bool PlainPaar(const char* p, const char* ende, char a, QByteArrayView b, const char*& gefunden)
{
    for (; ende - p >= 2; ++p)
        if (p[0] == a && std::find(b.begin(), b.end(), p[1]) != b.end())
            return gefunden = p, true;
    return gefunden = nullptr, false;
}

// The searches that read sixteen bytes or eight units at a time against a plain loop, with the
// input at every distance from a 16-byte boundary (and every length, as the fuzzer varies it):
// the byte searches of the head reader, the
// unit searches of the HTML passes, and the decoding of the text codec.
inline const char* Suche(QByteArrayView b)
{
    // Where the input lies matters at its start and end: the first 2048 bytes tell it all, and
    // every search below runs sixteen times over them.
    b = b.first(std::min<qsizetype>(b.size(), 2048));
    const qsizetype n = b.size();
    const QString einheiten = QString::fromLatin1(b);  // one unit per byte: every unit value < 256
    const QString sollText = TextDekodieren(b);
    for (int versatz = 0; versatz < 16; ++versatz) {
        const Verschoben<char> v(b.data(), n, versatz);
        const char* p = v.anfang;
        const char* ende = p + n;

        // ZeichenIn, over every place in turn, for a few bytes that head lines are searched for
        for (const char c : {'\n', '\r', ':', '\0', n > 0 ? b[0] : 'x'}) {
            for (const char* von = p;; ++von) {
                const char* schnell = bytesuche::ZeichenIn(von, ende, c);
                const char* langsam = std::find(von, ende, c);
                if (schnell != (langsam == ende ? nullptr : langsam))
                    return "ZeichenIn anders als die Schleife";
                if (!schnell)
                    break;
                von = schnell;
            }
        }
        // PaarIn with one and with four second bytes, as the head reader asks
        for (const char* von = p;; ++von) {
            const char* langsam = nullptr;
            PlainPaar(von, ende, '\n', "Cc\r\n", langsam);
            if (bytesuche::PaarIn<4>(von, ende, '\n', {'C', 'c', '\r', '\n'}) != langsam)
                return "PaarIn<4> anders als die Schleife";
            if (!langsam)
                break;
            von = langsam;
        }
        for (const char* von = p;; ++von) {
            const char* langsam = nullptr;
            PlainPaar(von, ende, '\r', "\n", langsam);
            if (bytesuche::PaarIn<1>(von, ende, '\r', {'\n'}) != langsam)
                return "PaarIn<1> anders als die Schleife";
            if (!langsam)
                break;
            von = langsam;
        }
        // Suchen for the needles of the head reader, from every place found on
        const QByteArrayView heu(p, n);
        for (const char* nadel : {"\r\n\r\n", "\n\n", "\n--", "\tname=\"", "\r\n"}) {
            for (qsizetype von = 0; von <= n;) {
                const qsizetype schnell = bytesuche::Suchen(heu, nadel, von);
                if (schnell != heu.indexOf(nadel, von))
                    return "Suchen anders als indexOf";
                if (schnell < 0)
                    break;
                von = schnell + 1;
            }
        }
        // the decoding reads sixteen bytes at a time
        if (TextDekodieren(heu) != sollText)
            return "TextDekodieren hängt davon ab, wo die Bytes liegen";

        // the unit searches, at every distance from a boundary of eight units
        if (versatz >= 8)
            continue;
        const Verschoben<char16_t> u(reinterpret_cast<const char16_t*>(einheiten.utf16()), n, versatz);
        const QStringView text(u.anfang, n);
        struct Fall {
            const char16_t* zeichen;
            const char16_t* danach;
        };
        for (const Fall& f : {Fall{u"&", u"lg#"}, Fall{u"<", u"/"}, Fall{u"<>\r\n", u""}, Fall{u"<", u"pPbB"},
                              Fall{u"\r", u""}, Fall{u"abcdefghi", u""}, Fall{u"<", u"abcdefghij"}}) {
            const Zeichensuche suche{QStringView(f.zeichen), QStringView(f.danach)};
            const QStringView z(f.zeichen), d(f.danach);
            for (qsizetype von = 0; von <= n;) {
                qsizetype langsam = -1;
                for (qsizetype k = von; k < n && langsam < 0; ++k)
                    if (z.contains(text[k]) && (d.isEmpty() || (k + 1 < n && d.contains(text[k + 1]))))
                        langsam = k;
                if (suche.ab(text, von) != langsam)
                    return "Zeichensuche anders als die Schleife";
                if (langsam < 0)
                    break;
                von = langsam + 1;
            }
        }
        for (qsizetype von = 0; von <= n;) {
            const qsizetype langsam = text.indexOf(u'<', von);
            if (NaechsteStelle(text, QChar(u'<'), von) != langsam)
                return "NaechsteStelle anders als indexOf";
            if (langsam < 0)
                break;
            von = langsam + 1;
        }
        std::vector<char16_t> ziel(8);
        for (qsizetype k = 0; k + 8 <= n; ++k) {
            const char16_t* s = u.anfang + k;
            int langsam = 8;
            for (int i = 0; i < 8 && langsam == 8; ++i)
                if (s[i] == u'<' || s[i] == u'>' || s[i] == u'\n')
                    langsam = i;
            std::fill(ziel.begin(), ziel.end(), u'\0');
            if (AchtOhne(s, ziel.data(), u'<', u'>', u'\n') != langsam)
                return "AchtOhne anders als die Schleife";
            if (langsam == 8 && !std::equal(s, s + 8, ziel.begin()))
                return "AchtOhne kopiert falsch";
        }
    }
    return nullptr;
}

// The targets of this header by name (test_funde); nullptr for a name that is none of them.
inline const char* Pruefen(const QString& ziel, QByteArrayView b, const QList<TabellenEintrag>& html,
                           const QList<TabellenEintrag>& ansi, bool& bekannt)
{
    bekannt = true;
    if (ziel == QLatin1String("kopfanfang"))
        return KopfAnfang(b);
    if (ziel == QLatin1String("htmlvarianten"))
        return HtmlVarianten(b, html, ansi);
    if (ziel == QLatin1String("suche"))
        return Suche(b);
    bekannt = false;
    return nullptr;
}

}  // namespace vergleiche

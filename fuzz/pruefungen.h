// What the fuzz targets check for the hand-written readers, shared with test_funde, which runs
// every input the fuzzers found (fuzz/funde/<target>/) as a row. Each check answers nullptr when
// the input passed, otherwise what went wrong. Crashes, sanitizer reports and runs slower than
// the fuzzer's time limit are found by the fuzzer itself.
#pragma once

#include "adressen.h"
#include "htmltext.h"
#include "konto.h"
#include "kopf.h"
#include "kopfindex.h"
#include "../brivolta/schreiben/mailtolink.h"
#include "tabelle.h"
#include "texte.h"
#include "textcodec.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <xxhash.h>

#include <algorithm>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace pruefungen {

inline QByteArrayView Bytes(const uint8_t* daten, size_t groesse)
{
    return QByteArrayView(reinterpret_cast<const char*>(daten), qsizetype(groesse));
}

// A delivered character table ("html", "ansi") from the source folder.
inline QList<TabellenEintrag> TabelleLaden(const QString& quelle, const char* name)
{
    QFile f(quelle + QStringLiteral("/daten/") + QLatin1String(name) + QStringLiteral(".tbl"));
    return f.open(QIODevice::ReadOnly) ? TabelleZerlegen(TextDekodieren(f.readAll())) : QList<TabellenEintrag>();
}

// Every encoded word counts on its own: a value of encoded words alone, separated by white space,
// each of which decodes to whole characters by itself, decodes to their texts one after another.
inline const char* WoerterEinzeln(QStringView wert)
{
    // Charsets that have no state and that the converters know (an unknown one is read as UTF-8
    // or else as Windows-1252, which depends on all its bytes).
    static const QStringList OhneZustand = [] {
        QStringList namen{"utf-8", "utf8", "us-ascii", "latin1", "cp1252"};
        for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16})
            namen << QStringLiteral("iso-8859-%1").arg(n);
        for (int n = 1250; n <= 1258; ++n)
            namen << QStringLiteral("windows-%1").arg(n);
        return namen;
    }();
    wert = wert.trimmed();
    QString einzeln;
    for (qsizetype i = 0; i < wert.size();) {
        const qsizetype ende = wert.sliced(i).startsWith(u"=?") ? KodiertesWortEnde(wert, i) : -1;
        if (ende < 0)
            return nullptr;
        const QString wort = wert.sliced(i, ende - i).toString();
        // (Only charsets without a state: in ISO-2022-JP the words' bytes read together differ.)
        const QString zeichensatz = wort.mid(2, wort.indexOf(u'?', 2) - 2).section(u'*', 0, 0).toLower();
        if (!OhneZustand.contains(zeichensatz))
            return nullptr;
        const QString text = KodierteWoerterAllgemein(wort);
        QString unverstanden = wort;  // what a word that is none stays
        SteuerzeichenErsetzen(unverstanden);
        if (text == unverstanden || text.contains(QChar::ReplacementCharacter))
            return nullptr;
        einzeln += text;
        for (i = ende; i < wert.size() && (wert[i] == u' ' || wert[i] == u'\t');)
            ++i;
    }
    if (!einzeln.isEmpty() && KodierteWoerterAufloesen(wert.toString()) != einzeln)
        return "ein kodiertes Wort geht verloren";
    return nullptr;
}

// The head reader of the message list: the head, the values, the line. A byte order mark before
// the head changes nothing; both decoders of encoded words agree on every value, and every
// encoded word of a head line counts on its own.
inline const char* Kopf(QByteArrayView b)
{
    const ::Kopf k = KopfAusBytes(b);
    const Kopfwerte w = KopfwerteLesen(b);
    const QString zeile = ListenzeileBilden(QStringLiteral("20100418_100000.eml"), w);
    if (k.HatAnlagen != w.HatAnlagen || zeile.isEmpty())
        return "Kopf und Werte uneins";
    if (b.size() + 3 <= KopfLeseGrenze && !b.startsWith("\xEF\xBB\xBF")) {
        const QByteArray mitMarke = "\xEF\xBB\xBF" + b.toByteArray();
        const Kopfwerte m = KopfwerteLesen(mitMarke);
        if (m.Absender != w.Absender || m.Empfaenger != w.Empfaenger || m.Betreff != w.Betreff ||
            KopfAusBytes(mitMarke).Kopftext != k.Kopftext)
            return "Byte-Order-Mark ändert den Kopf";
    }
    const QString wert = TextDekodieren(b.first(std::min<qsizetype>(b.size(), 2000)));
    if (KodierteWoerterAufloesen(wert) != KodierteWoerterAllgemein(wert))
        return "die Dekodierer kodierter Wörter sind uneins";
    for (QStringView zeile : QStringView(wert).split(u'\n')) {
        if (const qsizetype doppelpunkt = zeile.indexOf(u':'); doppelpunkt >= 0)
            zeile = zeile.sliced(doppelpunkt + 1);
        if (const char* fehler = WoerterEinzeln(zeile))
            return fehler;
    }
    return nullptr;
}

// The character tables as HtmlZuText applies them (the delivered "html" and "ansi"), then the
// tags and the line filter.
inline const char* Html(QByteArrayView b, const QList<TabellenEintrag>& html, const QList<TabellenEintrag>& ansi)
{
    QString text = TextDekodieren(b);
    SpitzeKlammernSchuetzen(text);
    TabelleAufTextAnwenden(html, text);
    TabelleAufTextAnwenden(ansi, text);
    QString ohneTags = TagsEntfernen(text);
    if (ohneTags.size() > text.size())
        return "TagsEntfernen verlängert den Text";
    ZeichenZurueck(ohneTags);
    const QString gefiltert = ZeilenFiltern(ohneTags);
    if (gefiltert.contains(QLatin1String("\r\n\r\n\r\n")))
        return "zwei leere Zeilen hintereinander";
    return nullptr;
}

// A table file (the bytes up to the first NUL) applied to a text (the rest): the same result as
// its entries applied one after another.
inline const char* Tabelle(QByteArrayView b)
{
    const qsizetype nul = b.indexOf('\0');
    const QList<TabellenEintrag> eintraege = TabelleZerlegen(TextDekodieren(nul < 0 ? b : b.first(nul)));
    QString text = nul < 0 ? QString() : TextDekodieren(b.sliced(nul + 1));
    for (const TabellenEintrag& e : eintraege)
        if (e.suche.isEmpty())
            return "leerer Suchtext";
    QString einzeln = text;
    for (const TabellenEintrag& e : eintraege)
        einzeln.replace(e.suche, e.ersatz);
    TabelleAufTextAnwenden(eintraege, text);
    if (text != einzeln)
        return "anders als die Einträge einzeln nacheinander";
    return nullptr;
}

// The bare addresses of an address field: only words holding "@", each followed by one space.
inline const char* Adressen(QByteArrayView b)
{
    QString text = TextDekodieren(b);
    AdressenAuslesen(text);
    if (!text.isEmpty() && !text.endsWith(QLatin1Char(' ')))
        return "Adressen enden nicht mit einem Leerzeichen";
    for (const QString& a : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (!a.contains(QLatin1Char('@')))
            return "ein Wort ohne @";
    return nullptr;
}

// An account file read through its path: always 19 values; a short file is only lengthened.
inline const char* KontoDatei(QByteArrayView b)
{
    const int fd = memfd_create("konto", MFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    if (write(fd, b.data(), size_t(b.size())) != b.size()) {
        close(fd);
        return nullptr;
    }
    const QString pfad = QStringLiteral("/proc/self/fd/%1").arg(fd);
    const QStringList werte = KontoLesen(pfad);
    QFile f(pfad);
    const QByteArray danach = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    close(fd);
    if (werte.size() != Konto::Anzahl)
        return "nicht 19 Werte";
    if (!danach.startsWith(b))
        return "die Kontodatei wurde verändert";
    for (qsizetype i = b.size(); i < danach.size(); ++i)
        if (danach[i] != '\r' && danach[i] != '\n')
            return "mehr als Zeilenenden angehängt";
    return nullptr;
}

// The text codec: valid UTF-8 as Qt sees it; every byte through Windows-1252 and back; the text
// decoded as the check says (Qt's UTF-8 or Windows-1252); a prefix
// cut anywhere decodes to the start of the whole text and at most one U+FFFD.
inline const char* Codec(QByteArrayView b)
{
    const bool utf8 = IstUtf8(b);
    QStringDecoder mitMarke(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    if (utf8 && QString(mitMarke(b)).toUtf8() != b)
        return "IstUtf8 nimmt an, was kein UTF-8 ist";
    if (Win1252Kodieren(Win1252Dekodieren(b)) != b)
        return "Windows-1252 verliert Bytes";
    if (TextDekodieren(b) != (utf8 ? QString::fromUtf8(b) : Win1252Dekodieren(b)))
        return "TextDekodieren liest anders als IstUtf8 und Qt";
    if (!utf8)
        return nullptr;
    // (Qt drops a byte order mark at the start; a cut inside one is no cut character.)
    while (b.startsWith("\xEF\xBB\xBF"))
        b = b.sliced(3);
    const QString ganz = QString::fromUtf8(b);
    for (qsizetype k = std::max<qsizetype>(0, b.size() - 4); k < b.size(); ++k) {
        QString teil = TextDekodieren(b.first(k), true);
        if (teil.startsWith(ganz.left(teil.size())) && ganz.startsWith(teil))
            continue;
        if (!teil.endsWith(QChar(QChar::ReplacementCharacter)))
            return "Anfang passt nicht zum ganzen Text";
        teil.chop(1);
        if (!ganz.startsWith(teil) || ganz.size() == teil.size())
            return "mehr als ein U+FFFD für das geschnittene Zeichen";
    }
    return nullptr;
}

// A mailto link: the one-line fields hold no control or line-separator character, and a link whose
// addresses stand before any "?" keeps them as it writes them: only the separators and the space
// outside quotes may change (a comma inside quotes belongs to its address).
inline const char* Mailto(QByteArrayView b)
{
    const std::optional<MailtoFelder> f = MailtoLinkLesen(TextDekodieren(b));
    if (!f)
        return nullptr;
    auto einzeilig = [](QChar c) {
        return c.category() != QChar::Other_Control && c != QChar::LineSeparator && c != QChar::ParagraphSeparator;
    };
    for (const QString* feld : {&f->an, &f->cc, &f->bcc, &f->betreff})
        if (!std::all_of(feld->begin(), feld->end(), einzeilig))
            return "Steuer- oder Trennzeichen in einem einzeiligen Feld";
    if (!b.startsWith("mailto:") || b.contains('?'))
        return nullptr;
    // The addresses without the separators and the space outside quotes.
    auto ohneTrenner = [&](const QString& t) {
        QString r;
        bool zitat = false;
        for (qsizetype i = 0; i < t.size(); ++i) {
            const QChar c = einzeilig(t[i]) ? t[i] : QChar(u' ');
            if (zitat) {
                r += c;
                if (c == u'\\' && i + 1 < t.size())
                    r += t[++i];
                else if (c == u'"')
                    zitat = false;
            } else if (c == u',') {
                if (!r.isEmpty() && !r.endsWith(u','))
                    r += c;
            } else if (!c.isSpace()) {
                r += c;
                zitat = c == u'"';
            }
        }
        if (r.endsWith(u','))
            r.chop(1);
        return r;
    };
    const QString geschrieben = TextDekodieren(QByteArray::fromPercentEncoding(b.sliced(7).toByteArray()));
    if (ohneTrenner(f->an) != ohneTrenner(geschrieben))
        return "die Adressen des Links wurden verändert";
    return nullptr;
}

// A head index file with the current version and a checksum that fits its records, so that
// every input reaches them: loading it finds as many records as its head says, or none. (That
// it takes no more room than the file's size for them, test_funde measures.)
inline const char* Kopfindex(QByteArrayView b)
{
    if (b.size() < 24)
        return nullptr;
    QByteArray d = b.toByteArray();
    const quint32 version = KopfindexVersion;
    std::memcpy(d.data() + 8, &version, sizeof version);
    const quint64 summe = XXH3_64bits(d.constData() + 24, size_t(d.size() - 24));
    std::memcpy(d.data() + 16, &summe, sizeof summe);
    quint32 zahl;
    std::memcpy(&zahl, d.constData() + 12, sizeof zahl);
    const std::optional<size_t> gefunden = KopfindexSatzzahl(d);
    if (gefunden && *gefunden != zahl)
        return "andere Zahl von Sätzen als im Kopf";
    return nullptr;
}

}  // namespace pruefungen

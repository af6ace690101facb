#include "kopf.h"

#include "adressen.h"
#include "bytesuche.h"
#include "dateien.h"
#include "kodiertewoerter.h"
#include "textcodec.h"
#include "texte.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool IstLeerraum(char c) { return c == ' ' || c == '\t'; }

using bytesuche::PaarIn;
using bytesuche::Suchen;
using bytesuche::ZeichenIn;

// The head bytes of a mail: everything before the first empty line, including the CR that ends
// the last head line. A file whose first line ends in LF alone has its head converted to CR LF
// (kept in `speicher`). Empty when there is no empty line within the bytes. `leerzeile`: where
// the first CR LF CR LF stands behind the byte order mark, when the caller has found it already.
QByteArrayView KopfBytes(QByteArrayView anfang, QByteArray& speicher, qsizetype leerzeile = -1)
{
    // A byte order mark is no part of the first head line.
    if (anfang.startsWith("\xEF\xBB\xBF"))
        anfang = anfang.sliced(3);
    const qsizetype p = leerzeile >= 0 ? leerzeile : Suchen(anfang, "\r\n\r\n");
    if (p >= 0)
        return anfang.first(p + 1);
    const qsizetype lf = anfang.indexOf('\n');
    if (lf < 0 || (lf > 0 && anfang[lf - 1] == '\r'))
        return {};
    const qsizetype q = Suchen(anfang, "\n\n");
    if (q < 0)
        return {};
    speicher = anfang.first(q).toByteArray();
    speicher.replace('\n', "\r\n");
    speicher.append('\r');
    return speicher;
}

// True when no byte is 0x80 or above; eight bytes at a time.
bool NurAscii(QByteArrayView bytes)
{
    const char* p = bytes.data();
    const char* ende = p + bytes.size();
    quint64 acht, oder = 0;
    for (; ende - p >= 8; p += 8) {
        std::memcpy(&acht, p, 8);
        oder |= acht;
    }
    for (; p < ende; ++p)
        oder |= static_cast<unsigned char>(*p);
    return (oder & 0x8080808080808080ULL) == 0;
}

// Bytes of a head as text: UTF-8 when the head is valid UTF-8, Windows-1252 otherwise.
struct Kopfcodec {
    QByteArrayView kopf;
    int utf8 = -1;  // not yet tested

    QString text(QByteArrayView bytes)
    {
        if (NurAscii(bytes))
            return QString::fromLatin1(bytes);
        if (utf8 < 0)
            utf8 = IstUtf8(kopf) ? 1 : 0;
        return utf8 ? QString::fromUtf8(bytes) : Win1252Dekodieren(bytes);
    }
};

// Where the values of the head lines that begin with the labels start (behind the label); -1 for
// a label that no line begins with. The first such line counts, the head's first line too. One
// pass over the line starts finds them all.
template <size_t N> std::array<qsizetype, N> FeldAnfaenge(QByteArrayView kopf, const std::array<QByteArrayView, N>& marken)
{
    std::array<qsizetype, N> anfang;
    anfang.fill(-1);
    std::array<char, N> ersteZeichen;
    for (size_t k = 0; k < N; ++k)
        ersteZeichen[k] = marken[k][0];
    size_t offen = N;
    auto zeilePruefen = [&](qsizetype zeile) {
        for (size_t k = 0; k < N; ++k)
            if (anfang[k] < 0 && kopf.sliced(zeile).startsWith(marken[k])) {
                anfang[k] = zeile + marken[k].size();
                --offen;
            }
    };
    zeilePruefen(0);
    const char* b = kopf.data();
    const char* ende = b + kopf.size();
    // Only the lines that begin with a label's first letter are looked at.
    for (const char* p = b; offen > 0 && (p = PaarIn(p, ende, '\n', ersteZeichen)); ++p)
        if (p > b && p[-1] == '\r')
            zeilePruefen(p + 1 - b);
    return anfang;
}

// The value of a head line from `anfang` (behind its label, see FeldAnfaenge) to the end of the
// logical line, unfolded the standard way: a line break before a space or tab is removed, the
// space or tab stays. A folded value is kept in `speicher`.
QByteArrayView FeldWert(QByteArrayView kopf, qsizetype anfang, QByteArray& speicher)
{
    qsizetype ende = anfang;
    bool gefaltet = false;
    for (;;) {
        const qsizetype z = Suchen(kopf, "\r\n", ende);
        if (z < 0) {
            ende = kopf.size();
            break;
        }
        if (z + 2 < kopf.size() && IstLeerraum(kopf[z + 2])) {
            gefaltet = true;
            ende = z + 2;
            continue;
        }
        ende = z;
        break;
    }
    QByteArrayView wert = kopf.sliced(anfang, ende - anfang);
    if (wert.endsWith('\r'))
        wert.chop(1);  // the CR that ends the head
    if (!gefaltet)
        return wert;
    speicher.clear();
    speicher.reserve(wert.size());
    for (qsizetype i = 0; i < wert.size(); ++i) {
        if (wert[i] == '\r' && i + 2 < wert.size() && wert[i + 1] == '\n' && IstLeerraum(wert[i + 2])) {
            ++i;
            continue;
        }
        speicher.append(wert[i]);
    }
    return speicher;
}

// In a subject every "_" outside the encoded words is listed as a space; inside an encoded word
// the decoder gives "_" its meaning.
QString UnterstricheErsetzen(const QString& s)
{
    if (!s.contains(u'_'))
        return s;
    if (!s.contains(QLatin1String("=?"))) {
        QString t = s;
        t.replace(u'_', u' ');
        return t;
    }
    QString t = s;
    qsizetype i = 0;
    while (i < t.size()) {
        if (t[i] == u'=' && i + 1 < t.size() && t[i + 1] == u'?') {
            const qsizetype ende = KodiertesWortEnde(t, i);
            if (ende > 0) {
                i = ende;
                continue;
            }
        }
        if (t[i] == u'_')
            t[i] = u' ';
        ++i;
    }
    return t;
}

struct Ersetzung {
    QString suche, ersatz;
};

// True when the value names more than one address (as AdressenAuslesen reads it).
bool MehrereAdressen(const QString& wert)
{
    if (wert.count(u'@') < 2)
        return false;
    QString adressen = wert;
    AdressenAuslesen(adressen);
    return adressen.count(u' ') > 1;
}

}  // namespace

namespace {

// What the head of one MIME part says about it.
struct Teilkopf {
    bool dateiname = false;    // a name or filename parameter
    bool anlage = false;       // Content-Disposition: attachment
    bool text = true;          // no Content-Type, or a text type
    bool nachricht = false;    // message/rfc822: an attached mail, whose own head follows
    QByteArray grenze;         // the boundary of a multipart
};

QByteArrayView Gestutzt(QByteArrayView t)
{
    while (!t.isEmpty() && (IstLeerraum(t.front()) || t.front() == '\r' || t.front() == '\n'))
        t = t.sliced(1);
    while (!t.isEmpty() && (IstLeerraum(t.back()) || t.back() == '\r' || t.back() == '\n'))
        t.chop(1);
    return t;
}

bool GleichOhneFall(QByteArrayView a, QByteArrayView b)
{
    return a.size() == b.size() && qstrnicmp(a.data(), a.size(), b.data(), b.size()) == 0;
}

bool BeginntOhneFall(QByteArrayView t, QByteArrayView anfang)
{
    return t.size() >= anfang.size() && GleichOhneFall(t.first(anfang.size()), anfang);
}

// The pieces of a field value between semicolons that stand outside quotes.
QList<QByteArrayView> Stuecke(QByteArrayView wert)
{
    QList<QByteArrayView> r;
    bool zitat = false;
    qsizetype anfang = 0;
    for (qsizetype i = 0; i < wert.size(); ++i) {
        if (wert[i] == '\\' && zitat)
            ++i;
        else if (wert[i] == '"')
            zitat = !zitat;
        else if (wert[i] == ';' && !zitat) {
            r << Gestutzt(wert.sliced(anfang, i - anfang));
            anfang = i + 1;
        }
    }
    r << Gestutzt(wert.sliced(std::min(anfang, wert.size())));
    return r;
}

// Takes one Content-Type or Content-Disposition field (continuation lines included) into `teil`.
void FeldAuswerten(QByteArrayView feld, Teilkopf& teil)
{
    const qsizetype doppelpunkt = feld.indexOf(':');
    if (doppelpunkt < 0)
        return;
    const bool typ = GleichOhneFall(Gestutzt(feld.first(doppelpunkt)), "Content-Type");
    const QList<QByteArrayView> stuecke = Stuecke(feld.sliced(doppelpunkt + 1));
    const QByteArrayView art = stuecke.value(0);
    if (typ) {
        teil.text = art.isEmpty() || BeginntOhneFall(art, "text/");
        teil.nachricht = GleichOhneFall(art, "message/rfc822");
    } else if (GleichOhneFall(art, "attachment")) {
        teil.anlage = true;
    }
    for (qsizetype i = 1; i < stuecke.size(); ++i) {
        const qsizetype gleich = stuecke[i].indexOf('=');
        if (gleich < 0)
            continue;
        QByteArrayView name = Gestutzt(stuecke[i].first(gleich));
        if (const qsizetype stern = name.indexOf('*'); stern >= 0)
            name = name.first(stern);  // RFC 2231: name*=, name*0=, name*0*=
        if (GleichOhneFall(name, "name") || GleichOhneFall(name, "filename"))
            teil.dateiname = true;
        else if (typ && GleichOhneFall(name, "boundary") && BeginntOhneFall(art, "multipart/")) {
            QByteArrayView grenze = Gestutzt(stuecke[i].sliced(gleich + 1));
            if (grenze.size() >= 2 && grenze.front() == '"' && grenze.back() == '"')
                grenze = grenze.sliced(1, grenze.size() - 2);
            teil.grenze = grenze.toByteArray();
        }
    }
}

// The attachment test, and whether the head of the mail itself decided it (the bytes behind that
// head did not matter).
struct Anlagentest {
    bool angekuendigt = false;
    bool imOberstenKopf = false;
};

Anlagentest AnlagenPruefen(QByteArrayView anfang)
{
    anfang = anfang.first(std::min(anfang.size(), KopfLeseGrenze));
    QList<QByteArray> grenzen;
    bool imKopf = true, obersterKopf = true;
    Teilkopf teil;
    QByteArray feld;  // the Content field being read, its continuation lines joined
    qsizetype pos = 0;
    while (pos < anfang.size()) {
        if (imKopf && pos > 0 && feld.isEmpty()) {
            // Outside a Content field only the lines that begin with a C and the empty line
            // matter: the others are passed without a look.
            const char* naechste = PaarIn<4>(anfang.data() + pos - 1, anfang.data() + anfang.size(), '\n', {'C', 'c', '\r', '\n'});
            if (!naechste)
                break;
            pos = naechste + 1 - anfang.data();
        }
        if (!imKopf) {
            // In a body only a boundary line matters: the head of the next part follows it.
            const qsizetype strich = Suchen(anfang, "\n--", pos - 1);
            if (strich < 0)
                break;
            pos = strich + 1;
        }
        const char* zeilenende = ZeichenIn(anfang.data() + pos, anfang.data() + anfang.size(), '\n');
        const qsizetype ende = zeilenende ? zeilenende - anfang.data() : anfang.size();
        QByteArrayView zeile = anfang.sliced(pos, ende - pos);
        pos = ende + 1;
        if (zeile.endsWith('\r'))
            zeile.chop(1);

        if (!imKopf) {
            for (const QByteArray& g : std::as_const(grenzen)) {
                if (!zeile.sliced(2).startsWith(g))
                    continue;
                const QByteArrayView rest = zeile.sliced(2 + g.size());
                if (Gestutzt(rest).isEmpty()) {
                    imKopf = true;
                    break;
                }
                if (rest.startsWith("--"))
                    break;  // the end of that multipart
            }
            continue;
        }

        if (!zeile.isEmpty() && IstLeerraum(zeile.front())) {
            if (!feld.isEmpty())
                feld += zeile;
            continue;
        }
        if (!feld.isEmpty()) {
            FeldAuswerten(feld, teil);
            feld.clear();
        }
        if (!zeile.isEmpty()) {
            // Most head lines do not begin with a C: they need no closer look.
            const bool c = (zeile.front() | 0x20) == 'c';
            if (c && (BeginntOhneFall(zeile, "Content-Type:") || BeginntOhneFall(zeile, "Content-Disposition:")))
                feld = zeile.toByteArray();
            continue;
        }
        // The empty line ends the head of this part.
        if (teil.dateiname || teil.anlage)
            return {true, obersterKopf};
        if (obersterKopf && teil.text && teil.grenze.isEmpty())
            return {false, true};  // a plain single-part text mail
        obersterKopf = false;
        if (!teil.grenze.isEmpty())
            grenzen << teil.grenze;
        imKopf = teil.nachricht;  // an attached mail begins with a head of its own
        teil = {};
    }
    if (imKopf) {  // a head cut off at the end of the bytes
        FeldAuswerten(feld, teil);
        if (teil.dateiname || teil.anlage)
            return {true, false};
    }
    return {Suchen(anfang, "\tname=\"") >= 0, false};
}

}  // namespace

bool AnlagenAngekuendigt(QByteArrayView anfang) { return AnlagenPruefen(anfang).angekuendigt; }

Kopf KopfAusBytes(QByteArrayView anfang)
{
    anfang = anfang.first(std::min(anfang.size(), KopfLeseGrenze));
    Kopf k;
    k.HatAnlagen = AnlagenAngekuendigt(anfang);
    QByteArray speicher;
    const QByteArrayView kopf = KopfBytes(anfang, speicher);
    if (kopf.isEmpty())
        return k;
    QString t = IstUtf8(kopf) ? QString::fromUtf8(kopf) : Win1252Dekodieren(kopf);
    static const Ersetzung ersetzungen[] = {
        {QStringLiteral("?=\r\n\t"), QString()},
        {QStringLiteral("\r\n\t"), QString()},
        {QStringLiteral("\r\n "), QString()},
        {QStringLiteral("?=\r\n"), QStringLiteral("\r\n")},
        {QStringLiteral("=?Windows-1252?Q?"), QStringLiteral("=?iso-8859-1?q?")},
        {QStringLiteral("=?windows-1252?q?"), QStringLiteral("=?iso-8859-1?q?")},
        {QStringLiteral("=?utf-8?Q?"), QStringLiteral("=?iso-8859-1?q?")},
        {QStringLiteral("=20"), QStringLiteral(" ")},
    };
    for (const Ersetzung& e : ersetzungen)
        t.replace(e.suche, e.ersatz);
    k.Kopftext = t;
    return k;
}

Kopf KopfLesen(const QString& pfad)
{
    const std::optional<QByteArray> anfang = DateiInhalt(pfad, KopfLeseGrenze);
    return anfang ? KopfAusBytes(*anfang) : Kopf();
}

namespace {
// The values from the bytes, with the attachment test already made (and the head's end found, see
// KopfBytes).
Kopfwerte WerteLesen(QByteArrayView anfang, bool HatAnlagen, bool mitEmpfaenger, qsizetype leerzeile = -1)
{
    Kopfwerte w;
    w.HatAnlagen = HatAnlagen;
    QByteArray kopfSpeicher, wertSpeicher;
    const QByteArrayView kopf = KopfBytes(anfang, kopfSpeicher, leerzeile);
    const bool nurLeerraum = std::all_of(kopf.begin(), kopf.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n';
    });
    if (kopf.size() < 10 || nurLeerraum)
        return w;
    w.OhneKopf = false;

    Kopfcodec codec{kopf};
    const auto [von, an, betreffAnfang] =
        FeldAnfaenge<3>(kopf, {QByteArrayView("From: "), QByteArrayView("To: "), QByteArrayView("Subject:")});
    auto wert = [&](qsizetype anfang) { return anfang < 0 ? QByteArrayView() : FeldWert(kopf, anfang, wertSpeicher); };
    w.Absender = KodierteWoerterAufloesen(codec.text(wert(von)));
    if (mitEmpfaenger)
        w.Empfaenger = KodierteWoerterAufloesen(codec.text(wert(an)));
    QByteArrayView betreff = wert(betreffAnfang);
    if (betreffAnfang < 0) {
        w.Betreff = QStringLiteral("<ohne>");
        return w;
    }
    if (!betreff.isEmpty() && IstLeerraum(betreff[0]))
        betreff = betreff.sliced(1);  // the space behind the label
    w.Betreff = KodierteWoerterAufloesen(UnterstricheErsetzen(codec.text(betreff)));
    // What the decoder could not read keeps its label: list at least the text behind "?Q?".
    if (w.Betreff.startsWith(QLatin1String("=?"))) {
        const qsizetype q = w.Betreff.indexOf(QLatin1String("?Q?"));
        if (q >= 0)
            w.Betreff.remove(0, q + 3);
    }
    return w;
}
}  // namespace

Kopfwerte KopfwerteLesen(QByteArrayView anfang, bool mitEmpfaenger)
{
    anfang = anfang.first(std::min(anfang.size(), KopfLeseGrenze));
    return WerteLesen(anfang, AnlagenAngekuendigt(anfang), mitEmpfaenger);
}

bool KopfwerteAusAnfang(QByteArrayView teil, Kopfwerte& werte, bool mitEmpfaenger)
{
    if (teil.size() >= KopfLeseGrenze)
        return werte = KopfwerteLesen(teil, mitEmpfaenger), true;
    // The head must end within the bytes as the head reader finds it (the bytes behind cannot
    // change the first CR LF CR LF; a head ended by LF alone is only known from all of them),
    // and the attachment test must be decided by it.
    const QByteArrayView ohneMarke = teil.startsWith("\xEF\xBB\xBF") ? teil.sliced(3) : teil;
    const qsizetype leerzeile = Suchen(ohneMarke, "\r\n\r\n");
    if (leerzeile < 0)
        return false;
    const Anlagentest anlagen = AnlagenPruefen(teil);
    if (!anlagen.imOberstenKopf)
        return false;
    werte = WerteLesen(teil, anlagen.angekuendigt, mitEmpfaenger, leerzeile);
    return true;
}

QString ListenzeileBilden(const QString& dateiname, const Kopfwerte& werte)
{
    QString zeile;
    zeile.reserve(16 + werte.Absender.size() + werte.Betreff.size());
    zeile += QStringView(dateiname).mid(6, 2);
    zeile += u'.';
    zeile += QStringView(dateiname).mid(4, 2);
    zeile += QLatin1String(". ");
    if (!werte.OhneKopf) {
        // The sender is cut after its last space: a name before an address shows as the name.
        // A From line with several addresses (a draft carries its recipients there) shows
        // whole, so that none of them is lost from the line.
        zeile += u' ';
        if (MehrereAdressen(werte.Absender))
            zeile += werte.Absender + u' ';
        else
            zeile += QStringView(werte.Absender).first(werte.Absender.lastIndexOf(u' ') + 1);
        if (werte.HatAnlagen)
            zeile += AnlagenMarkeText;
        zeile += QLatin1String("   ");
        zeile += werte.Betreff;
    }
    WoerterDekodieren(zeile);
    zeile.replace(u'"', u' ');
    zeile.remove(QLatin1String("Subject:"));
    return zeile;
}

void WoerterDekodieren(QString& Listenzeile)
{
    // Every row replaces each occurrence, case-sensitive, on the result of the row before.
    static const Ersetzung tabelle[] = {
        {QStringLiteral("=?Iso"), QStringLiteral("=?iso")},
        {QStringLiteral("=?ISO"), QStringLiteral("=?iso")},
        {QStringLiteral("?B?"), QStringLiteral("?b?")},
        {QStringLiteral("?Q?"), QStringLiteral("?q?")},
        {QStringLiteral("?QuR"), QStringLiteral("?qur")},
        {QStringLiteral("=?iso-8859-1?b?qury?="), QString()},
        {QStringLiteral("=?iso-8859-1?q?"), QString()},
        {QStringLiteral("=?iso-8859-15?q?"), QString()},
        {QStringLiteral("=21"), QStringLiteral("!")},
        {QStringLiteral("=22"), QStringLiteral("\"")},
        {QStringLiteral("=23"), QStringLiteral("#")},
        {QStringLiteral("=24"), QStringLiteral("$")},
        {QStringLiteral("=25"), QStringLiteral("%")},
        {QStringLiteral("=26"), QStringLiteral("&")},
        {QStringLiteral("=27"), QStringLiteral("'")},
        {QStringLiteral("=28"), QStringLiteral("(")},
        {QStringLiteral("=29"), QStringLiteral(")")},
        {QStringLiteral("=2A"), QStringLiteral("*")},
        {QStringLiteral("=2B"), QStringLiteral("+")},
        {QStringLiteral("=2C"), QStringLiteral(",")},
        {QStringLiteral("=2D"), QStringLiteral("-")},
        {QStringLiteral("=2E"), QStringLiteral(".")},
        {QStringLiteral("=2F"), QStringLiteral("/")},
        {QStringLiteral("=3A"), QStringLiteral(":")},
        {QStringLiteral("=3F"), QStringLiteral("?")},
        {QStringLiteral("=5B"), QStringLiteral("[")},
        {QStringLiteral("=5D"), QStringLiteral("]")},
        {QStringLiteral("=5F"), QStringLiteral("_")},
        {QStringLiteral("=E4"), QStringLiteral("ä")},
        {QStringLiteral("=C3=A4"), QStringLiteral("ä")},
        {QStringLiteral("=F6"), QStringLiteral("ö")},
        {QStringLiteral("=FC"), QStringLiteral("ü")},
        {QStringLiteral("=D6"), QStringLiteral("Ö")},
        {QStringLiteral("=DC"), QStringLiteral("Ü")},
        {QStringLiteral("=DF"), QStringLiteral("ß")},
        {QStringLiteral("=E9"), QStringLiteral("e")},
        {QStringLiteral("?="), QString()},
    };
    // Every search text holds "=" or "?", and no replacement brings in an "=": a line without
    // either (most lines, once their words are decoded) is left alone at once.
    const bool gleich = Listenzeile.contains(u'=');
    if (!gleich && !Listenzeile.contains(u'?'))
        return;
    for (const Ersetzung& e : tabelle) {
        if (!gleich && e.suche.contains(u'='))
            continue;
        Listenzeile.replace(e.suche, e.ersatz);
    }
}

void DateinamenSortieren(QStringList& Dateinamen)
{
    std::sort(Dateinamen.begin(), Dateinamen.end(), DateinameVor);
}

QString StatusTextBilden(const QString& ordnername, qsizetype zeilen)
{
    if (zeilen == 1)
        return ordnername + QLatin1String(" eine Nachricht");
    return ordnername + u' ' + QString::number(zeilen) + QLatin1String(" Nachrichten");
}

QString OrdnernameAusPfad(const QString& ordnerPfad)
{
    const QString ohneEnde = ordnerPfad.chopped(ordnerPfad.isEmpty() ? 0 : 1);
    return ohneEnde.mid(ohneEnde.lastIndexOf(u'/') + 1);
}

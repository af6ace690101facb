// Rendering a mail: the header area, the attachment list and the body text.
#include "darstellung.h"

#include "form1.h"
#include "plattform.h"

#include "tabelle.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>

#include <array>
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

QString DatumUmschreiben(const QString& datum)
{
    static const std::array<std::pair<QLatin1StringView, QString>, 19> ersatz{{
        {QLatin1StringView("Sun"), QStringLiteral("Sonntag")},
        {QLatin1StringView("Mon"), QStringLiteral("Montag")},
        {QLatin1StringView("Tue"), QStringLiteral("Dienstag")},
        {QLatin1StringView("Wed"), QStringLiteral("Mittwoch")},
        {QLatin1StringView("Thu"), QStringLiteral("Donnerstag")},
        {QLatin1StringView("Fri"), QStringLiteral("Freitag")},
        {QLatin1StringView("Sat"), QStringLiteral("Samstag")},
        {QLatin1StringView(" Jan"), QStringLiteral(". Januar")},
        {QLatin1StringView(" Feb"), QStringLiteral(". Februar")},
        {QLatin1StringView(" Mar"), QStringLiteral(". März")},
        {QLatin1StringView(" Apr"), QStringLiteral(". April")},
        {QLatin1StringView(" May"), QStringLiteral(". Mai")},
        {QLatin1StringView(" Jun"), QStringLiteral(". Juni")},
        {QLatin1StringView(" Jul"), QStringLiteral(". Juli")},
        {QLatin1StringView(" Aug"), QStringLiteral(". August")},
        {QLatin1StringView(" Sep"), QStringLiteral(". September")},
        {QLatin1StringView(" Oct"), QStringLiteral(". Oktober")},
        {QLatin1StringView(" Nov"), QStringLiteral(". November")},
        {QLatin1StringView(" Dec"), QStringLiteral(". Dezember")},
    }};
    QString text = datum;
    const qsizetype plus = text.indexOf(QLatin1Char('+'));
    if (plus >= 0)
        text.truncate(plus);
    for (const auto& [suche, ersetzen] : ersatz)
        text.replace(suche, ersetzen, Qt::CaseSensitive);
    return text;
}

QString GroessenText(qint64 bytes)
{
    QLocale ort;
    ort.setNumberOptions(QLocale::OmitGroupSeparator);
    return ort.toString(double(bytes) / 1024.0, 'f', 2);
}

QString AnlagenEintrag(const QString& name, qint64 bytes)
{
    return name + QStringLiteral(" (") + GroessenText(bytes) + QStringLiteral(" KB)");
}

void AnfuehrungszeichenSetzen(QString& text)
{
    text.replace(QLatin1String("&bdquo;"), QStringLiteral("\u201E"));
    text.replace(QLatin1String("&ldquo;"), QStringLiteral("\u201C"));
}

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

QString TagsEntfernen(const QString& html)
{
    QString aus(html.size(), Qt::Uninitialized);
    QChar* ziel = aus.data();
    const QStringView text(html);
    const qsizetype n = text.size();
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
            for (QLatin1StringView element : {QLatin1StringView("style"), QLatin1StringView("script")}) {
                if (ende < 0 || !NameBei(text, i + 1, element))
                    continue;
                // the element's content is dropped up to its end tag
                const QString endtag = QLatin1String("</") + element;
                qsizetype schluss = ende;
                while ((schluss = text.indexOf(endtag, schluss + 1, Qt::CaseInsensitive)) >= 0 &&
                       !IstNamensende(text, schluss + endtag.size())) {
                }
                if (schluss >= 0) {
                    const qsizetype zu = text.indexOf(QLatin1Char('>'), schluss);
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

// ---- the rendering routines of the main window ----

namespace {
const QString nichtZuOeffnen = QStringLiteral("Diese Mail kann nicht geöffnet werden!");

// A scratch file in the installation folder, replaced whole.
void SchmierdateiSchreiben(const QString& pfad, const QString& text)
{
    QFile f(pfad);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(text.toUtf8());
}
}  // namespace

bool Form1::MailAnzeigen()
{
    LeseBestAdresse.clear();
    LstVon->clear();
    GezeigteMailDatei = AktOrdnerPfad + AktDateiname;

    // A mail that cannot be shown leaves no trace of the mail shown before it.
    auto leeren = [this] {
        for (int i = 0; i <= 4; ++i)
            TxtSetzen(i, QString());
        LstVon->clear();
        LstAttachments->clear();
        Anlagenzahl = 0;
        MailText.clear();
        HtmlText.clear();
        NurHtml = false;
        LeseBestAdresse.clear();
        plattform().Meldung(nichtZuOeffnen, {}, this);
        return false;
    };

    try {
        oMessage = std::make_unique<MimeNachricht>();
        if (!oMessage->Laden(GezeigteMailDatei))
            return leeren();

        const MimeKopf kopf = oMessage->Kopf();
        LstVon->addItem(kopf.Absender());
        // The 1024 characters of a field limit typing only; a long recipient list of a mail
        // is shown (and taken into a list reply) whole.
        const QString werte[5] = {DatumUmschreiben(kopf.Datum()), kopf.An(), kopf.Cc(), kopf.Bcc(), kopf.Betreff()};
        for (int i = 0; i <= 4; ++i) {
            TxtZeile[i]->setMaxLength(qMax(1024, int(werte[i].size())));
            TxtSetzen(i, werte[i]);
        }
        LeseBestAdresse = kopf.LeseBestAnforderung();

        LstAttachments->clear();
        const MimeAnlagen anlagen = oMessage->Anlagen();
        const int n = anlagen.Anzahl();
        for (int i = 0; i < n; ++i)
            LstAttachments->addItem(AnlagenEintrag(anlagen.Name(i), anlagen.Groesse(i)));
        Anlagenzahl = n;

        NurHtml = false;
        const MimeInhalt inhalt = oMessage->Inhalt();
        MailText = inhalt.Text();
        HtmlText = inhalt.Html();
        // A mail with only an HTML body gets its text from HtmlZuText, which the opening runs
        // next; the parser's own conversion would only be thrown away.
        if (MailText.isEmpty() && !HtmlText.isEmpty())
            NurHtml = true;
    } catch (const std::exception&) {
        return leeren();
    }
    AnfuehrungszeichenSetzen(MailText);
    return true;
}

void Form1::HtmlZuText()
{
    QString Wandeltext = HtmlText;
    SpitzeKlammernSchuetzen(Wandeltext);
    TabelleAnwenden(w.AppPfad, QStringLiteral("html"), Wandeltext);
    TabelleAnwenden(w.AppPfad, QStringLiteral("ansi"), Wandeltext);

    QString ohneTags = TagsEntfernen(Wandeltext);
    ZeichenZurueck(ohneTags);
    SchmierdateiSchreiben(w.AppPfad + QStringLiteral("tmp"), ohneTags);

    MailText = ZeilenFiltern(ohneTags);
    SchmierdateiSchreiben(w.AppPfad + QStringLiteral("tmp0"), MailText);
}

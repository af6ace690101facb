// Rendering a mail: the header area, the attachment list and the body text.
#include "darstellung.h"

#include "form1.h"
#include "plattform.h"

#include "hintergrund.h"
#include "tabelle.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>

#include <array>
#include <utility>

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

namespace {
constexpr qsizetype LaengsteZeile = 998;  // what a mail line may hold
constexpr qsizetype Zeilenbreite = 78;    // and what it should

bool IstSteuerzeichen(char16_t c) { return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0x7F; }
bool IstZeilenende(char16_t c) { return c == u'\n' || c == u'\r'; }

// Every run of control characters as one U+FFFD.
QString SteuerzeichenErsetzen(const QString& text)
{
    QString aus;
    aus.reserve(text.size());
    const char16_t* t = reinterpret_cast<const char16_t*>(text.utf16());
    for (qsizetype i = 0, n = text.size(); i < n;) {
        qsizetype j = i;
        while (j < n && !IstSteuerzeichen(t[j]))
            ++j;
        aus.append(QStringView(t + i, j - i));
        if (j == n)
            break;
        aus.append(QChar(QChar::ReplacementCharacter));
        while (j < n && IstSteuerzeichen(t[j]))
            ++j;
        i = j;
    }
    return aus;
}

// The line from `anfang` to `ende` in lines of at most Zeilenbreite characters.
void ZeileBrechen(QStringView t, qsizetype anfang, qsizetype ende, QString& aus)
{
    qsizetype p = anfang;
    while (ende - p > Zeilenbreite) {
        qsizetype s = p + Zeilenbreite;  // a space here still ends a full line
        while (s > p && t[s] != u' ' && t[s] != u'\t')
            --s;
        if (s > p) {
            aus.append(t.sliced(p, s - p));
            p = s + 1;
        } else {
            qsizetype stueck = Zeilenbreite;
            if (t[p + stueck - 1].isHighSurrogate() && t[p + stueck].isLowSurrogate())
                --stueck;  // a character of two units stays whole
            aus.append(t.sliced(p, stueck));
            p += stueck;
        }
        aus.append(u"\r\n");
    }
    aus.append(t.sliced(p, ende - p));
}
}  // namespace

QString TextFuerAnzeige(const QString& text)
{
    const char16_t* t = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    bool steuer = false, lang = false;
    for (qsizetype i = 0, zeile = 0; i < n && !(steuer && lang); ++i) {
        steuer = steuer || IstSteuerzeichen(t[i]);
        zeile = IstZeilenende(t[i]) ? 0 : zeile + 1;
        lang = lang || zeile > LaengsteZeile;
    }
    if (!steuer && !lang)
        return text;
    const QString ersetzt = steuer ? SteuerzeichenErsetzen(text) : text;
    const QStringView e(ersetzt);
    QString aus;
    aus.reserve(e.size() + e.size() / Zeilenbreite + 2);
    for (qsizetype i = 0; i < e.size();) {
        qsizetype ende = i;
        while (ende < e.size() && !IstZeilenende(e[ende].unicode()))
            ++ende;
        if (ende - i > LaengsteZeile)
            ZeileBrechen(e, i, ende, aus);
        else
            aus.append(e.sliced(i, ende - i));
        i = ende;
        if (i < e.size())  // the line end as it was: CR, LF or CR LF
            aus.append(e[i++]);
    }
    return aus;
}

// ---- the rendering routines of the main window ----

namespace {
// From this size on a mail is read on a thread beside the window's.
constexpr qint64 NebenherAb = 1024 * 1024;

const QString nichtZuOeffnen = QStringLiteral("Diese Mail kann nicht geöffnet werden!");

// A scratch file in the installation folder, replaced whole. It is written over and then cut to
// its new length: emptying it first would make the file system free its blocks and allocate them
// again, which costs more than writing a big text.
void SchmierdateiSchreiben(const QString& pfad, const QByteArray& bytes)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadWrite))
        return;
    if (f.write(bytes) == bytes.size())
        f.resize(bytes.size());
    else
        f.resize(0);
}
}  // namespace

Mailansicht MailVorbereiten(const QString& pfad)
{
    Mailansicht a;
    a.nachricht = std::make_unique<MimeNachricht>();
    try {
        if (!a.nachricht->Laden(pfad))
            return a;
        const MimeKopf kopf = a.nachricht->Kopf();
        a.von = kopf.Absender();
        a.felder = {DatumUmschreiben(kopf.Datum()), kopf.An(), kopf.Cc(), kopf.Bcc(), kopf.Betreff()};
        a.leseBest = kopf.LeseBestAnforderung();
        const MimeAnlagen anlagen = a.nachricht->Anlagen();
        for (int i = 0, n = anlagen.Anzahl(); i < n; ++i)
            a.anlagen.append(AnlagenEintrag(anlagen.Name(i), anlagen.Groesse(i)));
        const MimeInhalt inhalt = a.nachricht->Inhalt();
        a.text = inhalt.Text();
        a.html = inhalt.Html();
        // A mail with only an HTML body gets its text from HtmlZuText, which the opening runs
        // next; the parser's own conversion would only be thrown away.
        a.nurHtml = a.text.isEmpty() && !a.html.isEmpty();
        AnfuehrungszeichenSetzen(a.text);
        a.text = TextFuerAnzeige(a.text);
        a.geladen = true;
    } catch (const std::exception&) {
        a = Mailansicht{std::move(a.nachricht)};
    }
    return a;
}

bool Form1::MailAnzeigen()
{
    // The mail on display belongs to the reading side.
    QString &MailText = ablage.MailText, &HtmlText = ablage.HtmlText, &LeseBestAdresse = ablage.LeseBestAdresse,
            &GezeigteMailDatei = ablage.GezeigteMailDatei;
    bool& NurHtml = ablage.NurHtml;
    int& Anlagenzahl = ablage.Anlagenzahl;
    LeseBestAdresse.clear();
    LstVon->clear();
    GezeigteMailDatei = ablage.AktOrdnerPfad + ablage.AktDateiname;
    // The texts of the mail before are replaced in any case (see below): not kept beside the new ones.
    MailText.clear();
    HtmlText.clear();

    // A big mail is read beside the window, which keeps painting meanwhile; keys wait until it
    // is there. A small one takes milliseconds.
    Mailansicht a;
    if (QFileInfo(GezeigteMailDatei).size() < NebenherAb) {
        a = MailVorbereiten(GezeigteMailDatei);
    } else {
        const bool warteteSchon = CmdMoment->isVisible();
        const QString hinweis = CmdMoment->text();
        if (!warteteSchon) {
            CmdMoment->setText(QStringLiteral("Die Mail wird geöffnet..."));
            CmdMoment->show();
        }
        NebenherAbwarten([&] { a = MailVorbereiten(GezeigteMailDatei); });
        CmdMoment->setText(hinweis);
        CmdMoment->setVisible(warteteSchon);
    }
    ablage.oMessage = std::move(a.nachricht);

    if (!a.geladen) {
        // A mail that cannot be shown leaves no trace of the mail shown before it.
        for (int i = 0; i <= 4; ++i)
            TxtSetzen(i, QString());
        LstAttachments->clear();
        Anlagenzahl = 0;
        NurHtml = false;
        plattform().Meldung(nichtZuOeffnen, {}, this);
        return false;
    }
    LstVon->addItem(a.von);
    // The 1024 characters of a field limit typing only; a long recipient list of a mail is
    // shown (and taken into a list reply) whole.
    for (int i = 0; i <= 4; ++i) {
        TxtZeile[i]->setMaxLength(qMax(1024, int(a.felder[i].size())));
        TxtSetzen(i, a.felder[i]);
    }
    LeseBestAdresse = a.leseBest;
    LstAttachments->clear();
    LstAttachments->addItems(a.anlagen);
    Anlagenzahl = int(a.anlagen.size());
    NurHtml = a.nurHtml;
    MailText = std::move(a.text);
    HtmlText = std::move(a.html);
    return true;
}

void Form1::HtmlZuText()
{
    QString Wandeltext = ablage.HtmlText;
    SpitzeKlammernSchuetzen(Wandeltext);
    TabelleAnwenden(w.AppPfad, QStringLiteral("html"), Wandeltext);
    TabelleAnwenden(w.AppPfad, QStringLiteral("ansi"), Wandeltext);

    QString ohneTags = TagsEntfernen(std::move(Wandeltext));
    ZeichenZurueck(ohneTags);
    const QByteArray tmp = ohneTags.toUtf8();
    SchmierdateiSchreiben(w.AppPfad + QStringLiteral("tmp"), tmp);

    // the kept lines' bytes come from "tmp": the text is encoded once
    QByteArray tmp0;
    ablage.MailText = TextFuerAnzeige(ZeilenFiltern(ohneTags, tmp, tmp0));
    SchmierdateiSchreiben(w.AppPfad + QStringLiteral("tmp0"), tmp0);
}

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

// ---- the rendering routines of the main window ----

namespace {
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

bool Form1::MailAnzeigen()
{
    // The mail on display belongs to the reading side.
    QString &MailText = ablage.MailText, &HtmlText = ablage.HtmlText, &LeseBestAdresse = ablage.LeseBestAdresse,
            &GezeigteMailDatei = ablage.GezeigteMailDatei;
    bool& NurHtml = ablage.NurHtml;
    int& Anlagenzahl = ablage.Anlagenzahl;
    std::unique_ptr<MimeNachricht>& oMessage = ablage.oMessage;
    LeseBestAdresse.clear();
    LstVon->clear();
    GezeigteMailDatei = ablage.AktOrdnerPfad + ablage.AktDateiname;

    // A mail that cannot be shown leaves no trace of the mail shown before it.
    auto leeren = [&] {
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
    ablage.MailText = ZeilenFiltern(ohneTags, tmp, tmp0);
    SchmierdateiSchreiben(w.AppPfad + QStringLiteral("tmp0"), tmp0);
}

// How long opening a mail takes until its body is in the body field Txt(5), against GMime
// alone parsing and decoding the same file, in the same run.
//
// Two generated mails in a throw-away installation:
//   gross   a mail file of about 20 MB: a short text and one attachment of 15 MB (base64)
//   html    an HTML-only mail of about 2 MB (quoted-printable, entities, tables, a style block)
//   style   a hostile HTML-only mail: 1 MB of "<style>" tags that are never closed
//   nul     a text mail whose body is 30 MB of NUL bytes
//   zeile   a text mail whose body is one line of 5 MB (words, no line break)
//   text    a text mail of 32 MB in ordinary lines
// brivolta: Form1::MailOeffnen on the selected line of the shown (offscreen) main window, i.e.
//   MailAnzeigen (parser, head, attachment sizes, body), HtmlZuText with the character tables
//   and its scratch files, the header area shown and the body put into Txt(5).
// GMime alone: parse the file, read the head values, decode the text and HTML parts to UTF-8
//   and every attachment completely (its decoded size), as a C program would.
// Each side runs in turns (alternating who goes first) after one warm-up; the medians count.
// At the end the factors against the goal, and the machine's load. Beside the time on the
// clock each side's processor time is measured too (the time the process ran, on any of its
// threads): on a machine that others share, its factor is the steadier one.
//
// For each mail also the peak memory of one opening, in a process of its own (the highest
// resident size of the process while it runs, less what it held before) against GMime alone, as a multiple of the file's
// size (goal: at most 3), and the longest time the window's events stood still (no painting, no
// timer) while the mail was opened, from the key press until the text is in the body field
// (goal: under 1 s).
//
//   bench_lesen [--runden N] [--ordner DIR] [--nur gross|html|style|nul|zeile|text]
#include "form1.h"
#include "fensterlos.h"
#include "mailbau.h"
#include "programm.h"
#include "skriptplattform.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QKeyEvent>

#include <gmime/gmime.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <random>
#include <vector>

namespace {

std::mt19937 zufall(815);
int Zahl(int von, int bis) { return std::uniform_int_distribution<int>(von, bis)(zufall); }

// Quoted-printable with soft line breaks, lines of at most 76 characters.
QByteArray QuotedPrintable(const QByteArray& text)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray r;
    r.reserve(text.size() * 11 / 10);
    int spalte = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const unsigned char c = text[i];
        if (c == '\n') {
            r += "\r\n";
            spalte = 0;
            continue;
        }
        if (c == '\r')
            continue;
        QByteArray stueck;
        if ((c >= 33 && c <= 126 && c != '=') || (c == ' ' && i + 1 < text.size() && text[i + 1] != '\n'))
            stueck = QByteArray(1, char(c));
        else
            stueck = QByteArray("=") + hex[c >> 4] + hex[c & 15];
        if (spalte + stueck.size() > 75) {
            r += "=\r\n";
            spalte = 0;
        }
        r += stueck;
        spalte += int(stueck.size());
    }
    return r;
}

QByteArray GrosseMail()
{
    QByteArray anlage(15 * 1024 * 1024, Qt::Uninitialized);
    for (char& c : anlage)
        c = char(zufall());
    return "From: Max Muster <max@example.de>\r\n"
           "To: Erika Muster <erika@example.de>\r\n"
           "Subject: =?utf-8?q?Die_Aufnahmen_vom_Sommerfest?=\r\n"
           "Date: Tue, 2 Mar 2010 09:04:49 +0200\r\n"
           "MIME-Version: 1.0\r\n"
           "Content-Type: multipart/mixed; boundary=\"grenze\"\r\n\r\n"
           "--grenze\r\n"
           "Content-Type: text/plain; charset=utf-8\r\n"
           "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
           "Hallo Erika,\r\n\r\nanbei die Aufnahmen. Sch=C3=B6ne Gr=C3=BC=C3=9Fe\r\nMax\r\n"
           "--grenze\r\n"
           "Content-Type: video/mp4;\r\n\tname=\"sommerfest.mp4\"\r\n"
           "Content-Disposition: attachment; filename=\"sommerfest.mp4\"\r\n"
           "Content-Transfer-Encoding: base64\r\n\r\n" +
           Base64Zeilen(anlage) + "--grenze--\r\n";
}

QByteArray HtmlMail()
{
    const char* woerter[] = {"Angebot", "der", "Woche", "für", "Sie", "Straße", "Größe", "März", "günstig",
                             "jetzt", "bestellen", "Lieferung", "kostenlos", "über", "Bücher", "Schuhe"};
    QByteArray html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Newsletter</title>\n"
                      "<style type=\"text/css\">\n  body { font-family: Arial; }\n  td { padding: 4px; }\n"
                      "</style></head>\n<body>\n<!-- Kopf -->\n";
    int n = 0;
    while (html.size() < 2 * 1024 * 1024) {
        ++n;
        html += "<div class=\"artikel\">\n<h2>Artikel " + QByteArray::number(n) + ": ";
        for (int i = 0; i < 5; ++i)
            html += QByteArray(woerter[Zahl(0, 15)]) + ' ';
        html += "</h2>\n<p>";
        for (int i = 0; i < 40; ++i)
            html += QByteArray(woerter[Zahl(0, 15)]) + (Zahl(0, 9) == 0 ? " &amp; " : " ");
        html += "&bdquo;Zitat&ldquo; &ndash; nur 12,50&nbsp;&euro;.</p>\n"
                "<table><tr><td>Preis</td><td>" + QByteArray::number(Zahl(1, 999)) +
                ",99&nbsp;&euro;</td></tr>\n<tr><td>Menge</td><td>&lt; 10</td></tr></table>\n"
                "<p><a href=\"https://example.de/artikel/" + QByteArray::number(n) + "\">Mehr&hellip;</a><br>\n"
                "<img src=\"cid:bild" + QByteArray::number(n) + "\" alt=\"Grafik\"></p>\n</div>\n";
    }
    html += "</body></html>\n";
    return "From: Shop <newsletter@shop.example>\r\n"
           "To: erika@example.de\r\n"
           "Subject: Unser Newsletter\r\n"
           "Date: Tue, 2 Mar 2010 09:04:49 -0500\r\n"
           "MIME-Version: 1.0\r\n"
           "Content-Type: text/html; charset=utf-8\r\n"
           "Content-Transfer-Encoding: quoted-printable\r\n\r\n" +
           QuotedPrintable(html);
}

QByteArray StyleMail()
{
    QByteArray html;
    while (html.size() < 1024 * 1024)
        html += "<style>\n";
    return "From: Unbekannt <x@example.org>\r\n"
           "To: erika@example.de\r\n"
           "Subject: Stil\r\n"
           "Date: Tue, 2 Mar 2010 09:04:49 +0100\r\n"
           "MIME-Version: 1.0\r\n"
           "Content-Type: text/html; charset=us-ascii\r\n\r\n" +
           html + "Text\r\n";
}

// The odd mails: a body of 30 MB of NUL bytes, one line of 5 MB, 32 MB of text in lines.
QByteArray TextMail(const char* betreff, const QByteArray& koerper)
{
    return QByteArray("From: Unbekannt <x@example.org>\r\n"
                      "To: erika@example.de\r\n"
                      "Subject: ") + betreff + "\r\n"
                      "Date: Tue, 2 Mar 2010 09:04:49 +0100\r\n"
                      "MIME-Version: 1.0\r\n"
                      "Content-Type: text/plain; charset=utf-8\r\n"
                      "Content-Transfer-Encoding: 8bit\r\n\r\n" + koerper;
}

QByteArray Woerter(qsizetype groesse, bool zeilen)
{
    const char* woerter[] = {"Angebot", "der", "Woche", "für", "Sie", "Straße", "Größe", "März", "günstig",
                             "jetzt", "bestellen", "Lieferung", "kostenlos", "über", "Bücher", "Schuhe"};
    QByteArray t;
    t.reserve(groesse + 64);
    int spalte = 0;
    while (t.size() < groesse) {
        const QByteArray w = woerter[Zahl(0, 15)];
        t += w;
        spalte += int(w.size()) + 1;
        if (zeilen && spalte > 66) {
            t += "\r\n";
            spalte = 0;
        } else {
            t += ' ';
        }
    }
    return t;
}

QByteArray NulMail() { return TextMail("Nullbytes", QByteArray(30 * 1024 * 1024, '\0')); }
QByteArray ZeilenMail() { return TextMail("Eine Zeile", Woerter(5 * 1024 * 1024, false)); }
QByteArray TextMail32() { return TextMail("Viel Text", Woerter(32 * 1024 * 1024, true)); }

// The resident size of the process and its peak since the last reset, in bytes.
qint64 StatusWert(const char* feld)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& z : f.readAll().split('\n'))
        if (z.startsWith(feld))
            return z.mid(qsizetype(strlen(feld))).trimmed().split(' ').first().toLongLong() * 1024;
    return 0;
}

// Runs `arbeit` and answers how much memory it took at its peak beyond what the process held
// before (the kernel's peak is reset first).
template <typename Arbeit> qint64 Spitze(Arbeit arbeit)
{
    QFile z(QStringLiteral("/proc/self/clear_refs"));
    if (z.open(QIODevice::WriteOnly))
        z.write("5");
    z.close();
    const qint64 vorher = StatusWert("VmRSS:");
    arbeit();
    return StatusWert("VmHWM:") - vorher;
}

// ---- GMime alone ----

GMimeParserOptions* Optionen()
{
    static GMimeParserOptions* o = nullptr;
    if (!o) {
        o = g_mime_parser_options_new();
        const char* ersatz[] = {"UTF-8", "windows-1252", nullptr};
        g_mime_parser_options_set_fallback_charsets(o, ersatz);
        g_mime_parser_options_set_rfc2047_compliance_mode(o, GMIME_RFC_COMPLIANCE_LOOSE);
    }
    return o;
}

struct Summe {
    qint64 zeichen = 0;
    qint64 bytes = 0;
};

void Teil(GMimeObject* eltern, GMimeObject* teil, gpointer daten)
{
    Q_UNUSED(eltern);
    auto* s = static_cast<Summe*>(daten);
    if (!GMIME_IS_PART(teil))
        return;
    GMimePart* p = GMIME_PART(teil);
    GMimeDataWrapper* inhalt = g_mime_part_get_content(p);
    if (!inhalt)
        return;
    GMimeStream* ziel = g_mime_stream_mem_new();
    if (GMIME_IS_TEXT_PART(teil) && !g_mime_part_is_attachment(p)) {
        char* text = g_mime_text_part_get_text(GMIME_TEXT_PART(teil));  // decoded and converted to UTF-8
        if (text)
            s->zeichen += qint64(strlen(text));
        g_free(text);
    } else {
        s->bytes += g_mime_data_wrapper_write_to_stream(inhalt, ziel);  // decoded
        const char* name = g_mime_part_get_filename(p);
        if (name)
            s->zeichen += qint64(strlen(name));
    }
    g_object_unref(ziel);
}

Summe GmimeAllein(const QString& pfad)
{
    Summe s;
    GMimeStream* strom = g_mime_stream_fs_open(QFile::encodeName(pfad).constData(), O_RDONLY, 0, nullptr);
    GMimeParser* parser = g_mime_parser_new_with_stream(strom);
    GMimeMessage* m = g_mime_parser_construct_message(parser, Optionen());
    g_object_unref(parser);
    g_object_unref(strom);
    if (!m)
        return s;
    for (GMimeAddressType art : {GMIME_ADDRESS_TYPE_FROM, GMIME_ADDRESS_TYPE_TO, GMIME_ADDRESS_TYPE_CC,
                                 GMIME_ADDRESS_TYPE_BCC}) {
        char* t = internet_address_list_to_string(g_mime_message_get_addresses(m, art), nullptr, FALSE);
        if (t)
            s.zeichen += qint64(strlen(t));
        g_free(t);
    }
    if (const char* betreff = g_mime_message_get_subject(m))
        s.zeichen += qint64(strlen(betreff));
    if (const char* datum = g_mime_object_get_header(GMIME_OBJECT(m), "Date"))
        s.zeichen += qint64(strlen(datum));
    g_mime_message_foreach(m, Teil, &s);
    g_object_unref(m);
    return s;
}

// Milliseconds of processor time that this process has used so far.
double Prozesszeit()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// A measurement: time on the clock and processor time, in milliseconds.
struct Messung {
    double uhr = 0, cpu = 0;
};

template <typename Arbeit> Messung Messen(Arbeit arbeit)
{
    const double cpu = Prozesszeit();
    QElapsedTimer uhr;
    uhr.start();
    arbeit();
    return {double(uhr.nsecsElapsed()) / 1e6, Prozesszeit() - cpu};
}

// Opens the selected mail as Enter does and keeps the window's events going until its text is in
// the body field; answers the longest time in milliseconds between two strokes of a timer of
// 10 ms, in whichever event loop they come: the longest the window would not have painted.
double OhneAntwort(Form1& f)
{
    double laengste = 0;
    QElapsedTimer seitLetztem;
    seitLetztem.start();
    QTimer puls;
    puls.setInterval(10);
    QObject::connect(&puls, &QTimer::timeout, [&] {
        laengste = std::max(laengste, double(seitLetztem.nsecsElapsed()) / 1e6);
        seitLetztem.restart();
    });
    puls.start();
    // posted, so that the opening runs in a turn of the loop below
    QCoreApplication::postEvent(f.LstMails, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")));
    QCoreApplication::postEvent(f.LstMails, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")));
    QElapsedTimer gesamt;
    gesamt.start();
    while (gesamt.elapsed() < 600'000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!f.LstMails->isVisible() && f.TxtKoerper->document()->characterCount() > 1)
            break;
    }
    // the last stretch, from the last stroke until the text was there
    return std::max(laengste, double(seitLetztem.nsecsElapsed()) / 1e6);
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Child process: the peak memory of one opening of `datei` in the installation `ordner` and the
// longest standstill of the window meanwhile (`art` "brivolta"), printed as "bytes ms", or that
// of GMime alone on the same file (`art` "gmime"), printed as "bytes". A process of its own for
// each, from the state after the start, so that no memory freed by earlier runs is used again.
int SpitzeMessen(const QString& ordner, const QString& datei, const QByteArray& art)
{
    Programmwerte werte;
    werte.PfadeSetzen(ordner);
    if (art == "gmime") {
        std::printf("%lld\n", static_cast<long long>(Spitze([&] { GmimeAllein(werte.PosteingangPfad + datei); })));
        return 0;
    }
    werte.MailMKDLaden(werte.MailMkd);
    SkriptPlattform seam;
    Form1 f(werte);
    f.Laden();
    f.show();
    f.OrdnerOeffnen(werte.PosteingangPfad);
    f.LstMails->setCurrentRow(int(f.ablage.Dateinamen.indexOf(datei)));
    f.LstMails->setFocus();
    QCoreApplication::processEvents();
    double stumm = 0;
    const qint64 wir = Spitze([&] { stumm = OhneAntwort(f); });
    std::printf("%lld %.0f\n", static_cast<long long>(wir), stumm);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    FensterlosStarten();
    QApplication app(argc, argv);
    int runden = 7;
    QString ordner;
    QByteArray nur;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        if (a == "--runden" && i + 1 < argc)
            runden = std::max(1, atoi(argv[++i]));
        else if (a == "--nur" && i + 1 < argc)
            nur = argv[++i];
        else if (a == "--ordner" && i + 1 < argc)
            ordner = QString::fromLocal8Bit(argv[++i]);
    }
    g_mime_init();
    if (argc == 5 && QByteArray(argv[1]) == "--spitze")
        return SpitzeMessen(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), argv[4]);

    QTemporaryDir temp(ordner.isEmpty() ? QDir::tempPath() + "/bench_lesen-XXXXXX" : ordner + "/bench_lesen-XXXXXX");
    Programmwerte werte;
    werte.PfadeSetzen(temp.path());
    const QString quelle = QString::fromLocal8Bit(BRIVOLTA_QUELLE) + "/daten/";
    for (const char* tabelle : {"ansi.tbl", "html.tbl"})
        QFile::copy(quelle + tabelle, werte.AppPfad + tabelle);
    {
        QFile konto(werte.MailMkd);
        konto.open(QIODevice::WriteOnly);
        for (int i = 0; i < 19; ++i)
            konto.write(i == 5 ? "erika@example.de\r\n" : "nein\r\n");
    }
    werte.MailMKDLaden(werte.MailMkd);

    struct Fall {
        const char* name;
        QString datei;
        const char* beschreibung;
    };
    std::vector<Fall> faelle{{"gross", "20100302_090449_1.eml", "Mail von 20 MB"},
                             {"html", "20100302_090449_2.eml", "HTML-Mail von 2,4 MB"},
                             {"style", "20100302_090449_3.eml", "1 MB nicht geschlossener <style>"},
                             {"nul", "20100302_090449_4.eml", "30 MB Nullbytes"},
                             {"zeile", "20100302_090449_5.eml", "eine Zeile von 5 MB"},
                             {"text", "20100302_090449_6.eml", "32 MB Text"}};
    {
        QFile g(werte.PosteingangPfad + faelle[0].datei);
        g.open(QIODevice::WriteOnly);
        g.write(GrosseMail());
        QFile h(werte.PosteingangPfad + faelle[1].datei);
        h.open(QIODevice::WriteOnly);
        h.write(HtmlMail());
        QFile st(werte.PosteingangPfad + faelle[2].datei);
        st.open(QIODevice::WriteOnly);
        st.write(StyleMail());
        const std::pair<int, QByteArray (*)()> seltsam[] = {{3, NulMail}, {4, ZeilenMail}, {5, TextMail32}};
        for (const auto& [i, bauen] : seltsam) {
            QFile d(werte.PosteingangPfad + faelle[size_t(i)].datei);
            d.open(QIODevice::WriteOnly);
            d.write(bauen());
        }
    }

    SkriptPlattform seam;  // no dialog may wait for a person
    Form1 f(werte);
    f.Laden();
    f.show();
    QCoreApplication::processEvents();

    std::printf("Öffnen einer Mail bis zum Text in Txt(5), gegen GMime allein (Median aus %d Runden)\n", runden);
    std::printf("%-6s %10s %12s %12s %8s\n", "Mail", "Größe", "brivolta", "GMime", "Faktor");
    QByteArray zusammenfassung, speicher;
    for (const Fall& fall : faelle) {
        if (!nur.isEmpty() && nur != fall.name)
            continue;
        const QString pfad = werte.PosteingangPfad + fall.datei;
        auto oeffnen = [&] {
            // back to the list, then open the mail as Enter does
            f.MailAnsichtSchliessen();
            f.TxtSetzen(5, QString());  // every run starts from an empty body field
            f.LstMails->show();
            const int zeile = int(f.ablage.Dateinamen.indexOf(fall.datei));
            f.LstMails->setCurrentRow(zeile);
            f.ablage.AktMailIndex = zeile;
            const Messung m = Messen([&] { f.MailOeffnen(); });
            if (f.TxtKoerper->toPlainText().isEmpty())
                std::fprintf(stderr, "Fehler: %s wurde nicht geöffnet\n", fall.name);
            return m;
        };
        auto gmime = [&] {
            Summe s;
            const Messung m = Messen([&] { s = GmimeAllein(pfad); });
            if (s.zeichen == 0)
                std::fprintf(stderr, "Fehler: GMime las %s nicht\n", fall.name);
            return m;
        };
        f.OrdnerOeffnen(werte.PosteingangPfad);
        oeffnen();  // warm-up: file cache, fonts, tables
        gmime();
        std::vector<double> wir, sie, wirCpu, sieCpu;
        auto merken = [](const Messung& m, std::vector<double>& uhr, std::vector<double>& cpu) {
            uhr.push_back(m.uhr);
            cpu.push_back(m.cpu);
        };
        for (int r = 0; r < runden; ++r) {
            if (r % 2 == 0) {
                merken(oeffnen(), wir, wirCpu);
                merken(gmime(), sie, sieCpu);
            } else {
                merken(gmime(), sie, sieCpu);
                merken(oeffnen(), wir, wirCpu);
            }
        }
        const double a = Median(wir), b = Median(sie);
        const double ac = Median(wirCpu), bc = Median(sieCpu);
        std::printf("%-6s %7.1f MB %9.1f ms %9.1f ms %7.2fx   Prozessorzeit %.1f / %.1f ms = %.2fx\n", fall.name,
                    double(QFileInfo(pfad).size()) / (1024.0 * 1024.0), a, b, b > 0 ? a / b : 0.0, ac, bc,
                    bc > 0 ? ac / bc : 0.0);
        zusammenfassung += QByteArray("  ") + fall.beschreibung + ": " + QByteArray::number(b > 0 ? a / b : 0.0, 'f', 2) +
                           " x (Prozessorzeit " + QByteArray::number(bc > 0 ? ac / bc : 0.0, 'f', 2) + " x)\n";

        // Where the time goes: the rendering, the HTML conversion and the body field, each alone.
        std::vector<double> anzeigen, html, feld;
        for (int r = 0; r < runden; ++r) {
            f.ablage.AktDateiname = fall.datei;
            QElapsedTimer uhr;
            uhr.start();
            f.MailAnzeigen();
            anzeigen.push_back(double(uhr.nsecsElapsed()) / 1e6);
            if (f.ablage.NurHtml) {
                uhr.restart();
                f.HtmlZuText();
                html.push_back(double(uhr.nsecsElapsed()) / 1e6);
            }
            f.TxtSetzen(5, QString());
            uhr.restart();
            f.TxtSetzen(5, f.ablage.MailText);
            feld.push_back(double(uhr.nsecsElapsed()) / 1e6);
        }
        std::printf("       davon MailAnzeigen %.1f ms, HtmlZuText %.1f ms, Txt(5) füllen %.1f ms (%lld Zeichen)\n",
                    Median(anzeigen), Median(html), Median(feld), static_cast<long long>(f.ablage.MailText.size()));

        // Memory at the peak of one opening and of GMime alone, each from a clean start, and the
        // longest time without an answer while the mail is opened as Enter opens it.
        auto kind = [&](const char* art) {
            QProcess p;
            p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p.start(QCoreApplication::applicationFilePath(), {"--spitze", werte.AppPfad, fall.datei, art});
            p.waitForFinished(-1);
            return p.readAllStandardOutput().simplified().split(' ');
        };
        const QList<QByteArray> unsere = kind("brivolta"), gmimes = kind("gmime");
        const qint64 wirSpitze = unsere.value(0).toLongLong(), sieSpitze = gmimes.value(0).toLongLong();
        const double stumm = unsere.value(1).toDouble();
        const double groesse = double(QFileInfo(pfad).size());
        std::printf("       Spitze des Speichers %.0f MB = %.2f x die Datei (GMime allein %.0f MB = %.2f x); "
                    "längster Stillstand %.0f ms\n",
                    double(wirSpitze) / 1048576.0, double(wirSpitze) / groesse, double(sieSpitze) / 1048576.0,
                    double(sieSpitze) / groesse, stumm);
        speicher += QByteArray("  ") + fall.beschreibung + ": " + QByteArray::number(double(wirSpitze) / groesse, 'f', 2) +
                    " x die Datei, " + QByteArray::number(stumm, 'f', 0) + " ms längster Stillstand\n";
    }
    QFile last(QStringLiteral("/proc/loadavg"));
    last.open(QIODevice::ReadOnly);
    std::printf("\nFaktoren gegen GMime allein (Ziel höchstens 2; Last: %s)\n%s", last.readLine().trimmed().constData(),
                zusammenfassung.constData());
    std::printf("Spitze des Speichers (Ziel höchstens 3 x die Datei) und längster Stillstand des Fensters (Ziel unter 1000 ms)\n%s",
                speicher.constData());
    return 0;
}

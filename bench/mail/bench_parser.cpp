// Parsing rate of the message parser against GMime alone: 10,000 generated mails of about
// 20 KB, each read from its file; both sides ask the same things (head, text, attachments
// with their decoded sizes). One run over the files, after one pass that brings them into the
// cache; each file is parsed by both in turns (changing who goes first), so that the load of
// a shared machine falls on both alike.
#include "gmimehilfe.h"
#include "mailbau.h"
#include "mimenachricht.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gmime/gmime.h>

#include <cstdio>
#include <fcntl.h>

namespace {

// Message n is multipart/mixed: a quoted-printable text part of at least 9000 bytes and a
// 7000-byte random attachment; its base64 is 9336 characters in 123 lines, 9582 bytes with CR LF.
QByteArray MailErzeugen(int n, QRandomGenerator& z)
{
    QByteArray text;
    while (text.size() < 9000)
        text += "Sehr geehrte Damen und Herren, anbei die Unterlagen f=C3=BCr M=C3=A4rz. Zeile " + QByteArray::number(z.bounded(100000)) + "\r\n";
    QByteArray anlage(7000, Qt::Uninitialized);
    for (char& c : anlage)
        c = char(z.bounded(256));
    const QByteArray zeilen = Base64Zeilen(anlage);
    QByteArray mail =
        "Return-Path: <absender@example.org>\r\n"
        "Received: from mx.example.org by mail.example.net; Tue, 2 Mar 2010 09:04:50 +0200\r\n"
        "From: =?utf-8?q?J=C3=B6rg_M=C3=BCller?= <joerg@example.org>\r\n"
        "To: \"Schmidt, Anna\" <anna@example.org>, bert@example.net\r\n"
        "Subject: =?utf-8?q?Rechnung_f=C3=BCr_M=C3=A4rz?= Nr. " + QByteArray::number(n) + "\r\n"
        "Date: Tue, 2 Mar 2010 09:04:49 +0200\r\n"
        "Message-ID: <" + QByteArray::number(n) + "@example.org>\r\n"
        "MIME-Version: 1.0\r\n"
        "Content-Type: multipart/mixed; boundary=\"grenze\"\r\n\r\n"
        "--grenze\r\n"
        "Content-Type: text/plain; charset=utf-8\r\n"
        "Content-Transfer-Encoding: quoted-printable\r\n\r\n" + text +
        "--grenze\r\n"
        "Content-Type: application/pdf; name=\"rechnung.pdf\"\r\n"
        "Content-Disposition: attachment; filename=\"rechnung.pdf\"\r\n"
        "Content-Transfer-Encoding: base64\r\n\r\n" + zeilen +
        "--grenze--\r\n";
    return mail;
}

// Each side adds the lengths of everything it reads here, so every answer is used.
struct Ergebnis {
    qint64 zeichen = 0;
};

// GMime alone, the way a C program would ask it, with the parser options of the wrapper.
void GmimeAllein(const QStringList& dateien, Ergebnis& e)
{
    // The parser options are fetched once and reused for every file.
    GMimeParserOptions* o = gmimehilfe::LeseOptionen();
    for (const QString& pfad : dateien) {
        GMimeStream* s = g_mime_stream_fs_open(QFile::encodeName(pfad).constData(), O_RDONLY, 0, nullptr);
        GMimeParser* p = g_mime_parser_new_with_stream(s);
        GMimeMessage* m = g_mime_parser_construct_message(p, o);
        g_object_unref(p);
        g_object_unref(s);
        // A file that yields no message is skipped and adds nothing.
        if (!m)
            continue;
        // FALSE asks for the address lists in decoded form rather than encoded for a header.
        char* von = internet_address_list_to_string(g_mime_message_get_from(m), nullptr, FALSE);
        char* an = internet_address_list_to_string(g_mime_message_get_addresses(m, GMIME_ADDRESS_TYPE_TO), nullptr, FALSE);
        e.zeichen += qsizetype(strlen(von) + strlen(an));
        g_free(von);
        g_free(an);
        e.zeichen += qsizetype(strlen(g_mime_message_get_subject(m)));
        e.zeichen += qsizetype(strlen(g_mime_object_get_header(GMIME_OBJECT(m), "Date")));
        // The iterator starts on the first part, hence the do-while; it also visits multipart
        // containers, which the GMIME_IS_PART test skips.
        GMimePartIter* it = g_mime_part_iter_new(GMIME_OBJECT(m));
        bool text = false;
        do {
            GMimeObject* teil = g_mime_part_iter_get_current(it);
            // Inside a do-while, continue jumps to the condition, so the iterator still advances.
            if (!teil || !GMIME_IS_PART(teil))
                continue;
            // A part with a filename counts as an attachment: its decoded content is written into
            // a null stream that only counts bytes, giving 7000 for the generated attachment.
            if (g_mime_part_get_filename(GMIME_PART(teil))) {
                e.zeichen += qsizetype(strlen(g_mime_part_get_filename(GMIME_PART(teil))));
                GMimeStream* null = g_mime_stream_null_new();
                g_mime_data_wrapper_write_to_stream(g_mime_part_get_content(GMIME_PART(teil)), null);
                e.zeichen += qsizetype(GMIME_STREAM_NULL(null)->written);
                g_object_unref(null);
            } else if (!text && GMIME_IS_TEXT_PART(teil)) {
                char* t = g_mime_text_part_get_text(GMIME_TEXT_PART(teil));
                e.zeichen += qsizetype(g_utf8_strlen(t, -1));
                g_free(t);
                text = true;
            }
        } while (g_mime_part_iter_next(it));
        g_mime_part_iter_free(it);
        g_object_unref(m);
    }
}

// Asks the wrapper the same things: sender, recipients, subject, date, body text and each
// attachment's name and size.
void Wrapper(const QStringList& dateien, Ergebnis& e)
{
    for (const QString& pfad : dateien) {
        MimeNachricht m;
        if (!m.Laden(pfad))
            continue;
        const MimeKopf k = m.Kopf();
        e.zeichen += k.Absender().size() + k.An().size() + k.Betreff().size() + k.Datum().size();
        e.zeichen += m.Inhalt().Text().size();
        const MimeAnlagen a = m.Anlagen();
        for (int i = 0; i < a.Anzahl(); ++i)
            e.zeichen += a.Name(i).size() + a.Groesse(i);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    g_mime_init();
    const int anzahl = argc > 1 ? atoi(argv[1]) : 10000;
    QTemporaryDir ordner;
    // Seed 42 makes the files the same on every start.
    QRandomGenerator z(42);
    QStringList dateien;
    qint64 bytes = 0;
    for (int i = 0; i < anzahl; ++i) {
        const QString pfad = ordner.filePath(QStringLiteral("%1.eml").arg(i));
        QFile f(pfad);
        f.open(QIODevice::WriteOnly);
        bytes += f.write(MailErzeugen(i, z));
        dateien << pfad;
    }
    // Reading each file once beforehand lets the timed parses read from the page cache rather than
    // the disk.
    for (const QString& pfad : dateien) {  // into the page cache
        QFile f(pfad);
        f.open(QIODevice::ReadOnly);
        f.readAll();
    }
    Ergebnis g, w;
    qint64 ng = 0, nw = 0;
    QElapsedTimer t;
    // Each file is parsed alone by both sides; the parity of seite + i decides the order, so file
    // 0 goes to GMime first and file 1 to the wrapper first.
    for (int i = 0; i < dateien.size(); ++i) {
        const QStringList eine{dateien[i]};
        for (int seite = 0; seite < 2; ++seite) {
            // The timer restarts before each call, so ng and nw collect only their own side's
            // time.
            t.start();
            if ((seite + i) % 2 == 0) {
                GmimeAllein(eine, g);
                ng += t.nsecsElapsed();
            } else {
                Wrapper(eine, w);
                nw += t.nsecsElapsed();
            }
        }
    }
    const double sg = ng / 1e9, sw = nw / 1e9;
    std::printf("Parser: %d Mails, durchschnittlich %lld Bytes\n", anzahl, bytes / anzahl);
    std::printf("  GMime allein:  %.3f s  (%.0f Mails/s)\n", sg, anzahl / sg);
    std::printf("  MimeNachricht: %.3f s  (%.0f Mails/s)\n", sw, anzahl / sw);
    // For example, 2.0 s for GMime and 2.3 s for the wrapper print +15.0 %.
    std::printf("  Mehraufwand:   %+.1f %%\n", (sw / sg - 1) * 100);
    return 0;
}

// The folders of realistic mails that the benchmarks generate: heads of 1 to 4 KB with folded
// Received lines and signatures, bodies up to 20 KB, a tenth with an attachment, a good share of
// encoded and 8-bit sender and subject lines. The same seed gives the same mails.
//
//   OrdnerErzeugen("/tmp/ordner/", 10000);   // writes 10,000 mail files, answers their bytes
//   QByteArray mail = MailErzeugen(17);      // one mail in memory
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <unistd.h>

// The names and words are UTF-8 literals with umlauts, ß and é. Kopfwert spells these out for its
// ASCII form, encodes them for the encoded-word forms, or leaves them raw.
inline const char* const Vornamen[] = {"Max", "Erika", "Jürgen", "Anna", "Björn", "Sabine", "Özlem", "Thomas", "Jörg",
                                "Claudia", "Hans-Peter", "Ute", "Renée", "Lukas", "Maria", "Stefan"};
inline const char* const Nachnamen[] = {"Muster", "Müller", "Schäfer", "Weiß", "Schmidt", "Krüger", "Becker", "Groß",
                                 "Hoffmann", "Köhler", "Wagner", "Fuß", "Neumann", "Bäcker", "Zimmermann"};
inline const char* const Woerter[] = {"Grüße", "Rechnung", "Einladung", "zum", "Sommerfest", "in", "Köln", "Angebot",
                               "der", "Woche", "Ihre", "Bestellung", "wurde", "versandt", "Protokoll", "Sitzung",
                               "Termin", "Änderung", "für", "Übersicht", "März", "Newsletter", "Frage", "Antwort",
                               "Besprechung", "morgen", "Bericht", "Urlaub", "Straße", "Gebühren", "Re:", "AW:"};

// Every helper here draws from this one generator with its fixed seed. A mail's bytes therefore
// depend on all draws made before it. The same mails come back only from the same sequence of
// calls in a fresh process, e.g. OrdnerErzeugen from 0.
inline std::mt19937 zufall(4711);
// Both bounds are inclusive, as with uniform_int_distribution; Zahl(0, 9) == 0 holds with a chance
// of one in ten.
inline int Zahl(int von, int bis) { return std::uniform_int_distribution<int>(von, bis)(zufall); }
inline bool Wurf(double p) { return std::uniform_real_distribution<double>(0, 1)(zufall) < p; }
// N comes from the array type, so the tables above need no separate count; each pick costs one
// draw.
template <typename T, size_t N> inline const char* Wahl(const T (&feld)[N]) { return feld[Zahl(0, int(N) - 1)]; }

// Each of the n characters is one draw from the alphabet; the default alphabet is the base64 one.
inline QByteArray Zeichen(int n, const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
{
    const int l = int(strlen(alphabet));
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        b[i] = alphabet[Zahl(0, l - 1)];
    return b;
}

// The encoded text of a Q encoded word: a space becomes '_', and bytes of 0x80 and up as well as
// '=', '?' and '_' become =XX in uppercase hex. Example: "Grüße" in Latin-1 gives "Gr=FC=DFe".
inline QByteArray QKodiert(const QByteArray& bytes)
{
    QByteArray r;
    for (unsigned char c : bytes) {
        if (c == ' ')
            r += '_';
        else if (c >= 0x80 || c == '=' || c == '?' || c == '_')
            r += '=' + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
        else
            r += char(c);
    }
    return r;
}

// A subject or display name in one of the forms real mail uses.
inline QByteArray Kopfwert(const QString& text, bool betreff)
{
    // One draw of 0 to 99 picks the form. 0–54 give ASCII, 55–69 ISO-8859-1 Q, 70–79 UTF-8 B. For
    // subjects, 80–91 give two folded words and 92–94 windows-1252. For names, 80–94 give
    // windows-1252. 95–99 give raw UTF-8.
    const int art = Zahl(0, 99);
    if (art < 55)  // plain ASCII (umlauts spelled out)
        return text.toUtf8().replace("ü", "ue").replace("ö", "oe").replace("ä", "ae").replace("ß", "ss")
            .replace("Ü", "Ue").replace("Ö", "Oe").replace("Ä", "Ae").replace("é", "e");
    if (art < 70)
        return "=?ISO-8859-1?Q?" + QKodiert(text.toLatin1()) + "?=";
    if (art < 80)
        return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
    // The continuation CRLF plus tab puts the subject's second encoded word on a folded line of
    // its own.
    if (art < 92 && betreff) {  // folded over two encoded words
        const QByteArray u = text.toUtf8();
        const int mitte = int(u.size() / 2);
        return "=?utf-8?Q?" + QKodiert(u.left(mitte)) + "?=\r\n\t=?utf-8?Q?" + QKodiert(u.mid(mitte)) + "?=";
    }
    if (art < 95)
        return "=?windows-1252?Q?" + QKodiert(text.toLatin1()) + "?=";
    return text.toUtf8();  // raw 8-bit
}

// One Received field over three lines; tag is the day of March, the same day the Date field
// carries.
inline QByteArray Received(int tag)
{
    return "Received: from mail" + QByteArray::number(Zahl(1, 99)) + ".example.org (mail.example.org [192.0.2." +
           QByteArray::number(Zahl(1, 254)) + "])\r\n\tby mx" + QByteArray::number(Zahl(1, 9)) +
           ".example.net (Postfix) with ESMTPS id " + Zeichen(12, "0123456789ABCDEF") +
           "\r\n\tfor <erika@example.de>; Mon, " + QByteArray::number(tag) + " Mar 2026 10:" +
           QByteArray::number(Zahl(10, 59)) + ":" + QByteArray::number(Zahl(10, 59)) + " +0100 (CET)";
}

// About 44 + 6 × 70 + 20 random characters over eight lines. A head with all three signatures
// nearly reaches the lower head target on its own.
inline QByteArray Signatur(const char* name)
{
    QByteArray s = QByteArray(name) + ": i=1; a=rsa-sha256; c=relaxed/relaxed; d=example.org; s=sel1;\r\n\th=from:to:subject:date:message-id;\r\n\tbh=" +
                   Zeichen(44) + ";\r\n\tb=";
    for (int z = 0; z < 6; ++z)
        s += Zeichen(70) + "\r\n\t ";
    s += Zeichen(20);
    return s;
}

inline QByteArray MailErzeugen(int nummer)
{
    // Day 1 to 28 from the number, the same day OrdnerErzeugen puts into the file name.
    const int tag = 1 + nummer % 28;
    const int kopfZiel = Zahl(1024, 4096);
    const int rumpfZiel = Zahl(200, 20000);
    // One mail in ten gets a multipart body with an attachment.
    const bool anlage = Zahl(0, 9) == 0;

    QString name = QString::fromUtf8(Wahl(Vornamen)) + u' ' + QString::fromUtf8(Wahl(Nachnamen));
    QString betreff;
    for (int i = 0, n = Zahl(2, 8); i < n; ++i)
        betreff += (i ? QStringLiteral(" ") : QString()) + QString::fromUtf8(Wahl(Woerter));

    QByteArrayList kopf;
    kopf << "Return-Path: <absender" + QByteArray::number(nummer) + "@example.org>";
    for (int i = 0, n = Zahl(2, 5); i < n; ++i)
        kopf << Received(tag);
    if (Wurf(0.3)) {
        kopf << Signatur("ARC-Seal") << Signatur("ARC-Message-Signature");
        kopf << "ARC-Authentication-Results: i=1; mx.example.net;\r\n\tdkim=pass header.d=example.org;\r\n\tspf=pass";
    }
    if (Wurf(0.7))
        kopf << Signatur("DKIM-Signature");
    kopf << "Authentication-Results: mx.example.net; dkim=pass; spf=pass smtp.mailfrom=example.org";
    kopf << "From: " + Kopfwert(name, false) + " <absender" + QByteArray::number(nummer) + "@example.org>";
    kopf << "To: Erika Muster <erika@example.de>";
    if (Wurf(0.2))
        kopf << "Cc: team@example.de,\r\n\t\"Hans Beispiel\" <hans@example.de>";
    kopf << "Subject: " + Kopfwert(betreff, true);
    kopf << "Date: Mon, " + QByteArray::number(tag) + " Mar 2026 10:00:00 +0100";
    kopf << "Message-ID: <" + Zeichen(24, "0123456789abcdef") + "@example.org>";
    kopf << "MIME-Version: 1.0";
    if (Wurf(0.3))
        kopf << "List-Unsubscribe: <https://example.org/abmelden/" + Zeichen(40) + ">";
    const QByteArray grenze = "----=_Teil_" + Zeichen(16, "0123456789");
    if (anlage)
        kopf << "Content-Type: multipart/mixed;\r\n\tboundary=\"" + grenze + "\"";
    else
        kopf << "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: quoted-printable";
    QByteArray k = kopf.join("\r\n");
    // Pads with X-Zusatz lines until the head is within 80 bytes of kopfZiel. Example: kopfZiel
    // 1024 and a head of 900 bytes: 900 < 944, so 14 + 70 bytes are added, giving 984, and the
    // loop stops. A head already beyond the target gets no padding.
    for (int x = 1; k.size() < kopfZiel - 80; ++x)
        k += "\r\nX-Zusatz-" + QByteArray::number(x) + ": " + Zeichen(std::min(70, int(kopfZiel - k.size())));

    QByteArray rumpf;
    QByteArray text;
    // With an attachment, the text takes only a quarter of the body target and the attachment
    // fills the rest. The "=C3=BC" is quoted-printable for ü, matching the
    // Content-Transfer-Encoding of the plain mail.
    while (text.size() < (anlage ? rumpfZiel / 4 : rumpfZiel))
        text += QByteArray("Hallo Erika, hier ein paar Zeilen Text f=C3=BCr die Mail Nummer ") +
                QByteArray::number(nummer) + ".\r\n";
    if (anlage) {
        rumpf = "--" + grenze + "\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + text + "--" + grenze +
                "\r\nContent-Type: application/pdf;\r\n\tname=\"rechnung_" + QByteArray::number(nummer) +
                ".pdf\"\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment;\r\n\tfilename=\"rechnung_" +
                QByteArray::number(nummer) + ".pdf\"\r\n\r\n";
        // Base64-looking lines of 76 characters until the body reaches its target, then the
        // closing boundary.
        while (rumpf.size() < rumpfZiel)
            rumpf += Zeichen(76) + "\r\n";
        rumpf += "--" + grenze + "--\r\n";
    } else {
        rumpf = text;
    }
    // The empty line separates head and body.
    return k + "\r\n\r\n" + rumpf;
}

// Writes mails 0 to anzahl − 1 and answers the total of their bytes. Example name for i = 3601:
// day 1 + 3601 % 28 = 18, hour 1, rest 0001, giving "20260318_010001_3601.eml".
inline qint64 OrdnerErzeugen(const QString& ordner, int anzahl)
{
    QDir().mkpath(ordner);
    qint64 bytes = 0;
    for (int i = 0; i < anzahl; ++i) {
        const QByteArray mail = MailErzeugen(i);
        const QString name = QStringLiteral("202603%1_%2%3_%4.eml")
                                 .arg(1 + i % 28, 2, 10, QChar(u'0'))
                                 .arg(i / 3600 % 24, 2, 10, QChar(u'0'))
                                 .arg(i % 3600, 4, 10, QChar(u'0'))
                                 .arg(i);
        const QByteArray pfad = QFile::encodeName(ordner + name);
        const int f = open(pfad.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // A failed open or a short write prints the path with the system's error text and ends the
        // whole process with status 1.
        if (f < 0 || write(f, mail.constData(), size_t(mail.size())) != mail.size()) {
            std::perror(pfad.constData());
            std::exit(1);
        }
        close(f);
        bytes += mail.size();
    }
    return bytes;
}

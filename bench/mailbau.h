// Pieces of the mails the benchmarks generate.
#pragma once

#include <QByteArray>

// Bytes in base64 as a mail part carries them: lines of 76 characters, each ended by CR LF.
inline QByteArray Base64Zeilen(const QByteArray& daten)
{
    const QByteArray b = daten.toBase64();
    QByteArray r;
    r.reserve(b.size() + b.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b.size(); i += 76)
        r += b.mid(i, 76) + "\r\n";
    return r;
}

// Text files: read as UTF-8 when the bytes are valid UTF-8 and as Windows-1252 otherwise
// (files written by older installations keep their umlauts); always written as UTF-8.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

// True when the bytes are valid UTF-8. With `abgeschnitten` the bytes are a prefix of a
// longer text, and a multi-byte character split at the very end does not count as invalid.
bool IstUtf8(QByteArrayView bytes, bool abgeschnitten = false);

// Windows-1252, one character per byte; the five undefined bytes map to the control
// characters of the same number, so the text can be written back byte for byte.
QString Win1252Dekodieren(QByteArrayView bytes);
QByteArray Win1252Kodieren(const QString& text);  // characters outside the code page become '?'

// The character with code n (0..255) of Windows-1252, as "chr(n)" means.
QChar Win1252Zeichen(int n);

// UTF-8 when valid, otherwise Windows-1252. With `abgeschnitten` (a prefix, see IstUtf8) a
// character cut at the very end becomes one U+FFFD.
QString TextDekodieren(QByteArrayView bytes, bool abgeschnitten = false);
QByteArray TextKodieren(const QString& text);  // UTF-8

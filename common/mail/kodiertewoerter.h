// The values of a mail's head as the user sees them: encoded words (RFC 2047) and the parameters
// of the MIME fields (RFC 2231) decoded. The message list (for its lines and the filter rules) and
// the opened mail (head, attachment names) decode with these routines alone, so both show a value
// alike. Window-free.
//
//   KodierteWoerterAufloesen("=?utf-8?B?w6Q=?= =?utf-8?B?w7Y=?=")   // "äö"
//   KopfwertDekodieren(" =?utf-8?q?Gr=C3=BC=C3=9Fe?=\r\n")         // "Grüße"
//   MimeParameter("attachment; filename*=utf-8''%C3%84.pdf", "filename")  // "Ä.pdf"
#pragma once

#include <QByteArrayView>
#include <QString>

// Decodes the encoded words in a header value. Each word is decoded on its own (base64 or
// quoted-printable, its padding and its faults stay within it); the bytes of words of one charset
// that follow each other with only white space between them are then read together, so that a
// character that a mailer split over two words comes out whole. White space between two encoded
// words is dropped. The Western charsets (ISO-8859-1, US-ASCII, Windows-1252) are read as
// Windows-1252, as mailers mean them; any other charset through the C library's converters (an
// unknown one as UTF-8 when the bytes are valid UTF-8, otherwise as Windows-1252; bytes the charset
// does not define as U+FFFD). A byte order mark decoded from a word stays in the value, wherever
// it stands: it is a character of the text the sender encoded, not a mark of the value's own
// encoding. Control characters and line separators become spaces (SteuerzeichenErsetzen).
//
// Well-formed words in UTF-8 and the Western charsets take a short way; every other value goes
// through KodierteWoerterAllgemein, and the two give the same result on every value.
QString KodierteWoerterAufloesen(const QString& wert);
QString KodierteWoerterAllgemein(const QString& wert);

// Position behind the "?=" of the well-formed encoded word that begins at `i` with "=?" (no white
// space within it), or -1 when none begins there.
qsizetype KodiertesWortEnde(QStringView s, qsizetype i);

// A header value as the mail holds it (the bytes behind the field's colon, folded lines too) as
// the user sees it: 8-bit text read as UTF-8 or else Windows-1252, unfolded, encoded words
// decoded, white space at both ends removed.
QString KopfwertDekodieren(QByteArrayView roh);

// The value of the parameter `name` (any letter case) of a Content-Type or Content-Disposition
// field value as the mail holds it: a plain or quoted value with its encoded words decoded, or
// the RFC 2231 forms (name*=charset'language'%XX, name*0=, name*1*= ...), which win over a plain
// one. Empty when the field has no such parameter.
QString MimeParameter(QByteArrayView feldwert, QByteArrayView name);

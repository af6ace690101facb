// Message ids in the thread headers In-Reply-To and References (RFC 5322 3.6.4), as a mail
// carries them on: each id checked against the msg-id grammar, the list trimmed as common
// practice does, the header lines folded within the line limit. Window-free.
//
//   QStringList ids = VerweiseKuerzen(kette);                   // the first and the last ones
//   const QString zeile = KopfzeileFalten("References", ids);   // "References: <a@b>\r\n <c@d>"
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// At most this many ids in References: the first (the start of the conversation) and the last.
constexpr qsizetype VerweiseHoechstens = 20;

// An id "<left@right>" of the msg-id grammar: left of atext and dots, right of atext and dots or
// a literal in square brackets; no space, control character or DEL. Characters beyond ASCII only
// when `utf8Erlaubt` (a mail that goes out only so when the server takes SMTPUTF8). At most as
// long as fits on a header line after "In-Reply-To: " (998 bytes in all).
bool MessageIdGueltig(QStringView id, bool utf8Erlaubt);

// The list with at most VerweiseHoechstens ids: the first one and the last ones.
QStringList VerweiseKuerzen(const QStringList& ids);

// "name: " and the ids separated by spaces, folded (CR LF and a space) before an id that would
// make a line longer than 78 characters; no line longer than 998 bytes for ids that pass
// MessageIdGueltig. Without a final line break.
QString KopfzeileFalten(const QString& name, const QStringList& ids);

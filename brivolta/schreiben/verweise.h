// The thread headers of a reply: the mail it answers (In-Reply-To) and the mails of the
// conversation before it (References), so that the recipient's program shows the reply in its
// conversation. Window-free.
//
//   const Antwortbezug gezeigt = BezugAusKopf(kopf.Feld("In-Reply-To"), kopf.Feld("References"));
//   const Antwortbezug antwort = AntwortbezugBilden(kopf.Feld("Message-ID"), gezeigt);
#pragma once

#include <QString>
#include <QStringList>

struct Antwortbezug {
    QString inReplyTo;   // one message id in angle brackets, or empty
    QString references;  // message ids in angle brackets separated by spaces, or empty
    bool operator==(const Antwortbezug&) const = default;
};

// The message ids of a header value, in order, each in angle brackets; only ids of the msg-id
// grammar (MessageIdGueltig, characters beyond ASCII allowed), others are dropped. A value that is
// a bare id (left@right without brackets) counts as that one id; anything else holds none.
QStringList MessageIds(const QString& wert);

// The thread headers a mail carries itself, as its In-Reply-To and References values say
// (References trimmed to the first and the last ids, VerweiseKuerzen).
Antwortbezug BezugAusKopf(const QString& inReplyTo, const QString& references);

// The thread headers of a reply to a mail with this Message-ID and these thread headers:
// In-Reply-To is its Message-ID; References are its References (or, without them, its
// In-Reply-To when that names exactly one mail) followed by its Message-ID, trimmed to the
// first and the last ids (VerweiseKuerzen). A mail without a Message-ID gives no In-Reply-To.
Antwortbezug AntwortbezugBilden(const QString& messageId, const Antwortbezug& gezeigt);

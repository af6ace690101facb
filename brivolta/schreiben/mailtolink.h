// A mailto link (RFC 6068) taken apart into the fields of a new mail. Window-free.
//
//   if (const std::optional<MailtoFelder> f = MailtoLinkLesen("mailto:anna@example.de?subject=Hallo"))
//       ... f->an == "anna@example.de", f->betreff == "Hallo"
#pragma once

#include <QString>

#include <optional>

struct MailtoFelder {
    QString an, cc, bcc;  // addresses, separated by ", "
    QString betreff;
    QString text;         // lines separated by "\n"
    bool operator==(const MailtoFelder&) const = default;
};

// The fields of a mailto link. The addresses before "?" and those of every "to" field go into
// `an`, those of "cc" and "bcc" fields into `cc` and `bcc`; the first "subject" and "body"
// fields give `betreff` and `text`. Field names are compared without regard to case; unknown
// fields are ignored. Percent codes are read as UTF-8 (as Windows-1252 when the bytes are no
// UTF-8); "+" stays a plus sign. Addresses are separated by the commas outside quotes. Control
// characters (C0, DEL, C1) and line or paragraph separators in the one-line fields (addresses,
// subject) become spaces.
// nullopt for a text that is no mailto link or holds a broken percent code.
std::optional<MailtoFelder> MailtoLinkLesen(const QString& link);

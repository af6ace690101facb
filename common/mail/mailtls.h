// When a mail connection is encrypted, and how.
#pragma once

#include <QString>

enum class MailDienst { Smtp, Pop3 };

enum class TlsArt {
    Implizit,               // TLS from the first byte (smtps, pop3s)
    StarttlsPflicht,        // STARTTLS / STLS, and no password or mail without it
    StarttlsWennAngeboten,  // STARTTLS / STLS whenever the server offers it (own machine only)
};

// True when the name promises the own machine: "localhost" and loopback addresses
// (127.0.0.0/8, ::1). Only a promise: a connection that goes without TLS is opened only when
// the address it really connects to is loopback (curlhilfe::Einrichten).
bool IstEigenerRechner(const QString& server);

// The rule for every connection: implicit TLS on 465 (SMTP) and 995 (POP3); on every other
// port STARTTLS, required unless the server is the own machine. Port 0 means the standard
// port (25 for SMTP, 110 for POP3).
TlsArt TlsRegel(const QString& server, int port, MailDienst dienst);

/*
 * Builds one mail and sends it over SMTP. Verbinden() opens a libcurl session in which greeting,
 * EHLO, STARTTLS and AUTH happen, and checks it with NOOP; Senden() needs that session. Senden()
 * then forms the envelope from An, Cc, Bcc and the sender address, renders the MIME message with
 * GMime and uploads it through liefern(). liefern() aborts the DATA phase when any recipient was
 * refused, so the mail reaches all recipients or none. Each outcome is recorded by fehler() as a
 * kind, a German text and the server's reply, and a failed transfer drops the session.
 */
#include "sevsmtp.h"

#include "messageids.h"

#include "adressen.h"
#include "curlhilfe.h"
#include "dateien.h"
#include "gmimehilfe.h"
#include "texte.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QSysInfo>

#include <algorithm>
#include <fcntl.h>

using curlhilfe::Sitzung;
using namespace gmimehilfe;

namespace {

// The mailboxes of an address field (groups opened up); only entries with an "@".
QList<Ref<InternetAddress>> Postfaecher(const QString& feld)
{
    QList<Ref<InternetAddress>> ergebnis;
    // A blank field yields an empty list without parsing.
    if (feld.trimmed().isEmpty())
        return ergebnis;
    Ref<InternetAddressList> liste(internet_address_list_parse(LeseOptionen(), feld.trimmed().toUtf8().constData()));
    // Group member lists are queued behind the current list, so groups nested at any depth are
    // opened. Example: "a@x, Team: b@y;" yields a@x first, then b@y.
    QList<InternetAddressList*> offen{liste.get()};
    while (!offen.isEmpty()) {
        InternetAddressList* l = offen.takeFirst();
        // The `l &&` test covers a parse that returned no list.
        for (int i = 0; l && i < internet_address_list_length(l); ++i) {
            InternetAddress* a = internet_address_list_get_address(l, i);
            if (INTERNET_ADDRESS_IS_GROUP(a)) {
                offen.append(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(a)));
            } else if (INTERNET_ADDRESS_IS_MAILBOX(a)) {
                const QString adresse = Aus(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(a)));
                if (AdresseVerwendbar(adresse))
                    ergebnis.append(Ref<InternetAddress>::borgen(a));
            }
        }
    }
    return ergebnis;
}

QString AdresseVon(const Ref<InternetAddress>& a)
{
    // The cast holds only for mailboxes; every entry that Postfaecher returns is one.
    return Aus(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(a.get())));
}

// The mailbox for a name and an address typed separately (the address may carry a name).
Ref<InternetAddress> Postfach(const QString& name, const QString& adresse)
{
    // Only the first usable mailbox of the field counts; further ones are ignored, and an empty
    // Ref means none was usable.
    const QList<Ref<InternetAddress>> p = Postfaecher(adresse);
    if (p.isEmpty())
        return {};
    // A typed name takes precedence over a name inside the address field. Example: name "" and
    // adresse "Anna <a@x>" gives "Anna"; if both are empty, the mailbox gets no name.
    const QString anzeige = name.trimmed().isEmpty() ? Aus(internet_address_get_name(p[0].get())) : name.trimmed();
    Ref<InternetAddress> ia(internet_address_mailbox_new(anzeige.isEmpty() ? nullptr : anzeige.toUtf8().constData(),
                                                         AdresseVon(p[0]).toUtf8().constData()));
    // With the charset set to UTF-8, a non-ASCII display name can be encoded in the header.
    internet_address_set_charset(ia.get(), "utf-8");
    return ia;
}

void Hinzufuegen(InternetAddressList* ziel, const QList<Ref<InternetAddress>>& adressen)
{
    for (const Ref<InternetAddress>& a : adressen) {
        // Each address gets the UTF-8 charset before it joins the list, like the sender in
        // Postfach.
        internet_address_set_charset(a.get(), "utf-8");
        internet_address_list_add(ziel, a.get());
    }
}

// The name the client gives itself in EHLO.
QByteArray EigenerName()
{
    const QString name = QSysInfo::machineHostName();
    static const QRegularExpression erlaubt(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$"));
    // The host name is used only if it consists of letters, digits, dots and hyphens and starts
    // and ends with a letter or digit. Example: "my_pc" gives "localhost" because of the
    // underscore.
    return erlaubt.match(name).hasMatch() ? name.toLatin1() : QByteArray("localhost");
}

// The upload state for one transfer: the mail bytes, how far they have been handed out, and the
// session whose refused recipients are checked. It lives on uebertragen's stack for the whole
// curl_easy_perform.
struct Versand {
    const QByteArray* daten;
    qsizetype pos = 0;
    const Sitzung* sitzung;
};

size_t liefern(char* puffer, size_t groesse, size_t anzahl, void* quelle)
{
    auto* v = static_cast<Versand*>(quelle);
    // The DATA phase begins only after every RCPT was answered. If the server refused one
    // recipient, the mail goes to nobody: aborting here drops the connection before the
    // end mark, and the server throws the half mail away.
    if (!v->sitzung->abgelehnteEmpfaenger.isEmpty())
        return CURL_READFUNC_ABORT;
    // Hands out at most one buffer per call and returns 0 once pos reaches the end, which ends the
    // upload. Example: a 2,621,440-byte mail with a 1 MiB buffer goes out as 1048576, 1048576,
    // 524288, then 0.
    const size_t n = qMin<size_t>(groesse * anzahl, size_t(v->daten->size() - v->pos));
    memcpy(puffer, v->daten->constData() + v->pos, n);
    v->pos += qsizetype(n);
    return n;
}

}  // namespace

sevSMTP::sevSMTP() = default;

sevSMTP::~sevSMTP() { Trennen(); }

// The default rule for this Server and Port; it is the hook that both connection attempts read.
TlsArt sevSMTP::Verschluesselung() const { return TlsRegel(Server, Port, MailDienst::Smtp); }

void sevSMTP::fehler(Mailergebnis::Art art, const QString& text, const QByteArray& zeile)
{
    // All three outcome fields are overwritten; a call with Erfolg and an empty text resets them
    // before each operation.
    m_art = art;
    m_fehlertext = text;
    m_serverantwort = curlhilfe::AntwortText(zeile);
}

void sevSMTP::AnlagenLeeren() { m_anlagen.clear(); }

bool sevSMTP::AnlageHinzufuegen(const QString& pfad)
{
    // The path is kept even when it is not a file; the return value only reports this, and
    // MailErzeugen checks again and refuses to build the mail.
    m_anlagen.append(pfad);
    return QFileInfo(pfad).isFile();
}

bool sevSMTP::Verbinden()
{
    // Any earlier session is ended first, so a stale connection is never reused.
    Trennen();
    fehler(Mailergebnis::Art::Erfolg, {});
    if (verbinden(Verschluesselung()))
        return true;
    // The name promised the own machine, but the address behind it is another one: that
    // connection follows the rule for every other machine.
    if (m_fremdeAdresse && Verschluesselung() == TlsArt::StarttlsWennAngeboten) {
        fehler(Mailergebnis::Art::Erfolg, {});
        return verbinden(TlsArt::StarttlsPflicht);
    }
    return false;
}

bool sevSMTP::verbinden(TlsArt art)
{
    // Cleared up front so that only a failure of this attempt can set it.
    m_fremdeAdresse = false;
    QString text;
    // smtps is chosen for implicit TLS, smtp otherwise; an empty result means the input was
    // unusable, and `text` says why.
    m_adresse = curlhilfe::Adresse(art == TlsArt::Implizit ? "smtps" : "smtp", Server, Port, &text);
    if (m_adresse.isEmpty()) {
        fehler(Mailergebnis::Art::Eingabe, text);
        return false;
    }
    m_sitzung = std::make_unique<Sitzung>();
    CURL* h = m_sitzung->h;
    curlhilfe::Einrichten(*m_sitzung, art, "smtp,smtps");
    // Without Authentifizierung no credentials are set, so no login is attempted.
    if (Authentifizierung) {
        curl_easy_setopt(h, CURLOPT_USERNAME, Benutzer.toUtf8().constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, Passwort.toUtf8().constData());
    }
    // Greeting, EHLO, STARTTLS and AUTH happen on connecting; NOOP shows the server is ready.
    m_sitzung->neuerVorgang();
    // The URL path carries the name that EHLO announces.
    curl_easy_setopt(h, CURLOPT_URL, (m_adresse + "/" + EigenerName()).constData());
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, "NOOP");
    // NOOP needs no data phase, so none is requested.
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    const CURLcode code = curl_easy_perform(h);
    if (code != CURLE_OK) {
        QString beschreibung = curlhilfe::Beschreibung(code, *m_sitzung, Server, Port);
        if (code == CURLE_LOGIN_DENIED)
            beschreibung = QStringLiteral("Die Anmeldung am SMTP-Server „%1“ wurde abgelehnt. Bitte Benutzername und "
                                          "Passwort prüfen.").arg(Server.trimmed());
        fehler(curlhilfe::Art(code), beschreibung, m_sitzung->letzteFehlerzeile);
        // Read before the session is discarded, since Verbinden() needs it after this returns.
        m_fremdeAdresse = m_sitzung->fremdeAdresse;
        m_sitzung->abbrechen();
        // Without a session, Senden() reports that no connection exists.
        m_sitzung.reset();
        return false;
    }
    return true;
}

QByteArray sevSMTP::MailErzeugen()
{
    Start();
    for (const QString& pfad : std::as_const(m_anlagen)) {
        // Every attachment is checked before anything is built; a single missing or unreadable one
        // fails the whole mail with an empty result.
        if (!QFileInfo(pfad).isFile() || !QFileInfo(pfad).isReadable()) {
            fehler(Mailergebnis::Art::Datei, QStringLiteral("Die Anlage „%1“ wurde nicht gefunden. Die Mail wurde nicht versendet.").arg(pfad));
            return {};
        }
    }
    Ref<GMimeMessage> m(g_mime_message_new(TRUE));
    GMimeObject* kopf = GMIME_OBJECT(m.get());

    const Ref<InternetAddress> absender = Postfach(AbsenderName, AbsenderAdresse);
    // A From header is written only when the sender address parsed.
    if (absender)
        internet_address_list_add(g_mime_message_get_from(m.get()), absender.get());
    if (const Ref<InternetAddress> antwort = Postfach({}, AntwortAdresse))
        internet_address_list_add(g_mime_message_get_reply_to(m.get()), antwort.get());
    if (!Organisation.trimmed().isEmpty())
        g_mime_object_set_header(kopf, "Organization", Organisation.trimmed().toUtf8().constData(), "utf-8");
    Hinzufuegen(g_mime_message_get_addresses(m.get(), GMIME_ADDRESS_TYPE_TO), Postfaecher(An));
    Hinzufuegen(g_mime_message_get_addresses(m.get(), GMIME_ADDRESS_TYPE_CC), Postfaecher(Cc));
    g_mime_message_set_subject(m.get(), Betreff.toUtf8().constData(), "utf-8");
    GDateTime* jetzt = g_date_time_new_now_local();
    g_mime_message_set_date(m.get(), jetzt);
    g_date_time_unref(jetzt);
    const QString domain = absender ? AdresseVon(absender).section(QLatin1Char('@'), 1) : QString();
    const GText id(g_mime_utils_generate_message_id(domain.isEmpty() ? "localhost" : domain.toUtf8().constData()));
    g_mime_message_set_message_id(m.get(), id.get());
    // Thread headers: ids of the msg-id grammar only, and ASCII only, since this client cannot tell
    // whether the server takes SMTPUTF8; References trimmed to the first and the last ids.
    const auto ids = [](const QString& wert) {
        QStringList gueltig;
        for (const QString& id : wert.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            if (MessageIdGueltig(id, false))
                gueltig << id;
        return gueltig;
    };
    // In-Reply-To keeps only the first valid id.
    const QStringList antwortAuf = ids(AntwortAuf).mid(0, 1);
    const QStringList verweise = VerweiseKuerzen(ids(Verweise));
    // A header is written only when at least one valid id remains; no charset is given because the
    // ids are ASCII.
    for (const auto& [name, wert] : {std::pair{"In-Reply-To", &antwortAuf}, {"References", &verweise}})
        if (!wert->isEmpty())
            g_mime_object_set_header(kopf, name, wert->join(QLatin1Char(' ')).toUtf8().constData(), nullptr);
    // The read receipt goes to the sender address and is requested only when a sender exists.
    if (Lesebestaetigung && absender) {
        const QByteArray wert = "<" + AdresseVon(absender).toUtf8() + ">";
        g_mime_object_set_header(kopf, "Disposition-Notification-To", wert.constData(), nullptr);
    }
    // Only Prioritaet 0 marks the mail as urgent; any other value adds no priority header.
    if (Prioritaet == 0) {
        g_mime_object_set_header(kopf, "X-Priority", "1 (Highest)", nullptr);
        g_mime_object_set_header(kopf, "Importance", "high", nullptr);
    }

    // The text, UTF-8 and quoted-printable, with uniform line ends.
    QString text = Nachricht;
    // Zusatztext follows the text after one blank line.
    if (!Zusatztext.isEmpty())
        text += QStringLiteral("\n\n") + Zusatztext;
    // Line ends become "\n" here; the DOS newline format set below turns them into CRLF when the
    // mail is written.
    const QByteArray utf8 = Zeilenumbrueche(text, u"\n").toUtf8();
    Ref<GMimeTextPart> textteil(g_mime_text_part_new_with_subtype("plain"));
    {
        // The inner scope releases the stream and wrapper refs once the part holds the content.
        Ref<GMimeStream> strom(g_mime_stream_mem_new_with_buffer(utf8.constData(), size_t(utf8.size())));
        Ref<GMimeDataWrapper> inhalt(g_mime_data_wrapper_new_with_stream(strom.get(), GMIME_CONTENT_ENCODING_DEFAULT));
        g_mime_part_set_content(GMIME_PART(textteil.get()), inhalt.get());
    }
    g_mime_text_part_set_charset(textteil.get(), "utf-8");
    g_mime_part_set_content_encoding(GMIME_PART(textteil.get()), GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE);

    // Without attachments the text part is the whole body; otherwise a multipart/mixed holds the
    // text first, then the attachments in the order they were added.
    if (m_anlagen.isEmpty()) {
        g_mime_message_set_mime_part(m.get(), GMIME_OBJECT(textteil.get()));
    } else {
        Ref<GMimeMultipart> gemischt(g_mime_multipart_new_with_subtype("mixed"));
        g_mime_multipart_add(gemischt.get(), GMIME_OBJECT(textteil.get()));
        QMimeDatabase typen;
        for (const QString& pfad : std::as_const(m_anlagen)) {
            // The type comes from QMimeDatabase and is split at "/". Example: "application/pdf"
            // gives "application" and "pdf"; missing halves fall back to application/octet-stream.
            const QStringList typ = typen.mimeTypeForFile(pfad).name().split(QLatin1Char('/'));
            Ref<GMimePart> teil(g_mime_part_new_with_type(typ.value(0, "application").toUtf8().constData(),
                                                          typ.value(1, "octet-stream").toUtf8().constData()));
            g_mime_part_set_filename(teil.get(), QFileInfo(pfad).fileName().toUtf8().constData());
            GError* fehlerInfo = nullptr;
            // The file is only opened here; its bytes are read while the mail is written, so a
            // read failure then shows up as a negative write result.
            Ref<GMimeStream> datei(g_mime_stream_fs_open(QFile::encodeName(pfad).constData(), O_RDONLY, 0, &fehlerInfo));
            if (!datei) {
                g_clear_error(&fehlerInfo);
                fehler(Mailergebnis::Art::Datei, QStringLiteral("Die Anlage „%1“ kann nicht gelesen werden. Die Mail wurde nicht versendet.").arg(pfad));
                return {};
            }
            Ref<GMimeDataWrapper> inhalt(g_mime_data_wrapper_new_with_stream(datei.get(), GMIME_CONTENT_ENCODING_DEFAULT));
            g_mime_part_set_content(teil.get(), inhalt.get());
            g_mime_part_set_content_encoding(teil.get(), GMIME_CONTENT_ENCODING_BASE64);
            g_mime_multipart_add(gemischt.get(), GMIME_OBJECT(teil.get()));
        }
        g_mime_message_set_mime_part(m.get(), GMIME_OBJECT(gemischt.get()));
    }

    GMimeFormatOptions* format = g_mime_format_options_new();
    g_mime_format_options_set_newline_format(format, GMIME_NEWLINE_FORMAT_DOS);
    // RFC 2047 encoding for parameters covers non-ASCII file names.
    g_mime_format_options_set_param_encoding_method(format, GMIME_PARAM_ENCODING_METHOD_RFC2047);
    Ref<GMimeStream> ziel(g_mime_stream_mem_new());
    const ssize_t geschrieben = g_mime_object_write_to_stream(kopf, format, ziel.get());
    g_mime_format_options_free(format);
    if (geschrieben < 0) {
        fehler(Mailergebnis::Art::Datei, QStringLiteral("Die Mail konnte nicht zusammengestellt werden (eine Anlage ist nicht lesbar)."));
        return {};
    }
    GByteArray* puffer = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(ziel.get()));
    // The bytes are copied out while the memory stream is still alive; it is released when ziel
    // goes out of scope.
    return QByteArray(reinterpret_cast<const char*>(puffer->data), qsizetype(puffer->len));
}

// Sending reads as its steps: the envelope (sender and recipients), the data (the mail),
// the transfer, and what the server's answers come to.
int sevSMTP::Senden()
{
    fehler(Mailergebnis::Art::Erfolg, {});
    // Senden() works only on a session left by a successful Verbinden().
    if (!m_sitzung) {
        fehler(Mailergebnis::Art::Verbindung, QStringLiteral("Es besteht keine Verbindung zum SMTP-Server."));
        return -1;
    }
    Start();
    Umschlag u;
    // The envelope is checked before the mail is built, so a missing recipient or sender costs no
    // MIME work.
    if (!umschlagBilden(u))
        return -1;
    const QByteArray mail = MailErzeugen();
    // An empty result means MailErzeugen already recorded the failure.
    if (mail.isEmpty())
        return -1;
    const CURLcode code = uebertragen(u, mail);
    if (code != CURLE_OK) {
        // The failure is interpreted first, while the session still holds the refused recipients
        // and the last error line.
        fehlschlagDeuten(code, u);
        // The connection may stand in the middle of DATA: drop it, so no end mark ever follows.
        m_sitzung->abbrechen();
        m_sitzung.reset();
        return -1;
    }
    // Sent all the same: the text of a success names the copy that could not be written, and why.
    if (!SendeKopie.isEmpty())
        fehler(Mailergebnis::Art::Erfolg, DateiSchreiben(SendeKopie, mail));
    // The count is the number of distinct envelope recipients, Bcc included.
    return int(u.empfaenger.size());
}

bool sevSMTP::umschlagBilden(Umschlag& u)
{
    // Bcc addresses appear only in the envelope, since MailErzeugen writes only To and Cc headers.
    // Duplicates are compared without case, so "A@x" in An and "a@x" in Cc give one RCPT.
    for (const QString* feld : {&An, &Cc, &Bcc})
        for (const Ref<InternetAddress>& a : Postfaecher(*feld))
            if (!u.empfaenger.contains(AdresseVon(a), Qt::CaseInsensitive))
                u.empfaenger << AdresseVon(a);
    if (u.empfaenger.isEmpty()) {
        fehler(Mailergebnis::Art::Empfaenger, KeinEmpfaengerText);
        return false;
    }
    const QList<Ref<InternetAddress>> absender = Postfaecher(AbsenderAdresse);
    if (absender.isEmpty()) {
        fehler(Mailergebnis::Art::Eingabe, QStringLiteral("Es wurde keine gültige Absender-Adresse angegeben."));
        return false;
    }
    // Only the first usable mailbox of the sender field becomes MAIL FROM.
    u.absender = AdresseVon(absender[0]);
    return true;
}

CURLcode sevSMTP::uebertragen(const Umschlag& u, const QByteArray& mail)
{
    CURL* h = m_sitzung->h;
    // The same handle is reused for this transfer.
    m_sitzung->neuerVorgang();
    curl_slist* rcpt = nullptr;
    for (const QString& a : u.empfaenger)
        rcpt = curl_slist_append(rcpt, ("<" + a + ">").toUtf8().constData());
    Versand v{&mail, 0, m_sitzung.get()};
    // The NOOP request and NOBODY left over from verbinden are cleared so that the handle sends
    // MAIL, RCPT and DATA.
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, nullptr);
    curl_easy_setopt(h, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, ("<" + u.absender + ">").toUtf8().constData());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, rcpt);
    // Every RCPT is tried, so that refused recipients can all be named.
#if LIBCURL_VERSION_NUM >= 0x080200
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT_ALLOWFAILS, 1L);
#else
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT_ALLLOWFAILS, 1L);
#endif
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, &liefern);
    curl_easy_setopt(h, CURLOPT_READDATA, &v);
    // The mail size is known in advance because the whole mail is already in memory.
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(mail.size()));
    // Large blocks: a mail with big attachments goes out in a fraction of the time.
    curl_easy_setopt(h, CURLOPT_UPLOAD_BUFFERSIZE, 1024L * 1024L);
    const CURLcode code = curl_easy_perform(h);
    // The option is cleared before the list is freed, so the handle keeps no pointer to freed
    // memory.
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, nullptr);
    curl_slist_free_all(rcpt);
    return code;
}

void sevSMTP::fehlschlagDeuten(CURLcode code, const Umschlag& u)
{
    const auto& abgelehnt = m_sitzung->abgelehnteEmpfaenger;
    if (!abgelehnt.isEmpty()) {
        // The reply to the first refused recipient serves as the server's answer.
        const QByteArray zeile = abgelehnt.first().second;
        // Not every refusal at RCPT is about the address: the server may want a login
        // first, or be unable to take mail just now.
        const auto beginntMit = [&](const char* anfang) {
            // True only if every refusal line starts with the given prefix; one differing code
            // falls through to the address cases.
            return std::all_of(abgelehnt.begin(), abgelehnt.end(), [&](const auto& a) { return a.second.startsWith(anfang); });
        };
        if (beginntMit("530")) {
            fehler(Mailergebnis::Art::Anmeldung, QStringLiteral("Der Server „%1“ nimmt Mails nur nach einer Anmeldung an. Bitte die Anmeldung "
                                  "(Authentifizierung) am Postausgangsserver einschalten.").arg(Server.trimmed()),
                   zeile);
            // The server's reply is added to the German text on its own line.
            m_fehlertext += QStringLiteral("\r\n") + m_serverantwort;
        } else if (beginntMit("4")) {
            fehler(Mailergebnis::Art::Abgelehnt, QStringLiteral("Der Server „%1“ nimmt die Mail zur Zeit nicht an. Bitte später noch einmal "
                                  "versuchen.").arg(Server.trimmed()), zeile);
            m_fehlertext += QStringLiteral("\r\n") + m_serverantwort;
        } else if (abgelehnt.size() >= u.empfaenger.size()) {
            fehler(Mailergebnis::Art::Empfaenger, KeinEmpfaengerText, zeile);
        } else {
            QStringList namen;
            for (const auto& [adresse, antwort] : abgelehnt)
                namen << adresse;
            fehler(Mailergebnis::Art::Abgelehnt, (namen.size() == 1 ? QStringLiteral("Der Server hat die Empfänger-Adresse %1 abgelehnt.")
                                      : QStringLiteral("Der Server hat die Empfänger-Adressen %1 abgelehnt."))
                           .arg(namen.join(QStringLiteral(", ")))
                       + QStringLiteral(" Die Mail wurde an niemanden versendet."),
                   zeile);
            m_fehlertext += QStringLiteral("\r\n") + m_serverantwort;
        }
        return;
    }
    const QByteArray zeile = m_sitzung->letzteFehlerzeile;
    const QString fehlerPuffer = QString::fromUtf8(m_sitzung->fehlerPuffer);
    QString text;
    Mailergebnis::Art art = Mailergebnis::Art::Abgelehnt;
    // The libcurl error buffer starting with "MAIL failed" means the server refused the sender
    // address.
    if (fehlerPuffer.startsWith(QLatin1String("MAIL failed")))
        text = QStringLiteral("Der Server hat die Absender-Adresse %1 nicht angenommen.").arg(u.absender);
    else if (!zeile.isEmpty() && (code == CURLE_SEND_ERROR || code == CURLE_RECV_ERROR))
        text = QStringLiteral("Der Server „%1“ hat die Mail nicht angenommen.").arg(Server.trimmed());
    else {
        text = curlhilfe::Beschreibung(code, *m_sitzung, Server, Port);
        art = curlhilfe::Art(code);
    }
    fehler(art, text, zeile);
    if (!m_serverantwort.isEmpty())
        m_fehlertext += QStringLiteral("\r\n") + m_serverantwort;
}

// Harmless without a session; the destructor calls it too, and Verbinden calls it before each
// attempt.
void sevSMTP::Trennen()
{
    m_sitzung.reset();  // QUIT
}

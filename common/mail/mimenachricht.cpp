#include "mimenachricht.h"

#include "dateien.h"
#include "dateistrom.h"
#include "gmimehilfe.h"
#include "kodiertewoerter.h"
#include "textcodec.h"

#include <QFile>
#include <QFileInfo>
#include <QTextDocumentFragment>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace gmimehilfe;

MimeFehler::MimeFehler(const QString& text) : std::runtime_error(text.toStdString()) {}

namespace mimeintern {
struct Daten {
    Ref<GMimeMessage> nachricht;
    Ref<GMimeObject> text, html;
    QList<Ref<GMimeObject>> anlagen;
    QString ersatzText;  // the text of a multipart whose parts cannot be found
};
}  // namespace mimeintern

using mimeintern::Daten;

namespace {

// Where the head starts. A mail may begin with lines that are no header fields (the
// program's own drafts begin with "Entwurf der Mail", mailbox files with "From "); they are
// passed over when a header field follows before the first empty line. With `nurAnfang` the
// bytes are only the start of the file: -1 when they end before the answer is known.
qsizetype KopfAnfang(const QByteArray& daten, bool nurAnfang = false)
{
    qsizetype pos = 0;
    for (int zeile = 0; zeile < 16 && pos < daten.size(); ++zeile) {
        qsizetype ende = daten.indexOf('\n', pos);
        if (ende < 0 && nurAnfang)
            return -1;
        ende = ende < 0 ? daten.size() : ende + 1;
        const QByteArrayView z(daten.constData() + pos, ende - pos);
        if (z.trimmed().isEmpty())
            return 0;
        qsizetype i = 0;
        while (i < z.size() && z[i] > 32 && z[i] < 127 && z[i] != ':')
            ++i;
        if (i > 0 && i < z.size() && z[i] == ':')
            return pos;
        pos = ende;
    }
    return 0;
}

// A mail's attachment name as a plain file name.
QString DateiName(const QString& roh, int position)
{
    QString name = roh;
    name = name.mid(qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1);
    QString sauber;
    for (const QChar c : name)
        if (c.unicode() >= 32 && c.unicode() != 127 && c.category() != QChar::Other_Format)
            sauber += c;
    while (sauber.startsWith(QLatin1Char('.')) || sauber.startsWith(QLatin1Char(' ')))
        sauber.remove(0, 1);
    sauber = sauber.trimmed();
    // Names stay well below the file systems' 255 bytes; a short extension is kept.
    if (sauber.toUtf8().size() > 200) {
        const qsizetype punkt = sauber.lastIndexOf(QLatin1Char('.'));
        const bool mitEndung = punkt > 0 && sauber.size() - punkt <= 16;
        QString stamm = sauber.left(mitEndung ? qMin<qsizetype>(punkt, 60) : 60);
        if (!stamm.isEmpty() && stamm.back().isHighSurrogate())
            stamm.chop(1);
        sauber = stamm.trimmed() + (mitEndung ? sauber.mid(punkt) : QString());
    }
    if (sauber.isEmpty())
        sauber = QStringLiteral("Anlage%1").arg(position + 1);
    return sauber;
}

// The value of a head field of a mail or a part as the mail holds it (folded, encoded words and
// all), or null when there is no such field. GMime's decoded values are not used: GMime 3.2.13
// drops an encoded word that follows a padded base64 word of the same charset.
const char* RohWert(GMimeObject* o, const char* name)
{
    GMimeHeader* h = g_mime_header_list_get_header(g_mime_object_get_header_list(o), name);
    return h ? g_mime_header_get_raw_value(h) : nullptr;
}

// A parameter of the Content-Disposition or Content-Type field of a part (MimeParameter).
QString Parameter(GMimeObject* o, const char* feld, QByteArrayView name)
{
    const char* wert = RohWert(o, feld);
    return wert ? MimeParameter(wert, name) : QString();
}

bool IstTyp(GMimeObject* o, const char* typ, const char* untertyp)
{
    GMimeContentType* ct = g_mime_object_get_content_type(o);
    return ct && g_mime_content_type_is_type(ct, typ, untertyp);
}

// Sorts the parts of a mail into text body, HTML body and attachments, in document order.
void Einordnen(Daten& d)
{
    QList<GMimeObject*> stapel;
    if (GMimeObject* wurzel = g_mime_message_get_mime_part(d.nachricht.get()))
        stapel.append(wurzel);
    while (!stapel.isEmpty()) {
        GMimeObject* o = stapel.takeLast();
        if (GMIME_IS_MULTIPART(o)) {
            GMimeMultipart* mp = GMIME_MULTIPART(o);
            for (int i = g_mime_multipart_get_count(mp) - 1; i >= 0; --i)
                if (GMimeObject* kind = g_mime_multipart_get_part(mp, i))
                    stapel.append(kind);
        } else if (GMIME_IS_MESSAGE_PART(o)) {
            d.anlagen.append(Ref<GMimeObject>::borgen(o));
        } else if (GMIME_IS_PART(o)) {
            GMimePart* teil = GMIME_PART(o);
            if (g_mime_part_get_filename(teil) || g_mime_part_is_attachment(teil))
                d.anlagen.append(Ref<GMimeObject>::borgen(o));
            else if (!d.text && IstTyp(o, "text", "plain"))
                d.text = Ref<GMimeObject>::borgen(o);
            else if (!d.html && IstTyp(o, "text", "html"))
                d.html = Ref<GMimeObject>::borgen(o);
        }
    }
    // A multipart whose boundary is missing or never comes has no parts: its text is then
    // all there is, and is shown rather than lost.
    GMimeObject* wurzel = g_mime_message_get_mime_part(d.nachricht.get());
    if (!d.text && !d.html && d.anlagen.isEmpty() && wurzel && GMIME_IS_MULTIPART(wurzel))
        d.ersatzText = TextDekodieren(QByteArray(g_mime_multipart_get_prologue(GMIME_MULTIPART(wurzel))))
                       + TextDekodieren(QByteArray(g_mime_multipart_get_epilogue(GMIME_MULTIPART(wurzel))));
}

// Writes an attachment's decoded content into a stream.
void Schreiben(GMimeObject* o, GMimeStream* ziel)
{
    if (GMIME_IS_MESSAGE_PART(o)) {
        if (GMimeMessage* m = g_mime_message_part_get_message(GMIME_MESSAGE_PART(o)))
            g_mime_object_write_to_stream(GMIME_OBJECT(m), nullptr, ziel);
    } else if (GMimeDataWrapper* daten = g_mime_part_get_content(GMIME_PART(o))) {
        g_mime_data_wrapper_write_to_stream(daten, ziel);
    }
    g_mime_stream_flush(ziel);
}

}  // namespace

// --- MimeNachricht ---------------------------------------------------------------------

// A file of this size or more is parsed from the file itself: its attachments are not copied
// into memory twice before GMime decodes them (a 20 MB mail opens in half the time).
constexpr qsizetype GrosseDatei = 256 * 1024;

// Of a big mail only so much is read before the parser takes the file: enough to find its head.
constexpr qsizetype KopfProbe = 64 * 1024;

bool MimeNachricht::Laden(const QString& pfad)
{
    d.reset();
    const qsizetype lesen = QFileInfo(pfad).size() < GrosseDatei ? GrosseDatei : KopfProbe;
    const std::optional<QByteArray> anfang = DateiInhalt(pfad, lesen);
    if (!anfang)
        return false;
    if (anfang->size() < lesen)  // the whole file
        return LadenDaten(*anfang);
    // A big mail is parsed from its file, without a copy of it in memory.
    const qsizetype kopf = KopfAnfang(*anfang, true);
    // The name may stand for another file by now: again only an ordinary file, without waiting.
    const int fd = kopf < 0 ? -1 : ::open(PfadBytes(pfad).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st;
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        return false;
    }
    if (fd < 0) {
        const std::optional<QByteArray> daten = DateiInhalt(pfad);
        return daten && LadenDaten(*daten);
    }
    return Parsen(DateiStrom(fd, kopf).get());
}

bool MimeNachricht::LadenDaten(const QByteArray& daten)
{
    d.reset();
    const qsizetype anfang = KopfAnfang(daten);
    if (daten.size() - anfang <= 0)
        return false;
    Start();
    Ref<GMimeStream> strom(g_mime_stream_mem_new_with_buffer(daten.constData() + anfang, size_t(daten.size() - anfang)));
    return Parsen(strom.get());
}

bool MimeNachricht::Parsen(GMimeStream* strom)
{
    Ref<GMimeParser> parser(g_mime_parser_new_with_stream(strom));
    auto neu = std::make_shared<Daten>();
    neu->nachricht = Ref<GMimeMessage>(g_mime_parser_construct_message(parser.get(), LeseOptionen()));
    // A mail has at least one header field.
    if (!neu->nachricht || g_mime_header_list_get_count(g_mime_object_get_header_list(GMIME_OBJECT(neu->nachricht.get()))) == 0)
        return false;
    Einordnen(*neu);
    d = std::move(neu);
    return true;
}

std::shared_ptr<const Daten> MimeNachricht::geladen() const
{
    if (!d)
        throw MimeFehler(QStringLiteral("Es ist keine Mail geladen."));
    return d;
}

MimeKopf MimeNachricht::Kopf() const { return MimeKopf(geladen()); }
MimeInhalt MimeNachricht::Inhalt() const { return MimeInhalt(geladen()); }
MimeAnlagen MimeNachricht::Anlagen() const { return MimeAnlagen(geladen()); }

QString MimeNachricht::TextAusHtml(const QString& html)
{
    QString text = QTextDocumentFragment::fromHtml(html).toPlainText();
    text.replace(QChar::Nbsp, QLatin1Char(' '));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

// --- MimeKopf --------------------------------------------------------------------------

QString MimeKopf::Absender() const { return Feld("From"); }
QString MimeKopf::Datum() const { return Feld("Date"); }
QString MimeKopf::An() const { return Feld("To"); }
QString MimeKopf::Cc() const { return Feld("Cc"); }
QString MimeKopf::Bcc() const { return Feld("Bcc"); }

QString MimeKopf::Betreff() const { return Feld("Subject"); }

// An address header too is shown as the mail writes it, not as GMime's re-rendered address list:
// its strict reading takes a ";" for the end of a group and drops every address behind it, and
// ";" is the separator that users, the address book lookup and many mailers put between
// addresses.
QString MimeKopf::Feld(const char* name) const
{
    const char* wert = RohWert(GMIME_OBJECT(d->nachricht.get()), name);
    return wert ? KopfwertDekodieren(wert) : QString();
}

QString MimeKopf::LeseBestAnforderung() const
{
    const char* wert = RohWert(GMIME_OBJECT(d->nachricht.get()), "Disposition-Notification-To");
    if (!wert)
        return {};
    Ref<InternetAddressList> liste(internet_address_list_parse(LeseOptionen(), wert));
    for (int i = 0; liste && i < internet_address_list_length(liste.get()); ++i) {
        InternetAddress* a = internet_address_list_get_address(liste.get(), i);
        if (INTERNET_ADDRESS_IS_MAILBOX(a)) {
            const QString adresse = Aus(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(a))).trimmed();
            if (!adresse.isEmpty())
                return adresse;
        }
    }
    return {};
}

// --- MimeInhalt ------------------------------------------------------------------------

QString MimeInhalt::Text() const { return d->text ? gmimehilfe::Text(GMIME_PART(d->text.get())) : d->ersatzText; }
QString MimeInhalt::Html() const { return d->html ? gmimehilfe::Text(GMIME_PART(d->html.get())) : QString(); }

// --- MimeAnlagen -----------------------------------------------------------------------

int MimeAnlagen::Anzahl() const { return int(d->anlagen.size()); }

void MimeAnlagen::pruefen(int position) const
{
    if (position < 0 || position >= d->anlagen.size())
        throw MimeFehler(QStringLiteral("Die Mail hat keine Anlage mit der Nummer %1.").arg(position));
}

QString MimeAnlagen::Name(int position) const
{
    pruefen(position);
    GMimeObject* o = d->anlagen[position].get();
    QString roh = Parameter(o, "Content-Disposition", "filename");
    if (roh.isEmpty())
        roh = Parameter(o, "Content-Type", "name");
    if (GMIME_IS_MESSAGE_PART(o) && roh.trimmed().isEmpty()) {
        GMimeMessage* m = g_mime_message_part_get_message(GMIME_MESSAGE_PART(o));
        const char* betreff = m ? RohWert(GMIME_OBJECT(m), "Subject") : nullptr;
        if (betreff)
            roh = KopfwertDekodieren(betreff) + QStringLiteral(".eml");
    }
    return DateiName(roh, position);
}

qint64 MimeAnlagen::Groesse(int position) const
{
    pruefen(position);
    Ref<GMimeStream> zaehler(g_mime_stream_null_new());
    Schreiben(d->anlagen[position].get(), zaehler.get());
    return qint64(GMIME_STREAM_NULL(zaehler.get())->written);
}

QString MimeAnlagen::Typ(int position) const
{
    pruefen(position);
    GMimeContentType* typ = g_mime_object_get_content_type(d->anlagen[position].get());
    if (!typ)
        return {};
    const QString haupt = Aus(g_mime_content_type_get_media_type(typ)).trimmed().toLower();
    const QString unter = Aus(g_mime_content_type_get_media_subtype(typ)).trimmed().toLower();
    return haupt.isEmpty() ? QString() : haupt + u'/' + unter;
}

QByteArray MimeAnlagen::Daten(int position) const
{
    pruefen(position);
    Ref<GMimeStream> ziel(g_mime_stream_mem_new());
    Schreiben(d->anlagen[position].get(), ziel.get());
    GByteArray* puffer = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(ziel.get()));
    return QByteArray(reinterpret_cast<const char*>(puffer->data), qsizetype(puffer->len));
}

bool MimeAnlagen::Speichern(const QString& pfad, bool ersetzen, bool /*reserviert*/, int position) const
{
    const QByteArray inhalt = Daten(position);
    if (!ersetzen && QFileInfo::exists(pfad))
        return false;
    return DateiSchreiben(pfad, inhalt).isEmpty();
}

#include "gmimehilfe.h"

#include "textcodec.h"

#include <cstring>

namespace gmimehilfe {

void Start()
{
    static const bool fertig = [] {
        g_mime_init();
        return true;
    }();
    (void)fertig;
}

GMimeParserOptions* LeseOptionen()
{
    static GMimeParserOptions* optionen = [] {
        Start();
        GMimeParserOptions* o = g_mime_parser_options_new();
        const char* ersatz[] = {"UTF-8", "windows-1252", nullptr};
        g_mime_parser_options_set_fallback_charsets(o, ersatz);
        g_mime_parser_options_set_rfc2047_compliance_mode(o, GMIME_RFC_COMPLIANCE_LOOSE);
        g_mime_parser_options_set_address_compliance_mode(o, GMIME_RFC_COMPLIANCE_LOOSE);
        g_mime_parser_options_set_parameter_compliance_mode(o, GMIME_RFC_COMPLIANCE_LOOSE);
        return o;
    }();
    return optionen;
}

namespace {
// A part's content decoded into a memory stream made big enough at once: the transfer encodings
// of text never make it longer than it is in the mail, so the bytes are not moved again while
// they grow. Null when the part has no content.
Ref<GMimeStream> Dekodiert(GMimePart* teil)
{
    GMimeDataWrapper* daten = teil ? g_mime_part_get_content(teil) : nullptr;
    if (!daten)
        return {};
    GMimeStream* roh = g_mime_data_wrapper_get_stream(daten);
    const gint64 laenge = roh ? g_mime_stream_length(roh) : -1;
    GByteArray* puffer = g_byte_array_sized_new(guint(qBound<gint64>(0, laenge, gint64(1) << 30)));
    Ref<GMimeStream> ziel(g_mime_stream_mem_new_with_byte_array(puffer));  // owns puffer
    const GMimeContentEncoding art = g_mime_data_wrapper_get_encoding(daten);
    if ((art == GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE || art == GMIME_CONTENT_ENCODING_BASE64) && laenge >= 0 &&
        laenge <= gint64(1) << 30) {
        // The whole content through GMime's own decoder in one step: what its filter stream does
        // piece by piece, without the stream's copies of every piece.
        QByteArray kodiert(qsizetype(laenge), Qt::Uninitialized);
        g_mime_stream_reset(roh);
        qsizetype gelesen = 0;
        while (gelesen < kodiert.size()) {
            const ssize_t n = g_mime_stream_read(roh, kodiert.data() + gelesen, size_t(kodiert.size() - gelesen));
            if (n <= 0)
                break;  // a file cut short: what was read is decoded
            gelesen += n;
        }
        GMimeEncoding zustand;
        g_mime_encoding_init_decode(&zustand, art);
        const size_t platz = g_mime_encoding_outlen(&zustand, size_t(gelesen)) + g_mime_encoding_outlen(&zustand, 0);
        g_byte_array_set_size(puffer, guint(platz));
        char* aus = reinterpret_cast<char*>(puffer->data);
        size_t m = g_mime_encoding_step(&zustand, kodiert.constData(), size_t(gelesen), aus);
        m += g_mime_encoding_flush(&zustand, kodiert.constData() + gelesen, 0, aus + m);
        g_byte_array_set_size(puffer, guint(m));
        return ziel;
    }
    g_mime_data_wrapper_write_to_stream(daten, ziel.get());
    return ziel;
}

QByteArrayView Bytes(const Ref<GMimeStream>& strom)
{
    if (!strom)
        return {};
    GByteArray* puffer = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(strom.get()));
    return QByteArrayView(reinterpret_cast<const char*>(puffer->data), qsizetype(puffer->len));
}
}  // namespace

QByteArray Inhalt(GMimePart* teil) { return Bytes(Dekodiert(teil)).toByteArray(); }

QString Text(GMimePart* teil)
{
    const Ref<GMimeStream> strom = Dekodiert(teil);
    const QByteArrayView roh = Bytes(strom);
    const char* zeichensatz = g_mime_object_get_content_type_parameter(GMIME_OBJECT(teil), "charset");
    // A NUL byte would end the converted text early; such a body is read as plain bytes.
    if (zeichensatz && g_ascii_strcasecmp(zeichensatz, "us-ascii") != 0 && g_ascii_strcasecmp(zeichensatz, "utf-8") != 0
        && (roh.isEmpty() || !std::memchr(roh.data(), 0, size_t(roh.size())))) {
        // Mails that say ISO-8859-1 are mostly written in Windows-1252, which only adds
        // printable characters (the euro sign among them) where ISO-8859-1 has control codes.
        const char* kanonisch = g_mime_charset_canon_name(zeichensatz);
        if (kanonisch && g_ascii_strcasecmp(kanonisch, "iso-8859-1") == 0)
            zeichensatz = "windows-1252";
        iconv_t cd = g_mime_iconv_open("UTF-8", zeichensatz);
        if (cd != iconv_t(-1)) {
            char* utf8 = g_mime_iconv_strndup(cd, roh.constData(), size_t(roh.size()));
            g_mime_iconv_close(cd);
            if (utf8)
                return GText(utf8).text();
        }
    }
    return TextDekodieren(roh);
}

}  // namespace gmimehilfe

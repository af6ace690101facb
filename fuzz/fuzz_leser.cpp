// libFuzzer target for one of the hand-written readers, chosen when it is built (-DZIEL_kopf,
// -DZIEL_html, -DZIEL_tabelle, -DZIEL_adressen, -DZIEL_konto, -DZIEL_codec); the checks are in
// pruefungen.h. Nothing may crash or hang, and no check may fail.
#include "pruefungen.h"

#include <cstdio>

namespace {
const char* Pruefen(QByteArrayView b)
{
#if defined(ZIEL_kopf)
    return pruefungen::Kopf(b);
#elif defined(ZIEL_html)
    static const QList<TabellenEintrag> html = pruefungen::TabelleLaden(QStringLiteral(BRIVOLTA_QUELLE), "html"),
                                        ansi = pruefungen::TabelleLaden(QStringLiteral(BRIVOLTA_QUELLE), "ansi");
    return pruefungen::Html(b, html, ansi);
#elif defined(ZIEL_tabelle)
    return pruefungen::Tabelle(b);
#elif defined(ZIEL_adressen)
    return pruefungen::Adressen(b);
#elif defined(ZIEL_konto)
    return pruefungen::KontoDatei(b);
#elif defined(ZIEL_codec)
    return pruefungen::Codec(b);
#else
#error "ZIEL_<name> fehlt"
#endif
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse)
{
    if (const char* fehler = Pruefen(pruefungen::Bytes(daten, groesse))) {
        std::fprintf(stderr, "Prüfung fehlgeschlagen: %s\n", fehler);
        __builtin_trap();
    }
    return 0;
}

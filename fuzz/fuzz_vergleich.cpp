// libFuzzer target that runs a fast path and its slow twin on the same input, chosen when it is
// built (-DZIEL_kopfanfang, -DZIEL_htmlvarianten, -DZIEL_suche); the checks are in vergleiche.h.
// Both must agree, and nothing may crash or read outside its input.
#include "vergleiche.h"

#include <QFile>

#include <cstdio>

namespace {
#if defined(ZIEL_htmlvarianten)
QList<TabellenEintrag> TabelleLaden(const char* name)
{
    QFile f(QStringLiteral(BRIVOLTA_QUELLE "/daten/") + QLatin1String(name) + QStringLiteral(".tbl"));
    return f.open(QIODevice::ReadOnly) ? TabelleZerlegen(TextDekodieren(f.readAll())) : QList<TabellenEintrag>();
}
#endif

const char* Pruefen(QByteArrayView b)
{
#if defined(ZIEL_kopfanfang)
    return vergleiche::KopfAnfang(b);
#elif defined(ZIEL_htmlvarianten)
    static const QList<TabellenEintrag> html = TabelleLaden("html"), ansi = TabelleLaden("ansi");
    return vergleiche::HtmlVarianten(b, html, ansi);
#elif defined(ZIEL_suche)
    return vergleiche::Suche(b);
#else
#error "ZIEL_<name> fehlt"
#endif
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse)
{
    if (const char* fehler = Pruefen(QByteArrayView(reinterpret_cast<const char*>(daten), qsizetype(groesse)))) {
        std::fprintf(stderr, "Vergleich fehlgeschlagen: %s\n", fehler);
        __builtin_trap();
    }
    return 0;
}

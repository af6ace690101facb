#include "listensuche.h"

#include "kopf.h"

#include <array>

namespace {

// Simple case folding (QChar::toCaseFolded, as Qt compares without regard to case), the first
// 256 characters from a table: a search reads every character of up to 100,000 lines, and
// folding each through the library costs several times what the rest of the search does.
const std::array<char16_t, 256> gefaltet256 = [] {
    std::array<char16_t, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[i] = QChar(char16_t(i)).toCaseFolded().unicode();
    return t;
}();

inline char16_t Gefaltet(char16_t c) { return c < 256 ? gefaltet256[c] : QChar(c).toCaseFolded().unicode(); }

// Whether the text holds a combining mark that NFC may join with the letter before it.
bool MitZeichenZusatz(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x300 && c.category() == QChar::Mark_NonSpacing)
            return true;
    return false;
}

// Whether the text holds `gesucht` (folded, NFC) with its letters in any case.
bool Enthaelt(QStringView text, QStringView gesucht)
{
    const qsizetype n = gesucht.size();
    if (text.size() < n)
        return false;
    if (MitZeichenZusatz(text)) {
        const QString nfc = text.toString().normalized(QString::NormalizationForm_C);
        if (nfc.size() != text.size())
            return Enthaelt(nfc, gesucht);
    }
    const char16_t erstes = gesucht[0].unicode();
    for (qsizetype i = 0, letzte = text.size() - n; i <= letzte; ++i) {
        if (Gefaltet(text[i].unicode()) != erstes)
            continue;
        qsizetype k = 1;
        while (k < n && Gefaltet(text[i + k].unicode()) == gesucht[k].unicode())
            ++k;
        if (k == n)
            return true;
    }
    return false;
}

}  // namespace

QString Suchtext(QStringView eingabe)
{
    QString text = eingabe.toString().normalized(QString::NormalizationForm_C);
    for (QChar& c : text)
        c = QChar(Gefaltet(c.unicode()));
    return text;
}

int ZeileSuchen(const QStringList& zeilen, int ab, const QString& suchtext, bool mailzeilen)
{
    if (suchtext.isEmpty())
        return -1;
    const QStringView marke = AnlagenMarkeText;
    for (qsizetype i = qMax(ab, 0); i < zeilen.size(); ++i) {
        QStringView zeile = zeilen.at(i);
        if (!mailzeilen) {
            if (Enthaelt(zeile, suchtext))
                return int(i);
            continue;
        }
        // The date piece "dd.mm. " (shorter for a file name shorter than the program's own).
        const qsizetype datum = zeile.first(qMin<qsizetype>(7, zeile.size())).lastIndexOf(u". ");
        zeile = zeile.mid(datum < 0 ? 0 : datum + 2);
        const qsizetype m = zeile.indexOf(marke);
        if (m < 0 ? Enthaelt(zeile, suchtext)
                  : Enthaelt(zeile.left(m), suchtext) || Enthaelt(zeile.mid(m + marke.size()), suchtext))
            return int(i);
    }
    return -1;
}

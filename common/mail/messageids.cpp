/*
 * Checks message ids against the msg-id grammar and builds the thread headers that carry them.
 * MessageIdGueltig strips the angle brackets and splits at the first "@". It tests the left side
 * as a dot-atom and the right side as a dot-atom or a bracketed literal.
 */
#include "messageids.h"

namespace {
constexpr qsizetype ZeilenGrenze = 998;  // bytes of a header line without CR LF
constexpr qsizetype ZeilenZiel = 78;

bool IstAtext(char32_t c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return c < 0x80 && QStringView(u"!#$%&'*+-/=?^_`{|}~").contains(QChar(char16_t(c)));
}

// Beyond ASCII: any printable character that is no space (RFC 6532 UTF8-non-ascii).
bool ErlaubtUtf8(char32_t c)
{
    return c >= 0x80 && QChar::isPrint(c) && !QChar::isSpace(c) && QChar::category(c) != QChar::Other_Format;
}

// dot-atom-text; dots anywhere, as older programs write them (obs-id-left).
bool IstPunktAtom(const QList<uint>& z, bool utf8)
{
    if (z.isEmpty())
        return false;
    for (const uint c : z)
        if (!(IstAtext(c) || c == '.' || (utf8 && ErlaubtUtf8(c))))
            return false;
    return true;
}

// no-fold-literal: "[" *dtext "]", dtext printable without "[", "]" and "\".
bool IstLiteral(const QList<uint>& z, bool utf8)
{
    if (z.size() < 2 || z.first() != '[' || z.last() != ']')
        return false;
    for (qsizetype i = 1; i + 1 < z.size(); ++i) {
        const uint c = z[i];
        // 91 to 93 are "[", "\" and "]", so they are left out.
        const bool dtext = (c >= 33 && c <= 90) || (c >= 94 && c <= 126);
        if (!dtext && !(utf8 && ErlaubtUtf8(c)))
            return false;
    }
    return true;
}
}  // namespace

bool MessageIdGueltig(QStringView id, bool utf8Erlaubt)
{
    if (id.size() < 5 || id.front() != QLatin1Char('<') || id.back() != QLatin1Char('>'))
        return false;
    // 998 minus the 13 bytes of "In-Reply-To: " leaves at most 985 UTF-8 bytes for an id; the -1
    // drops the terminating NUL that sizeof counts.
    if (id.toUtf8().size() > ZeilenGrenze - qsizetype(sizeof("In-Reply-To: ") - 1))
        return false;
    const QList<uint> z = id.sliced(1, id.size() - 2).toUcs4();
    // A later "@" passes only inside a literal, since "@" (64) is dtext: "<a@[b@c]>" is valid.
    const qsizetype at = z.indexOf(uint('@'));
    if (at < 0)
        return false;
    return IstPunktAtom(z.mid(0, at), utf8Erlaubt) &&
           (IstPunktAtom(z.mid(at + 1), utf8Erlaubt) || IstLiteral(z.mid(at + 1), utf8Erlaubt));
}

QStringList VerweiseKuerzen(const QStringList& ids)
{
    if (ids.size() <= VerweiseHoechstens)
        return ids;
    // Example: 25 ids give the first one plus the last 19, so 20 in all.
    return QStringList{ids.first()} + ids.mid(ids.size() - (VerweiseHoechstens - 1));
}

QString KopfzeileFalten(const QString& name, const QStringList& ids)
{
    QString zeile = name + QLatin1Char(':');
    qsizetype laenge = zeile.size();
    for (const QString& id : ids) {
        // A fold comes only after an id is already on the line, so an overlong id stays directly
        // after "name:".
        if (laenge > name.size() + 1 && laenge + 1 + id.size() > ZeilenZiel) {
            zeile += QStringLiteral("\r\n");
            laenge = 0;
        }
        zeile += QLatin1Char(' ') + id;
        laenge += 1 + id.size();
    }
    return zeile;
}

#include "texte.h"

QString LeerzeichenStutzen(const QString& text)
{
    qsizetype a = 0, e = text.size();
    while (a < e && text[a] == QLatin1Char(' '))
        ++a;
    while (e > a && text[e - 1] == QLatin1Char(' '))
        --e;
    return text.mid(a, e - a);
}

qint64 ZahlWert(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    qint64 wert = 0;
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i) {
        if (wert > 100000000000LL)
            break;
        wert = wert * 10 + (text[i].unicode() - '0');
    }
    return wert;
}

QString AbsaetzeBuendeln(QStringView text, int zeilenJeAbsatz)
{
    QString aus(text.size(), Qt::Uninitialized);
    char16_t* z = reinterpret_cast<char16_t*>(aus.data());
    const char16_t* t = text.utf16();
    const qsizetype n = text.size();
    int zeilen = 0;  // line breaks in the current paragraph
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = t[i];
        if (c > u'\r' && c != u'\u2029') {
            *z++ = c;
            continue;
        }
        if (c != u'\n' && c != u'\r' && c != u'\u2029') {
            *z++ = c;
            continue;
        }
        if (c == u'\r' && i + 1 < n && t[i + 1] == u'\n')
            ++i;
        if (++zeilen < zeilenJeAbsatz) {
            *z++ = u'\u2028';
        } else {
            *z++ = u'\u2029';
            zeilen = 0;
        }
    }
    aus.truncate(z - reinterpret_cast<const char16_t*>(aus.constData()));
    return aus;
}

QString Zeilenumbrueche(const QString& text, QStringView umbruch)
{
    QString aus;
    aus.reserve(text.size() + text.size() / 32);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r')) {
            aus += umbruch;
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            aus += umbruch;
        } else {
            aus += c;
        }
    }
    return aus;
}

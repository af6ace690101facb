/*
 * Reads and rewrites the address book line by line on top of the shared codec and DateiSchreiben.
 * rohLesen tells a missing file (empty, but read) from an unreadable one, which lets callers
 * refuse to overwrite a book they could not read. Every writer re-encodes the whole content as
 * UTF-8 and hands it to schreiben, which turns DateiSchreiben's message into a bool.
 */
#include "adressbuchdatei.h"

#include "dateien.h"
#include "textcodec.h"
#include "texte.h"

#include <QCollator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace {

// The file's bytes; `ok` false when it exists but cannot be read. A missing file is empty.
QByteArray rohLesen(const QString& pfad, bool& ok)
{
    ok = true;
    // A missing file is a normal empty address book, not a failure.
    if (!QFileInfo::exists(pfad))
        return {};
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly)) {
        ok = false;
        return {};
    }
    return f.readAll();
}

}  // namespace

QStringList AdressbuchZeilen(const QString& pfad, bool* gelesen)
{
    bool ok = true;
    // An unreadable file decodes to empty text as well; only `gelesen` tells the two apart.
    const QString text = TextDekodieren(rohLesen(pfad, ok));
    if (gelesen)
        *gelesen = ok;
    if (text.isEmpty())
        return {};
    // Example: "a\r\nb\r\n" splits into "a\r", "b\r" and "", the empty last part is dropped and
    // the CRs are chopped, giving "a", "b".
    QStringList zeilen = text.split(QLatin1Char('\n'));
    if (zeilen.last().isEmpty())
        zeilen.removeLast();  // the line end of the last line
    for (QString& z : zeilen)
        if (z.endsWith(QLatin1Char('\r')))
            z.chop(1);
    return zeilen;
}

namespace {
bool schreiben(const QString& pfad, const QByteArray& inhalt, QString* fehler)
{
    const QString f = DateiSchreiben(pfad, inhalt);
    if (fehler)
        *fehler = f;
    // DateiSchreiben reports success as an empty message.
    return f.isEmpty();
}
}  // namespace

bool AdressbuchZeilenSchreiben(const QString& pfad, const QStringList& zeilen, QString* fehler)
{
    QByteArray inhalt;
    for (const QString& z : zeilen)
        inhalt += TextKodieren(z) + "\r\n";
    return schreiben(pfad, inhalt, fehler);
}

bool AdressbuchTextSchreiben(const QString& pfad, const QString& text, QString* fehler)
{
    return schreiben(pfad, TextKodieren(ZeilenumbruecheCrLf(text)) + "\r\n", fehler);
}

bool AdressbuchZeileAnhaengen(const QString& pfad, const QString& zeile, QString* fehler)
{
    bool ok = true;
    const QByteArray roh = rohLesen(pfad, ok);
    // An unreadable existing file is not rewritten, since that would drop its entries.
    if (!ok)
        return false;
    // Written whole: an old Windows-1252 file becomes UTF-8 in one piece instead of a mixture.
    QString text = TextDekodieren(roh);
    // Example: a file holding "Anna" without a line end plus "Bert" becomes "Anna\r\nBert\r\n".
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
        text += QLatin1String("\r\n");
    return schreiben(pfad, TextKodieren(text + zeile) + "\r\n", fehler);
}

void AdressbuchSortieren(QStringList& eintraege)
{
    QCollator c(QLocale(QLocale::German, QLocale::Germany));
    c.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(eintraege.begin(), eintraege.end(), [&c](const QString& a, const QString& b) {
        const int r = c.compare(a, b);
        // Entries the collator holds equal, such as "anna" and "Anna", are ordered by code units,
        // so the result does not depend on the input order.
        return r != 0 ? r < 0 : a < b;
    });
}

/*
 * Checks, parses and applies filter rule lines held as plain strings. The editor runs
 * RegelnSyntaxPruefen, which normalises each line with RegelzeileNormieren and stops at the first
 * line RegelzeilePruefen rejects. The loader RegelnAusText cuts each line at fixed offsets into
 * field, search text and action. For one mail, RegelTrifft compares one header value and
 * RegelartVon picks the action; for a move, RegelOrdnername and RegelZielordnerWaehlen turn the
 * quoted name into an existing subfolder.
 */
#include "regelwerk.h"

#include "texte.h"

namespace {
const QString CRLF = QStringLiteral("\r\n");
// Both action words are compared with lower-cased lines, so they are kept in lower case;
// RegelOrdnername uses the length of Verschieben as the start of the folder name.
const QString Verschieben = QStringLiteral("speicherdiemailimordner");
const QString Loeschen = QStringLiteral("löschdiemail");

// The length of the shortest complete rule: if an = "" then löschdiemail
constexpr qsizetype KuerzesteRegel = 28;
}  // namespace

QString RegelzeileNormieren(const QString& zeile) { return LeerzeichenStutzen(zeile.toLower()); }

std::optional<QString> RegelzeilePruefen(const QString& zeile)
{
    // A line under 28 characters fails with an empty reason, so RegelnSyntaxPruefen still reports
    // it, but without one of the texts below.
    if (zeile.size() < KuerzesteRegel)
        return QString();
    if (!zeile.startsWith(QLatin1String("if ")))
        return QStringLiteral("Die Bedingungszeile muss mit dem wort if und einem Leerraum anfangen.");
    if (!zeile.contains(QLatin1String(" = ")))
        return QStringLiteral("In der Bedingung fehlt das Gleichheitszeichen mit Leerräumen!");
    if (!zeile.contains(QLatin1String(" then ")))
        return QStringLiteral("In der Bedingung fehlt das Wort then in leerräume eingeschlossen!");
    if (!zeile.contains(QStringLiteral(" then ") + Verschieben) && !zeile.contains(QStringLiteral(" then ") + Loeschen))
        return QStringLiteral("Es fehlt: then speicherdiemailimordner oder löschdiemail");
    // Behind "if ", the field name runs up to the next space: "betreff = ..." gives "betreff".
    const QString rest = zeile.mid(3);
    const qsizetype leer = rest.indexOf(QLatin1Char(' '));
    if (leer < 0)
        return QStringLiteral("Hinter dem Feldnamen fehlt ein Leerraum!");
    static const QStringList felder = {QStringLiteral("von"), QStringLiteral("an"), QStringLiteral("cc"),
                                       QStringLiteral("betreff")};
    if (!felder.contains(rest.left(leer)))
        return QStringLiteral("Zulässig sind die Felder: von an cc betreff");
    return std::nullopt;
}

std::optional<Syntaxfehler> RegelnSyntaxPruefen(const QString& text)
{
    // Carriage returns are dropped so that texts with CR LF and with LF alone split into the same
    // lines.
    QString alle = text;
    alle.remove(QLatin1Char('\r'));
    const QStringList zeilen = alle.split(QLatin1Char('\n'));
    for (const QString& roh : zeilen) {
        const QString zeile = RegelzeileNormieren(roh);
        if (zeile.isEmpty())
            continue;
        if (const auto grund = RegelzeilePruefen(zeile))
            return Syntaxfehler{zeile, *grund};
    }
    return std::nullopt;
}

QString SyntaxfehlerMeldung(const Syntaxfehler& fehler)
{
    return QStringLiteral("Syntaxfehler in Zeile:") + CRLF + fehler.zeile + CRLF + fehler.grund + CRLF + CRLF +
           QStringLiteral("Zulässige Bedingung sind beispielsweise:") + CRLF +
           QStringLiteral("if betreff = \"windows\" then speicherdiemailimordner \"win\"") + CRLF +
           QStringLiteral("if von = \"spam\" then löschdiemail");
}

QList<Regel> RegelnAusText(const QString& text)
{
    QList<Regel> regeln;
    QString alle = text;
    alle.remove(QLatin1Char('\r'));
    const QStringList zeilen = alle.split(QLatin1Char('\n'));
    for (QString zeile : zeilen) {
        const qsizetype bemerkung = zeile.indexOf(QLatin1String("''"));
        if (bemerkung >= 0)
            zeile.truncate(bemerkung);
        zeile = RegelzeileNormieren(zeile);
        // without the "if "
        QString s = zeile.mid(3);
        if (s.isEmpty())
            continue;
        const qsizetype p = s.indexOf(QLatin1Char(' '));
        if (p <= 0)
            continue;  // no field, or no space behind it
        // Example: "if von = "spam" then löschdiemail" gives s = "von = "spam" then löschdiemail"
        // and p = 3, so feld is "von". Then s.mid(7) is "spam" then löschdiemail", q = 4, text is
        // "spam", and aktion starts at index 11: "löschdiemail".
        Regel r;
        r.feld = s.left(p);
        s = s.mid(p + 4);  // behind the space, "=", the space and the opening quote
        const qsizetype q = s.indexOf(QLatin1Char('"'));
        if (q < 0)
            continue;  // no closing quote
        r.text = s.left(q);
        r.aktion = s.mid(q + 7);  // behind the closing quote and " then "
        regeln.append(r);
    }
    return regeln;
}

bool RegelTrifft(const Regel& regel, const QString& absender, const QString& empfaenger, const QString& betreff)
{
    QString wert;
    if (regel.feld == QLatin1String("von"))
        wert = absender;
    else if (regel.feld == QLatin1String("an"))
        wert = empfaenger;
    else if (regel.feld == QLatin1String("betreff"))
        wert = betreff;
    else
        return false;
    // An empty header value never matches, even when the search text is empty.
    return !wert.isEmpty() && wert.toLower().contains(regel.text);
}

Regelart RegelartVon(const Regel& regel)
{
    // The folder name follows the move action, so only the start of the action is compared; the
    // delete action must be the whole text.
    if (regel.aktion.startsWith(Verschieben))
        return Regelart::Verschieben;
    if (regel.aktion == Loeschen)
        return Regelart::Loeschen;
    return Regelart::Keine;
}

QString RegelOrdnername(const Regel& regel)
{
    // Example: the action "speicherdiemailimordner "win"" leaves rest = " "win"", with a = 1 and b
    // = 5, and mid(2, 3) gives "win".
    const QString rest = regel.aktion.mid(Verschieben.size());
    const qsizetype a = rest.indexOf(QLatin1Char('"'));
    if (a < 0)
        return {};
    const qsizetype b = rest.indexOf(QLatin1Char('"'), a + 1);
    if (b < 0)
        return {};
    return rest.mid(a + 1, b - a - 1);
}

QString RegelZielordnerWaehlen(const QString& ordnername, const QStringList& unterordner)
{
    // A name with a separator, or the name "." or "..", is refused, so a rule can only name a
    // direct subfolder.
    if (ordnername.isEmpty() || ordnername.contains(QLatin1Char('/')) || ordnername.contains(QLatin1Char('\\')) ||
        ordnername == QLatin1String(".") || ordnername == QLatin1String(".."))
        return {};
    if (unterordner.contains(ordnername))
        return ordnername;
    // Example: "win" with the subfolders "Win" and "WIN" finds two matches that differ only in
    // case and returns empty; with "Win" alone it returns "Win".
    QString gefunden;
    for (const QString& o : unterordner) {
        if (o.compare(ordnername, Qt::CaseInsensitive) == 0) {
            if (!gefunden.isEmpty())
                return {};  // two folders differ only in case: the rule does not say which
            gefunden = o;
        }
    }
    return gefunden;
}

/*
 * Holds the account rules that need no window: the yes/no fields, the row labels, display
 * defaults, fill-ins before saving, the field checks, the name of a new account and the bytes of
 * the account file. The window pads the value list with AnzeigeVorgabenSetzen when it shows an
 * account. When saving, it runs KontoErgaenzen, then KontoPruefen, then NeuenKontonamenBilden for
 * the new-account template, and finally KontoDateiInhalt. Every function indexes the value list by
 * the field constants of the Konto namespace and tolerates or pads lists shorter than Anzahl.
 */
#include "kontoregeln.h"

#include "konto.h"
#include "textcodec.h"
#include "texte.h"

using namespace Konto;

bool Kontoregeln::IstJaNeinFeld(int index)
{
    return index == SmtpAuth || index == LeseBestAnfordern || index == AutoAbruf || index == OriginalMarkieren ||
           index == LeseBestSenden;
}

// Entry i labels field i: the window sets Beschriftungen[i] on row i, so the order must follow the
// field indices.
QStringList Kontoregeln::Beschriftungen()
{
    return {
        QStringLiteral("Postausgangsserver (SMTP):"),
        QStringLiteral("Ist eine Authentifikation nötig? (Leertaste)"),
        QStringLiteral("Ihr Benutzername:"),
        QStringLiteral("Ihr Passwort:"),
        QStringLiteral("Vor- und Zuname als Absender:"),
        QStringLiteral("Ihre eigene Mailadresse:"),
        QStringLiteral("Ihre Organisation. Privat oder Firma:"),
        QStringLiteral("Posteingangsserver Pop3 oder Imap:"),
        QStringLiteral("Benutzername beim Posteingang:"),
        QStringLiteral("Ihr Passwort beim Posteingang:"),
        QStringLiteral("Alternative Mailadresse:"),
        QStringLiteral("Lesebestätigung anfordern? (Leertaste)"),
        QStringLiteral("Flüchtiger Vor- und Zuname:"),
        QStringLiteral("Flüchtige Absendermailadresse:"),
        QStringLiteral("Portadresse für den Mailversand:"),
        QStringLiteral("Portadresse für den Mailempfang:"),
        QStringLiteral("Automatischer Mailabruf? (Leertaste)"),
        QStringLiteral("Originalmail bei Antwort markieren? (Leertaste)"),
        QStringLiteral("Sende erbetene Lesebestätigung (Leertaste)"),
    };
}

namespace {
// Only an empty entry is filled, so a value the user typed is never overwritten; callers pad the
// list first so that `index` is in range.
void LeerFuellen(QStringList& werte, int index, const QString& wert)
{
    if (werte[index].isEmpty())
        werte[index] = wert;
}

// A server needs a dot, no space and at least six characters: "web.de" passes, while "a.de" (4)
// and "mail de.x" fail.
bool ServerGueltig(const QString& s)
{
    return s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char(' ')) && s.size() >= 6;
}

// The three checks of an address, in their order.
std::optional<QString> AdressFehler(const QString& s)
{
    // The order decides the message: "müller@web" has an '@', so it is reported for its umlaut and
    // not for its missing dot.
    if (!s.contains(QLatin1Char('@')))
        return KontoMeldung::Adresse;
    static const QString umlaute = QStringLiteral("äöüÄÖÜß");
    for (QChar c : s)
        if (umlaute.contains(c))
            return KontoMeldung::Umlaute;
    if (!s.contains(QLatin1Char('.')) || s.contains(QLatin1Char(' ')))
        return KontoMeldung::Adresse;
    return std::nullopt;
}

// Both length and value are checked: "25" passes, while "0025" is refused for its four characters
// even though its value is 25.
bool PortGueltig(const QString& s)
{
    const qint64 n = ZahlWert(s);
    return s.size() <= 3 && n >= 1 && n <= 999;
}
}  // namespace

// Padding to Anzahl makes every later werte[i] in the window valid, even for a short or empty
// file.
void AnzeigeVorgabenSetzen(QStringList& werte)
{
    while (werte.size() < Anzahl)
        werte << QString();
    LeerFuellen(werte, SmtpAuth, QStringLiteral("ja"));
    LeerFuellen(werte, LeseBestAnfordern, QStringLiteral("ja"));
    LeerFuellen(werte, SmtpPort, QStringLiteral("25"));
    LeerFuellen(werte, PopPort, QStringLiteral("110"));
    LeerFuellen(werte, AutoAbruf, QStringLiteral("nein"));
    LeerFuellen(werte, OriginalMarkieren, QStringLiteral("ja"));
    LeerFuellen(werte, LeseBestSenden, QStringLiteral("ja"));
}

QString JaNeinUmschalten(const QString& wert)
{
    return wert == QLatin1String("ja") ? QStringLiteral("nein") : QStringLiteral("ja");
}

// Pop login data, the fleeting name and both extra addresses are copied from their counterparts.
// If a source is itself empty, the copy stays empty and KontoPruefen reports the source field.
void KontoErgaenzen(QStringList& werte)
{
    while (werte.size() < Anzahl)
        werte << QString();
    LeerFuellen(werte, PopBenutzer, werte[SmtpBenutzer]);
    LeerFuellen(werte, PopPasswort, werte[SmtpPasswort]);
    LeerFuellen(werte, FluechtigerName, werte[AbsenderName]);
    LeerFuellen(werte, AlternativAdresse, werte[Adresse]);
    LeerFuellen(werte, FluechtigeAdresse, werte[Adresse]);
    LeerFuellen(werte, Organisation, QStringLiteral("Privat"));
    LeerFuellen(werte, SmtpPort, QStringLiteral("25"));
    LeerFuellen(werte, PopPort, QStringLiteral("110"));
}

std::optional<KontoFehler> KontoPruefen(const QStringList& werte)
{
    // Missing entries read as empty, so a short list fails at its first required field instead of
    // indexing out of range.
    auto wert = [&](int i) { return i < werte.size() ? werte[i] : QString(); };
    // Fields are checked in index order and the first failure returns, so the focus goes to the
    // topmost faulty field; yes/no fields fall to the default branch.
    for (int i = 0; i <= 17; ++i) {
        const QString s = wert(i);
        switch (i) {
        case SmtpServer:
        case PopServer:
            if (!ServerGueltig(s))
                return KontoFehler{i, KontoMeldung::Server};
            break;
        case SmtpBenutzer:
        case SmtpPasswort:
            if (s.isEmpty())
                return KontoFehler{i, i == SmtpBenutzer ? KontoMeldung::Benutzer : KontoMeldung::Passwort};
            // SMTP user and password must be non-empty and also free of spaces; the Pop pair may
            // stay empty but must not contain a space.
            [[fallthrough]];
        case PopBenutzer:
        case PopPasswort:
            if (s.contains(QLatin1Char(' ')))
                return KontoFehler{i, KontoMeldung::Leerraum};
            break;
        case AbsenderName:
            if (s.isEmpty())
                return KontoFehler{i, KontoMeldung::Name};
            break;
        case Adresse:
        case AlternativAdresse:
        case FluechtigeAdresse:
            if (auto fehler = AdressFehler(s))
                return KontoFehler{i, *fehler};
            break;
        case SmtpPort:
        case PopPort:
            if (!PortGueltig(s))
                return KontoFehler{i, KontoMeldung::Port};
            break;
        default:
            break;
        }
    }
    return std::nullopt;
}

// Trace: "x\Work" becomes "Work", then "Work.mkd", then "work.mkd", which is Gueltig; "Mail"
// becomes "mail.mkd", which is Reserviert. The ".mkd" test ignores case, so "A.MKD" does not get a
// second extension.
NeuerName NeuenKontonamenBilden(const std::optional<QString>& antwort)
{
    if (!antwort)
        return {NeuerName::Abbruch, {}};
    QString name = LeerzeichenStutzen(*antwort);
    const qsizetype schraeg = name.lastIndexOf(QLatin1Char('\\'));
    if (schraeg >= 0)
        name = name.mid(schraeg + 1);
    if (name.isEmpty())
        return {NeuerName::Abbruch, {}};
    if (name.right(4).toLower() != QLatin1String(".mkd"))
        name += QStringLiteral(".mkd");
    name = name.toLower();
    if (name == QLatin1String("mail.mkd") || name == QLatin1String("neue.mkd"))
        return {NeuerName::Reserviert, name};
    // On this system "/" separates folders and a leading dot hides the file from the list;
    // control characters and overlong names are refused by the file system or unreadable.
    bool steuerzeichen = false;
    for (QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control)
            steuerzeichen = true;
    // The 255 limit counts UTF-8 bytes, so a non-ASCII character takes two or more of them.
    if (steuerzeichen || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')) ||
        name.toUtf8().size() > 255)
        return {NeuerName::Unzulaessig, name};
    return {NeuerName::Gueltig, name};
}

// Always writes Anzahl lines: entries missing from the list become empty lines.
QByteArray KontoDateiInhalt(const QStringList& werte)
{
    QByteArray inhalt;
    for (int i = 0; i < Anzahl; ++i) {
        QString wert = i < werte.size() ? werte[i] : QString();
        // A line break inside a value would shift every later line of the file.
        wert.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        inhalt += TextKodieren(LeerzeichenStutzen(wert)) + "\r\n";
    }
    return inhalt;
}

// The rules of kontoset that need no window: defaults shown for an account, the yes/no switch,
// the fill-ins before saving, the checks of the values, naming a new account, the file text.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace Kontoregeln {
// Fields that hold "ja" or "nein" and are switched with the space bar.
bool IstJaNeinFeld(int index);
// The label texts of the 19 rows.
QStringList Beschriftungen();
}  // namespace Kontoregeln

// Defaults put into empty fields when an account is shown (only in the window).
void AnzeigeVorgabenSetzen(QStringList& werte);

// The space bar on a yes/no field: exactly "ja" becomes "nein", anything else "ja".
QString JaNeinUmschalten(const QString& wert);

// Empty optional values taken from related ones, then "Privat", "25" and "110".
void KontoErgaenzen(QStringList& werte);

struct KontoFehler {
    int index;         // field that gets the focus
    QString meldung;   // shown with the title "Fehlermeldung"
};

// The checks of fields 0 to 17 in their order; the first that fails, or nothing.
std::optional<KontoFehler> KontoPruefen(const QStringList& werte);

struct NeuerName {
    enum Art {
        Abbruch,      // empty answer or cancelled: stop without a message
        Reserviert,   // mail.mkd or neue.mkd
        Unzulaessig,  // no usable file name on this system
        Gueltig
    };
    Art art;
    QString name;  // lower-cased file name with ".mkd" (Gueltig)
};

// The file name of a new account from the answer to the name question.
NeuerName NeuenKontonamenBilden(const std::optional<QString>& antwort);

// The bytes of an account file: 19 values, stripped of spaces, each ended by CR LF (UTF-8).
// A line break inside a value becomes a space, so the file always holds 19 lines.
QByteArray KontoDateiInhalt(const QStringList& werte);

// Messages of saving.
namespace KontoMeldung {
inline const QString Server = QStringLiteral("Syntaxfehler bei den Serverangaben!");
inline const QString Benutzer = QStringLiteral("Ihr Benutzername ist noch nicht vermerkt!");
inline const QString Passwort = QStringLiteral("Ihr Passwort ist noch nicht vermerkt!");
inline const QString Leerraum = QStringLiteral("Syntaxfehler. Hier sind Leerräume nicht erlaubt!");
inline const QString Name = QStringLiteral("Ihr Vor- und Zuname ist noch nicht vermerkt!");
inline const QString Adresse = QStringLiteral("Die Mailadresse hat eine unzulässige Syntax!");
inline const QString Umlaute = QStringLiteral("Die deutschen Umlaute und das ß sind unzulässig!");
inline const QString Port = QStringLiteral("Hier sind nur werte zwischen 1 und 999 erlaubt!");
}  // namespace KontoMeldung

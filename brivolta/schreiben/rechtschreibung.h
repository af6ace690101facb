// Spell checking of the mail being written. No windows here: the walk over the words of a text
// with the rules of what is passed over, the sentence around a word, and the checker itself
// (Hunspell with the distribution's dictionary plus the user's own word list).
//
//   Rechtschreibpruefer p(w.AppPfad + EigeneWoerterDatei);
//   int gezaehlt = 0;
//   auto fund = NaechsterFehler(text, caret, [&](QStringView wort) { return p.Richtig(wort); }, gezaehlt);
//   if (fund) { SatzUm(text, *fund); p.Vorschlaege(fund->wort(text)); ... }
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <memory>
#include <optional>
#include <set>

class Hunspell;

// A word in a text: its first character and its length.
struct Wortstelle {
    qsizetype anfang = 0;
    qsizetype laenge = 0;
    qsizetype ende() const { return anfang + laenge; }
    QString wort(QStringView text) const { return text.mid(anfang, laenge).toString(); }
    bool operator==(const Wortstelle&) const = default;
};

// The next word at or after `ab` that the check looks at. Passed over: quoted lines (their
// first character that is not a space or tab is ">"), addresses and links (a piece between
// spaces that holds "@", "://" or begins with "www."), words with a digit, words written in
// capitals only, and single letters. A word is a run of letters with single "-" or "'" inside
// ("E-Mail"). When `ab` falls inside a word, that word counts from its beginning.
std::optional<Wortstelle> NaechstesWort(QStringView text, qsizetype ab);

// The next word at or after `ab` that `richtig` does not accept; every word looked at on the
// way (the one found included) is added to `gezaehlt`.
std::optional<Wortstelle> NaechsterFehler(QStringView text, qsizetype ab, const std::function<bool(QStringView)>& richtig,
                                          int& gezaehlt);

// The sentence that holds the word: from the end of the previous sentence (".", "!", "?" or an
// empty line) to the end of its own, on one line, at most about 200 characters around the word.
QString SatzUm(QStringView text, const Wortstelle& stelle);

// The file of the user's own words in the installation folder: one word a line.
inline const QString EigeneWoerterDatei = QStringLiteral("woerterbuch.txt");

// The dictionary used: the language of the account where it names one, German otherwise.
// No account line holds a language today.
inline const QString StandardSprache = QStringLiteral("de_DE");

// Hunspell with the dictionary of `sprache` from the system's dictionary folder, the user's own
// words from `eigeneListe`, and the words ignored while the program runs.
class Rechtschreibpruefer {
public:
    explicit Rechtschreibpruefer(const QString& eigeneListe, const QString& sprache = StandardSprache,
                                 const QString& woerterbuchOrdner = QStringLiteral("/usr/share/hunspell/"));
    ~Rechtschreibpruefer();
    Rechtschreibpruefer(const Rechtschreibpruefer&) = delete;
    Rechtschreibpruefer& operator=(const Rechtschreibpruefer&) = delete;

    bool Bereit() const { return bool(hunspell); }  // the dictionary could be loaded
    QString Sprache() const { return sprache; }
    bool Richtig(QStringView wort) const;
    QStringList Vorschlaege(const QString& wort) const;
    // Accepted from now on while the program runs.
    void Ignorieren(const QString& wort);
    // Added to the own list, which is written whole; false (and nothing changed) when the file
    // could not be written.
    bool Hinzufuegen(const QString& wort);
    const QStringList& EigeneWoerter() const { return eigene; }

private:
    QByteArray kodiert(QStringView wort) const;
    QString dekodiert(const std::string& wort) const;
    std::unique_ptr<Hunspell> hunspell;
    bool utf8 = true;
    QString sprache, listenPfad;
    QStringList eigene;
    std::set<QString> ignoriert;
};

/*
 * Finds the words a spell check looks at and the sentence around one of them, and wraps Hunspell
 * together with a user word list and a set of words ignored for the session. NaechstesWort walks
 * the text piece by piece (runs between spaces). It skips quoted lines and address or link pieces,
 * and returns the first word that holds a lowercase letter, no digit and at least two letters.
 * NaechsterFehler repeats that walk from the end of each accepted word and counts every word it
 * looks at. SatzUm widens a found word to its sentence with Satzende. Rechtschreibpruefer loads
 * the dictionary in its constructor and converts words to the dictionary's encoding; without a
 * dictionary it accepts every word and suggests nothing.
 */
#include "rechtschreibung.h"

#include "dateien.h"
#include "textcodec.h"

#include <hunspell.hxx>

#include <QFileInfo>

namespace {

// Marks count as word characters so that combining accents stay inside a word.
bool Wortzeichen(QChar c) { return c.isLetterOrNumber() || c.isMark(); }

bool Zeilenende(QChar c) { return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator; }

// These join two parts into one word only when a word character follows, as in "E-Mail" or
// "geht's".
bool Binnenzeichen(QChar c) { return c == u'-' || c == u'\'' || c == u'\u2019'; }

// A line whose first character that is not a space or tab is ">".
bool Zitatzeile(QStringView text, qsizetype anfang)
{
    // A blank line, or the end of the text, is never a quote line.
    for (qsizetype i = anfang; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u' ' || c == u'\t')
            continue;
        return c == u'>';
    }
    return false;
}

// A piece between spaces that is an address or a link.
bool Verweis(QStringView stueck)
{
    if (stueck.contains(u'@') || stueck.contains(u"://"))
        return true;
    qsizetype i = 0;
    while (i < stueck.size() && !Wortzeichen(stueck[i]))
        ++i;
    return stueck.sliced(i).startsWith(u"www.", Qt::CaseInsensitive);
}

// Whether the character at i ends a sentence: a full stop, "!" or "?" before a space or the end
// (not the one in "example.de"), an empty line, or the line break before or after a quote.
bool Satzende(QStringView text, qsizetype i)
{
    const QChar c = text[i];
    if (c == u'.' || c == u'!' || c == u'?')
        return i + 1 >= text.size() || text[i + 1].isSpace();
    if (!Zeilenende(c))
        return false;
    // "\r\n" counts as one break. The sentence then ends if an empty line or a quote line follows.
    qsizetype j = i + 1;
    if (c == u'\r' && j < text.size() && text[j] == u'\n')
        ++j;
    if (j < text.size() && (Zeilenende(text[j]) || Zitatzeile(text, j)))
        return true;
    // Otherwise a break ends a sentence only when it closes a non-empty quote line, as in ">
    // Hallo\nWie".
    qsizetype anfang = i;
    while (anfang > 0 && !Zeilenende(text[anfang - 1]))
        --anfang;
    return Zitatzeile(text, anfang) && anfang < i;
}

}  // namespace

std::optional<Wortstelle> NaechstesWort(QStringView text, qsizetype ab)
{
    const qsizetype n = text.size();
    // A negative ab reads from 0; an ab past the end finds nothing.
    qsizetype i = std::clamp<qsizetype>(ab, 0, n);
    // inside a word: from its beginning
    if (i < n && (Wortzeichen(text[i]) || (Binnenzeichen(text[i]) && i + 1 < n && Wortzeichen(text[i + 1]))))
        while (i > 0 && (Wortzeichen(text[i - 1]) || (i > 1 && Binnenzeichen(text[i - 1]) && Wortzeichen(text[i - 2]))))
            --i;
    // The start of the piece and of the line are searched backwards, so the link and quote checks
    // hold even when ab falls in the middle of a line.
    qsizetype stueckAnfang = i;
    while (stueckAnfang > 0 && !text[stueckAnfang - 1].isSpace())
        --stueckAnfang;
    qsizetype zeilenAnfang = i;
    while (zeilenAnfang > 0 && !Zeilenende(text[zeilenAnfang - 1]))
        --zeilenAnfang;
    bool zitat = Zitatzeile(text, zeilenAnfang);

    while (i < n) {
        const QChar c = text[i];
        if (c.isSpace()) {
            if (Zeilenende(c))
                zitat = Zitatzeile(text, i + 1);
            stueckAnfang = ++i;
            continue;
        }
        if (zitat) {
            while (i < n && !Zeilenende(text[i]))
                ++i;
            continue;
        }
        qsizetype stueckEnde = i;
        while (stueckEnde < n && !text[stueckEnde].isSpace())
            ++stueckEnde;
        if (Verweis(text.sliced(stueckAnfang, stueckEnde - stueckAnfang))) {
            i = stueckEnde;
            continue;
        }
        while (i < stueckEnde) {
            if (!Wortzeichen(text[i])) {
                ++i;
                continue;
            }
            const qsizetype anfang = i;
            bool ziffer = false, klein = false;
            int buchstaben = 0;
            while (i < stueckEnde) {
                const QChar d = text[i];
                if (d.isLetter()) {
                    ++buchstaben;
                    klein = klein || d.isLower();
                } else if (d.isDigit()) {
                    ziffer = true;
                } else if (!(d.isMark() || (Binnenzeichen(d) && i + 1 < stueckEnde && Wortzeichen(text[i + 1])))) {
                    break;
                }
                ++i;
            }
            // Examples: "ABC" (no lowercase), "x" (one letter) and "A4" (a digit) are passed over
            // and the scan goes on; "Haus" is returned.
            if (!ziffer && klein && buchstaben >= 2)
                return Wortstelle{anfang, i - anfang};
        }
    }
    return std::nullopt;
}

std::optional<Wortstelle> NaechsterFehler(QStringView text, qsizetype ab, const std::function<bool(QStringView)>& richtig,
                                          int& gezaehlt)
{
    // The count rises before the check, so the word returned is counted too. Each accepted word
    // moves ab to its end.
    while (auto stelle = NaechstesWort(text, ab)) {
        ++gezaehlt;
        if (!richtig(text.sliced(stelle->anfang, stelle->laenge)))
            return stelle;
        ab = stelle->ende();
    }
    return std::nullopt;
}

QString SatzUm(QStringView text, const Wortstelle& stelle)
{
    // The search runs up to 100 characters in each direction. Example: in "Gut. Das ist ein Tset.
    // Ja" the word Tset gives "Das ist ein Tset."; the leading space is dropped by simplified,
    // which also folds line breaks into single spaces.
    constexpr qsizetype Umkreis = 100;
    qsizetype anfang = stelle.anfang;
    while (anfang > 0 && stelle.anfang - anfang < Umkreis && !Satzende(text, anfang - 1))
        --anfang;
    qsizetype ende = stelle.ende();
    while (ende < text.size() && ende - stelle.ende() < Umkreis) {
        const bool schluss = Satzende(text, ende);
        ++ende;
        if (schluss)
            break;
    }
    // The closing punctuation is part of the returned sentence, because ende is advanced past it
    // before the loop stops.
    return text.sliced(anfang, ende - anfang).toString().simplified();
}

Rechtschreibpruefer::Rechtschreibpruefer(const QString& eigeneListe, const QString& sprache_, const QString& ordner)
    : sprache(sprache_), listenPfad(eigeneListe)
{
    const QString aff = ordner + sprache + QStringLiteral(".aff"), dic = ordner + sprache + QStringLiteral(".dic");
    // If the .aff or .dic file is missing, hunspell stays null, Bereit is false and the own list
    // is never read.
    if (!QFileInfo(aff).isFile() || !QFileInfo(dic).isFile())
        return;
    hunspell = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData());
    // The dictionary's declared encoding decides how words are passed: UTF-8, or Latin-1 for any
    // other value.
    utf8 = QString::fromStdString(hunspell->get_dict_encoding()).compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0;
    // Each line is trimmed, which also drops a "\r". Blank lines and duplicates are skipped, and
    // every other word is added to Hunspell's runtime word list.
    const QStringList zeilen = DateiLesen(listenPfad).split(u'\n');
    for (const QString& z : zeilen) {
        const QString wort = z.trimmed();
        if (!wort.isEmpty() && !eigene.contains(wort)) {
            eigene.append(wort);
            hunspell->add(kodiert(wort).toStdString());
        }
    }
}

Rechtschreibpruefer::~Rechtschreibpruefer() = default;

QByteArray Rechtschreibpruefer::kodiert(QStringView wort) const { return utf8 ? wort.toUtf8() : wort.toLatin1(); }

QString Rechtschreibpruefer::dekodiert(const std::string& wort) const
{
    return utf8 ? QString::fromStdString(wort) : QString::fromLatin1(wort.data(), qsizetype(wort.size()));
}

bool Rechtschreibpruefer::Richtig(QStringView wort) const
{
    // Without a dictionary every word counts as right, so NaechsterFehler finds nothing.
    if (!hunspell)
        return true;
    // typographic apostrophes as the dictionary writes them
    const QString w = wort.toString().replace(u'\u2019', u'\'');
    if (ignoriert.count(w) || eigene.contains(w))
        return true;
    return hunspell->spell(kodiert(w).toStdString());
}

QStringList Rechtschreibpruefer::Vorschlaege(const QString& wort) const
{
    QStringList liste;
    if (!hunspell)
        return liste;
    // Suggestions arrive in the dictionary's encoding and are decoded the same way words are
    // encoded.
    for (const std::string& v : hunspell->suggest(kodiert(wort).toStdString()))
        liste.append(dekodiert(v));
    return liste;
}

void Rechtschreibpruefer::Ignorieren(const QString& wort) { ignoriert.insert(wort); }

bool Rechtschreibpruefer::Hinzufuegen(const QString& wort)
{
    // A word that is already listed succeeds without writing the file.
    if (eigene.contains(wort))
        return true;
    // The file is written from a copy with "\r\n" after each word, e.g. {"Hallöchen"} plus "Tset"
    // gives "Hallöchen\r\nTset\r\n". eigene and Hunspell are updated only after the write
    // succeeds.
    const QStringList neu = eigene + QStringList{wort};
    if (!DateiErsetzen(listenPfad, TextKodieren(neu.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))))
        return false;
    eigene = neu;
    if (hunspell)
        hunspell->add(kodiert(wort).toStdString());
    return true;
}

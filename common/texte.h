// Small text helpers shared by the programs.
#pragma once

#include <QString>

// Strips leading and trailing space characters (only spaces, not tabs or line breaks).
QString LeerzeichenStutzen(const QString& text);

// The numeric value of the leading digits (after leading spaces); 0 when there are none.
qint64 ZahlWert(const QString& text);

// Every line break of the text (CR LF, LF alone, CR alone) as `umbruch`.
QString Zeilenumbrueche(const QString& text, QStringView umbruch);
// The form of the programs' text files and of a mail being sent.
inline QString ZeilenumbruecheCrLf(const QString& text) { return Zeilenumbrueche(text, u"\r\n"); }

// The text for a multi-line field in paragraphs of up to `zeilenJeAbsatz` lines: each line break
// (CR LF, LF, CR alone, U+2029) becomes a line separator U+2028, and every `zeilenJeAbsatz`-th a
// paragraph separator U+2029. Qt's text document keeps a paragraph with its own bookkeeping per
// line break it was given (about a microsecond each, a long mail has tens of thousands); inside a
// paragraph U+2028 breaks the line just the same. The field's plain text reads every one of them
// as "\n" again, and our screen-reader interface of the field reports them so.
QString AbsaetzeBuendeln(QStringView text, int zeilenJeAbsatz);

// The next place of c in the text from `von` on, -1 when there is none. A near place is found by
// reading the next few units directly: passes that ask this at every tag would otherwise pay the
// start of a library search each time, which costs more than those units do to read.
inline qsizetype NaechsteStelle(QStringView text, QChar c, qsizetype von)
{
    const qsizetype nah = qMin(text.size(), von + 32);
    for (qsizetype p = qMax<qsizetype>(von, 0); p < nah; ++p)
        if (text[p] == c)
            return p;
    return nah < text.size() ? text.indexOf(c, nah) : -1;
}

// A search for the next place of any of a few units, as the passes over a mail's text need it:
// the places of interest (tags, entities, line breaks) lie close together, so the search is
// started very often and must cost little to start. Given `danach` too, only a place whose next
// unit is one of those counts: a sweep for "</p>" and "<br>" then passes the other tags without
// stopping. With up to eight units of each kind it compares sixteen units of the text a round;
// more are looked for one by one.
class Zeichensuche {
public:
    explicit Zeichensuche(QStringView gesucht, QStringView danach = {});
    // The first place from `von` on that holds one of the units, -1 when there is none.
    qsizetype ab(QStringView text, qsizetype von) const;

private:
    QString zeichen, folgend;
    alignas(16) char16_t muster[16][8] = {};  // each unit looked for eight times, then each next one
};

// The filter rules as plain values: the rule language, the editor's syntax check, loading a rule
// file and matching one mail. No window and no file system here.
//
// A rule line (upper and lower case never matter, leading and trailing spaces are ignored):
//   if FELD = "SUCHTEXT" then löschdiemail
//   if FELD = "SUCHTEXT" then speicherdiemailimordner "ORDNER"
// FELD is von, an, betreff (or cc, which is accepted and never matches). The loader ignores a
// remark behind two apostrophes ('').
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct Regel {
    QString feld;    // von, an, cc, betreff (lower case)
    QString text;    // the search text, lower case
    QString aktion;  // the action as written, lower case
};

// The line as the check and the loader see it: lower case, without leading and trailing spaces.
QString RegelzeileNormieren(const QString& zeile);

// The editor's check of one normalised, non-empty line: nullopt when it passes, otherwise the
// reason of the first failing test (empty for a line too short to be a rule).
std::optional<QString> RegelzeilePruefen(const QString& zeile);

struct Syntaxfehler {
    QString zeile;  // as tested: lower case, stripped
    QString grund;
};

// The check of a whole rule text, line by line (empty lines pass): the first failing line.
std::optional<Syntaxfehler> RegelnSyntaxPruefen(const QString& text);

// The message that the editor shows for a failing line, with the two example rules.
QString SyntaxfehlerMeldung(const Syntaxfehler& fehler);

// The rules of a rule file's text, in file order. A remark behind '' is cut off. A line that is
// not built like a rule (no field, no space behind it, no double quote around the search text)
// is skipped and does not count.
QList<Regel> RegelnAusText(const QString& text);

// True when the rule's field value of the mail contains its search text (compared in lower
// case). An empty search text matches every non-empty value; cc and unknown fields never match.
bool RegelTrifft(const Regel& regel, const QString& absender, const QString& empfaenger, const QString& betreff);

enum class Regelart { Loeschen, Verschieben, Keine };
Regelart RegelartVon(const Regel& regel);

// The folder name of a "speicherdiemailimordner" action: the text between the double quotes
// behind it; empty when there is none.
QString RegelOrdnername(const Regel& regel);

// The folder among `unterordner` (names of the subfolders of the installation folder) that a
// rule's folder name means. Rules are kept in lower case, so a folder is found in any letter
// case: the exact name first, then the only one that differs in case alone. Empty when there
// is none (or more than one differing only in case).
QString RegelZielordnerWaehlen(const QString& ordnername, const QStringList& unterordner);

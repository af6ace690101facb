// Character tables ("name.tbl"): search-and-replace pairs applied to a whole text in one call.
#pragma once

#include <QList>
#include <QString>

struct TabellenEintrag {
    QString suche;
    QString ersatz;
};

// The entries of a table file's text, in file order. Line 1 is a heading; every further line
// is stripped of spaces and split at its first space; a line without a space is passed over.
// A side beginning with "chr(" names one character by its code (the search side reads at most
// three digits); 999 means CR LF, 0..255 the Windows-1252 character, any other code drops the
// entry. There is no limit on the number of entries.
QList<TabellenEintrag> TabelleZerlegen(const QString& dateitext);

// Applies the entries in order; each pass replaces every occurrence from left to right,
// without overlap and without searching what it inserted, on the result of the pass before.
void TabelleAufTextAnwenden(const QList<TabellenEintrag>& eintraege, QString& Wandeltext);

// Reads appPfad + Tabellenname + ".tbl" afresh and applies it to Wandeltext. A table file that
// cannot be read leaves the text unchanged and answers false.
bool TabelleAnwenden(const QString& appPfad, const QString& Tabellenname, QString& Wandeltext);

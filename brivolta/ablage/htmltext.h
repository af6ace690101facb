// The steps of HtmlZuText that work on plain texts: the HTML body of a mail turned into the text
// that the body field shows. Window-free; every step reads its text once (a hostile mail of
// unclosed tags costs no more than an ordinary one of its size).
#pragma once

#include <QByteArray>
#include <QString>

// Before the character tables run over an HTML text, the entities that stand for "<" and ">"
// are put aside as private characters, so that a "&lt;" in the text never opens a tag;
// ZeichenZurueck gives them back after the tags are gone. Numeric character references
// (&#8220; &#x201C;) that no table knows are resolved too.
void SpitzeKlammernSchuetzen(QString& html);
void ZeichenZurueck(QString& text);

// Removes the tags: every tag from "<" to the next ">" leaves one space, a ">" outside a tag
// becomes a space, line breaks pass unchanged. Comments and the contents of style and script
// elements are dropped with their tags (they are no text of the mail). The work is done in the
// text given: pass it with std::move when it is no longer needed.
QString TagsEntfernen(QString html);

// The line filter over the tag-free text: every line stripped of spaces and tabs at both ends;
// a line is kept unless it is contained in "500=110" (so never an empty one) or equals the line
// kept before it, so that no line follows its equal even across dropped lines; "Grafik" is
// followed by an empty line. Lines end in CR LF.
QString ZeilenFiltern(const QString& text);
// The same, with the UTF-8 form of the result (what the scratch file holds) made from `utf8`, the
// UTF-8 form of the text: the kept lines are copied from it instead of being encoded once more.
QString ZeilenFiltern(const QString& text, QByteArrayView utf8, QByteArray& ergebnisUtf8);

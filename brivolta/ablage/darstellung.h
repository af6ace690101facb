// Rendering a mail into the header area: the pure pieces that need no window.
//
// MailAnzeigen and HtmlZuText themselves are routines of Form1 (darstellung.cpp); what they do
// to texts is here, so it can be tested on plain values.
#pragma once

#include <QString>

// The date header as the header area shows it: cut before the first "+" (a zone written with
// "-" stays), then the English day and month abbreviations replaced by the German names
// ("Mon" by "Montag", " May" by ". Mai", ...), every occurrence, exact case, in a fixed order.
QString DatumUmschreiben(const QString& datum);

// The size of an attachment in KB with exactly two decimals and the decimal separator of the
// number settings in force (QLocale's default, the system's unless a test sets another):
// 1536 gives "1,50" on a German system.
QString GroessenText(qint64 bytes);

// One line of the attachment list: name, " (", size text, " KB)".
QString AnlagenEintrag(const QString& name, qint64 bytes);

// "&bdquo;" and "&ldquo;" become the German quotation marks „ and “.
void AnfuehrungszeichenSetzen(QString& text);

// Before the character tables run over an HTML text, the entities that stand for "<" and ">"
// are put aside as private characters, so that a "&lt;" in the text never opens a tag;
// ZeichenZurueck gives them back after the tags are gone. Numeric character references
// (&#8220; &#x201C;) that no table knows are resolved too.
void SpitzeKlammernSchuetzen(QString& html);
void ZeichenZurueck(QString& text);

// Removes the tags: every tag from "<" to the next ">" leaves one space, a ">" outside a tag
// becomes a space, line breaks pass unchanged. Comments and the contents of style and script
// elements are dropped with their tags (they are no text of the mail).
QString TagsEntfernen(const QString& html);

// The line filter over the tag-free text: every line stripped of spaces and tabs at both ends;
// a line is kept unless it is contained in "500=110" (so never an empty one) or equals the line
// kept before it, so that no line follows its equal even across dropped lines; "Grafik" is
// followed by an empty line. Lines end in CR LF.
QString ZeilenFiltern(const QString& text);

// Rendering a mail into the header area: the pure pieces that need no window.
//
// MailAnzeigen and HtmlZuText themselves are routines of Form1 (darstellung.cpp); what they do
// to texts is here, so it can be tested on plain values.
#pragma once

#include "htmltext.h"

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


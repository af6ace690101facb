// Rendering a mail into the header area: the pure pieces that need no window.
//
// MailAnzeigen and HtmlZuText themselves are routines of Form1 (darstellung.cpp); what they do
// to texts is here, so it can be tested on plain values.
#pragma once

#include "htmltext.h"

#include "mimenachricht.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>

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


// The body text as the body field shows it, so that no mail can make the field slow: every run
// of control characters (anything below a space but tab and line breaks, and DEL; a body of NUL
// bytes among them) becomes one replacement character U+FFFD, and a line longer than the 998
// characters a mail line may have is broken into lines of at most 78 characters, at the last
// space or tab that fits (which the break replaces), else after the 78th character. Linear in the
// text's length; a text with neither comes back as it is, without a copy.
QString TextFuerAnzeige(const QString& text);

// What the rendering shows of a mail file, read without any window, on any thread.
struct Mailansicht {
    std::unique_ptr<MimeNachricht> nachricht;  // the parser object (oMessage); always there
    bool geladen = false;  // false: the file could not be read as a mail, or reading it failed
    QString von;
    std::array<QString, 5> felder;  // Txt(0) to Txt(4): the date as shown, To, CC, Bcc, subject
    QString leseBest;               // the address asking for a read receipt
    QStringList anlagen;            // the lines of the attachment list
    QString text;                   // the body as shown (TextFuerAnzeige); empty when only HTML
    QString html;
    bool nurHtml = false;
};

// Parses the mail file `pfad` and prepares every value of the rendering: the steps of
// MailAnzeigen without the window. Never throws: an error gives `geladen` false.
Mailansicht MailVorbereiten(const QString& pfad);

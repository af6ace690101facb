// The header area of the main window: the pure pieces of its keys and mouse handling.
#pragma once

#include <QString>

// The word around a caret for the double click: from the character before the caret (p
// characters stand before it) leftwards to the first "<", "[", tab, line feed, carriage return
// or space, and from there rightwards up to the first ">", "]", tab, line feed, carriage return
// or space, or the end of the text.
QString WortAmCaret(const QString& text, int p);

// True when a word taken from a mail may be opened as a web address: an absolute http, https or
// ftp address with a host. Everything else (file:, javascript:, other schemes) is never opened.
bool WebAdresseErlaubt(const QString& wort);

// What the address lookup inserts into a recipient field holding `feldtext`: the result of the
// address book window cut after a "*" that stands at its second character or later, with ";" in
// front when the field holds more than one character and does not end in ";".
QString NachschlageEinfuegung(const QString& feldtext, const QString& uebergabe);

// Finding a mail in the message list by what the user reads of its sender and subject. No window.
//
//   const int z = ZeileSuchen(LstMails->zeilen(), 5, u"müller", true);
//   // the first line from line 5 on whose sender or subject holds "Müller", "MÜLLER", ...; -1: none
//
// A mail's line is its date piece (seven characters), the sender, the attachment mark and the
// subject, all decoded as the list shows them; only sender and subject are searched, so a search
// for "Anlagen" or "12." finds what a user reads there, not the mark or the date. A line of the
// attachments folder is a file name and is searched whole. Letters are compared without regard to
// case; a letter written with a combining mark (u and U+0308) is the same as the one character
// (ü) that a user types.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The text searched for as the user typed it, prepared once for many lines (composed as NFC,
// case-folded); empty when there is nothing to find.
QString Suchtext(QStringView eingabe);

// The first line from `ab` on (0 when `ab` is below 0) that holds `suchtext` (prepared by
// Suchtext); -1 when no line does or `suchtext` is empty. `mailzeilen`: the lines are mail lines
// as described above (false for the attachments folder).
int ZeileSuchen(const QStringList& zeilen, int ab, const QString& suchtext, bool mailzeilen);

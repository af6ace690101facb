// Reducing an address field to its bare addresses.
#pragma once

#include <QString>

// Replaces every two adjacent spaces by one until none remain.
void LeerzeichenVerdichten(QString& text);

// Turns what was typed into an address field, or a header line with display names, into the
// bare addresses (every word holding "@"), each followed by one space; empty when none.
void AdressenAuslesen(QString& text);

// True when a bare address can be sent to: one "@" with something before and after it, and no
// space or angle bracket ("kaputt@", "@x.de" and "a@b@c.de" cannot).
bool AdresseVerwendbar(const QString& adresse);

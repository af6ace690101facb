// Reducing an address field to its bare addresses.
#pragma once

#include <QString>

// Replaces every two adjacent spaces by one until none remain.
void LeerzeichenVerdichten(QString& text);

// Turns what was typed into an address field, or a header line with display names, into the
// bare addresses (every word holding "@"), each followed by one space; empty when none.
void AdressenAuslesen(QString& text);

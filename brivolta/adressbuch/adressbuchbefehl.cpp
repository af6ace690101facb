// The address book from the main window.
#include "form1.h"
#include "lookup.h"

// "&Zeige Adressbuch " (Ctrl+Z): the address book window, shown modally; its result is not used.
void Form1::MDZeigeAdressbuch_Click() { AdresseNachschlagen(w, this); }

// The address book from the main window.
#include "form1.h"

void Form1::MDZeigeAdressbuch_Click() {}

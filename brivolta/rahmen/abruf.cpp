// The fetch command of the main window.
#include "form1.h"

void Form1::MDMailsAbrufen_Click() {}

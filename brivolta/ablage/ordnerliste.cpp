// Folder list commands.
#include "form1.h"

void Form1::Dir1_Click() {}
void Form1::Dir1_GotFocus() {}
void Form1::Dir1_KeyDown(int&, int) {}
void Form1::MDOrdnerErstellen_Click() {}
void Form1::Dir1PfadSetzen(const QString&) {}

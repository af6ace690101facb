// Filter rules.
#include "form1.h"

void Form1::MDErstelleRegel_Click() {}

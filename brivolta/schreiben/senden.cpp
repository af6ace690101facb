// Sending and read receipts.
#include "form1.h"

void Form1::MDSendeMail_Click() {}
void Form1::LeseBestaetigungSenden() {}

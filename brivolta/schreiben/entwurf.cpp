// Drafts and attachments of a mail being written.
#include "form1.h"

void Form1::MDFügeAnlageBei_Click() {}
void Form1::EntwurfSpeichern() {}

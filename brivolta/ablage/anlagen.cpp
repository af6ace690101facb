// Attachment commands.
#include "form1.h"

void Form1::LstAttachments_GotFocus() {}
void Form1::LstAttachments_DblClick() {}
void Form1::LstAttachments_KeyPress(int&) {}
void Form1::MDAnlagenSpeichern_Click() {}

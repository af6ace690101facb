// Reading commands of the message list.
#include "form1.h"

void Form1::LstMails_Click() {}
void Form1::LstMails_DblClick() {}
void Form1::LstMails_GotFocus() {}
void Form1::LstMails_KeyPress(int&) {}
void Form1::LstMails_KeyUp(int, int) {}
void Form1::MDLöscheMail_Click() {}
void Form1::MDInfos_Click() {}
void Form1::MDMailSpeichernUnter_Click() {}

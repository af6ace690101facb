// The header area: reading and writing state, keys of the text fields.
#include "form1.h"

void Form1::Txt_GotFocus(int) {}
void Form1::Txt_KeyDown(int, int&, int) {}
void Form1::Txt_KeyUp(int, int, int) {}
void Form1::Txt_KeyPress(int, int&) {}
void Form1::Txt_DblClick(int) {}
void Form1::LstVon_KeyPress(int&) {}
void Form1::ChkLeseBest_KeyPress(int&) {}
void Form1::ChkPriority_KeyPress(int&) {}

// Preparing a new mail, reply, forward or list reply.
#include "form1.h"

void Form1::MDNeueMail_Click() {}
void Form1::MDMailBeantworten_Click() {}
void Form1::MDWeiterleitung_Click() {}
void Form1::MDListenAntwort_Click() {}
void Form1::KopfBlockBilden() {}

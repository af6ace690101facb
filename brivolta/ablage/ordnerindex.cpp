// Folder index: the message list of a folder.
#include "form1.h"

void Form1::OrdnerIndexAufbauen() {}

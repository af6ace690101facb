/*
 * Holds the installed seam and message title as file-local state. plattform() asserts that a seam
 * is installed.
 */
#include "plattform.h"

namespace {
Plattform* aktuelle = nullptr;
QString titel;
}

Plattform& plattform()
{
    Q_ASSERT(aktuelle);
    return *aktuelle;
}

void plattformSetzen(Plattform* p) { aktuelle = p; }
Plattform* plattformZeiger() { return aktuelle; }

QString programmTitel() { return titel; }
void programmTitelSetzen(const QString& t) { titel = t; }

// Filter rules.
#include "form1.h"

void Form1::MDErstelleRegel_Click() {}

// Until the rule language is in place no rule is loaded and none acts: every mail stays.
void Form1::RegelnLaden() {}

Form1::Regelfolge Form1::RegelnPruefen(const QString& absender, const QString& empfaenger, const QString& betreff,
                                       const QString& dateiname)
{
    Q_UNUSED(absender);
    Q_UNUSED(empfaenger);
    Q_UNUSED(betreff);
    Q_UNUSED(dateiname);
    return Regelfolge::Bleibt;
}

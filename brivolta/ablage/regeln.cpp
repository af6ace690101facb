// Filter rules: the rule editor, loading the rule file, and applying the rules to one mail while
// the folder index is rebuilt after a fetch.
#include "form1.h"

#include "dateien.h"
#include "frmregel.h"
#include "plattform.h"
#include "regelwerk.h"

#include <QDir>
#include <QFile>

void Form1::MDErstelleRegel_Click()
{
    FrmRegel editor(w, this);
    if (FrmRegel::anzeigen)
        FrmRegel::anzeigen(editor);
    else
        editor.exec();
}

void Form1::RegelnLaden()
{
    ablage.Regeln.clear();
    if (!DateiVorhanden(w.MailRgl))
        return;
    const QList<Regel> regeln = RegelnAusText(DateiLesen(w.MailRgl));
    ablage.Regeln.assign(regeln.begin(), regeln.end());
}

Form1::Regelfolge Form1::RegelnPruefen(const QString& AktMailPfad, const QString& absender, const QString& empfaenger, const QString& betreff,
                                       const QString& dateiname)
{
    for (size_t r = 0; r < ablage.Regeln.size(); ++r) {
        const Regel& regel = ablage.Regeln[r];
        if (!RegelTrifft(regel, absender, empfaenger, betreff))
            continue;
        const Regelart art = RegelartVon(regel);
        if (art == Regelart::Keine)
            continue;  // an action the rules do not know: the next rule is tried

        bool erledigt = false;
        if (art == Regelart::Verschieben) {
            // Rules are kept in lower case; the folder is found in any letter case.
            const QString ordner = RegelZielordnerWaehlen(
                RegelOrdnername(regel), QDir(w.AppPfad).entryList(QDir::Dirs | QDir::NoDotAndDotDot));
            erledigt = !ordner.isEmpty() && DateiVerschieben(AktMailPfad, w.AppPfad + ordner + u'/' + dateiname);
            if (erledigt)
                return Regelfolge::Verschoben;
        } else {
            erledigt = DateiEntfernen(AktMailPfad);
            if (erledigt)
                return Regelfolge::Geloescht;
        }
        // The rule could not be carried out: the mail stays, and no further rule is tried.
        plattform().Meldung(QStringLiteral("Fehler in Regel Nummer ") + QString::number(r + 1), {}, this);
        return Regelfolge::Bleibt;
    }
    return Regelfolge::Bleibt;
}

#include "skriptplattform.h"


SkriptPlattform::SkriptPlattform() : vorher(plattformZeiger())
{
    plattformSetzen(this);
}

SkriptPlattform::~SkriptPlattform() { plattformSetzen(vorher); }

QStringList SkriptPlattform::meldungen() const
{
    QStringList r;
    for (const auto& a : aufrufe)
        if (a.art == QLatin1String("Meldung") || a.art == QLatin1String("Frage"))
            r << a.text;
    return r;
}

QList<Aufruf> SkriptPlattform::von(const QString& art) const
{
    QList<Aufruf> r;
    for (const auto& a : aufrufe)
        if (a.art == art)
            r << a;
    return r;
}

void SkriptPlattform::Meldung(const QString& text, const QString& titel, QWidget*)
{
    aufrufe << Aufruf{QStringLiteral("Meldung"), text, titel.isEmpty() ? programmTitel() : titel};
    if (beiDialog)
        beiDialog(aufrufe.last());
}

QMessageBox::StandardButton SkriptPlattform::Frage(const QString& text, const QString& titel,
                                                   QMessageBox::StandardButtons knoepfe,
                                                   QMessageBox::StandardButton vorgabe, QWidget*)
{
    aufrufe << Aufruf{QStringLiteral("Frage"), text, titel.isEmpty() ? programmTitel() : titel};
    if (beiDialog)
        beiDialog(aufrufe.last());
    if (!antworten.isEmpty())
        return antworten.dequeue();
    if (vorgabe != QMessageBox::NoButton)
        return vorgabe;
    return (knoepfe & QMessageBox::No) ? QMessageBox::No : QMessageBox::Cancel;
}

std::optional<QString> SkriptPlattform::Eingabe(const QString& prompt, const QString& titel, const QString& vorgabe,
                                                QWidget*)
{
    aufrufe << Aufruf{QStringLiteral("Eingabe"), prompt, titel.isEmpty() ? programmTitel() : titel, {vorgabe}};
    if (beiDialog)
        beiDialog(aufrufe.last());
    if (eingaben.isEmpty())
        return std::nullopt;
    return eingaben.dequeue();
}

bool SkriptPlattform::ProgrammStarten(const QString& programm, const QStringList& argumente, bool sichtbar)
{
    aufrufe << Aufruf{QStringLiteral("Start"), programm, {}, argumente, sichtbar};
    return startErfolg;
}

bool SkriptPlattform::DokumentOeffnen(const QUrl& adresse)
{
    aufrufe << Aufruf{QStringLiteral("Oeffnen"), adresse.toString()};
    return oeffnenErfolg;
}

void SkriptPlattform::Medienbefehl(const QString& befehl)
{
    aufrufe << Aufruf{QStringLiteral("Medien"), befehl};
}

QDateTime SkriptPlattform::Jetzt() { return jetzt; }

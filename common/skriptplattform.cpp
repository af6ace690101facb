/*
 * Implements the test seam. The constructor installs it and remembers the previous seam. Every
 * call is appended to liste. Meldung, Frage and Eingabe go through aufnehmen, which marks answered
 * calls. The read functions move gesehen forward. The destructor restores the previous seam and,
 * inside a test function, fails on the first Meldung or Frage that was neither looked at nor
 * answered.
 */
#include "skriptplattform.h"

#include <QTest>

// Remembering the previous seam lets nested instances restore each other in reverse order.
SkriptPlattform::SkriptPlattform() : vorher(plattformZeiger())
{
    plattformSetzen(this);
}

SkriptPlattform::~SkriptPlattform()
{
    plattformSetzen(vorher);
    // Outside a test function there is no test to fail, so no check is made.
    if (!QTest::currentTestFunction())
        return;
    // Only calls from gesehen on are checked. The loop stops at the first unexpected one, so each
    // instance reports at most one failure.
    for (qsizetype i = gesehen; i < liste.size(); ++i) {
        const Aufruf& a = liste[i];
        if ((a.art == QLatin1String("Meldung") || a.art == QLatin1String("Frage")) && !beantwortet.contains(i)) {
            QTest::qFail(qPrintable(QStringLiteral("Unerwartete %1: \"%2\"").arg(a.art, a.text)), __FILE__, __LINE__);
            return;
        }
    }
}

const QList<Aufruf>& SkriptPlattform::aufrufe() const
{
    // gesehen is mutable so that these const readers can mark the calls as looked at.
    gesehen = liste.size();
    return liste;
}

void SkriptPlattform::leeren()
{
    liste.clear();
    beantwortet.clear();
    gesehen = 0;
}

void SkriptPlattform::aufnehmen(const Aufruf& a, bool erwartet)
{
    liste << a;
    // A set beiDialog counts every recorded dialog as answered. Eingabe calls are recorded too,
    // but the destructor never checks them.
    if (erwartet || beiDialog)
        beantwortet << liste.size() - 1;
    if (beiDialog)
        beiDialog(liste.last());
}

QStringList SkriptPlattform::meldungen() const
{
    gesehen = liste.size();
    QStringList r;
    for (const auto& a : liste)
        if (a.art == QLatin1String("Meldung") || a.art == QLatin1String("Frage"))
            r << a.text;
    return r;
}

QList<Aufruf> SkriptPlattform::von(const QString& art) const
{
    gesehen = liste.size();
    QList<Aufruf> r;
    for (const auto& a : liste)
        if (a.art == art)
            r << a;
    return r;
}

void SkriptPlattform::Meldung(const QString& text, const QString& titel, QWidget*)
{
    aufnehmen(Aufruf{QStringLiteral("Meldung"), text, titel.isEmpty() ? programmTitel() : titel});
}

QMessageBox::StandardButton SkriptPlattform::Frage(const QString& text, const QString& titel,
                                                   QMessageBox::StandardButtons knoepfe,
                                                   QMessageBox::StandardButton vorgabe, QWidget*)
{
    // The question counts as expected only when a queued answer exists for it.
    aufnehmen(Aufruf{QStringLiteral("Frage"), text, titel.isEmpty() ? programmTitel() : titel}, !antworten.isEmpty());
    if (!antworten.isEmpty())
        return antworten.dequeue();
    if (vorgabe != QMessageBox::NoButton)
        return vorgabe;
    // With no answer and no default, Yes|No gives No, and Ok|Cancel gives Cancel.
    return (knoepfe & QMessageBox::No) ? QMessageBox::No : QMessageBox::Cancel;
}

std::optional<QString> SkriptPlattform::Eingabe(const QString& prompt, const QString& titel, const QString& vorgabe,
                                                QWidget*)
{
    // The default text is kept as the only element of argumente.
    aufnehmen(Aufruf{QStringLiteral("Eingabe"), prompt, titel.isEmpty() ? programmTitel() : titel, {vorgabe}});
    if (eingaben.isEmpty())
        return std::nullopt;
    return eingaben.dequeue();
}

bool SkriptPlattform::ProgrammStarten(const QString& programm, const QStringList& argumente, bool sichtbar)
{
    // Start, Oeffnen and Medien bypass aufnehmen, so beiDialog never sees them and the destructor
    // never checks them.
    liste << Aufruf{QStringLiteral("Start"), programm, {}, argumente, sichtbar};
    return startErfolg;
}

bool SkriptPlattform::DokumentOeffnen(const QUrl& adresse)
{
    liste << Aufruf{QStringLiteral("Oeffnen"), adresse.toString()};
    return oeffnenErfolg;
}

void SkriptPlattform::Medienbefehl(const QString& befehl)
{
    liste << Aufruf{QStringLiteral("Medien"), befehl};
}

QDateTime SkriptPlattform::Jetzt() { return jetzt; }

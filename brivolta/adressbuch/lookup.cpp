/*
 * Runs the address book window: builds a list and a row of buttons, fills the list from the sorted
 * address book file, and hands the chosen entry's address back through Programmwerte::Uebergabe.
 * Each change (edit, add, delete) writes the file first, then reloads the whole list and reselects
 * a remembered position, so the list always shows the file's current order. Position, last entries
 * and search term live in a LookUpZustand that defaults to the static one from LookUpWerte, so
 * they outlast the window. Every modal window is opened through AdressbuchFensterZeigen, which a
 * caller can replace.
 */
#include "lookup.h"

#include "adressbuch.h"
#include "adressbuchdatei.h"
#include "janeinabb.h"
#include "plattform.h"
#include "tasten.h"
#include "texte.h"
#include "zugang.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// A function-local static: it is built on the first call and kept until the program ends, so the
// remembered position and search term survive closing and reopening the window.
LookUpZustand& LookUpWerte()
{
    static LookUpZustand zustand;
    return zustand;
}

std::function<void(QDialog&)> AdressbuchFensterZeigen = [](QDialog& d) { d.exec(); };

// Cleared first, so a replaced AdressbuchFensterZeigen that never sets Uebergabe still yields an
// empty answer.
QString AdresseNachschlagen(Programmwerte& w, QWidget* eltern)
{
    w.Uebergabe.clear();
    LookUp fenster(w, eltern);
    AdressbuchFensterZeigen(fenster);
    return w.Uebergabe;
}

LookUp::LookUp(Programmwerte& werte, QWidget* parent, LookUpZustand* zustand)
    : QDialog(parent), w(werte), z(zustand ? *zustand : LookUpWerte())
{
    setObjectName(QStringLiteral("LookUp"));
    setWindowTitle(QStringLiteral("Adressbuch"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowState(Qt::WindowMaximized);

    LstLookup = new QListWidget(this);
    LstLookup->setAccessibleName(QStringLiteral("Adressen"));
    NurGewaehlteZeileMelden(LstLookup);  // it opens with nothing selected; OK takes the selection
    auto knopf = [this](const QString& text) {
        auto* k = new QPushButton(text, this);
        // The mnemonic marker is dropped from the accessible name, e.g. "&Neue Adresse" gives
        // "Neue Adresse".
        k->setAccessibleName(QString(text).remove(QLatin1Char('&')));
        return k;
    };
    CmdOkay = knopf(QStringLiteral("&OK"));
    CmdBearbeiten = knopf(QStringLiteral("&Bearbeiten"));
    CmdNeu = knopf(QStringLiteral("&Neue Adresse"));
    CmdAbbruch = knopf(QStringLiteral("&Abbrechen"));
    CmdSuchen = knopf(QStringLiteral("&Suchen"));
    CmdWeitersuchen = knopf(QStringLiteral("&Weitersuchen"));
    CmdOkay->setDefault(true);

    auto* reihe = new QHBoxLayout;
    // Tab order runs from the list through the buttons in the order they sit in the row.
    QWidget* vorher = LstLookup;
    for (QPushButton* k : {CmdOkay, CmdBearbeiten, CmdNeu, CmdAbbruch, CmdSuchen, CmdWeitersuchen}) {
        reihe->addWidget(k);
        setTabOrder(vorher, k);
        vorher = k;
    }
    auto* spalte = new QVBoxLayout(this);
    spalte->addWidget(LstLookup, 1);
    spalte->addLayout(reihe);

    connect(CmdOkay, &QPushButton::clicked, this, &LookUp::CmdOkay_Click);
    connect(CmdAbbruch, &QPushButton::clicked, this, &LookUp::CmdAbbruch_Click);
    connect(CmdBearbeiten, &QPushButton::clicked, this, &LookUp::CmdBearbeiten_Click);
    connect(CmdNeu, &QPushButton::clicked, this, &LookUp::CmdNeu_Click);
    connect(CmdSuchen, &QPushButton::clicked, this, &LookUp::CmdSuchen_Click);
    connect(CmdWeitersuchen, &QPushButton::clicked, this, &LookUp::CmdWeitersuchen_Click);
    // Key presses on the list reach eventFilter, and through it LstLookup_KeyDown, before the list
    // handles them.
    LstLookup->installEventFilter(this);

    AdressbuchLaden();
    LstLookup->setFocus();
}

void LookUp::AdressbuchLaden()
{
    bool ok = true;
    // The list is filled even when reading failed; the error message comes after the list is
    // shown.
    QStringList eintraege = ::AdressbuchLaden(w.AdrbuchDatei, &ok);
    AdressbuchSortieren(eintraege);
    LstLookup->clear();
    LstLookup->addItems(eintraege);
    if (!ok)
        Dateifehler();
}

void LookUp::Dateifehler(const QString& grund)
{
    // With the message of a failed write, which names the file and the reason; the file is unchanged.
    plattform().Meldung(grund.isEmpty() ? QStringLiteral("Das Adressbuch ") + w.AdrbuchDatei +
                                              QStringLiteral(" konnte nicht gelesen oder gespeichert werden!")
                                        : grund,
                        {}, this);
}

int LookUp::Auswahl() const
{
    QListWidgetItem* eintrag = LstLookup->currentItem();
    // A current item without a selection counts as no choice (-1), so the focus frame alone never
    // picks an entry.
    return eintrag && eintrag->isSelected() ? LstLookup->currentRow() : -1;
}

void LookUp::StelleWaehlen(int stelle)
{
    // Clamped: with 5 entries, position 5 selects row 4; with an empty list, count - 1 is -1 and
    // no row is current.
    if (stelle >= LstLookup->count())
        stelle = LstLookup->count() - 1;
    if (stelle < 0)
        LstLookup->setCurrentRow(-1);
    else
        LstLookup->setCurrentRow(stelle);
}

bool LookUp::Loeschfrage()
{
    w.Fragetext = QStringLiteral("Adresse löschen?");
    {
        // The inner block destroys the question window before the answer is read; the answer stays
        // in w.Antwort.
        JaNeinAbb frage(w, this);
        AdressbuchFensterZeigen(frage);
    }
    return w.Antwort == JaNeinAbbruch::Ja;
}

void LookUp::CmdOkay_Click()
{
    const int stelle = Auswahl();
    // With nothing selected, LookUpAdresse gets an empty text. The result stays in Uebergabe for
    // AdresseNachschlagen.
    w.Uebergabe = LookUpAdresse(stelle >= 0 ? LstLookup->item(stelle)->text() : QString());
    accept();
}

void LookUp::CmdAbbruch_Click() { reject(); }

void LookUp::reject()
{
    // Every way of cancelling ends here, so a cancelled window always hands back an empty
    // Uebergabe.
    w.Uebergabe.clear();
    QDialog::reject();
}

void LookUp::CmdBearbeiten_Click()
{
    z.GemerkteStelle = Auswahl();
    z.AlterEintrag = z.GemerkteStelle >= 0 ? LstLookup->item(z.GemerkteStelle)->text() : QString();
    z.NeuerEintrag = LeerzeichenStutzen(
        plattform().Eingabe(QStringLiteral("Brivolta"), QStringLiteral("Adresse bearbeiten"), z.AlterEintrag, this)
            .value_or(QString()));
    // Unchanged text, or a cancelled box over an empty entry, changes nothing.
    if (z.NeuerEintrag == z.AlterEintrag)
        return;
    if (!z.NeuerEintrag.isEmpty()) {
        // Removed and appended: the changed entry moves to the end of the file.
        QString grund;
        const bool ok = EintragAendern(w.AdrbuchDatei, z.AlterEintrag, z.NeuerEintrag, &grund);
        AdressbuchLaden();
        // StelleWaehlen clamps the remembered position, since the entry has moved and the list may
        // be shorter.
        StelleWaehlen(z.GemerkteStelle);
        LstLookup->setFocus();
        if (!ok)
            Dateifehler(grund);
        return;
    }
    // An empty text (also a cancelled box) on an existing entry means delete, after a Ja in the
    // question window.
    if (!Loeschfrage())
        return;
    QString grund;
    const bool ok = EintragEntfernen(w.AdrbuchDatei, z.AlterEintrag, &grund);
    AdressbuchLaden();
    StelleWaehlen(z.GemerkteStelle);
    LstLookup->setFocus();
    if (ok)
        plattform().Meldung(QStringLiteral("Der Eintrag wurde gelöscht!"), {}, this);
    else
        Dateifehler(grund);
}

void LookUp::CmdNeu_Click()
{
    z.GemerkteStelle = Auswahl();
    z.NeuerEintrag = LeerzeichenStutzen(
        plattform().Eingabe(QStringLiteral("Brivolta"), QStringLiteral("Adresse hinzufügen"), z.AlterEintrag, this)
            .value_or(QString()));
    // A cancelled or blank input adds nothing.
    if (z.NeuerEintrag.isEmpty())
        return;
    QString grund;
    const bool ok = EintragAnhaengen(w.AdrbuchDatei, z.NeuerEintrag, &grund);
    AdressbuchLaden();
    StelleWaehlen(z.GemerkteStelle);
    LstLookup->setFocus();
    if (!ok)
        Dateifehler(grund);
}

void LookUp::CmdSuchen_Click()
{
    // The search starts below the selection; with none, -1 + 1 starts at row 0. With row 3
    // selected it starts at row 4.
    const int start = Auswahl() + 1;
    // Set only by CmdWeitersuchen_Click with a term on hand; then the term is reused without
    // asking.
    if (!z.SucheFortsetzen) {
        z.Suchbegriff.clear();
        const QString antwort =
            plattform().Eingabe(QStringLiteral("suche nach"), {}, {}, this).value_or(QString());
        if (antwort.isEmpty()) {
            // An empty answer only moves the selection one row down (clamped to the last row).
            StelleWaehlen(start);
            LstLookup->setFocus();
            return;
        }
        z.Suchbegriff = antwort;
    }
    // Reset on every run, so the next plain search asks again.
    z.SucheFortsetzen = false;
    z.Suchbegriff = z.Suchbegriff.toLower();
    bool gefunden = false;
    // Both sides are lower-cased, so case is ignored. The search stops at the last entry and does
    // not wrap to the top.
    for (int i = start; i < LstLookup->count(); ++i) {
        if (LstLookup->item(i)->text().toLower().contains(z.Suchbegriff)) {
            LstLookup->setCurrentRow(i);
            gefunden = true;
            break;
        }
    }
    if (!gefunden)
        plattform().Meldung(QStringLiteral("Suchbegriff nicht gefunden!"), {}, this);
    LstLookup->setFocus();
}

void LookUp::CmdWeitersuchen_Click()
{
    // With no term yet, Weitersuchen falls through to a plain search that asks for one.
    if (!z.Suchbegriff.isEmpty())
        z.SucheFortsetzen = true;
    CmdSuchen_Click();
}

void LookUp::LstLookup_KeyDown(int& KeyCode, int Shift)
{
    // Remembered before any key is handled, so the delete path knows which entry was selected.
    z.GemerkteStelle = Auswahl();
    if (KeyCode == 'F' && Shift == Taste::Strg) {
        // A zeroed KeyCode tells eventFilter that the key was used up.
        KeyCode = 0;
        CmdSuchen_Click();
        return;
    }
    if (KeyCode == Taste::F3 && Shift == 0) {
        KeyCode = 0;
        CmdWeitersuchen_Click();
        return;
    }
    if ((KeyCode == Taste::Entf || KeyCode == Taste::Rueck) && Shift == 0) {
        KeyCode = 0;
        if (Loeschfrage()) {
            // With nothing selected, item(-1) is null and an empty text is passed for removal.
            QListWidgetItem* eintrag = LstLookup->item(z.GemerkteStelle);
            z.AlterEintrag = eintrag ? eintrag->text() : QString();
            QString grund;
            const bool ok = EintragEntfernen(w.AdrbuchDatei, z.AlterEintrag, &grund);
            if (ok)
                plattform().Meldung(QStringLiteral("Der Eintrag wurde gelöscht!"), {}, this);
            else
                Dateifehler(grund);
            AdressbuchLaden();
            // After a delete the selection moves up one row: deleting row 3 selects row 2, row 0
            // stays 0, and -1 becomes -2, which selects nothing.
            if (z.GemerkteStelle != 0)
                --z.GemerkteStelle;
            StelleWaehlen(z.GemerkteStelle);
        } else {
            StelleWaehlen(z.GemerkteStelle);
        }
        LstLookup->setFocus();
    }
}

bool LookUp::eventFilter(QObject* objekt, QEvent* ereignis)
{
    if (objekt == LstLookup && ereignis->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(ereignis);
        int code = TastenCode(e);
        const int vorher = code;
        LstLookup_KeyDown(code, TastenMaske(e));
        // The event is eaten only when KeyDown turned a real key code into 0.
        if (vorher != 0 && code == 0)
            return true;
        // With nothing selected the first arrow key selects the entry under the focus frame
        // (the first one) instead of jumping past it.
        if ((code == Taste::Runter || code == Taste::Hoch) && TastenMaske(e) == 0 && Auswahl() < 0 &&
            LstLookup->count() > 0) {
            // currentRow may be -1 on a fresh list; qMax turns that into row 0.
            LstLookup->setCurrentRow(qMax(0, LstLookup->currentRow()));
            return true;
        }
    }
    return QDialog::eventFilter(objekt, ereignis);
}

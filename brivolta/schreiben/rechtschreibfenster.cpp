// The spell check of the mail being written: F7 in the body finds the next unknown word after
// the caret, selects it and shows the small window of suggestions; F7 again goes on from there.
#include "rechtschreibfenster.h"

#include "form1.h"
#include "plattform.h"
#include "rechtschreibung.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

// Builds one line of text from the word, the sentence and the first suggestion, and both the label
// and the list's accessible name use it. Example: "Tset", "Das ist ein Tset", {"Test","Set"} gives
// "Unbekanntes Wort: Tset. Im Satz: Das ist ein Tset. Vorschlag: Test."
QString Rechtschreibfenster::Hinweis(const QString& wort, const QString& satz, const QStringList& vorschlaege)
{
    QString text = QStringLiteral("Unbekanntes Wort: ") + wort + QStringLiteral(". Im Satz: ") + satz;
    // A full stop is added only when the sentence lacks closing punctuation, so "Wie geht's?" does
    // not become "Wie geht's?.".
    if (!text.endsWith(u'.') && !text.endsWith(u'!') && !text.endsWith(u'?'))
        text += u'.';
    text += vorschlaege.isEmpty() ? QStringLiteral(" Kein Vorschlag.") : QStringLiteral(" Vorschlag: ") + vorschlaege.first() + u'.';
    return text;
}

Rechtschreibfenster::Rechtschreibfenster(const QString& wort, const QString& satz, const QStringList& vorschlaege,
                                         QWidget* eltern)
    : QDialog(eltern)
{
    setWindowTitle(QStringLiteral("Rechtschreibung"));
    LblHinweis = new QLabel(this);
    LblHinweis->setWordWrap(true);
    LstVorschlaege = new QListWidget(this);
    // The label names the list: the screen reader says it with the list when the window opens.
    const QString hinweis = Hinweis(wort, satz, vorschlaege);
    // QLabel reads a single "&" as a mnemonic marker, so it is doubled here; the accessible name
    // gets the text unchanged.
    LblHinweis->setText(QString(hinweis).replace(u'&', QStringLiteral("&&")));
    LblHinweis->setBuddy(LstVorschlaege);
    LstVorschlaege->setAccessibleName(hinweis);
    LstVorschlaege->addItems(vorschlaege);
    // Row 0 is preselected so that Enter at once takes the first suggestion. With no suggestions
    // no row is current and Ersetzen is disabled.
    LstVorschlaege->setCurrentRow(vorschlaege.isEmpty() ? -1 : 0);

    CmdErsetzen = new QPushButton(QStringLiteral("&Ersetzen"), this);
    CmdIgnorieren = new QPushButton(QStringLiteral("&Ignorieren"), this);
    CmdHinzufuegen = new QPushButton(QStringLiteral("Zum &Wörterbuch hinzufügen"), this);
    CmdAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    CmdErsetzen->setDefault(true);  // Enter in the list replaces
    CmdErsetzen->setEnabled(!vorschlaege.isEmpty());

    auto* knoepfe = new QHBoxLayout;
    for (auto* k : {CmdErsetzen, CmdIgnorieren, CmdHinzufuegen, CmdAbbrechen})
        knoepfe->addWidget(k);
    auto* l = new QVBoxLayout(this);
    l->addWidget(LblHinweis);
    l->addWidget(LstVorschlaege);
    l->addLayout(knoepfe);

    // Each of the three choices records Wahl and closes with accept. Abbrechen and Escape go
    // through reject and leave Wahl at its initial Abbruch, which the caller treats as a cancel.
    auto waehlen = [this](Auswahl a) {
        Wahl = a;
        accept();
    };
    connect(CmdErsetzen, &QPushButton::clicked, this, [this, waehlen] {
        // With no current item nothing happens, so Ersatz is set only together with Wahl =
        // Ersetzen.
        if (auto* eintrag = LstVorschlaege->currentItem()) {
            Ersatz = eintrag->text();
            waehlen(Auswahl::Ersetzen);
        }
    });
    connect(CmdIgnorieren, &QPushButton::clicked, this, [waehlen] { waehlen(Auswahl::Ignorieren); });
    connect(CmdHinzufuegen, &QPushButton::clicked, this, [waehlen] { waehlen(Auswahl::Hinzufuegen); });
    connect(CmdAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    // Activating an item (double click or Enter) takes the same path as the Ersetzen button.
    connect(LstVorschlaege, &QListWidget::itemActivated, CmdErsetzen, &QPushButton::click);
    LstVorschlaege->setFocus();
}

void Form1::RechtschreibungPruefen()
{
    // The checker is created once and kept in schreiben. The words passed to Ignorieren live only
    // in this object, so they stay accepted on every later F7.
    if (!schreiben.Pruefer)
        schreiben.Pruefer = std::make_shared<Rechtschreibpruefer>(w.AppPfad + EigeneWoerterDatei);
    Rechtschreibpruefer& pruefer = *schreiben.Pruefer;
    // A checker without a dictionary stays stored, so each later F7 shows this message again
    // without another load attempt.
    if (!pruefer.Bereit()) {
        plattform().Meldung(QStringLiteral("Das Wörterbuch %1 ist nicht installiert (Paket hunspell-de-de). "
                                           "Die Rechtschreibung kann nicht geprüft werden.")
                                .arg(pruefer.Sprache()),
                            QStringLiteral("Rechtschreibung"), this);
        return;
    }
    const QTextCursor vorher = TxtKoerper->textCursor();
    const int ab = vorher.position();
    // Words are counted across F7 presses as long as the caret stays where the last one left it.
    if (ab != schreiben.PruefStelle)
        schreiben.PruefGezaehlt = 0;
    // Kept so that a cancel can take back the words counted in this step.
    const int gezaehltVorher = schreiben.PruefGezaehlt;
    const QString text = TxtKoerper->toPlainText();
    const auto fund = NaechsterFehler(
        text, ab, [&pruefer](QStringView wort) { return pruefer.Richtig(wort); }, schreiben.PruefGezaehlt);
    // No unknown word remains. The total counted since the check began is reported, and the state
    // is reset so the next F7 starts a fresh count. Example: n = 1 gives "1 Wort".
    if (!fund) {
        const int n = schreiben.PruefGezaehlt;
        schreiben.PruefGezaehlt = 0;
        schreiben.PruefStelle = -1;
        plattform().Meldung(QStringLiteral("Rechtschreibprüfung beendet: %1 %2 angesehen, keine unbekannten Wörter mehr.")
                                .arg(n)
                                .arg(n == 1 ? QStringLiteral("Wort") : QStringLiteral("Wörter")),
                            QStringLiteral("Rechtschreibung"), this);
        return;
    }

    // The found word is selected before the window opens, so it shows in the body. Its qsizetype
    // positions are narrowed to int for QTextCursor.
    QTextCursor markierung(TxtKoerper->document());
    markierung.setPosition(int(fund->anfang));
    markierung.setPosition(int(fund->ende()), QTextCursor::KeepAnchor);
    TxtKoerper->setTextCursor(markierung);
    const QString wort = fund->wort(text);
    Rechtschreibfenster fenster(wort, SatzUm(text, *fund), pruefer.Vorschlaege(wort), this);
    fenster.exec();

    // danach starts as the selection. insertText replaces it and leaves the caret after the
    // replacement; clearSelection leaves the caret at the word's end, because KeepAnchor put the
    // position there. Either way the next F7 searches on from after the word.
    QTextCursor danach = markierung;
    switch (fenster.Wahl) {
    // A cancel restores the caret, the count and PruefStelle = ab. A later F7 from the same place
    // then continues the count as if this step had not happened.
    case Rechtschreibfenster::Auswahl::Abbruch:
        TxtKoerper->setTextCursor(vorher);
        schreiben.PruefGezaehlt = gezaehltVorher;
        schreiben.PruefStelle = ab;
        return;
    case Rechtschreibfenster::Auswahl::Ersetzen:
        danach.insertText(fenster.Ersatz);  // only the word; the rest of the text stays as it was
        break;
    case Rechtschreibfenster::Auswahl::Ignorieren:
        pruefer.Ignorieren(wort);
        danach.clearSelection();
        break;
    case Rechtschreibfenster::Auswahl::Hinzufuegen:
        if (!pruefer.Hinzufuegen(wort))
            plattform().Meldung(QStringLiteral("Das Wort %1 konnte nicht in das Wörterbuch %2 geschrieben werden.")
                                    .arg(wort, EigeneWoerterDatei),
                                QStringLiteral("Rechtschreibung"), this);
        danach.clearSelection();
        break;
    }
    TxtKoerper->setTextCursor(danach);
    // The next F7 continues the count only if the caret is still at this position.
    schreiben.PruefStelle = danach.position();
}

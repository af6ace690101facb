// The screen-reader interface of our multi-line fields: a field that holds its text in
// paragraphs of many lines (AbsaetzeBuendeln) tells a screen reader exactly what Qt's own
// interface tells of the same text with a paragraph per line.
#include "texte.h"
#include "zugang.h"
#include "zugangsklassen.h"

#include <QAccessible>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextDocumentFragment>

namespace {

// A line of what a screen reader asks, to set the two answers side by side.
QString Antwort(const QString& text, int anfang, int ende)
{
    return QStringLiteral("%1..%2 [%3]").arg(anfang).arg(ende).arg(text);
}

// Every question Orca asks of a text at every place: the piece at, before and after it for each
// kind of piece, and the attribute run.
QStringList Befragen(QAccessibleTextInterface* t)
{
    QStringList r;
    const int n = t->characterCount();
    r << QString::number(n);
    for (int p = 0; p <= n; ++p) {
        for (auto art : {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
                         QAccessible::LineBoundary, QAccessible::ParagraphBoundary, QAccessible::NoBoundary}) {
            int a = 0, e = 0;
            QString s = t->textAtOffset(p, art, &a, &e);
            r << QStringLiteral("%1 am %2: ").arg(p).arg(int(art)) + Antwort(s, a, e);
            s = t->textBeforeOffset(p, art, &a, &e);
            r << QStringLiteral("%1 vor %2: ").arg(p).arg(int(art)) + Antwort(s, a, e);
            s = t->textAfterOffset(p, art, &a, &e);
            r << QStringLiteral("%1 nach %2: ").arg(p).arg(int(art)) + Antwort(s, a, e);
        }
        int a = 0, e = 0;
        const QString attribute = t->attributes(p, &a, &e);
        r << QStringLiteral("%1 Attribute: ").arg(p) + Antwort(attribute, a, e);
        r << QStringLiteral("%1 bis Ende: ").arg(p) + t->text(p, n);
    }
    return r;
}

QPlainTextEdit* Feld(QWidget* fenster, const QString& text, bool gebuendelt)
{
    auto* feld = new QPlainTextEdit(fenster);
    feld->setGeometry(0, 0, 180, 400);
    feld->setFont(QFont(QStringLiteral("DejaVu Sans"), 10));  // narrow: long lines wrap
    feld->document()->setPlainText(gebuendelt ? AbsaetzeBuendeln(text, 3) : text);
    NurLesbarSetzen(feld, true);
    return feld;
}

}  // namespace

class TestZugang : public QObject {
    Q_OBJECT
private slots:
    // Qt's own interface answers for a field with a paragraph per line, ours for the field with
    // paragraphs of three lines: every answer is the same. (Qt's own are taken first: once our
    // factory is installed, every multi-line field gets ours.)
    void mehrzeiligWieQt()
    {
        const QList<std::pair<const char*, QString>> faelle{
            {"Zeilen", QStringLiteral("Erste Zeile.\r\nZweite Zeile.\r\nDritte\r\nVierte\r\nFünfte")},
            {"leere Zeilen und Ende", QStringLiteral("\r\n\r\nText\r\n\r\n\r\nNoch ein Satz. Und noch einer.\r\n")},
            {"lange Zeilen, umbrochen",
             QStringLiteral("Dies ist eine sehr lange Zeile, die das schmale Feld umbricht, mit vielen Wörtern darin.\n"
                            "Kurz\nNoch eine lange Zeile mit Sätzen. Zwei Sätze! Drei? Ja.\rCR allein\n")},
            {"ein Zeichen", QStringLiteral("x")},
            {"leer", QString()}};
        QWidget fenster;
        fenster.resize(400, 420);
        QList<QAccessibleInterface*> qt;
        for (const auto& [name, text] : faelle) {
            qt << QAccessible::queryAccessibleInterface(Feld(&fenster, text, false));
            QVERIFY(qt.last() && !dynamic_cast<Textbereich*>(qt.last()));
        }
        ZugangEinrichten();
        QList<QAccessibleInterface*> wir;
        for (const auto& [name, text] : faelle) {
            wir << QAccessible::queryAccessibleInterface(Feld(&fenster, text, true));
            QVERIFY(dynamic_cast<Textbereich*>(wir.last()));
        }
        fenster.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenster));

        for (qsizetype f = 0; f < faelle.size(); ++f) {
            const QString text = faelle[f].second;
            auto* qts = static_cast<QPlainTextEdit*>(qt[f]->object());
            auto* unsere = static_cast<QPlainTextEdit*>(wir[f]->object());
            const QByteArray fall = faelle[f].first;
            QVERIFY2(unsere->toPlainText() == qts->toPlainText(), fall);
            QVERIFY2(wir[f]->role() == qt[f]->role(), fall);
            QVERIFY2(wir[f]->text(QAccessible::Value) == qt[f]->text(QAccessible::Value), fall);
            for (bool nurLesbar : {true, false}) {
                qts->setReadOnly(nurLesbar);
                unsere->setReadOnly(nurLesbar);
                const QAccessible::State a = wir[f]->state(), b = qt[f]->state();
                QVERIFY2(a.readOnly == b.readOnly && a.editable == b.editable, fall);
                QVERIFY2(a.multiLine == b.multiLine && a.selectableText == b.selectableText, fall);
            }
            const QStringList unsereAntworten = Befragen(wir[f]->textInterface());
            const QStringList qtAntworten = Befragen(qt[f]->textInterface());
            for (qsizetype i = 0; i < qMin(unsereAntworten.size(), qtAntworten.size()); ++i)
                QVERIFY2(unsereAntworten[i] == qtAntworten[i],
                         fall + ": " + unsereAntworten[i].toUtf8() + " statt " + qtAntworten[i].toUtf8());
            QCOMPARE(unsereAntworten.size(), qtAntworten.size());

            // A selection set through the interface lands on the same places.
            const int ende = qMax(1, int(text.size()) - 2);
            wir[f]->textInterface()->setSelection(0, 1, ende);
            qt[f]->textInterface()->setSelection(0, 1, ende);
            int a1 = 0, e1 = 0, a2 = 0, e2 = 0;
            wir[f]->textInterface()->selection(0, &a1, &e1);
            qt[f]->textInterface()->selection(0, &a2, &e2);
            QVERIFY2(a1 == a2 && e1 == e2, fall);
        }
    }

    // The keys move the caret and select in the field with paragraphs of many lines exactly as in
    // the field with a paragraph per line, and copy the same text.
    void tastenWieZeilen()
    {
        const QString text = QStringLiteral("Erste Zeile, die lang genug ist, um im schmalen Feld umzubrechen.\r\n"
                                            "\r\nZweite Zeile\r\nDritte Zeile mit Wort und Wort\r\n\r\nLetzte");
        QWidget fenster;
        fenster.resize(400, 420);
        QPlainTextEdit* zeilen = Feld(&fenster, text, false);
        QPlainTextEdit* absaetze = Feld(&fenster, text, true);
        absaetze->move(200, 0);
        fenster.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenster));
        const QList<QKeyCombination> tasten{
            Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_End, Qt::Key_Right, Qt::Key_Down, Qt::Key_Home,
            Qt::ControlModifier | Qt::Key_Right, Qt::ControlModifier | Qt::Key_Right, Qt::ControlModifier | Qt::Key_Down,
            Qt::ControlModifier | Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::ShiftModifier | Qt::Key_Down,
            Qt::ShiftModifier | Qt::Key_Down, Qt::ShiftModifier | Qt::Key_End, Qt::ControlModifier | Qt::Key_End,
            Qt::Key_Up, Qt::Key_Left, Qt::Key_PageUp, Qt::Key_PageDown, Qt::ControlModifier | Qt::Key_Home,
            Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_End};
        for (qsizetype i = 0; i < tasten.size(); ++i) {
            for (QPlainTextEdit* feld : {zeilen, absaetze})
                QTest::keyClick(feld, tasten[i].key(), tasten[i].keyboardModifiers());
            const QTextCursor a = absaetze->textCursor(), z = zeilen->textCursor();
            QVERIFY2(a.position() == z.position() && a.anchor() == z.anchor(),
                     qPrintable(QStringLiteral("Taste %1: %2/%3 statt %4/%5").arg(i).arg(a.anchor()).arg(a.position()).arg(z.anchor()).arg(z.position())));
        }
        // what copying puts on the clipboard
        const QString kopiert = QTextDocumentFragment(zeilen->textCursor()).toPlainText();
        QVERIFY2(kopiert.contains(QLatin1String("Zeile\nDritte")), qPrintable(kopiert));
        QCOMPARE(QTextDocumentFragment(absaetze->textCursor()).toPlainText(), kopiert);
    }
};

QTEST_MAIN(TestZugang)
#include "test_zugang.moc"

// What a screen reader announces: every control of brivolta's windows has a German name, only
// one control claims the focus, and a field that is unlocked under the focus is told anew.
#include "form1.h"
#include "frmregel.h"
#include "hilfefenster.h"
#include "janeinabb.h"
#include "lookup.h"
#include "schreibfenster.h"
#include "skriptplattform.h"
#include "testinstallation.h"
#include "zugang.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTextBrowser>
#include <QtTest>

class TestBarrierefrei : public QObject {
    Q_OBJECT

    // Every control a user can operate, with no name a screen reader could announce.
    static QStringList namenlos(QWidget* fenster)
    {
        QStringList ohne;
        for (QWidget* w : fenster->findChildren<QWidget*>()) {
            if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QLineEdit*>(w) &&
                !qobject_cast<QPlainTextEdit*>(w) && !qobject_cast<QListView*>(w))
                continue;
            if (w->objectName().startsWith(QLatin1String("qt_")))
                continue;  // Qt's own helpers, such as the menu bar's overflow button
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            const QString name = a ? a->text(QAccessible::Name).remove('&').trimmed() : QString();
            if (name.isEmpty())
                ohne << QString::fromLatin1(w->metaObject()->className()) + " " + w->objectName();
        }
        return ohne;
    }

    // Every accessible object below `a` that claims the focus, by role and name.
    static QStringList fokussiert(QAccessibleInterface* a)
    {
        QStringList mitFokus;
        if (!a)
            return mitFokus;
        if (a->state().focused)
            mitFokus << QString::number(a->role()) + " " + a->text(QAccessible::Name);
        for (int i = 0; i < a->childCount(); ++i)
            mitFokus << fokussiert(a->child(i));
        return mitFokus;
    }

    // The mail with a quote and an attachment, opened from the inbox: its text has the focus.
    static bool treffenGeoeffnet(schreibtest::Schreibfenster& s)
    {
        s.ablegen(schreibtest::treffenMail, s.inst.werte.PosteingangPfad);
        s.oeffnen(s.inst.werte.PosteingangPfad, schreibtest::treffenMail);
        return QTest::qWaitFor([&] { return s.f->TxtKoerper->hasFocus(); });
    }

private slots:
    void initTestCase() { ZugangEinrichten(); }

    void alleFensterBenannt()
    {
        Testinstallation inst;
        inst.werte.MailMKDLaden(inst.werte.MailMkd);
        inst.anlegen("adrbuch.txt", "erika@example.de Erika Muster\r\n");
        SkriptPlattform sp;
        Form1 f(inst.werte);
        QCOMPARE(namenlos(&f), QStringList());
        LookUp l(inst.werte);
        QCOMPARE(namenlos(&l), QStringList());
        JaNeinAbb j(inst.werte);
        QCOMPARE(namenlos(&j), QStringList());
        FrmRegel r(inst.werte);
        QCOMPARE(namenlos(&r), QStringList());
    }

    // Only the control with the keyboard focus claims it: the lines of the hidden message list and
    // of the sender list never do, though each list keeps its current line, and neither does the
    // inner area of the message text.
    void nurEinFokus()
    {
        using namespace schreibtest;
        Schreibfenster s;
        s.ablegen(treffenMail, s.inst.werte.PosteingangPfad);
        auto* fenster = QAccessible::queryAccessibleInterface(s.f.get());
        const QString liste = QString::number(QAccessible::Cell) + " ";  // a line of the message list

        s.oeffnen(s.inst.werte.PosteingangPfad, treffenMail);
        QTRY_VERIFY(s.f->TxtKoerper->hasFocus());
        QVERIFY(s.f->LstMails->isHidden());
        QCOMPARE(s.f->LstMails->currentRow(), 0);
        QCOMPARE(fokussiert(fenster), QStringList{QString::number(QAccessible::EditableText) + " Nachrichtentext"});
        auto* zeile = QAccessible::queryAccessibleInterface(s.f->LstMails)->child(0);
        QVERIFY(zeile->state().invisible);
        QCOMPARE(zeile->text(QAccessible::Name), s.f->LstMails->zeile(0));

        QTest::keyClick(s.f->TxtKoerper, Qt::Key_Escape);
        QTRY_VERIFY(s.f->LstMails->hasFocus());
        const QStringList imListenfenster = fokussiert(fenster);
        QCOMPARE(imListenfenster.size(), 1);
        QVERIFY2(imListenfenster[0].startsWith(liste), qPrintable(imListenfenster[0]));
        QVERIFY(!QAccessible::queryAccessibleInterface(s.f->LstMails)->child(0)->state().invisible);
    }

    // The opened mail is read with the arrow keys: the caret moves through the locked message
    // text line by line, and the screen reader gets each line at the caret whole.
    void nachrichtentextZeilenweise()
    {
        using namespace schreibtest;
        Schreibfenster s;
        QVERIFY(treffenGeoeffnet(s));
        QVERIFY(s.f->TxtKoerper->isReadOnly());
        QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(s.f->TxtKoerper)->textInterface();
        auto zeileAmCaret = [&] {
            int a = 0, e = 0;
            return text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &a, &e);
        };
        const QStringList zeilen{"", "", "Hallo Erika,", "> du schriebst", "", "Grüße, Max"};
        QCOMPARE(zeileAmCaret(), zeilen[0]);
        for (qsizetype i = 1; i < zeilen.size(); ++i) {
            QTest::keyClick(s.f->TxtKoerper, Qt::Key_Down);
            QCOMPARE(zeileAmCaret(), zeilen[i]);
        }
        QTest::keyClick(s.f->TxtKoerper, Qt::Key_Up);
        QCOMPARE(zeileAmCaret(), zeilen[4]);
        QTest::keyClick(s.f->TxtKoerper, Qt::Key_Down);
        QTest::keyClick(s.f->TxtKoerper, Qt::Key_End, Qt::ShiftModifier);
        QCOMPARE(s.f->TxtKoerper->textCursor().selectedText(), QStringLiteral("Grüße, Max"));
        QVERIFY(s.f->TxtKoerper->isReadOnly());
        QCOMPARE(s.f->TxtText(5), QStringLiteral("\n\nHallo Erika,\n> du schriebst\n\nGrüße, Max"));
    }

    // The address book opens with nothing selected: its list, not the line under the focus frame,
    // has the focus for the screen reader (OK would take nothing), until an arrow key selects.
    void adressbuchOhneAuswahl()
    {
        Testinstallation inst;
        inst.anlegen("adrbuch.txt", "erika@example.de Erika Muster\r\n");
        SkriptPlattform sp;
        LookUp l(inst.werte);
        QVERIFY(aktivZeigen(l));
        QTRY_VERIFY(l.LstLookup->hasFocus());
        QAccessibleInterface* liste = QAccessible::queryAccessibleInterface(l.LstLookup);
        QVERIFY(liste->state().focused);
        QVERIFY(!liste->child(0)->state().focused);
        QTest::keyClick(l.LstLookup, Qt::Key_Down);
        QVERIFY(l.LstLookup->currentItem()->isSelected());
        QVERIFY(!liste->state().focused);
        QVERIFY(liste->child(0)->state().focused);
    }

    // The message list tells the screen reader how many lines it holds in one answer, as a table
    // of one column: a list's entries Orca counts by asking each line for its role. A line reads
    // as it is shown; the address book's list stays a list.
    void nachrichtenlisteAlsTabelle()
    {
        Testinstallation inst;
        SkriptPlattform sp;
        Form1 f(inst.werte);
        QStringList zeilen;
        for (int i = 0; i < 100000; ++i)
            zeilen << QStringLiteral("17.04.  Max Muster    Hallo %1").arg(i);
        f.LstMails->zeilenSetzen(zeilen);
        QAccessibleInterface* liste = QAccessible::queryAccessibleInterface(f.LstMails);
        QCOMPARE(liste->role(), QAccessible::Table);
        QVERIFY(liste->tableInterface());
        QCOMPARE(liste->tableInterface()->rowCount(), 100000);
        QCOMPARE(liste->tableInterface()->columnCount(), 1);
        QCOMPARE(liste->childCount(), 100000);
        QAccessibleInterface* zeile = liste->child(99999);
        QCOMPARE(zeile->role(), QAccessible::Cell);
        QCOMPARE(zeile->text(QAccessible::Name), zeilen.last());
        QCOMPARE(liste->indexOfChild(zeile), 99999);
        QCOMPARE(zeile->tableCellInterface()->rowIndex(), 99999);

        inst.anlegen("adrbuch.txt", "erika@example.de Erika Muster\r\n");
        LookUp l(inst.werte);
        QAccessibleInterface* adressen = QAccessible::queryAccessibleInterface(l.LstLookup);
        QCOMPARE(adressen->role(), QAccessible::List);
        QCOMPARE(adressen->child(0)->role(), QAccessible::ListItem);
    }

    // R in an opened mail unlocks the message text under the focus: the field is presented anew
    // (a new accessible object, so that the screen reader announces it), now editable.
    void antwortNeuAngesagt()
    {
        using namespace schreibtest;
        Schreibfenster s;
        QVERIFY(treffenGeoeffnet(s));
        const QAccessible::Id vorher = QAccessible::uniqueId(QAccessible::queryAccessibleInterface(s.f->TxtKoerper));
        QTest::keyClick(s.f->TxtKoerper, Qt::Key_R);
        QVERIFY(!s.f->TxtKoerper->isReadOnly());
        QTRY_VERIFY(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(s.f->TxtKoerper)) != vorher);
        QAccessibleInterface* feld = QAccessible::queryAccessibleInterface(s.f->TxtKoerper);
        QVERIFY(feld->state().focused && feld->state().editable && !feld->state().readOnly);
        QCOMPARE(feld->textInterface()->cursorPosition(), 0);  // at the start of the quote
    }

    // The help page shown by brivolta itself: read-only, named, with the page's text; Escape
    // closes it. A missing page is said in German instead of an empty window.
    void hilfefenster()
    {
        Testinstallation inst;
        inst.anlegen("brivolta.html", "<html><body><h1>Hilfe zu Brivolta</h1><p>Mit R beantworten Sie.</p></body></html>");
        Hilfefenster h(inst.pfad("brivolta.html"), "Brivolta - Hilfe");
        h.show();
        QVERIFY(h.Text->isReadOnly());
        QCOMPARE(h.Text->accessibleName(), QString("Hilfe"));
        QVERIFY(h.Text->toPlainText().contains("Mit R beantworten Sie."));
        QTest::keyClick(h.Text, Qt::Key_Escape);
        QVERIFY(!h.isVisible());

        Hilfefenster fehlt(inst.pfad("gibtsnicht.html"), "Brivolta - Hilfe");
        QVERIFY(fehlt.Text->toPlainText().startsWith("Die Hilfedatei "));
    }
};

QTEST_MAIN(TestBarrierefrei)
#include "test_barrierefrei.moc"

// What a screen reader announces: every control of brivolta's windows has a German name.
#include "form1.h"
#include "frmregel.h"
#include "hilfefenster.h"
#include "janeinabb.h"
#include "lookup.h"
#include "skriptplattform.h"
#include "testinstallation.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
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
                !qobject_cast<QPlainTextEdit*>(w) && !qobject_cast<QListWidget*>(w))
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

private slots:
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

    // The help page shown by brivolta itself: read-only, named, with the page's text; Escape
    // closes it. A missing page is said in German instead of an empty window.
    void hilfefenster()
    {
        Testinstallation inst;
        inst.anlegen("brivolta.html", "<html><body><h1>Hilfe zu Brivolta</h1><p>Mit R beantworten Sie.</p></body></html>");
        Hilfefenster h(inst.pfad("brivolta.html"));
        h.show();
        QVERIFY(h.Text->isReadOnly());
        QCOMPARE(h.Text->accessibleName(), QString("Hilfe"));
        QVERIFY(h.Text->toPlainText().contains("Mit R beantworten Sie."));
        QTest::keyClick(h.Text, Qt::Key_Escape);
        QVERIFY(!h.isVisible());

        Hilfefenster fehlt(inst.pfad("gibtsnicht.html"));
        QVERIFY(fehlt.Text->toPlainText().startsWith("Die Hilfedatei "));
    }
};

QTEST_MAIN(TestBarrierefrei)
#include "test_barrierefrei.moc"

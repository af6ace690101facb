// What a screen reader announces: every control of brivolta's windows has a German name.
#include "form1.h"
#include "frmregel.h"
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
};

QTEST_MAIN(TestBarrierefrei)
#include "test_barrierefrei.moc"

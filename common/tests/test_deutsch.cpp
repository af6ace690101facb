// Standard buttons of message and input boxes read German.
#include "qtplattform.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QtTest>

class TestDeutsch : public QObject {
    Q_OBJECT
private slots:
    void knoepfe()
    {
        // The German translation is loaded first, before setStandardButtons creates any button.
        deutscheUebersetzungLaden();
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Ok);
        // remove('&') strips the mnemonic marker, so "&Ja" compares equal to "Ja".
        QCOMPARE(box.button(QMessageBox::Yes)->text().remove('&'), QString("Ja"));
        QCOMPARE(box.button(QMessageBox::No)->text().remove('&'), QString("Nein"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text().remove('&'), QString("Abbrechen"));
        QCOMPARE(box.button(QMessageBox::Ok)->text().remove('&'), QString("OK"));
    }
};

// QTEST_MAIN sets up a full widget application, which QMessageBox needs.
QTEST_MAIN(TestDeutsch)
#include "test_deutsch.moc"

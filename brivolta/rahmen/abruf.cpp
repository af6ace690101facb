// The fetch command of the main window: asks abrufer through "mail.tmp", waits for "mail.mld",
// tells the user the result and rebuilds the message list with the filter rules applied.
#include "form1.h"

#include "abrufergebnis.h"
#include "abruferlock.h"
#include "dateien.h"
#include "konto.h"
#include "klaenge.h"
#include "plattform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QThread>

namespace {
const QString keinAbrufer = QStringLiteral(
    "Fehler: Das Abrufprogramm antwortet nicht. Bitte beenden Sie Brivolta und starten Sie es erneut.");
}

// Waits until abrufer has written "mail.mld". The window keeps repainting and takes no input
// but F5, which tells how far the fetch is; the busy button follows it. Answers false when no
// abrufer has been running for AbrufGnadenfrist ms, or when the answer has not come within
// AbrufZeitlimit ms.
bool Form1::AbrufErgebnisAbwarten()
{
    QElapsedTimer gesamt, ohneAbrufer, stand;
    gesamt.start();
    stand.start();
    AbrufStandBeginnen();
    bool abruferGesehen = true;
    ohneAbrufer.start();
    while (!DateiVorhanden(w.MailMld)) {
        if (AbruferLaeuft(w.AppPfad)) {
            abruferGesehen = true;
        } else if (abruferGesehen) {
            abruferGesehen = false;
            ohneAbrufer.restart();
        } else if (ohneAbrufer.elapsed() > rahmen.AbrufGnadenfrist) {
            AbrufStandBeenden();
            return false;
        }
        if (gesamt.elapsed() > rahmen.AbrufZeitlimit) {
            AbrufStandBeenden();
            return false;
        }
        if (stand.elapsed() >= 250) {
            AbrufStandZeigen();
            stand.restart();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(50);
    }
    AbrufStandBeenden();
    return true;
}

void Form1::MDMailsAbrufen_Click()
{
    WartetonStart(w.WartenMp3);
    CmdMoment->setText(QStringLiteral("Mails werden abgerufen..."));
    CmdMoment->show();
    const int gemerkt = MailIndex();
    ZeileSchreiben(w.MailTmp, QStringLiteral("ja"));
    // The window repaints while it waits, and with that other handlers can run (the message list
    // getting the focus reloads the Hauptkonto); none of them may take back the "ja".
    w.AbrufWartet = true;
    if (DateiVorhanden(w.MailMld))
        QFile::remove(w.MailMld);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    const bool angekommen = AbrufErgebnisAbwarten();
    w.AbrufWartet = false;
    ZeileSchreiben(w.MailTmp, w.Kontodaten[Konto::AutoAbruf]);

    Abrufergebnis e;
    if (angekommen) {
        e = AbrufergebnisDeuten(DateiLesen(w.MailMld));
    } else {
        e.text = keinAbrufer;
    }
    if (e.art == Abrufergebnis::Art::Anzahl) {
        OrdnerIndexAufbauen(/*StillerAufbau=*/true, /*RegelnAnwenden=*/true);
        if (LstMails->isVisible())
            LstMails->setCurrentRow(gemerkt);
    }
    WartetonStop(w.WartenMp3);
    CmdMoment->hide();

    plattform().Meldung(e.text, {}, this);

    if (e.art != Abrufergebnis::Art::KeineNeuen) {
        // The control that has the focus; while the window is not active (the message box has
        // just closed) the one that will get it back.
        QWidget* ziel = QApplication::focusWidget();
        if (!ziel)
            ziel = focusWidget();
        if (ziel) {
            QKeyEvent druck(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
            QKeyEvent los(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier);
            QCoreApplication::sendEvent(ziel, &druck);
            QCoreApplication::sendEvent(ziel, &los);
        }
    }
}

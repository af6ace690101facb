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
const QString keineAntwort = QStringLiteral(
    "Fehler: Das Abrufprogramm antwortet nicht. Bitte beenden Sie Brivolta und starten Sie es erneut.");
constexpr int HindernisAbstand = 2000;  // ms between two looks at the installation folder
}

// Asks abrufer for a run: "ja" into "mail.tmp", then the old "mail.mld" goes. Answers the empty
// text, or at once why the request could not be made (then nothing waits for an answer).
QString Form1::AbrufAnfordern()
{
    const QString pruefen = QStringLiteral("\r\nBitte prüfen Sie, ob in den Ordner ") + w.AppPfad +
                            QStringLiteral(" geschrieben werden kann und ob auf dem Datenträger noch Platz ist.");
    if (!ZeileSchreiben(w.MailTmp, QStringLiteral("ja")))
        return QStringLiteral("Fehler: Die Mails können nicht abgerufen werden. Die Datei ") + w.MailTmp +
               QStringLiteral(" konnte nicht geschrieben werden.") + pruefen;
    // The window repaints while it waits, and with that other handlers can run (the message list
    // getting the focus reloads the Hauptkonto); none of them may take back the "ja".
    w.AbrufWartet = true;
    // An old answer that stays would be read as the answer to this request.
    if (DateiVorhanden(w.MailMld) && !QFile::remove(w.MailMld) && DateiVorhanden(w.MailMld)) {
        w.AbrufWartet = false;
        ZeileSchreiben(w.MailTmp, w.Kontodaten[Konto::AutoAbruf]);
        return QStringLiteral("Fehler: Die Mails können nicht abgerufen werden. Die Datei ") + w.MailMld +
               QStringLiteral(" konnte nicht gelöscht werden.") + pruefen;
    }
    return {};
}

// Waits until abrufer has written "mail.mld". The window keeps repainting and takes no input
// but F5, which tells how far the fetch is; the busy button follows it. Gives up with the reason
// when no abrufer has been running for AbrufGnadenfrist ms, when the installation folder can take
// no file (abrufer could write no answer), or when the answer has not come within AbrufZeitlimit ms.
QString Form1::AbrufErgebnisAbwarten()
{
    QElapsedTimer gesamt, ohneAbrufer, hindernisGeprueft, stand;
    gesamt.start();
    hindernisGeprueft.start();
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
            const QString hindernis = AbrufHindernis(w.AppPfad);
            return hindernis.isEmpty() ? QStringLiteral("Fehler: Das Abrufprogramm läuft nicht. "
                                                        "Bitte beenden Sie Brivolta und starten Sie es erneut.")
                                       : QStringLiteral("Fehler: Das Abrufprogramm kann nicht laufen. ") + hindernis;
        }
        if (hindernisGeprueft.elapsed() > HindernisAbstand) {
            hindernisGeprueft.restart();
            const QString hindernis = AbrufHindernis(w.AppPfad);
            if (!hindernis.isEmpty() && !DateiVorhanden(w.MailMld)) {
                AbrufStandBeenden();
                return QStringLiteral("Fehler: Das Abrufprogramm kann sein Ergebnis nicht melden. ") + hindernis;
            }
        }
        if (gesamt.elapsed() > rahmen.AbrufZeitlimit) {
            AbrufStandBeenden();
            return keineAntwort;
        }
        if (stand.elapsed() >= 250) {
            AbrufStandZeigen();
            stand.restart();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(50);
    }
    AbrufStandBeenden();
    return {};
}

void Form1::MDMailsAbrufen_Click()
{
    WartetonStart(w.WartenMp3);
    CmdMoment->setText(QStringLiteral("Mails werden abgerufen..."));
    CmdMoment->show();
    const int gemerkt = MailIndex();
    const QString abgelehnt = AbrufAnfordern();
    if (!abgelehnt.isEmpty()) {
        WartetonStop(w.WartenMp3);
        CmdMoment->hide();
        plattform().Meldung(abgelehnt, {}, this);
        return;
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    const QString ausgeblieben = AbrufErgebnisAbwarten();
    w.AbrufWartet = false;
    ZeileSchreiben(w.MailTmp, w.Kontodaten[Konto::AutoAbruf]);

    Abrufergebnis e;
    if (ausgeblieben.isEmpty()) {
        e = AbrufergebnisDeuten(DateiLesen(w.MailMld));
    } else {
        e.text = ausgeblieben;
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

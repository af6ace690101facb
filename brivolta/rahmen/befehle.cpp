// Frame commands of the main window: the account tool, help, quitting, the title timer, the
// mailto links handed to the program.
#include "form1.h"

#include "hilfefenster.h"
#include "tasten.h"
#include "plattform.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

void Form1::MDKonto_Click() { plattform().ProgrammStarten(w.KontosetExe, {}, true); }

void Form1::MHilfe_Click()
{
    const QString seite = w.AppPfad + QStringLiteral("brivolta.html");
    if (plattform().DokumentOeffnen(QUrl::fromLocalFile(seite)))
        return;
    // No program on this desktop opens the page: brivolta shows it itself; Escape returns.
    Hilfefenster h(seite, QStringLiteral("Brivolta - Hilfe"), this);
    h.exec();
}

void Form1::MDBrivoltaBeenden_Click() { Entladen(); }

void Form1::Timer1Msg_Timer()
{
    Timer1Msg->stop();
    setWindowTitle(w.Fenstertitel);
}

void Form1::Dir1_KeyPress(int& KeyAscii)
{
    if (KeyAscii == Taste::Escape) {
        KeyAscii = 0;
        Entladen();
    }
}

void Form1::MailtoLinksOeffnen()
{
    if (w.MailtoLinks.isEmpty())
        return;
    // Not in the middle of a dialog, a send or a fetch: the link waits until they are over.
    const QWidget* modal = QApplication::activeModalWidget();
    if ((modal && modal != this) || CmdMoment->isVisible() || !isVisible()) {
        QTimer::singleShot(250, this, &Form1::MailtoLinksOeffnen);
        return;
    }
    const QString link = w.MailtoLinks.takeFirst();
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    if (const std::optional<MailtoFelder> felder = MailtoLinkLesen(link)) {
        NeueMailAusLink(*felder);
    } else {
        const QString gezeigt = link.size() > 300 ? link.left(300) + QStringLiteral("…") : link;
        plattform().Meldung(QStringLiteral("Der Mail-Link kann nicht gelesen werden:\r\n") + gezeigt +
                                QStringLiteral("\r\nEs wurde keine neue Mail angelegt."),
                            {}, this);
    }
    if (!w.MailtoLinks.isEmpty())
        QTimer::singleShot(0, this, &Form1::MailtoLinksOeffnen);
}

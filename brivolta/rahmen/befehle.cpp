// Frame commands of the main window: the account tool, help, quitting, the title timer.
#include "form1.h"

#include "hilfefenster.h"
#include "tasten.h"
#include "plattform.h"

#include <QTimer>
#include <QUrl>

void Form1::MDKonto_Click() { plattform().ProgrammStarten(w.KontosetExe, {}, true); }

void Form1::MHilfe_Click()
{
    const QString seite = w.AppPfad + QStringLiteral("brivolta.html");
    if (plattform().DokumentOeffnen(QUrl::fromLocalFile(seite)))
        return;
    // No program on this desktop opens the page: brivolta shows it itself; Escape returns.
    Hilfefenster h(seite, this);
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

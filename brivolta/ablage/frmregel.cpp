#include "frmregel.h"

#include "dateien.h"
#include "pfade.h"
#include "plattform.h"
#include "regelwerk.h"
#include "textcodec.h"
#include "texte.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

std::function<void(FrmRegel&)> FrmRegel::anzeigen;

FrmRegel::FrmRegel(Programmwerte& werte, QWidget* parent) : QDialog(parent), w(werte)
{
    setObjectName(QStringLiteral("FrmRegel"));
    setWindowTitle(QStringLiteral("Regel erstellen"));
    setModal(true);
    resize(640, 420);

    TxtRegel = new QPlainTextEdit(this);
    TxtRegel->setAccessibleName(QStringLiteral("Regeln"));
    TxtRegel->setTabChangesFocus(true);
    TxtRegel->setLineWrapMode(QPlainTextEdit::NoWrap);
    CmdOk = new QPushButton(QStringLiteral("Speichern der Regeln"), this);
    CmdAbbruch = new QPushButton(QStringLiteral("&Abbrechen"), this);
    // Enter in the text box starts a new line (the box takes the key); on a button it presses it.

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(CmdOk);
    knoepfe->addStretch();
    knoepfe->addWidget(CmdAbbruch);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(TxtRegel, 1);
    lay->addLayout(knoepfe);

    Menue = new QMenuBar(this);
    lay->setMenuBar(Menue);
    MHilfe = Menue->addAction(QStringLiteral("&Hilfe"));

    connect(CmdOk, &QPushButton::clicked, this, &FrmRegel::CmdOk_Click);
    connect(CmdAbbruch, &QPushButton::clicked, this, &FrmRegel::CmdAbbruch_Click);
    connect(MHilfe, &QAction::triggered, this, &FrmRegel::MHilfe_Click);

    Laden();
}

void FrmRegel::Laden()
{
    QString text;
    if (DateiVorhanden(w.MailRgl)) {
        text = DateiLesen(w.MailRgl);
        // The file is the text of the box and one line end: without it the text returns as it
        // was saved, and saving it again does not add an empty line each time.
        if (text.endsWith(QLatin1String("\r\n")))
            text.chop(2);
        else if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    }
    TxtRegel->setPlainText(text);
}

void FrmRegel::CmdOk_Click()
{
    // The file is written before the check, so a faulty text is kept as well.
    const QString text = ZeilenumbruecheCrLf(TxtRegel->toPlainText());
    const QString fehler = DateiSchreiben(w.MailRgl, TextKodieren(text + QStringLiteral("\r\n")));
    if (!fehler.isEmpty()) {
        plattform().Meldung(QStringLiteral("Die Regeln konnten nicht gespeichert werden.\r\n") + fehler, {}, this);
        return;  // the old rules stay, the text stays in the window
    }
    if (const auto fehler = RegelnSyntaxPruefen(DateiLesen(w.MailRgl))) {
        plattform().Meldung(SyntaxfehlerMeldung(*fehler), {}, this);
        return;
    }
    accept();
}

void FrmRegel::CmdAbbruch_Click() { reject(); }

void FrmRegel::MHilfe_Click()
{
    plattform().DokumentOeffnen(QUrl::fromLocalFile(w.AppPfad + Namen::Hilfe));
}

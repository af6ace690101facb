#include "form2.h"

#include "adressbuchdatei.h"
#include "plattform.h"
#include "textcodec.h"

#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

Form2::Form2(const QString& adrbuchDatei, const QString& Arbeitszeile, QWidget* parent)
    : QDialog(parent), AdrbuchDatei(adrbuchDatei)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Bearbeitenfenster"));
    setWindowState(Qt::WindowMaximized);

    txt = new QPlainTextEdit(this);
    txt->setAccessibleName(QStringLiteral("Adressbuch"));
    txt->setTabChangesFocus(true);
    CmdOkay = new QPushButton(QStringLiteral("&Speichern"), this);
    CmdOkay->setAccessibleName(QStringLiteral("Speichern"));
    CmdBack = new QPushButton(QStringLiteral("&Abbruch"), this);
    CmdBack->setAccessibleName(QStringLiteral("Abbruch"));
    // Enter belongs to the text; the buttons act only when they have the focus.
    CmdOkay->setAutoDefault(false);
    CmdBack->setAutoDefault(false);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(CmdOkay);
    knoepfe->addWidget(CmdBack);
    knoepfe->addStretch();
    auto* spalte = new QVBoxLayout(this);
    spalte->addWidget(txt, 1);
    spalte->addLayout(knoepfe);
    setTabOrder(txt, CmdOkay);
    setTabOrder(CmdOkay, CmdBack);

    connect(txt, &QPlainTextEdit::textChanged, this, &Form2::txt_Change);
    connect(CmdOkay, &QPushButton::clicked, this, &Form2::CmdOkay_Click);
    connect(CmdBack, &QPushButton::clicked, this, &Form2::CmdBack_Click);
    txt->installEventFilter(this);

    QString text;
    if (QFileInfo::exists(AdrbuchDatei)) {
        QFile f(AdrbuchDatei);
        if (f.open(QIODevice::ReadOnly)) {
            text = TextDekodieren(f.readAll());
        } else {
            // Nothing to edit; saving would only replace the address book by an empty text.
            CmdOkay->setEnabled(false);
            plattform().Meldung(QStringLiteral("Die Datei ") + AdrbuchDatei +
                                    QStringLiteral(" kann nicht gelesen werden!"),
                                {}, this);
        }
    }
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    txt->setPlainText(text);
    Einfuegestelle = int(txt->toPlainText().indexOf(Arbeitszeile)) + 1;
    txt->setFocus();
    txt_GotFocus();
}

void Form2::txt_Change()
{
    if (kuerzen)
        return;
    QTextDocument* doc = txt->document();
    if (doc->characterCount() - 1 <= Hoechstlaenge)
        return;
    kuerzen = true;
    QTextCursor c(doc);
    c.setPosition(Hoechstlaenge);
    c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    txt->moveCursor(QTextCursor::Start);
    kuerzen = false;
    plattform().Meldung(QStringLiteral("Die Datei ") + AdrbuchDatei + QStringLiteral(" ist größer als 65 KB.\r\n") +
                            QStringLiteral("Bitte schaffen Sie durch Löschen alter Anschriften wieder Platz."),
                        {}, this);
}

void Form2::txt_GotFocus()
{
    QTextCursor c = txt->textCursor();
    c.setPosition(Einfuegestelle > 0 ? qMin(Einfuegestelle - 1, txt->document()->characterCount() - 1) : 0);
    txt->setTextCursor(c);
}

void Form2::CmdOkay_Click()
{
    QString grund;
    if (!AdressbuchTextSchreiben(AdrbuchDatei, txt->toPlainText(), &grund)) {
        // the old file stays as it was; the text is still here
        plattform().Meldung(grund + QStringLiteral("\nIhr Text steht weiterhin im Fenster."), {}, this);
        return;
    }
    accept();
}

void Form2::CmdBack_Click() { reject(); }

bool Form2::eventFilter(QObject* objekt, QEvent* ereignis)
{
    if (objekt == txt && ereignis->type() == QEvent::FocusIn) {
        // Not when the window itself is reactivated (after a message, for example).
        const auto grund = static_cast<QFocusEvent*>(ereignis)->reason();
        if (grund != Qt::ActiveWindowFocusReason && grund != Qt::PopupFocusReason)
            txt_GotFocus();
    }
    return QDialog::eventFilter(objekt, ereignis);
}

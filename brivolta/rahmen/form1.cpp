#include "form1.h"

#include "konto.h"
#include "tasten.h"
#include "texte.h"
#include "zugang.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

Form1::Form1(Programmwerte& werte, QWidget* parent) : QDialog(parent), w(werte)
{
    Aufbauen();
    MenueAufbauen();
    SicherungBeginnen();
}

Form1::~Form1() { SicherungBeenden(); }

void Form1::Aufbauen()
{
    SteuerelementeAnlegen();
    AnordnungAufbauen();
    AnfangszustandSetzen();
    EreignisseVerbinden();
}

// The window itself and every control with its German name.
void Form1::SteuerelementeAnlegen()
{
    setObjectName(QStringLiteral("Form1"));
    resize(1000, 700);
    setWindowFlags(Qt::Window);  // a main window with the usual frame, shown modally by the start window
    // For the screen reader a main window with its program's name, also while the title shows
    // a status text or is empty.
    AlsHauptfensterMelden(this, w.Fenstertitel);

    Dir1 = new QListWidget(this);
    Dir1->setAccessibleName(QStringLiteral("Ordnerliste"));
    LblStatus = new QLabel(QStringLiteral("Nachrichtenfenster"), this);
    LstMails = new Nachrichtenliste(this);
    LblStatus->setBuddy(LstMails);
    LstMails->setAccessibleName(QStringLiteral("Nachrichtenfenster"));

    auto beschriftung = [this](const QString& text) {
        auto* l = new QLabel(text, this);
        return l;
    };
    LblVon = beschriftung(QStringLiteral("Von:"));
    LblGesendet = beschriftung(QStringLiteral("Gesendet:"));
    LblEmpfänger = beschriftung(QStringLiteral("An:"));
    LblCc = beschriftung(QStringLiteral("CC:"));
    LblBcc = beschriftung(QStringLiteral("Bcc:"));
    LblBetreff = beschriftung(QStringLiteral("Betreff:"));
    LblAnlagen = beschriftung(QStringLiteral("Anlagen:"));

    LstVon = new QListWidget(this);
    LstVon->setMaximumHeight(60);
    LblVon->setBuddy(LstVon);
    LstVon->setAccessibleName(QStringLiteral("Von:"));
    for (int i = 0; i < 5; ++i) {
        TxtZeile[i] = new QLineEdit(this);
        TxtZeile[i]->setMaxLength(1024);
    }
    LblGesendet->setBuddy(TxtZeile[0]);
    LblEmpfänger->setBuddy(TxtZeile[1]);
    LblCc->setBuddy(TxtZeile[2]);
    LblBcc->setBuddy(TxtZeile[3]);
    LblBetreff->setBuddy(TxtZeile[4]);
    const char* namen[5] = {"Gesendet:", "An:", "CC:", "Bcc:", "Betreff:"};
    for (int i = 0; i < 5; ++i)
        TxtZeile[i]->setAccessibleName(QString::fromUtf8(namen[i]));
    LstAttachments = new QListWidget(this);
    LstAttachments->setMaximumHeight(80);
    LblAnlagen->setBuddy(LstAttachments);
    LstAttachments->setAccessibleName(QStringLiteral("Anlagen:"));
    TxtKoerper = new QPlainTextEdit(this);
    TxtKoerper->setAccessibleName(QStringLiteral("Nachrichtentext"));
    TxtKoerper->setTabChangesFocus(true);
    ChkLeseBest = new QCheckBox(QStringLiteral("Lesebestätigung anfordern?"), this);
    ChkPriority = new QCheckBox(QStringLiteral("Mit hoher Wichtigkeit?"), this);
    CmdMoment = new QPushButton(QStringLiteral("Moment bitte. Mailversand läuft..."), this);
    CmdMoment->setFocusPolicy(Qt::NoFocus);

    Timer1Msg = new QTimer(this);
    Timer1Msg->setInterval(2000);
}

// The folder and message lists on the left, the header area with the body on the right.
void Form1::AnordnungAufbauen()
{
    auto* links = new QVBoxLayout;
    links->addWidget(Dir1);
    links->addWidget(LblStatus);
    links->addWidget(LstMails);
    links->addWidget(CmdMoment);

    auto* kopf = new QGridLayout;
    int zeile = 0;
    kopf->addWidget(LblVon, zeile, 0);
    kopf->addWidget(LstVon, zeile++, 1);
    QLabel* feldLabel[5] = {LblGesendet, LblEmpfänger, LblCc, LblBcc, LblBetreff};
    for (int i = 0; i < 5; ++i) {
        kopf->addWidget(feldLabel[i], zeile, 0);
        kopf->addWidget(TxtZeile[i], zeile++, 1);
    }
    kopf->addWidget(LblAnlagen, zeile, 0);
    kopf->addWidget(LstAttachments, zeile++, 1);
    auto* rechts = new QVBoxLayout;
    rechts->addLayout(kopf);
    rechts->addWidget(TxtKoerper, 1);
    auto* kaesten = new QHBoxLayout;
    kaesten->addWidget(ChkLeseBest);
    kaesten->addWidget(ChkPriority);
    kaesten->addStretch();
    rechts->addLayout(kaesten);

    auto* haupt = new QHBoxLayout;
    haupt->addLayout(links, 1);
    haupt->addLayout(rechts, 2);
    auto* aussen = new QVBoxLayout(this);
    aussen->addLayout(haupt);
}

// The header area is hidden and locked; the folder list waits behind the message list.
void Form1::AnfangszustandSetzen()
{
    for (int i = 0; i < 6; ++i) {
        Txt(i)->hide();
        TxtSperren(i, true);
    }
    for (QWidget* x : std::initializer_list<QWidget*>{LblVon, LblGesendet, LblEmpfänger, LblCc, LblBcc, LblBetreff,
                                                      LblAnlagen, LstVon, LstAttachments, ChkLeseBest, ChkPriority,
                                                      CmdMoment, Dir1})
        x->hide();
}

// Qt's events reach the handlers through eventFilter; the lists' selections and the title timer
// through signals.
void Form1::EreignisseVerbinden()
{
    connect(Timer1Msg, &QTimer::timeout, this, &Form1::Timer1Msg_Timer);
    for (QWidget* x : std::initializer_list<QWidget*>{LstMails, Dir1, LstVon, LstAttachments, ChkLeseBest, ChkPriority,
                                                      TxtKoerper})
        x->installEventFilter(this);
    for (auto* t : TxtZeile)
        t->installEventFilter(this);
    TxtKoerper->viewport()->installEventFilter(this);

    connect(LstMails, &Nachrichtenliste::currentRowChanged, this, [this](int) { LstMails_Click(); });
    connect(LstMails, &Nachrichtenliste::doubleClicked, this, [this](const QModelIndex&) { LstMails_DblClick(); });
    connect(Dir1, &QListWidget::currentRowChanged, this, [this](int) { Dir1_Click(); });
    connect(LstAttachments, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem*) { LstAttachments_DblClick(); });
}

void Form1::MenueAufbauen()
{
    Menue = new QMenuBar(this);
    layout()->setMenuBar(Menue);
    MDatei = Menue->addMenu(QStringLiteral("&Datei"));
    auto eintrag = [this](const QString& text, const QKeySequence& kurz, void (Form1::*klick)()) {
        auto* a = MDatei->addAction(text);
        if (!kurz.isEmpty())
            a->setShortcut(kurz);
        connect(a, &QAction::triggered, this, klick);
        return a;
    };
    MDMailsAbrufen = eintrag(QStringLiteral("&Mails abrufen"), {}, &Form1::MDMailsAbrufen_Click);
    MDNeueMail = eintrag(QStringLiteral("&Neue Mail schreiben"), {}, &Form1::MDNeueMail_Click);
    MDListenAntwort = eintrag(QStringLiteral("&Listenantwort erstellen"), {}, &Form1::MDListenAntwort_Click);
    MDMailBeantworten = eintrag(QStringLiteral("Mail beantwo&rten"), {}, &Form1::MDMailBeantworten_Click);
    MDWeiterleitung = eintrag(QStringLiteral("&Weiterleitung der Mail"), {}, &Form1::MDWeiterleitung_Click);
    MDSendeMail = eintrag(QStringLiteral("&Sende Mail"), {}, &Form1::MDSendeMail_Click);
    // Ctrl+E only shows in the caption: in a text field the key itself inserts the attachment.
    MDFügeAnlageBei = eintrag(QStringLiteral("&Einfügen von Anlagen   Strg+E"), {}, &Form1::MDFügeAnlageBei_Click);
    MDatei->addSeparator();
    MDLöscheMail = eintrag(QStringLiteral("&Lösche aktuelle Mail"), QKeySequence(Qt::Key_Delete),
                           &Form1::MDLöscheMail_Click);
    MDInfos = eintrag(QStringLiteral("&Infos zur aktuellen Mail"), QKeySequence(Qt::CTRL | Qt::Key_I),
                      &Form1::MDInfos_Click);
    MDMailSpeichernUnter = eintrag(QStringLiteral("Mail speichern &unter"), QKeySequence(Qt::CTRL | Qt::Key_U),
                                   &Form1::MDMailSpeichernUnter_Click);
    MDErstelleRegel = eintrag(QStringLiteral("&Erstelle Regel"), QKeySequence(Qt::CTRL | Qt::Key_E),
                              &Form1::MDErstelleRegel_Click);
    MDAnlagenSpeichern = eintrag(QStringLiteral("Anla&gen speichern"), QKeySequence(Qt::CTRL | Qt::Key_G),
                                 &Form1::MDAnlagenSpeichern_Click);
    MDOrdnerErstellen = eintrag(QStringLiteral("&Ordner erstellen"), QKeySequence(Qt::CTRL | Qt::Key_O),
                                &Form1::MDOrdnerErstellen_Click);
    MDZeigeAdressbuch = eintrag(QStringLiteral("&Zeige Adressbuch "), QKeySequence(Qt::CTRL | Qt::Key_Z),
                                &Form1::MDZeigeAdressbuch_Click);
    MDatei->addSeparator();
    MDKonto = eintrag(QStringLiteral("&Konto einrichten"), {}, &Form1::MDKonto_Click);
    MDBrivoltaBeenden = eintrag(QStringLiteral("&x Brivolta beenden  ESCAPe"), {}, &Form1::MDBrivoltaBeenden_Click);
    MHilfe = Menue->addAction(QStringLiteral("&Hilfe"));
    connect(MHilfe, &QAction::triggered, this, &Form1::MHilfe_Click);
}

void Form1::Laden()
{
    setWindowTitle(w.Fenstertitel);
    setAccessibleName(w.Fenstertitel);
    AblageBeginnen();
    if (JaWert(w.Kontodaten[Konto::AutoAbruf]))
        MDMailsAbrufen_Click();
}

void Form1::Entladen() { done(0); }

void Form1::keyPressEvent(QKeyEvent* e)
{
    // Escape is a command of the controls, never a silent close of the whole window.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void Form1::reject()
{
    // Closing through the window frame quits like Escape.
    QDialog::reject();
}

QWidget* Form1::Txt(int i) const
{
    return i == 5 ? static_cast<QWidget*>(TxtKoerper) : static_cast<QWidget*>(TxtZeile[i]);
}

QString Form1::TxtText(int i) const { return i == 5 ? TxtKoerper->toPlainText() : TxtZeile[i]->text(); }

// Lines of the body field held in one paragraph of its text document: a long mail fills the
// field in a fraction of the time, and a paragraph stays small to lay out when it is shown.
constexpr int ZeilenJeAbsatz = 32;

// A long text goes into the body field in pieces of about this many characters, each ended by
// a line end: only one piece at a time is held a second time in its bundled form.
constexpr qsizetype FuellStueck = 256 * 1024;

void Form1::TxtSetzen(int i, const QString& text)
{
    if (i == 5) {
        // The field's own setPlainText gives the whole text its character format again after
        // inserting it, one more pass over every line of a long mail; the document inserts it
        // with that same (plain) format at once, in paragraphs of many lines. The caret is put
        // before the first character and the rest goes in behind it: putting it at the start
        // once the whole text were in would make the field lay out its first paragraphs and its
        // last (for the caret's old place), some thousand lines no one sees yet.
        const QStringView t(text);
        auto stueckEnde = [&](qsizetype von) {
            qsizetype bis = qMin(t.size(), von + FuellStueck);
            while (bis < t.size() && t[bis - 1] != u'\n' && !(t[bis - 1] == u'\r' && t[bis] != u'\n'))
                ++bis;
            return bis;
        };
        QTextDocument* doc = TxtKoerper->document();
        doc->setUndoRedoEnabled(false);  // nothing of this to undo
        qsizetype von = stueckEnde(0);
        doc->setPlainText(AbsaetzeBuendeln(t.first(von), ZeilenJeAbsatz));
        TxtKoerper->setTextCursor(QTextCursor(doc));
        QTextCursor rest(doc);
        rest.movePosition(QTextCursor::End);
        // A text that takes long lets the window paint between its pieces, with the busy notice
        // shown (so that no mailto link is taken up meanwhile); keys and clicks wait.
        QElapsedTimer seitMalen;
        seitMalen.start();
        const bool warteteSchon = CmdMoment->isVisible();
        const QString hinweis = CmdMoment->text();
        while (von < t.size()) {
            const qsizetype bis = stueckEnde(von);
            rest.insertText(AbsaetzeBuendeln(t.sliced(von, bis - von), ZeilenJeAbsatz));
            von = bis;
            if (von < t.size() && seitMalen.elapsed() >= 100) {
                if (!CmdMoment->isVisible()) {
                    CmdMoment->setText(QStringLiteral("Moment bitte..."));
                    CmdMoment->show();
                }
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                seitMalen.restart();
            }
        }
        CmdMoment->setText(hinweis);
        CmdMoment->setVisible(warteteSchon);
        doc->setUndoRedoEnabled(true);
        doc->setModified(false);
        TxtKoerper->verticalScrollBar()->setValue(0);
    } else {
        TxtZeile[i]->setText(text);
    }
}

bool Form1::TxtGesperrt(int i) const { return i == 5 ? TxtKoerper->isReadOnly() : TxtZeile[i]->isReadOnly(); }

void Form1::TxtSperren(int i, bool gesperrt) { NurLesbarSetzen(Txt(i), gesperrt); }

int Form1::TxtCaret(int i) const
{
    return i == 5 ? TxtKoerper->textCursor().position() : TxtZeile[i]->cursorPosition();
}

void Form1::TxtEinfuegen(int i, const QString& text)
{
    if (i == 5)
        TxtKoerper->insertPlainText(text);
    else
        TxtZeile[i]->insert(text);
}

bool Form1::Schreibzustand() const { return !TxtKoerper->isReadOnly(); }

bool Form1::eventFilter(QObject* objekt, QEvent* ereignis)
{
    int feld = -1;
    for (int i = 0; i < 5; ++i)
        if (objekt == TxtZeile[i])
            feld = i;
    if (objekt == TxtKoerper || objekt == TxtKoerper->viewport())
        feld = 5;

    switch (ereignis->type()) {
    case QEvent::KeyPress: {
        auto* e = static_cast<QKeyEvent*>(ereignis);
        const int maske = TastenMaske(e);
        int code = TastenCode(e);
        if (feld >= 0)
            Txt_KeyDown(feld, code, maske);
        else if (objekt == Dir1)
            Dir1_KeyDown(code, maske);
        if (code == 0 && TastenCode(e) != 0)
            return true;  // the handler consumed the key
        int zeichen = ZeichenCode(e);
        if (zeichen == 0)
            return false;
        const int vorher = zeichen;
        if (feld >= 0)
            Txt_KeyPress(feld, zeichen);
        else if (objekt == LstMails)
            LstMails_KeyPress(zeichen);
        else if (objekt == Dir1)
            Dir1_KeyPress(zeichen);
        else if (objekt == LstAttachments)
            LstAttachments_KeyPress(zeichen);
        else if (objekt == LstVon)
            LstVon_KeyPress(zeichen);
        else if (objekt == ChkLeseBest)
            ChkLeseBest_KeyPress(zeichen);
        else if (objekt == ChkPriority)
            ChkPriority_KeyPress(zeichen);
        else
            return false;
        if (zeichen == 0)
            return true;
        if (zeichen == Taste::Escape && vorher == Taste::Escape)
            return true;  // Escape never reaches the dialog's own close handling
        return false;
    }
    case QEvent::KeyRelease: {
        auto* e = static_cast<QKeyEvent*>(ereignis);
        if (e->isAutoRepeat())
            return false;
        if (feld >= 0)
            Txt_KeyUp(feld, TastenCode(e), TastenMaske(e));
        else if (objekt == LstMails)
            LstMails_KeyUp(TastenCode(e), TastenMaske(e));
        return false;
    }
    case QEvent::FocusIn:
        if (objekt == TxtKoerper->viewport())
            return false;
        if (feld >= 0)
            Txt_GotFocus(feld);
        else if (objekt == LstMails)
            LstMails_GotFocus();
        else if (objekt == Dir1)
            Dir1_GotFocus();
        else if (objekt == LstAttachments)
            LstAttachments_GotFocus();
        return false;
    case QEvent::MouseButtonDblClick:
        if (feld >= 0) {
            // after the field has placed its caret
            QTimer::singleShot(0, this, [this, feld] { Txt_DblClick(feld); });
        }
        return false;
    default:
        return false;
    }
}

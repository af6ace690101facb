// How far a fetch is, while the fetch command waits: the busy button's text follows abrufer's
// "mail.fst", and F5 speaks it on demand (the button takes the focus, so the screen reader
// reads it; a later F5 tells the newer text). Nothing is announced by itself.
#include "form1.h"

#include "abrufstand.h"
#include "pfade.h"
#include "tasten.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace {
// While the command waits, the window takes no input but F5.
struct NurStandtaste : QObject {
    Form1* fenster;
    explicit NurStandtaste(Form1* f) : fenster(f) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(e);
            if (TastenCode(k) == Taste::F5 && TastenMaske(k) == 0 && !k->isAutoRepeat())
                fenster->AbrufStandSagen();
            return true;
        }
        case QEvent::KeyRelease: case QEvent::ShortcutOverride: case QEvent::Shortcut:
        case QEvent::MouseButtonPress: case QEvent::MouseButtonRelease: case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: case QEvent::Wheel: case QEvent::ContextMenu:
        case QEvent::TouchBegin: case QEvent::TouchUpdate: case QEvent::TouchEnd:
            return true;
        default:
            return false;
        }
    }
};
}  // namespace

void Form1::AbrufStandBeginnen()
{
    rahmen.StandText.clear();
    rahmen.FokusVorStand = nullptr;
    rahmen.StandFilter = std::make_unique<NurStandtaste>(this);
    qApp->installEventFilter(rahmen.StandFilter.get());
}

void Form1::AbrufStandZeigen()
{
    const auto stand = AbrufstandLesen(w.AppPfad + Namen::MailFst);
    if (!stand)
        return;
    rahmen.StandText = AbrufstandText(*stand);
    // With the focus on it, the screen reader would read every change: then only F5 updates it.
    if (!CmdMoment->hasFocus())
        CmdMoment->setText(rahmen.StandText);
}

void Form1::AbrufStandSagen()
{
    AbrufStandZeigen();
    if (rahmen.StandText.isEmpty())
        rahmen.StandText = CmdMoment->text();
    if (CmdMoment->hasFocus()) {
        // The same text again is no change the screen reader would read: a full stop more or
        // less makes it one.
        CmdMoment->setText(CmdMoment->text() == rahmen.StandText ? rahmen.StandText + u'.' : rahmen.StandText);
        return;
    }
    CmdMoment->setText(rahmen.StandText);
    rahmen.FokusVorStand = QApplication::focusWidget();
    CmdMoment->setFocusPolicy(Qt::StrongFocus);
    CmdMoment->setFocus();
}

void Form1::AbrufStandBeenden()
{
    if (rahmen.StandFilter) {
        qApp->removeEventFilter(rahmen.StandFilter.get());
        rahmen.StandFilter.reset();
    }
    if (CmdMoment->hasFocus() && rahmen.FokusVorStand)
        rahmen.FokusVorStand->setFocus();
    CmdMoment->setFocusPolicy(Qt::NoFocus);
    rahmen.FokusVorStand = nullptr;
}

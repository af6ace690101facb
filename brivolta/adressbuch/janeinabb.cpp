/*
 * A maximised question dialog with three read-only fields, Ja, Nein and Abbruch, that act as
 * buttons. The question comes from w.Fragetext. Antworten stores the answer in w.Antwort and also
 * uses it as the dialog's result code. An event filter on the fields turns letters, Enter, Space,
 * arrow keys and mouse presses into answers or focus moves; keyPressEvent handles only Escape for
 * keys that reach the dialog itself.
 */
#include "janeinabb.h"

#include "tasten.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

JaNeinAbb::JaNeinAbb(Programmwerte& werte, QWidget* parent) : QDialog(parent), w(werte)
{
    setObjectName(QStringLiteral("JaNeinAbb"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QString());
    setWindowState(Qt::WindowMaximized);

    LblFrage = new QLabel(this);
    TxtJa = new QLineEdit(QStringLiteral("Ja"), this);
    TxtNein = new QLineEdit(QStringLiteral("Nein"), this);
    TxtAbbruch = new QLineEdit(QStringLiteral("Abbruch"), this);
    // Each maximum length equals the length of its word: 2, 4 and 7.
    TxtJa->setMaxLength(2);
    TxtNein->setMaxLength(4);
    TxtAbbruch->setMaxLength(7);
    felder[0] = TxtJa;
    felder[1] = TxtNein;
    felder[2] = TxtAbbruch;

    auto* zeile = new QHBoxLayout(this);
    zeile->addWidget(LblFrage, 1);
    for (QLineEdit* f : felder) {
        // The fields act as buttons: their text stays as it is.
        f->setReadOnly(true);
        f->setAccessibleName(f->text());
        // Each field is at most twice as wide as the longest word, so the question label, with
        // stretch 1, takes the rest of the row.
        f->setMaximumWidth(f->fontMetrics().horizontalAdvance(QStringLiteral("Abbruch")) * 2);
        f->installEventFilter(this);
        zeile->addWidget(f);
    }
    setTabOrder(TxtJa, TxtNein);
    setTabOrder(TxtNein, TxtAbbruch);

    // Opening: Abbruch until the user answers; the question; the focus on "Ja".
    w.Antwort = JaNeinAbbruch::Abbruch;
    LblFrage->setText(w.Fragetext);
    setAccessibleName(w.Fragetext);
    for (QLineEdit* f : felder)
        f->setAccessibleDescription(w.Fragetext);
    TxtJa->setFocus();
    TxtJa->setCursorPosition(0);
}

void JaNeinAbb::Antworten(JaNeinAbbruch antwort)
{
    w.Antwort = antwort;
    // done ends the dialog with the enum's value as result code, so exec returns the same answer
    // that is stored in w.Antwort.
    done(int(antwort));
}

JaNeinAbbruch JaNeinAbb::AntwortVonFeld(int nummer)
{
    static const JaNeinAbbruch antworten[3] = {JaNeinAbbruch::Ja, JaNeinAbbruch::Nein, JaNeinAbbruch::Abbruch};
    // The index follows felder: 0 is Ja, 1 is Nein and 2 is Abbruch; only 0 to 2 are valid.
    return antworten[nummer];
}

int JaNeinAbb::FeldNummer() const
{
    for (int i = 0; i < 3; ++i)
        if (focusWidget() == felder[i])
            return i;
    // When none of the fields has the focus, Enter or Space answers Ja.
    return 0;
}

void JaNeinAbb::keyPressEvent(QKeyEvent* e)
{
    // Escape (and the frame) leave the answer set on opening: Abbruch.
    if (ZeichenCode(e) == Taste::Escape) {
        Antworten(JaNeinAbbruch::Abbruch);
        return;
    }
    QDialog::keyPressEvent(e);
}

bool JaNeinAbb::eventFilter(QObject* objekt, QEvent* ereignis)
{
    switch (ereignis->type()) {
    case QEvent::KeyPress: {
        // The window sees every key before its fields do.
        auto* e = static_cast<QKeyEvent*>(ereignis);
        switch (ZeichenCode(e)) {
        case 'J': case 'j': Antworten(JaNeinAbbruch::Ja); return true;
        case 'N': case 'n': Antworten(JaNeinAbbruch::Nein); return true;
        case 'A': case 'a': Antworten(JaNeinAbbruch::Abbruch); return true;
        case Taste::Escape: Antworten(JaNeinAbbruch::Abbruch); return true;
        case Taste::Enter: case Taste::Leer: Antworten(AntwortVonFeld(FeldNummer())); return true;
        default: break;
        }
        const int code = TastenCode(e);
        // Arrow presses are swallowed so that the field does not handle them; the focus moves
        // once, on release.
        if (code == Taste::Links || code == Taste::Rechts || code == Taste::Hoch || code == Taste::Runter)
            return true;  // the focus moves when the key is released
        return false;
    }
    case QEvent::KeyRelease: {
        auto* e = static_cast<QKeyEvent*>(ereignis);
        // Auto-repeats, and releases where TastenMaske is not zero, are passed on unchanged.
        if (e->isAutoRepeat() || TastenMaske(e) != 0)
            return false;
        int i = FeldNummer();
        const int code = TastenCode(e);
        // Example: from Ja (0), Left or Up gives (0 + 2) % 3 = 2, which is Abbruch; Right or Down
        // from Abbruch wraps to 0. Releasing any other key keeps the same field but moves its
        // cursor back to 0.
        if (code == Taste::Rechts || code == Taste::Runter)
            i = (i + 1) % 3;
        else if (code == Taste::Links || code == Taste::Hoch)
            i = (i + 2) % 3;
        felder[i]->setFocus(Qt::OtherFocusReason);
        felder[i]->setCursorPosition(0);
        return false;
    }
    case QEvent::MouseButtonPress:
        for (int i = 0; i < 3; ++i)
            if (objekt == felder[i]) {
                Antworten(AntwortVonFeld(i));
                return true;
            }
        return false;
    default:
        return false;
    }
}

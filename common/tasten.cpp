/*
 * Translates a Qt key event into three numbers for the windows' handlers: a mask of the Shift,
 * Ctrl and Alt modifiers, a key code, and a character code. The three functions each read the
 * event alone, share no state and can be called in any order.
 */
#include "tasten.h"

int TastenMaske(const QKeyEvent* e)
{
    int m = 0;
    if (e->modifiers() & Qt::ShiftModifier)
        m |= Taste::Umschalt;
    if (e->modifiers() & Qt::ControlModifier)
        m |= Taste::Strg;
    if (e->modifiers() & Qt::AltModifier)
        m |= Taste::Alt;
    return m;
}

int TastenCode(const QKeyEvent* e)
{
    const int k = e->key();
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9))
        return k;  // same codes as the letters and digits
    // F-keys count up from Taste::F1, so Qt::Key_F3, which is two past Key_F1, gives 112 + 2 = 114
    // (Taste::F3).
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return Taste::F1 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return Taste::Rueck;
    case Qt::Key_Tab: case Qt::Key_Backtab: return Taste::Tab;
    case Qt::Key_Return: case Qt::Key_Enter: return Taste::Enter;
    case Qt::Key_Escape: return Taste::Escape;
    case Qt::Key_Space: return Taste::Leer;
    case Qt::Key_PageUp: return Taste::Bildauf;
    case Qt::Key_PageDown: return Taste::Bildab;
    case Qt::Key_End: return Taste::Ende;
    case Qt::Key_Home: return Taste::Pos1;
    case Qt::Key_Left: return Taste::Links;
    case Qt::Key_Up: return Taste::Hoch;
    case Qt::Key_Right: return Taste::Rechts;
    case Qt::Key_Down: return Taste::Runter;
    case Qt::Key_Insert: return Taste::Einfg;
    case Qt::Key_Delete: return Taste::Entf;
    // The modifier keys pressed alone get the codes 16, 17 and 18, which the Taste enum does not
    // name.
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    default: return 0;
    }
}

int ZeichenCode(const QKeyEvent* e)
{
    const int k = e->key();
    const bool strg = e->modifiers() & Qt::ControlModifier;
    const bool alt = e->modifiers() & Qt::AltModifier;
    // If Alt is held as well, this branch is skipped and the function returns 0 below, unless the
    // key is one of the four keys in the switch.
    if (strg && !alt && k >= Qt::Key_A && k <= Qt::Key_Z)
        return k - Qt::Key_A + 1;  // Ctrl+A is 1 ... Ctrl+Z is 26
    // These four keys return their code before the modifier check, so Ctrl+Enter still gives 13.
    switch (k) {
    case Qt::Key_Return: case Qt::Key_Enter: return Taste::Enter;
    case Qt::Key_Escape: return Taste::Escape;
    case Qt::Key_Backspace: return Taste::Rueck;
    case Qt::Key_Tab: return Taste::Tab;
    default: break;
    }
    if (strg || alt)
        return 0;
    const QString t = e->text();
    // A normal space has " " as its text and returns 32 through the last line. This branch covers
    // a space event with no text or with a control character as text.
    if (t.isEmpty() || t[0].unicode() < 32)
        return k == Qt::Key_Space ? Taste::Leer : 0;
    // Only the first UTF-16 unit of the text is used; "ä" gives 228.
    return t[0].unicode();
}

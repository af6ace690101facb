// The way from adrbuch to the window of another program: which processes own a window, bringing
// that window to the foreground, typing into it, and the clipboard. adrbuch uses the X11 form
// (x11ziel.h); tests use a recording one.
#pragma once

#include <QSet>
#include <QString>

class Zielfenster {
public:
    virtual ~Zielfenster() = default;

    // The process ids that own a visible window on the display; empty without a display.
    virtual QSet<qint64> FensterProzesse() = 0;

    // Called once before the first character of `text` is typed (keyboard preparation).
    virtual void Vorbereiten(const QString& text) = 0;

    // Brings the window of the process to the foreground. True only when it then really has
    // the keyboard focus; nothing may be typed otherwise.
    virtual bool Aktivieren(qint64 pid) = 0;

    // Types one character into the window that has the focus, as a keystroke.
    virtual bool Tippen(const QString& zeichen) = 0;

    // Ends the typing: puts back whatever Vorbereiten changed.
    virtual void Beenden() = 0;

    // Puts the text on the clipboard so that it stays there after adrbuch has ended.
    virtual bool AblageSetzen(const QString& text) = 0;
};

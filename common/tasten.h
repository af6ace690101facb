// Keyboard events in the terms the windows' handlers use: a "character code" (KeyPress: Ctrl+A is
// 1, Enter 13, Escape 27), a "key code" (KeyDown/KeyUp: Delete 46, Left 37, F3 114, letters 65..90)
// and a modifier mask (1 Shift, 2 Ctrl, 4 Alt).
#pragma once

#include <QKeyEvent>

namespace Taste {
enum : int {
    Rueck = 8, Tab = 9, Enter = 13, Escape = 27, Leer = 32, Bildauf = 33, Bildab = 34, Ende = 35, Pos1 = 36,
    Links = 37, Hoch = 38, Rechts = 39, Runter = 40, Einfg = 45, Entf = 46, F1 = 112, F3 = 114,
    F5 = 116, F7 = 118
};
enum : int { Umschalt = 1, Strg = 2, Alt = 4 };
}  // namespace Taste

// Modifier mask of an event: 1 Shift, 2 Ctrl, 4 Alt.
int TastenMaske(const QKeyEvent* e);

// Key code of an event (0 when it has none).
int TastenCode(const QKeyEvent* e);

// Character code of a key press (0 when the key types no character).
int ZeichenCode(const QKeyEvent* e);

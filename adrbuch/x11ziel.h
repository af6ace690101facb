// The hand-over on X11 (also under Wayland through XWayland): the windows found by their
// _NET_WM_PID, activated through the window manager or directly, the characters typed with
// libxdo, the clipboard kept by a small copy of adrbuch after the program has ended.
#pragma once

#include "zielfenster.h"

#include <memory>

std::unique_ptr<Zielfenster> X11ZielfensterErzeugen();

// The windowless mode of adrbuch that keeps a text on the clipboard: started by
// AblageSetzen with the text in the environment variable below; it holds the clipboard until
// another program takes it over, then ends. Answers the exit code.
inline constexpr const char* AblageVariable = "ADRBUCH_ZWISCHENABLAGE";
int AblageHalten(int argc, char** argv);

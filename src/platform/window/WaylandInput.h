#pragma once

// Qt 6.4's Wayland input-method support reads the compositor's first seat without checking that
// there is one: on a display without any seat (a headless compositor, a kiosk without input
// devices) the first text item on screen ends the program. Called before the application object
// is made: where the program will draw on such a display, input methods are turned off (with no
// seat there is no keyboard to type with). Elsewhere, and where the user chose an input method
// module, nothing changes.

#include <QString>

namespace quorvel::WaylandInput {

// Why input methods were turned off, or an empty text when they were left alone.
QString guardInputMethods();

}  // namespace quorvel::WaylandInput

// The desktop behind the library core's seams, installed by the program at
// start: kind texts from the desktop's MIME database, file icons from the
// icon theme (the core's drawn page when the theme has none), and the About
// window.
#pragma once

void installDesktopServices();
// Puts the core's built-in providers back (before the application goes).
void removeDesktopServices();

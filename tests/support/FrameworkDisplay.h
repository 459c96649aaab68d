#pragma once

// The framework's own connection to the X display (an Xlib Display*), or null
// without one. Kept apart from the X headers, whose macros (None, Bool) clash
// with names of the project's headers.
void* frameworkDisplay();

#pragma once
// Forced into every test on Windows. Qt's headers there name the window system's MSG without defining
// it; a QCOMPARE or QFETCH of a Json value asks whether a Json converts to MSG, and that question needs
// the whole type.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

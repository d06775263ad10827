#pragma once
// The one rule every dialog and property sheet of the program keeps: it is
// never wider or taller than the work area of its screen, and lies wholly
// on it. A window that would be larger gives way along each axis where it
// can (DialogFitPlan.h): its growable controls shrink and what lies beyond
// them moves in, so its buttons keep their places in sight. Where it cannot,
// it keeps its controls and scrolls. The framework applies it to every
// top-level dialog once it is initialised, and to every sheet.
#include <windows.h>

// The work area of the screen the window is on: on the main screen, the
// one the system's settings report (SPI_GETWORKAREA), elsewhere the other
// screen's own.
RECT WorkAreaOf(HWND hWnd);
// Fits the window into the work area of the screen it is on.
void FitDialogToWorkArea(HWND hWnd);
// Fits the window into the area given, in screen pixels.
void FitWindowToArea(HWND hWnd, const RECT& area);

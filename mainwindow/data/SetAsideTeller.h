#pragma once
// The main view's end of CSetAsideFiles (app/xml): while telling is started,
// every file found damaged and set aside, on whatever thread, posts
// WM_TELL_SET_ASIDE_FILES to the view, whose handler takes the words
// (TakeSetAsideText) and shows them once. Windows only.
#include <windows.h>

#include "framework/CString.h"

// From now on each new one posts the message to view.
void StartTellingSetAsideFiles(HWND view);
void StopTellingSetAsideFiles();

// The sentences of every file not yet told, one paragraph each; empty when
// there are none. Taken: each is told once.
CString TakeSetAsideText();

#pragma once
// The attachment files a paste moves from one user's folder to another's
// travel on the mover's own thread for a while after the paste. Whatever
// deletes or moves a user's folder (a user's deletion, the erase, a move of
// the folder) first waits here until they have arrived, so that no file on
// its way to another user goes with the folder it leaves.
#include <functional>

// Returns once every mover has nothing left on its way.
void WaitForCutFileMoves();

// The program's mover (mainwindow/records/PendingCut.h) makes itself known
// for as long as it lives; owner names it.
void RegisterCutFileMover(const void* owner, std::function<void()> wait);
void UnregisterCutFileMover(const void* owner);

// Reaching the running copy of the program that owns the user's files (platform/core/AfxInstance.h)
// from a second copy on the same X display.
#pragma once

#include "platform/core/AfxInstance.h"
#include "platform/ui/Wnd.h"

// Asks the window manager of this process's display to activate the other copy's main window
// (the _NET_ACTIVE_WINDOW request, as an application, with the time of the user's start of
// this copy). FALSE where that window cannot be reached from here: no X display, another
// display, or no window of that process by that id.
BOOL AfxActivateRunningInstance(const AFX_RUNNING_INSTANCE& other);

// Publishes pWnd, this copy's main window once it is on screen, in the lock file it holds.
void AfxPublishMainWindow(CWnd* pWnd);

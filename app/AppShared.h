// Plain functions of the application shell; the pane colours it shares are the views' own.
#pragma once

#include "platform/ui/AfxWin.h"
#include "views/ThemeColours.h"

// The per-user folder holding the tidal log and the routes (created when missing); the
// program's folder when it cannot be made.
CString GetUserDataFolder();

// Opens a help page of the data folder in the desktop's browser, or says why it cannot: a page
// that is missing, is no plain file or is far too large for one, or that no browser opened.
void OpenHelpPage(const CString& path);

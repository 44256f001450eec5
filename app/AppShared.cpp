#include "app/AppShared.h"

#include "platform/core/AfxDataFile.h"

CString GetUserDataFolder() { return AfxGetUserDataFolder(); }

void OpenHelpPage(const CString& path) {
  static constexpr AFX_DATA_FILE_KIND kHelpPage = {"help page", 1, 4u << 20};
  CString why;
  // Checked here, where a pipe cannot hold anyone: the browser would wait on it for ever.
  if (!AfxCheckDataFile(path, kHelpPage, why))
    AfxMessageBox(why, MB_OK | MB_ICONEXCLAMATION);
  else if (!AfxShellOpen(path))
    AfxMessageBox("Neapwise could not open its help page:\n\n" + path, MB_OK | MB_ICONEXCLAMATION);
}

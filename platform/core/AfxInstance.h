// The running copy of the program that owns the user's files.
//
// Two copies writing the same tidal log, routes and settings from their own memory would undo
// each other's work, so the first copy takes an advisory lock (flock) on a lock file in the
// user's data folder and keeps it for its whole run; a second copy finds it held and leaves the
// files alone. The kernel drops the lock with the process, so a crash leaves none behind.
// The lock file holds the owner's process id and, once it is on screen, its main window's
// X window id, so that a second copy can bring that window to the front: the text
// "<pid> <window> <shown>".
// Where no lock file can be had (a folder or a link in its place, a read-only folder, a file
// system without flock), copies still find each other: each copy also binds an abstract Unix
// socket named after the lock file's path, which needs nothing on disk and which the kernel
// frees with the process; the copy that has it tells the same text to whoever connects.
#pragma once

#include "platform/core/AfxString.h"

struct AFX_RUNNING_INSTANCE {
  long nPid = 0;              // the owner's process id; 0 when not yet known
  unsigned long nWindow = 0;  // its main window (an X window id); 0 when it has none
  BOOL bShown = FALSE;        // its main window is on screen (it may have no X window id)
};

enum AfxInstanceClaim {
  afxInstanceOwned,    // this process holds the lock now
  afxInstanceRunning,  // another live process holds it
  afxInstanceNoLock,   // no lock could be had (no folder, not a file, no locking there), and
                       // no other copy answers for the folder: this one runs unlocked
};

// Takes the lock of lpszLockPath for this process (once; later calls answer as the first did
// while it is held). For afxInstanceRunning, pOther gets what the owner published.
AfxInstanceClaim AfxClaimInstance(LPCTSTR lpszLockPath, AFX_RUNNING_INSTANCE* pOther = nullptr);
// What the lock file's owner published; FALSE when no other process holds that lock now.
BOOL AfxReadRunningInstance(LPCTSTR lpszLockPath, AFX_RUNNING_INSTANCE* pOther);
// TRUE while this process holds the lock: what it finds of the user's files is its own.
BOOL AfxOwnsInstance();
// Why the last claim could not take the lock file, ready to show; empty when it could.
CString AfxGetInstanceLockProblem();
// Writes that the main window is on screen, with its X window id (0 when it has none), into
// the held lock file and the socket's answer, for a second copy to find.
void AfxPublishInstanceWindow(unsigned long nWindow);
// Gives the lock up (tests; the end of the process does it otherwise).
void AfxReleaseInstance();

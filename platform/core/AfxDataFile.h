// Files of the program's data folder (coastlines, tips, the tidal-stream grid, help pages,
// tables): whoever can write there can leave a folder, a pipe, a device or a file of any size
// in their place. Each is opened without waiting (O_NONBLOCK, so a pipe with no writer cannot
// hold the caller), checked to be a regular file of a size its format can have, and read with
// bounds. Every refusal comes as one sentence that names the file and says why.
#pragma once

#include "platform/core/AfxString.h"

#include <cstdint>
#include <vector>

// The sizes a kind of data file can have, and how it is named in messages ("coastline file").
struct AFX_DATA_FILE_KIND {
  LPCTSTR lpszWhat;
  std::uint64_t nMinSize;
  std::uint64_t nMaxSize;
};

// Opens the file for reading; the descriptor (close-on-exec, blocking again, which a regular
// file never does for long) or -1 with the sentence in rWhy. pSize receives its size.
int AfxOpenDataFile(LPCTSTR lpszPath, const AFX_DATA_FILE_KIND& kind, CString& rWhy, std::uint64_t* pSize = nullptr);
// Only the checks, for a file another reads (the engine, the browser).
BOOL AfxCheckDataFile(LPCTSTR lpszPath, const AFX_DATA_FILE_KIND& kind, CString& rWhy);
// The whole file, read in bounded steps; a file that shrinks or grows while it is read is
// refused rather than read in part.
BOOL AfxReadDataFile(LPCTSTR lpszPath, const AFX_DATA_FILE_KIND& kind, std::vector<unsigned char>& rBytes,
                     CString& rWhy);
// TRUE the first time the text is given in this run (any thread): a problem with a data file
// is told once, not at every redraw that meets it.
BOOL AfxFirstTimeTold(LPCTSTR lpszText);

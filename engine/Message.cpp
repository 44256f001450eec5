#include "engine/Message.h"

#include "engine/Ebbcalc32.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

namespace ebc {

void ShowMessageBox(const char* text) {
  // The hook is a weak reference: it is null unless the program defines (and exports) it.
  if (EbcShowMessageBox != nullptr) {
    EbcShowMessageBox(text);
    return;
  }
  // A damaged grid fails the same way at every cell of a chart, from several workers: standard
  // error gets each text once in a run, not once a cell.
  static std::mutex mutex;
  static std::set<std::string> said;
  const std::string line = text ? text : "";
  std::lock_guard<std::mutex> lock(mutex);
  if (!said.insert(line).second) return;
  std::fprintf(stderr, "Ebbcalc32: %s\n", line.c_str());
}

}  // namespace ebc
